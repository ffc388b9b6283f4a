#pragma once
// The row of record buttons over a data source: move, insert, delete, edit,
// post, cancel, refresh. Buttons enable themselves from the dataset's state;
// deleting asks first through the UI-services seam.

#include "platform/dataset/DataSource.h"

#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class QToolButton;

namespace qvx {

enum class TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};
constexpr int kNavigateBtnCount = 10;

// A set of navigator buttons as bits.
using TButtonSet = unsigned;
constexpr TButtonSet NavBit(TNavigateBtn b)
{
    return 1u << static_cast<unsigned>(b);
}
TButtonSet NavButtons(std::initializer_list<TNavigateBtn> buttons);
// The ten buttons; the four of moving only.
constexpr TButtonSet kAllNavButtons = (1u << kNavigateBtnCount) - 1;
constexpr TButtonSet kMoveNavButtons = NavBit(TNavigateBtn::nbFirst) | NavBit(TNavigateBtn::nbPrior) |
                                       NavBit(TNavigateBtn::nbNext) | NavBit(TNavigateBtn::nbLast);

// The platform's question before a record is deleted ("Delete record?", OK or
// Cancel); true when the user agrees.
bool ConfirmRecordDelete();

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    TButtonSet VisibleButtons() const { return visible_; }
    void SetVisibleButtons(TButtonSet buttons);
    bool ConfirmDelete = true;

    // What a click on the button does (also for buttons that are hidden).
    void BtnClick(TNavigateBtn button);
    QToolButton* Button(TNavigateBtn button) const { return buttons_[static_cast<std::size_t>(button)]; }

    std::function<void(TNavigateBtn)> BeforeAction;
    std::function<void(TNavigateBtn)> OnClick;

private:
    class TLink;
    void UpdateButtons();

    std::unique_ptr<TLink> link_;
    std::array<QToolButton*, kNavigateBtnCount> buttons_{};
    TButtonSet visible_ = kAllNavButtons;
};

}  // namespace qvx
