// The worksheet of the logical window: six formula rows, their pictures,
// inputs and results, and the handlers that compute and store them.
#include "logical/Worksheet.h"
#include "logical/ui/CurrencyEdit.h"
#include "logical/ui/fmePropComputer.h"
#include "logical/ui/frmNetModel.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qvx {

namespace {

// The left-hand side of a formula: rich text with real sub- and superscripts.
QLabel* Picture(QWidget* parent, const QString& html)
{
    // The format is set outright, so Qt doesn't have to guess from the string whether it holds
    // tags. The caller passes only the inner markup; size and font come from the span added here,
    // which keeps the formulas alike.
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<span style='font-size:12pt; font-family:serif'>") + html +
                   QStringLiteral("</span>"));
    return label;
}

// Serves the fixed parts between the inputs, such as the dots and the factor 0,5, and also lblF6B,
// whose text changes later.
QLabel* Text(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A numerator over a denominator with a bar between them.
QWidget* Fraction(QWidget* parent, QWidget* top, QWidget* bottom)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto* bar = new QFrame(box);
    bar->setFrameShape(QFrame::HLine);
    bar->setFrameShadow(QFrame::Plain);
    // Both parts were created as children of another widget. From here on the box owns them and
    // deletes them with itself, while pointers such as ceF3A stay valid as long as the box lives.
    top->setParent(box);
    bottom->setParent(box);
    layout->addWidget(top);
    layout->addWidget(bar);
    layout->addWidget(bottom);
    return box;
}

// The object name lets the label be found by name, and the minimum width leaves room for results
// longer than the initial "0".
QLabel* Result(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(110);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

}  // namespace

// Creates the widgets the handlers read, so it must run before ConnectFormulas. No signal is
// connected here, so choosing the initial speeds stores nothing. The returned scroll area has no
// parent yet; the caller must place it in one.
QWidget* TfrmNetModel::BuildFormulaPanel()
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    auto edit = [panel](const char* name, int decimals) {
        auto* e = new TCurrencyEdit(decimals, panel);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(100);
        return e;
    };
    auto combo = [panel](const char* name) {
        auto* c = new QComboBox(panel);
        c->setObjectName(QLatin1String(name));
        FillSpeedItems(*c);
        c->setCurrentIndex(0);
        return c;
    };
    const QString dot = QStringLiteral("•");
    ceF1A = edit("ceF1A", 3);
    cbF1B = combo("cbF1B");
    ceF2A = edit("ceF2A", 0);
    ceF2B = edit("ceF2B", 0);
    ceF2C = edit("ceF2C", 3);
    ceF3A = edit("ceF3A", 2);
    cbF3B = combo("cbF3B");
    ceF4A = edit("ceF4A", 0);
    ceF4B = edit("ceF4B", 3);
    cbF4C = combo("cbF4C");
    ceF5A = edit("ceF5A", 2);
    ceF6A = edit("ceF6A", 2);
    lblF6B = Text(panel, worksheet::NetworkSpeedLabel(0));
    lblF6B->setObjectName(QStringLiteral("lblF6B"));
    // Rows 1, 2 and 5 yield rates and carry the suffix; rows 3, 4 and 6 yield plain ratios.
    const QString rate0 = QStringLiteral("0") + worksheet::kRateSuffix;
    lblF1 = Result(panel, "lblF1", rate0);
    lblF2 = Result(panel, "lblF2", rate0);
    lblF3 = Result(panel, "lblF3", QStringLiteral("0"));
    lblF4 = Result(panel, "lblF4", QStringLiteral("0"));
    lblF5 = Result(panel, "lblF5", rate0);
    lblF6 = Result(panel, "lblF6", QStringLiteral("0"));

    int row = 0;
    // Lays out one grid row: picture in column 0, inputs from column 1, result in column 6. The
    // longest row, F2, has three edits and two dots, filling columns 1 to 5, so a sixth input
    // would collide with the result.
    auto put = [&](QWidget* picture, std::initializer_list<QWidget*> inputs, QLabel* result) {
        grid->addWidget(picture, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        int col = 1;
        for (QWidget* w : inputs)
            grid->addWidget(w, row, col++, Qt::AlignVCenter);
        if (result)
            grid->addWidget(result, row, 6, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    };
    put(Picture(panel, QStringLiteral("<i>C</i><sub><i>i</i></sub> = <i>k</i> • <i>C</i> =")),
        {ceF1A, Text(panel, dot), cbF1B}, lblF1);
    put(Picture(panel, QStringLiteral("<i>C</i><sub>Σ</sub><sup>Н</sup> = <i>N</i> • <i>M</i> • "
                                      "<i>C</i><sub><i>i</i></sub> =")),
        {ceF2A, Text(panel, dot), ceF2B, Text(panel, dot), ceF2C}, lblF2);
    // The limit has neither inputs nor a result but still takes a grid row, so F3 lands in row 3,
    // counted from 0, and not in row 2.
    put(Picture(panel, QStringLiteral("<i>ρ</i><sub>н</sub> ≤ <i>ρ</i><sub>Ethernet</sub> = 0,35")), {},
        nullptr);
    put(Picture(panel, QStringLiteral("<i>ρ</i><sub>Н</sub> = <i>C</i><sub>Σ</sub><sup>Н</sup> / "
                                      "<i>C</i><sub>макс</sub> =")),
        {Fraction(panel, ceF3A, cbF3B)}, lblF3);
    put(Picture(panel, QStringLiteral("<i>ρ</i><sub>дх</sub> = <i>N</i><sub>л.с.</sub> • "
                                      "<i>C</i><sub><i>i</i></sub> / <i>C</i><sub>max</sub> =")),
        {ceF4A, Text(panel, dot), Fraction(panel, ceF4B, cbF4C)}, lblF4);
    put(Picture(panel, QStringLiteral("<i>C</i><sup>Н</sup><sub>меж.гр</sub> = 0,5 "
                                      "<i>C</i><sup>Н</sup><sub>Σ</sub> =")),
        {Text(panel, QStringLiteral("0,5")), Text(panel, dot), ceF5A}, lblF5);
    put(Picture(panel, QStringLiteral("<i>ρ</i><sup>н</sup><sub>меж.гр</sub> = "
                                      "<i>C</i><sup>Н</sup><sub>меж.гр</sub> / <i>C</i><sub>макс</sub> =")),
        {Fraction(panel, ceF6A, lblF6B)}, lblF6);
    // The picture "C_макс =" belongs to the panel but stays hidden.
    QLabel* hidden = Picture(panel, QStringLiteral("<i>C</i><sub>макс</sub> ="));
    hidden->hide();
    // Column 7 and the row after the last formula (row is 7 by now) are empty and take up the
    // spare space, which keeps the formulas together at the top left.
    grid->setColumnStretch(7, 1);
    grid->setRowStretch(row, 1);
    scroll->setWidget(panel);
    return scroll;
}

void TfrmNetModel::ConnectFormulas()
{
    // textChanged, unlike textEdited, also fires when code sets a new text, so SetValue runs the
    // handler too unless signals are blocked.
    auto onEdit = [this](TCurrencyEdit* e, void (TfrmNetModel::*handler)()) {
        connect(e, &QLineEdit::textChanged, this, [this, handler] { (this->*handler)(); });
    };
    auto onCombo = [this](QComboBox* c, void (TfrmNetModel::*handler)()) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, handler] { (this->*handler)(); });
    };
    onEdit(ceF1A, &TfrmNetModel::ceF1AChange);
    onCombo(cbF1B, &TfrmNetModel::ceF1AChange);
    // All inputs of a row share one handler, which reads the whole row afresh, so it doesn't
    // matter which of them changed.
    onEdit(ceF2A, &TfrmNetModel::ceF2CChange);
    onEdit(ceF2B, &TfrmNetModel::ceF2CChange);
    onEdit(ceF2C, &TfrmNetModel::ceF2CChange);
    onEdit(ceF3A, &TfrmNetModel::ceF3AChange);
    onCombo(cbF3B, &TfrmNetModel::ceF3AChange);
    onEdit(ceF4A, &TfrmNetModel::ceF4AChange);
    onEdit(ceF4B, &TfrmNetModel::ceF4AChange);
    onCombo(cbF4C, &TfrmNetModel::ceF4AChange);
    onEdit(ceF5A, &TfrmNetModel::ceF5AChange);
    // Row 6 has just this one input: its denominator is a label, and the speed comes from the
    // model.
    onEdit(ceF6A, &TfrmNetModel::cbF6BChange);
}

// Only the edit's value is stored; the speed chosen in cbF1B affects the result on show but isn't
// passed to Store.
void TfrmNetModel::ceF1AChange()
{
    lblF1->setText(
        worksheet::ResultText(worksheet::F1(ceF1A->Value(), cbF1B->currentIndex()), worksheet::kRateSuffix));
    worksheet::Store(model_, worksheet::TRowF1{ceF1A->Value()}, FillingEdits);
}

void TfrmNetModel::ceF2CChange()
{
    lblF2->setText(worksheet::ResultText(worksheet::F2(ceF2A->Value(), ceF2B->Value(), ceF2C->Value()),
                                         worksheet::kRateSuffix));
    worksheet::Store(model_, worksheet::TRowF2{ceF2A->Value(), ceF2B->Value(), ceF2C->Value()}, FillingEdits);
}

void TfrmNetModel::ceF3AChange()
{
    lblF3->setText(worksheet::ResultText(worksheet::F3(ceF3A->Value(), cbF3B->currentIndex())));
    worksheet::Store(model_, worksheet::TRowF3{ceF3A->Value()}, FillingEdits);
}

void TfrmNetModel::ceF4AChange()
{
    lblF4->setText(
        worksheet::ResultText(worksheet::F4(ceF4A->Value(), ceF4B->Value(), cbF4C->currentIndex())));
    worksheet::Store(model_, worksheet::TRowF4{ceF4A->Value(), ceF4B->Value()}, FillingEdits);
}

// Unlike rows 1 to 4, rows 5 and 6 store without passing FillingEdits, so they write to the model
// even while the edits are being filled.
void TfrmNetModel::ceF5AChange()
{
    ShowF5Result();
    worksheet::StoreF5(model_, ceF5A->Value());
}

void TfrmNetModel::cbF6BChange()
{
    ShowF6Result();
    worksheet::StoreF6(model_, ceF6A->Value());
}

// Shows the result without storing, so FillNetworkEdits can refresh the label and leave the model
// untouched.
void TfrmNetModel::ShowF5Result()
{
    lblF5->setText(worksheet::ResultText(worksheet::F5(ceF5A->Value()), worksheet::kRateSuffix));
}

// The speed is read from the model and not from lblF6B, so NetworkSpeed must be up to date before
// this runs.
void TfrmNetModel::ShowF6Result()
{
    lblF6->setText(worksheet::ResultText(worksheet::F6(ceF6A->Value(), model_.NetworkSpeed)));
}

void TfrmNetModel::FillNetworkEdits()
{
    // The F5 and F6 handlers write their edits into every domain on each
    // recalculation, so the edits must hold the network's values before any
    // runs: else selecting the root would wipe what the file holds. The last
    // domain's values are the network's, as the report reads them.
    const std::vector<TNetNode*> domains = model_.Domains();
    // Stands in when there are no domains. It is a named local because the reference below may
    // bind to it and must stay valid to the end of the function.
    const TtvSegment none;
    // With domains whose F5A are 10 and 20, in that order, the edit shows 20.
    const TtvSegment& network = domains.empty() ? none : *domains.back()->Segment();
    {
        // Unblocked, the first SetValue could run ceF5AChange and store into the domains at once.
        // The blockers also silence the label updates, hence the two explicit calls after this
        // scope.
        const QSignalBlocker b5(ceF5A);
        const QSignalBlocker b6(ceF6A);
        ceF5A->SetValue(network.F5A);
        ceF6A->SetValue(network.F6A);
    }
    ShowF5Result();
    ShowF6Result();
}

// Not a mere refresh: each handler also stores its row, so the edits must hold the right values
// before this is called.
void TfrmNetModel::RecalcFormulas()
{
    ceF1AChange();
    ceF2CChange();
    ceF3AChange();
    ceF4AChange();
    ceF5AChange();
    cbF6BChange();
}

// Sets the denominators of rows 3 and 4 but not cbF1B. With signals blocked, lblF3 and lblF4 keep
// their old results until their handlers run, for instance through RecalcFormulas.
void TfrmNetModel::SelectSpeedItems(int index)
{
    for (QComboBox* cb : {cbF3B, cbF4C}) {
        const QSignalBlocker block(cb);
        cb->setCurrentIndex(index);
    }
}

// Changes the denominator's text only; lblF6 needs ShowF6Result or cbF6BChange to follow.
void TfrmNetModel::ShowNetworkSpeedLabel(int index)
{
    lblF6B->setText(worksheet::NetworkSpeedLabel(index));
}

void TfrmNetModel::FillEditsFromDomain(const TtvSegment& domain)
{
    // Copied first: the F5 and F6 handlers write into every domain, this one included.
    const TtvSegment d = domain;
    // Each SetValue that changes a text runs its row's handler while the other edits may still
    // hold the previous domain's values: after F2B is set, F2A is still old. The flag tells Store
    // that such a row is part of a fill.
    FillingEdits = true;
    ceF1A->SetValue(d.F1A);
    ceF2B->SetValue(d.F2B);
    ceF2A->SetValue(d.F2A);
    ceF2C->SetValue(d.F2C);
    ceF3A->SetValue(d.F3A);
    ceF4A->SetValue(d.F4A);
    ceF4B->SetValue(d.F4B);
    ceF5A->SetValue(d.F5A);
    ceF6A->SetValue(d.F6A);
    // Cleared before the recalculation, so that the complete rows are stored as ordinary values.
    // The final pass also updates rows whose text didn't change and so sent no signal, for example
    // when only the speed differs.
    FillingEdits = false;
    RecalcFormulas();
}

}  // namespace qvx
