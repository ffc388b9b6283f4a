/*
 * Maps ten buttons to dataset calls and keeps their enabled state in step with the dataset. A
 * click goes through BtnClick, which runs BeforeAction, the dataset call, UpdateButtons and then
 * OnClick. Changes made elsewhere, such as in a grid on the same source, reach UpdateButtons
 * through the link. The numeric value of TNavigateBtn ties everything together: it is the index
 * into the looks and the buttons and the bit in a button set.
 */
#include "platform/ui/dbui/DBNavigator.h"

#include "platform/UiServices.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>

namespace qvx {

TButtonSet NavButtons(std::initializer_list<TNavigateBtn> buttons)
{
    // Duplicates do no harm, as bits are only set: nbFirst and nbNext give 1 | 4 = 5.
    TButtonSet set = 0;
    for (TNavigateBtn b : buttons)
        set |= NavBit(b);
    return set;
}

// Shared by the navigator and the grid. Only an OK answer counts as consent.
bool ConfirmRecordDelete()
{
    // Asked in the program's language, with its title, as every other question.
    return ShowMessage(QCoreApplication::applicationName(), QStringLiteral("Удалить запись?"),
                       MsgIcon::Question, mbOK | mbCancel) == mbOK;
}

// Turns the link's notifications into button updates. The navigator owns the link, so the
// reference to the owner stays valid for the link's whole life.
class TDBNavigator::TLink : public TDataLink {
public:
    explicit TLink(TDBNavigator& owner) : owner_(owner) {}

protected:
    void ActiveChanged() override { owner_.UpdateButtons(); }
    void EditingChanged() override { owner_.UpdateButtons(); }
    void DataSetChanged() override { owner_.UpdateButtons(); }

private:
    TDBNavigator& owner_;
};

namespace {

// The rows of the table below must follow the order of TNavigateBtn, since the constructor picks
// them by index; a swapped row would put a glyph and hint on another button's action.
struct ButtonLook {
    const char* glyph;
    const char* hint;
};

// Glyphs stand in for the bitmaps; hints are the platform's, in Russian.
constexpr std::array<ButtonLook, kNavigateBtnCount> kLooks{{
    {"|\u25C0", "Первая запись"},
    {"\u25C0", "Предыдущая запись"},
    {"\u25B6", "Следующая запись"},
    {"\u25B6|", "Последняя запись"},
    {"+", "Вставить запись"},
    {"\u2212", "Удалить запись"},
    {"\u25B2", "Изменить запись"},
    {"\u2713", "Сохранить изменения"},
    {"\u2717", "Отменить изменения"},
    {"\u21BB", "Обновить данные"},
}};

}  // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent), link_(std::make_unique<TLink>(*this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kNavigateBtnCount; ++i) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(kLooks[static_cast<std::size_t>(i)].glyph));
        button->setToolTip(QString::fromUtf8(kLooks[static_cast<std::size_t>(i)].hint));
        button->setAutoRaise(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Captured by value, so each button keeps its own action after the loop variable has moved
        // on.
        const auto which = static_cast<TNavigateBtn>(i);
        connect(button, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
        layout->addWidget(button);
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    // No source is set yet, so this starts with all buttons disabled.
    UpdateButtons();
}

TDBNavigator::~TDBNavigator() = default;

TDataSource* TDBNavigator::DataSource() const
{
    return link_->DataSource();
}

void TDBNavigator::SetDataSource(TDataSource* source)
{
    link_->SetDataSource(source);
    UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(TButtonSet buttons)
{
    // Bits beyond the ten buttons are dropped, so VisibleButtons returns only real ones: 1025
    // becomes 1.
    visible_ = buttons & kAllNavButtons;
    for (int i = 0; i < kNavigateBtnCount; ++i)
        buttons_[static_cast<std::size_t>(i)]->setVisible((visible_ & (1u << i)) != 0);
}

void TDBNavigator::UpdateButtons()
{
    // An inactive link counts as no dataset, which turns every flag below off.
    TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
    const bool canModify = ds && ds->CanModify() && !link_->ReadOnly();
    const bool editing = ds && link_->Editing();
    // Bof and Eof hold together on an empty dataset, which disables the four moves and also
    // deletion. In the deletion test canModify comes first, so a null dataset is never
    // dereferenced.
    const bool up = ds && !ds->Bof();
    const bool down = ds && !ds->Eof();
    auto set = [this](TNavigateBtn b, bool on) { Button(b)->setEnabled(on); };
    set(TNavigateBtn::nbFirst, up);
    set(TNavigateBtn::nbPrior, up);
    set(TNavigateBtn::nbNext, down);
    set(TNavigateBtn::nbLast, down);
    set(TNavigateBtn::nbInsert, canModify);
    set(TNavigateBtn::nbDelete, canModify && !(ds->Bof() && ds->Eof()));
    set(TNavigateBtn::nbEdit, canModify && !editing);
    set(TNavigateBtn::nbPost, canModify && editing);
    set(TNavigateBtn::nbCancel, canModify && editing);
    set(TNavigateBtn::nbRefresh, ds != nullptr);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    // Without an active dataset the click ends here, and neither callback runs.
    TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
    if (!ds)
        return;
    // The callback returns nothing, so it can prepare for the action but has no result to refuse
    // it with.
    if (BeforeAction)
        BeforeAction(button);
    try {
        switch (button) {
            case TNavigateBtn::nbFirst:
                ds->First();
                break;
            case TNavigateBtn::nbPrior:
                ds->Prior();
                break;
            case TNavigateBtn::nbNext:
                ds->Next();
                break;
            case TNavigateBtn::nbLast:
                ds->Last();
                break;
            case TNavigateBtn::nbInsert:
                ds->Insert();
                break;
            case TNavigateBtn::nbDelete:
                // A refused question skips only the deletion; the buttons are still updated and
                // OnClick still runs.
                if (!ConfirmDelete || ConfirmRecordDelete())
                    ds->Delete();
                break;
            case TNavigateBtn::nbEdit:
                ds->Edit();
                break;
            case TNavigateBtn::nbPost:
                ds->Post();
                break;
            case TNavigateBtn::nbCancel:
                ds->Cancel();
                break;
            case TNavigateBtn::nbRefresh:
                ds->Refresh();
                break;
        }
    } catch (const EAbort&) {
    } catch (const EDatabaseError& error) {
        ShowMessage(QCoreApplication::applicationName(), error.Message(), MsgIcon::Error);
    }
    // Reached after an aborted or failed action too, so OnClick tells that the button was handled,
    // not that the dataset call succeeded.
    UpdateButtons();
    if (OnClick)
        OnClick(button);
}

}  // namespace qvx
