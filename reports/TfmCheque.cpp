#include "reports/TfmCheque.h"

#include "data/Rights.h"
#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/report/TemplateLocator.h"
#include "platform/sys/Clock.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DateText.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageService.h"
#include "reports/ChequeText.h"
#include "reports/PrintDialogControls.h"
#include "reports/ReportDesignerHook.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {

constexpr double kPaperWidthMm = 172;
constexpr double kPaperHeightMm = 89;

QLabel* buddyLabel(QWidget* parent, QWidget* control)
{
    auto* label = new QLabel(parent);
    label->setBuddy(control);
    return label;
}

ui::DBLookupCombo* payeeList(QWidget* parent, const char* name)
{
    auto* combo = new ui::DBLookupCombo(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumWidth(160);
    return combo;
}

report::Label& fillIn(report::Band& band, const char* name, const QRectF& rectMm, Qt::Alignment alignment = Qt::AlignLeft)
{
    report::Label& label = band.addLabel(QString::fromLatin1(name), rectMm, QString());
    label.translate = false;
    label.font.pointSize = 10;
    label.alignment = alignment | Qt::AlignVCenter;
    return label;
}

}  // namespace

TfmCheque::TfmCheque(const ReportContext& context, QWidget* owner)
    : QDialog(owner), wwDBDTDate(new ui::DBDateEdit(this)), EditName(new QLineEdit(this)),
      wwDBLCClientCode(payeeList(this, "wwDBLCClientCode")), wwDBLCVendorCode(payeeList(this, "wwDBLCVendorCode")),
      wwDBLCSoldBy(payeeList(this, "wwDBLCSoldBy")), adEditAmount(new ui::CalcEdit(this)),
      EditWordDollars(new QLineEdit(this)), CBBearer(new QCheckBox(this)), context_(context)
{
    setObjectName(QStringLiteral("fmCheque"));
    wwDBDTDate->setObjectName(QStringLiteral("wwDBDTDate"));
    EditName->setObjectName(QStringLiteral("EditName"));
    adEditAmount->setObjectName(QStringLiteral("adEditAmount"));
    adEditAmount->setDisplayFormat(QStringLiteral("#,##0.00;(#,##0.00)"));
    adEditAmount->setMaxLength(25);
    adEditAmount->setText(QStringLiteral("0"));
    EditWordDollars->setObjectName(QStringLiteral("EditWordDollars"));
    EditWordDollars->setReadOnly(true);
    EditWordDollars->setFocusPolicy(Qt::NoFocus);
    EditWordDollars->setMinimumWidth(420);
    CBBearer->setObjectName(QStringLiteral("CBBearer"));

    dateLabel_ = buddyLabel(this, wwDBDTDate);
    nameLabel_ = buddyLabel(this, EditName);
    clientLabel_ = buddyLabel(this, wwDBLCClientCode);
    vendorLabel_ = buddyLabel(this, wwDBLCVendorCode);
    staffLabel_ = buddyLabel(this, wwDBLCSoldBy);
    wordsLabel_ = buddyLabel(this, EditWordDollars);

    // The panel reads like the cheque: the date top right, the payee and his lists, the amount.
    auto* panel = new QGridLayout;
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
    panel->setColumnStretch(2, 1);

    const PrintButtons buttons = makePrintButtons(*this, [this] { BitBtnPreviewClick(); }, [this] { BitBtnPrintClick(); });
    BitBtnPreview = buttons.preview;
    BitBtnPrint = buttons.print;
    BitBtnClose = buttons.cancel;
    BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addSpacing(8);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    PopupMenu1 = makePopupMenu(*this);
    ModifyVoucherFormat1 = addModifyFormatAction(*this, *PopupMenu1, [this] { ModifyVoucherFormat1Click(); });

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
    connect(adEditAmount, &QLineEdit::textChanged, this, [this] { adEditAmountExit(); });
    connect(adEditAmount, &QLineEdit::editingFinished, this, [this] { adEditAmountExit(); });
    ppReport1.onPreviewFormCreate = [this](QDialog& preview) { ppReport1PreviewFormCreate(preview); };

    buildLayout();
    FormCreate();
    retranslate();
}

TfmCheque::~TfmCheque() = default;

void TfmCheque::FormCreate()
{
    TdmMasterData& dm = *context_.dataModule;
    opened_.open({&dm.taClient, &dm.taVendor, &dm.taStaff});
    wwDBDTDate->setDate(sys::today());
}

// The built-in cheque: the fill-ins of a printed cheque form, 172 x 89 mm.
void TfmCheque::buildLayout()
{
    ppReport1.page = report::PageSetup::custom(kPaperWidthMm, kPaperHeightMm);
    ppReport1.page.documentName = QStringLiteral("Report");
    report::Band& detail = ppReport1.main.detail;
    detail = report::Band(QStringLiteral("ppDetailBand1"), kPaperHeightMm - 2 * 6.35);
    fillIn(detail, "ppLabelDate", {114, 2, 45, 6}, Qt::AlignRight);
    fillIn(detail, "ppLabelName", {16, 16, 100, 6});
    fillIn(detail, "ppLabelBearer", {118, 16, 30, 6});
    fillIn(detail, "ppLabelAmountWord", {16, 26, 96, 13}).wordWrap = true;
    report::Shape& box = detail.add<report::Shape>(QStringLiteral("ppShapeAmount"), {116, 28, 43, 9});
    box.penMm = 0.3;
    fillIn(detail, "ppLabelAmount", {118, 29.5, 39, 6}, Qt::AlignRight).font.bold = true;
    ppReport1.keepAsBuiltIn();
}

void TfmCheque::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        ui::guarded(this, [this] { FormShow(); });
    }
}

QString TfmCheque::languageText() const
{
    return lang::text(CHEQUE_KEY_IN("Messages", "Language"));
}

void TfmCheque::FormShow()
{
    const QString language = languageText();
    templateFileName_ = chequeTemplateFileName(language);
    QString error;
    if (ppReport1.loadNamedTemplate(templateFileName_, context_.dataFolder, context_.programFolder, &error) ==
        report::TemplateLoad::Refused)
        ui::messages().warning(LANG_KEY("BadReportTemplate"), templateFileName_ + QStringLiteral(": ") + error);
    ppReport1.language = language == QLatin1String("BIG5") ? report::EngineLanguage::Custom
                         : language == QLatin1String("GB") ? report::EngineLanguage::Second
                                                           : report::EngineLanguage::Default;
}

void TfmCheque::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfmCheque::FormClose()
{
    opened_.close();
}

void TfmCheque::takePayee(ui::DBLookupCombo* chosen, db::DataSet& table, const QString& nameField)
{
    EditName->setText(table.field(nameField).asString());
    for (ui::DBLookupCombo* list : {wwDBLCClientCode, wwDBLCVendorCode, wwDBLCSoldBy})
        if (list != chosen)
            list->setText(QString());
}

void TfmCheque::wwDBLCClientCodeCloseUp()
{
    takePayee(wwDBLCClientCode, context_.dataModule->taClient, QStringLiteral("EName"));
}

void TfmCheque::wwDBLCVendorCodeCloseUp()
{
    takePayee(wwDBLCVendorCode, context_.dataModule->taVendor, QStringLiteral("EName"));
}

void TfmCheque::wwDBLCSoldByCloseUp()
{
    takePayee(wwDBLCSoldBy, context_.dataModule->taStaff, QStringLiteral("Name"));
}

// The words always say the amount the cheque will print; an amount without words leaves them blank.
void TfmCheque::adEditAmountExit()
{
    EditWordDollars->setText(chequeAmount(adEditAmount->value(), languageText()).words);
}

void TfmCheque::BitBtnPreviewClick()
{
    ui::guarded(this, [this] { PrintCheque(BitBtnPreview); });
}

void TfmCheque::BitBtnPrintClick()
{
    ui::guarded(this, [this] { PrintCheque(BitBtnPrint); });
}

void TfmCheque::PrintCheque(QPushButton* button)
{
    if (!adEditAmount->checkNumber())
        return;
    const QString dateText = wwDBDTDate->text().trimmed();
    const QDate date = wwDBDTDate->date();
    if (!dateText.isEmpty() && !date.isValid()) {
        wwDBDTDate->setFocus(Qt::OtherFocusReason);
        throw std::runtime_error(QStringLiteral("'%1' is not a valid date.").arg(dateText).toStdString());
    }
    const ChequeAmount amount = chequeAmount(adEditAmount->value(), languageText());
    EditWordDollars->setText(amount.words);
    const auto set = [this](const char* name, const QString& text) {
        if (auto* label = ppReport1.find<report::Label>(QString::fromLatin1(name)))
            label->setText(text);
    };
    set("ppLabelDate", date.isValid() ? date.toString(ui::shortDateFormat()) : QString());
    set("ppLabelName", EditName->text());
    set("ppLabelAmountWord", amount.words);
    set("ppLabelAmount", amount.figure);
    set("ppLabelBearer", chequeBearerMark(CBBearer->isChecked()));
    ppReport1.run(button == BitBtnPreview ? report::Device::Screen : report::Device::Printer);
}

void TfmCheque::ModifyVoucherFormat1Click()
{
    if (!Rights(context_.dataModule->dsOndrel).allows(Rights::Kind::Edit, fid)) {
        ui::messages().warning(CHEQUE_KEY_IN("Messages", "NoRight"));
        return;
    }
    report::DesignerOptions options;
    options.templateFileName = templateFileName_;
    options.dataFolder = context_.dataFolder;
    options.programFolder = context_.programFolder;
    options.preview = [this] { PrintCheque(BitBtnPreview); };
    reportDesigner()(ppReport1, std::move(options), this);
}

void TfmCheque::ppReport1PreviewFormCreate(QDialog& preview)
{
    maximisePreviewToPageWidth(preview);
}

void TfmCheque::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->exec(event->globalPos());
}

void TfmCheque::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmCheque::retranslate()
{
    setWindowTitle(lang::text(CHEQUE_KEY_IN("TfmCheque", "Caption")));
    dateLabel_->setText(lang::text(CHEQUE_KEY_IN("TfmCheque", "wwDBDTDate.Caption")));
    nameLabel_->setText(lang::text(CHEQUE_KEY_IN("TfmCheque", "EditName.Caption")));
    clientLabel_->setText(lang::text(CHEQUE_KEY_IN("TfmCheque", "wwDBLCClientCode.Caption")));
    vendorLabel_->setText(lang::text(CHEQUE_KEY_IN("TfmCheque", "wwDBLCVendorCode.Caption")));
    staffLabel_->setText(lang::text(CHEQUE_KEY_IN("TfmCheque", "wwDBLCSoldBy.Caption")));
    wordsLabel_->setText(lang::text(CHEQUE_KEY_IN("TfmCheque", "EditWordDollars.Caption")));
    CBBearer->setText(lang::text(CHEQUE_KEY_IN("TfmCheque", "CBBearer.Caption")));
    BitBtnPreview->setText(lang::text(CHEQUE_KEY_IN("TfmCheque", "BitBtnPreview.Caption")));
    BitBtnPrint->setText(lang::text(CHEQUE_KEY_IN("TfmCheque", "BitBtnPrint.Caption")));
    BitBtnClose->setText(lang::text(CHEQUE_KEY_IN("TfmCheque", "BitBtnClose.Caption")));
    ModifyVoucherFormat1->setText(lang::text(CHEQUE_KEY_IN("TfmCheque", "ModifyVoucherFormat1.Caption")));
    TdmMasterData& dm = *context_.dataModule;
    wwDBLCClientCode->setLookup(&dm.dsClient, QStringLiteral("ClientCode"),
                                ui::parseColumnList(lang::text(CHEQUE_KEY_IN("TfmCheque", "wwDBLCClientCode.Columns"))));
    wwDBLCVendorCode->setLookup(&dm.dsVendor, QStringLiteral("VendorCode"),
                                ui::parseColumnList(lang::text(CHEQUE_KEY_IN("TfmCheque", "wwDBLCVendorCode.Columns"))));
    wwDBLCSoldBy->setLookup(&dm.dsStaff, QStringLiteral("StaffCode"),
                            ui::parseColumnList(lang::text(CHEQUE_KEY_IN("TfmCheque", "wwDBLCSoldBy.Columns"))));
    adEditAmountExit();   // the words follow the language
}

}  // namespace reports
