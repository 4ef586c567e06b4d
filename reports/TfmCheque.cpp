/*
 * Drives cheque printing on the print-dialog frame. The constructor creates the fields, lays them
 * out like the cheque and connects the payee lists and the amount; it then builds the built-in
 * layout, opens the payee tables and binds the lookups through retranslate. Picking a payee in one
 * list fills the name and clears the other two lists, and each change of the amount rewrites the
 * words. Printing writes the date, name, words, figure and bearer mark into the layout's labels,
 * found by name, and then runs the report.
 */
#include "reports/TfmCheque.h"

#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/sys/Clock.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DateText.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/GridColumn.h"
#include "reports/ChequeText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace reports {

namespace {

constexpr double kPaperWidthMm = 172;
constexpr double kPaperHeightMm = 89;

ui::DBLookupCombo* payeeList(QWidget* parent, const char* name)
{
    auto* combo = new ui::DBLookupCombo(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumWidth(160);
    return combo;
}

// Fill-ins start empty and untranslated. PrintCheque sets their text by object name, so these
// names must match the ones it looks up.
report::Label& fillIn(report::Band& band, const char* name, const QRectF& rectMm, Qt::Alignment alignment = Qt::AlignLeft)
{
    report::Label& label = band.addLabel(QString::fromLatin1(name), rectMm, QString());
    label.translate = false;
    label.font.pointSize = 10;
    label.alignment = alignment | Qt::AlignVCenter;
    return label;
}

// Texts from corsal.Lan, no code range and no language hot keys.
PrintDialogSetup chequeSetup()
{
    PrintDialogSetup setup{QStringLiteral("fmCheque"), CHEQUE_KEY_IN("TfmCheque", "Caption"), TfmCheque::fid};
    setup.modifyCaption = CHEQUE_KEY_IN("TfmCheque", "ModifyVoucherFormat1.Caption");
    setup.languageKey = CHEQUE_KEY_IN("Messages", "Language");
    setup.noRight = CHEQUE_KEY_IN("Messages", "NoRight");
    setup.previewCaption = CHEQUE_KEY_IN("TfmCheque", "BitBtnPreview.Caption");
    setup.printCaption = CHEQUE_KEY_IN("TfmCheque", "BitBtnPrint.Caption");
    setup.cancelCaption = CHEQUE_KEY_IN("TfmCheque", "BitBtnClose.Caption");
    setup.languageHotKeys = false;
    return setup;
}

}  // namespace

TfmCheque::TfmCheque(const ReportContext& context, QWidget* owner)
    : PrintDialogFrame(context, chequeSetup(), owner), wwDBDTDate(new ui::DBDateEdit(this)), EditName(new QLineEdit(this)),
      wwDBLCClientCode(payeeList(this, "wwDBLCClientCode")), wwDBLCVendorCode(payeeList(this, "wwDBLCVendorCode")),
      wwDBLCSoldBy(payeeList(this, "wwDBLCSoldBy")), adEditAmount(new ui::CalcEdit(this)),
      EditWordDollars(new QLineEdit(this)), CBBearer(new QCheckBox(this))
{
    wwDBDTDate->setObjectName(QStringLiteral("wwDBDTDate"));
    EditName->setObjectName(QStringLiteral("EditName"));
    adEditAmount->setObjectName(QStringLiteral("adEditAmount"));
    // Negative amounts show in parentheses; for example, −12.5 shows as (12.50).
    adEditAmount->setDisplayFormat(QStringLiteral("#,##0.00;(#,##0.00)"));
    adEditAmount->setMaxLength(25);
    adEditAmount->setText(QStringLiteral("0"));
    EditWordDollars->setObjectName(QStringLiteral("EditWordDollars"));
    // The words are derived only from the amount, so this field takes no typing and no focus.
    EditWordDollars->setReadOnly(true);
    EditWordDollars->setFocusPolicy(Qt::NoFocus);
    EditWordDollars->setMinimumWidth(420);
    CBBearer->setObjectName(QStringLiteral("CBBearer"));

    dateLabel_ = form().label(QString(), CHEQUE_KEY_IN("TfmCheque", "wwDBDTDate.Caption"), wwDBDTDate);
    nameLabel_ = form().label(QString(), CHEQUE_KEY_IN("TfmCheque", "EditName.Caption"), EditName);
    clientLabel_ = form().label(QString(), CHEQUE_KEY_IN("TfmCheque", "wwDBLCClientCode.Caption"), wwDBLCClientCode);
    vendorLabel_ = form().label(QString(), CHEQUE_KEY_IN("TfmCheque", "wwDBLCVendorCode.Caption"), wwDBLCVendorCode);
    staffLabel_ = form().label(QString(), CHEQUE_KEY_IN("TfmCheque", "wwDBLCSoldBy.Caption"), wwDBLCSoldBy);
    wordsLabel_ = form().label(QString(), CHEQUE_KEY_IN("TfmCheque", "EditWordDollars.Caption"), EditWordDollars);
    texts().caption(CBBearer, CHEQUE_KEY_IN("TfmCheque", "CBBearer.Caption"));

    // The panel reads like the cheque: the date top right, the payee and his lists, the amount.
    QGridLayout* panel = fieldsGrid();
    // The grid has rows 0 to 5. The date sits in columns 3 and 4, the name and the words span
    // columns 1 to 3, and the bearer box and the amount take column 4 under the date.
    panel->addWidget(dateLabel_, 0, 3, Qt::AlignRight);
    panel->addWidget(wwDBDTDate, 0, 4);
    panel->addWidget(nameLabel_, 1, 0);
    panel->addWidget(EditName, 1, 1, 1, 3);
    panel->addWidget(CBBearer, 1, 4);
    panel->addWidget(clientLabel_, 2, 0);
    panel->addWidget(wwDBLCClientCode, 2, 1);
    panel->addWidget(vendorLabel_, 3, 0);
    panel->addWidget(wwDBLCVendorCode, 3, 1);
    panel->addWidget(staffLabel_, 4, 0);
    panel->addWidget(wwDBLCSoldBy, 4, 1);
    panel->addWidget(wordsLabel_, 5, 0);
    panel->addWidget(EditWordDollars, 5, 1, 1, 3);
    panel->addWidget(adEditAmount, 5, 4);
    panel->setColumnStretch(1, 0);
    // Column 2 takes all the extra width, so the lists in column 1 stay at their minimum width.
    panel->setColumnStretch(2, 1);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    addButtons();
    // The alias shares the frame's Cancel button, and renaming it gives that button the cheque's
    // object name.
    BitBtnClose = BitBtnCancel;
    BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));

    // A list closed without a choice leaves the name as it is. ui::guarded runs the handler inside
    // the UI's exception handling.
    connect(wwDBLCClientCode, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        if (chosen)
            ui::guarded(this, [this] { wwDBLCClientCodeCloseUp(); });
    });
    connect(wwDBLCVendorCode, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        if (chosen)
            ui::guarded(this, [this] { wwDBLCVendorCodeCloseUp(); });
    });
    connect(wwDBLCSoldBy, &ui::LookupEdit::closeUp, this, [this](bool chosen) {
        if (chosen)
            ui::guarded(this, [this] { wwDBLCSoldByCloseUp(); });
    });
    // The words follow the amount while it is typed and are set again when editing ends.
    connect(adEditAmount, &QLineEdit::textChanged, this, [this] { adEditAmountExit(); });
    connect(adEditAmount, &QLineEdit::editingFinished, this, [this] { adEditAmountExit(); });

    // The tables open in FormCreate before retranslate binds the lookups to their sources and
    // fills in the words.
    buildLayout();
    FormCreate();
    retranslate();
}

TfmCheque::~TfmCheque() = default;

void TfmCheque::FormCreate()
{
    TdmMasterData& dm = *context().dataModule;
    opened_.open({&dm.taClient, &dm.taVendor, &dm.taStaff});
    // The date starts at today's date each time the window is created.
    wwDBDTDate->setDate(sys::today());
}

// The built-in cheque: the fill-ins of a printed cheque form, 172 x 89 mm.
void TfmCheque::buildLayout()
{
    ppReport1.page = report::PageSetup::custom(kPaperWidthMm, kPaperHeightMm);
    ppReport1.page.documentName = QStringLiteral("Report");
    report::Band& detail = ppReport1.main.detail;
    // The band is the page height less 6.35 mm twice: 89 − 12.7 = 76.3 mm.
    detail = report::Band(QStringLiteral("ppDetailBand1"), kPaperHeightMm - 2 * 6.35);
    fillIn(detail, "ppLabelDate", {114, 2, 45, 6}, Qt::AlignRight);
    fillIn(detail, "ppLabelName", {16, 16, 100, 6});
    fillIn(detail, "ppLabelBearer", {118, 16, 30, 6});
    // A long amount in words wraps inside the 96 × 13 mm box.
    fillIn(detail, "ppLabelAmountWord", {16, 26, 96, 13}).wordWrap = true;
    // The 0.3 mm box frames the bold figure. The label, 118 to 157 mm across and 29.5 to 35.5 mm
    // down, sits inside the box's 116 to 159 mm and 28 to 37 mm.
    report::Shape& box = detail.add<report::Shape>(QStringLiteral("ppShapeAmount"), {116, 28, 43, 9});
    box.penMm = 0.3;
    fillIn(detail, "ppLabelAmount", {118, 29.5, 39, 6}, Qt::AlignRight).font.bold = true;
    ppReport1.keepAsBuiltIn();
}

void TfmCheque::showing()
{
    // The template depends on the language text, so it is loaded again each time the window shows.
    loadTemplate(chequeTemplateFileName(languageText()));
}

void TfmCheque::takePayee(ui::DBLookupCombo* chosen, db::DataSet& table, const QString& nameField)
{
    // The name is read from the current row of table, after the list has closed on a choice.
    EditName->setText(table.field(nameField).asString());
    // Only the chosen list keeps its code, so at most one list shows where the name came from.
    for (ui::DBLookupCombo* list : {wwDBLCClientCode, wwDBLCVendorCode, wwDBLCSoldBy})
        if (list != chosen)
            list->setText(QString());
}

void TfmCheque::wwDBLCClientCodeCloseUp()
{
    takePayee(wwDBLCClientCode, context().dataModule->taClient, QStringLiteral("EName"));
}

void TfmCheque::wwDBLCVendorCodeCloseUp()
{
    takePayee(wwDBLCVendorCode, context().dataModule->taVendor, QStringLiteral("EName"));
}

void TfmCheque::wwDBLCSoldByCloseUp()
{
    // Staff rows hold the name in Name, while customer and vendor rows hold it in EName.
    takePayee(wwDBLCSoldBy, context().dataModule->taStaff, QStringLiteral("Name"));
}

// The words always say the amount the cheque will print; an amount without words leaves them blank.
void TfmCheque::adEditAmountExit()
{
    EditWordDollars->setText(chequeAmount(adEditAmount->value(), languageText()).words);
}

void TfmCheque::PrintCheque(QPushButton* button)
{
    // If the amount text fails checkNumber, printing stops before anything is written to the
    // layout.
    if (!adEditAmount->checkNumber())
        return;
    const QString dateText = wwDBDTDate->text().trimmed();
    const QDate date = wwDBDTDate->date();
    // A blank date is allowed and prints blank. Text that gives no valid date moves focus to the
    // date field and aborts with an exception.
    if (!dateText.isEmpty() && !date.isValid()) {
        wwDBDTDate->setFocus(Qt::OtherFocusReason);
        throw std::runtime_error(QStringLiteral("'%1' is not a valid date.").arg(dateText).toStdString());
    }
    const ChequeAmount amount = chequeAmount(adEditAmount->value(), languageText());
    // The words field is refreshed with the printed words before the run.
    EditWordDollars->setText(amount.words);
    // Labels are found by name, so if a loaded template lacks one, that fill-in is left out.
    const auto set = [this](const char* name, const QString& text) {
        if (auto* label = ppReport1.find<report::Label>(QString::fromLatin1(name)))
            label->setText(text);
    };
    set("ppLabelDate", date.isValid() ? date.toString(ui::shortDateFormat()) : QString());
    set("ppLabelName", EditName->text());
    set("ppLabelAmountWord", amount.words);
    set("ppLabelAmount", amount.figure);
    set("ppLabelBearer", chequeBearerMark(CBBearer->isChecked()));
    runReport(button);
}

void TfmCheque::retranslate()
{
    // The frame's texts are set first; the lookups then take their column lists in the current
    // language.
    PrintDialogFrame::retranslate();
    TdmMasterData& dm = *context().dataModule;
    wwDBLCClientCode->setLookup(&dm.dsClient, QStringLiteral("ClientCode"),
                                ui::parseColumnList(lang::text(CHEQUE_KEY_IN("TfmCheque", "wwDBLCClientCode.Columns"))));
    wwDBLCVendorCode->setLookup(&dm.dsVendor, QStringLiteral("VendorCode"),
                                ui::parseColumnList(lang::text(CHEQUE_KEY_IN("TfmCheque", "wwDBLCVendorCode.Columns"))));
    wwDBLCSoldBy->setLookup(&dm.dsStaff, QStringLiteral("StaffCode"),
                            ui::parseColumnList(lang::text(CHEQUE_KEY_IN("TfmCheque", "wwDBLCSoldBy.Columns"))));
    adEditAmountExit();   // the words follow the language
}

}  // namespace reports
