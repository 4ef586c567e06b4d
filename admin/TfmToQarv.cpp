/*
 * Edits the account codes used for the voucher export and runs the export for one day. The
 * constructor lays out three code edits per kind of amount in two columns, with the date, a
 * progress bar and the buttons below them. On first show the tables are made sure of, the stored
 * mapping or the defaults are loaded, and toacjnl is emptied. Export reads the edits into a
 * Mapping, passes it to voucher_export::exportDay with a progress callback and reports one of four
 * outcomes. Closing saves the edits as the mapping, but only if the window was ever shown.
 */
#include "admin/TfmToQarv.h"

#include "admin/UtilityWidgets.h"
#include "platform/db/Database.h"
#include "platform/lang/Translator.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using voucher_export::Kind;

namespace {

using utility_widgets::button;

// The labels of the kinds, in the order of Kind.
const lang::Key kindLabels[voucher_export::kindCount] = {
    LANG_KEY_IN("TfmToQarv", "LabelSales.Caption"),    LANG_KEY_IN("TfmToQarv", "LabelAR.Caption"),
    LANG_KEY_IN("TfmToQarv", "LabelDeposit.Caption"),  LANG_KEY_IN("TfmToQarv", "LabelDiscount.Caption"),
    LANG_KEY_IN("TfmToQarv", "LabelPurchase.Caption"), LANG_KEY_IN("TfmToQarv", "LabelAP.Caption"),
    LANG_KEY_IN("TfmToQarv", "LabelPurDisc.Caption"),  LANG_KEY_IN("TfmToQarv", "LabelPayment.Caption"),
};

// The group's two columns, top to bottom.
const Kind leftKinds[] = {Kind::Sales, Kind::Ar, Kind::Discount, Kind::Deposit};
// Entry i of both arrays fills row i. Their order differs from Kind, for example Discount before
// Deposit, so each widget is found by its kind and never by its position on screen.
const Kind rightKinds[] = {Kind::Purchase, Kind::Ap, Kind::PurchaseDiscount, Kind::Payment};

// The edit is sized to `length` digits plus two, plus 8 px. For example, with '0' 7 px wide and
// length 4, the width is 7 × 6 + 8 = 50 px.
QLineEdit* codeEdit(QWidget* parent, const QString& name, int length)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(length);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (length + 2) + 8);
    return e;
}

}  // namespace

TfmToQarv::TfmToQarv(db::Database& database, const QString& programFolder, QWidget* owner)
    : QDialog(owner), GroupBox1(new QGroupBox(this)), LabelDate(new QLabel(this)), wwDBDTInvoiceDate(new QDateEdit(this)),
      ProgressBar1(new QProgressBar(this)), BitBtnExport(button(this, "BitBtnExport")),
      BitBtnClose(button(this, "BitBtnClose")), database_(database), programFolder_(programFolder)
{
    setObjectName(QStringLiteral("fmToQarv"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    auto place = [&](Kind kind, int row, int column) {
        // The three field names become the object names of the main, dept and sub edits, in that
        // order.
        const std::array<QString, 3> f = voucher_export::accountFields(kind);
        // The slot is the kind's numeric value, the same index k that showMapping, mapping and
        // retranslate use.
        AccountEdits& e = accountEdits[size_t(kind)];
        e.label = new QLabel(GroupBox1);
        e.main = codeEdit(GroupBox1, f[0], 4);
        e.dept = codeEdit(GroupBox1, f[1], 2);
        e.sub = codeEdit(GroupBox1, f[2], 4);
        // The label's mnemonic moves focus to the kind's main code edit.
        e.label->setBuddy(e.main);
        grid->addWidget(e.label, row, column);
        grid->addWidget(e.main, row, column + 1);
        grid->addWidget(e.dept, row, column + 2);
        grid->addWidget(e.sub, row, column + 3);
    };
    // The right column starts at grid column 5. Column 4 stays empty and serves as the 24 px gap
    // set just below.
    for (int row = 0; row < 4; ++row) {
        place(leftKinds[row], row, 0);
        place(rightKinds[row], row, 5);
    }
    grid->setColumnMinimumWidth(4, 24);

    LabelDate->setObjectName(QStringLiteral("LabelDate"));
    wwDBDTInvoiceDate->setObjectName(QStringLiteral("wwDBDTInvoiceDate"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    utility_widgets::percentBar(ProgressBar1);
    BitBtnExport->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(utility_widgets::dateRow(LabelDate, wwDBDTInvoiceDate));
    layout->addWidget(ProgressBar1);
    layout->addLayout(utility_widgets::buttonRow({BitBtnExport, BitBtnClose}));

    connect(BitBtnExport, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { BitBtnExportClick(); }); });
    connect(BitBtnClose, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { BitBtnCloseClick(); }); });
    retranslate();
}

void TfmToQarv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // shown_ makes FormShow run on the first show only, so later show events leave the typed codes
    // as they are.
    if (!shown_) {
        shown_ = true;
        ui::guarded(this, [this] { FormShow(); });
    }
}

void TfmToQarv::FormShow()
{
    wwDBDTInvoiceDate->setDate(sys::today());
    ProgressBar1->setValue(0);
    // Createdb.txt supplies any missing export tables before the mapping is read from them.
    voucher_export::ensureTables(database_, QDir(programFolder_).filePath(QStringLiteral("Createdb.txt")));
    voucher_export::Mapping stored;
    // If no stored mapping can be read, taQarvNewRecord fills the edits with the default mapping.
    if (voucher_export::readMapping(database_, stored))
        showMapping(stored);
    else
        taQarvNewRecord();
    // Last: should the old lines not go, the window still shows what Export needs (Export empties them too).
    database_.emptyTable(QStringLiteral("toacjnl"));
}

void TfmToQarv::taQarvNewRecord()
{
    showMapping(voucher_export::defaultMapping());
}

void TfmToQarv::showMapping(const voucher_export::Mapping& mapping)
{
    for (int k = 0; k < voucher_export::kindCount; ++k) {
        accountEdits[k].main->setText(mapping.accounts[k].main);
        accountEdits[k].dept->setText(mapping.accounts[k].dept);
        accountEdits[k].sub->setText(mapping.accounts[k].sub);
    }
}

voucher_export::Mapping TfmToQarv::mapping() const
{
    voucher_export::Mapping m;
    for (int k = 0; k < voucher_export::kindCount; ++k)
        m.accounts[k] = {accountEdits[k].main->text(), accountEdits[k].dept->text(), accountEdits[k].sub->text()};
    return m;
}

void TfmToQarv::BitBtnExportClick()
{
    // The export uses the codes as typed, whether or not they have been saved yet.
    const voucher_export::Mapping m = mapping();
    ProgressBar1->setValue(0);
    const voucher_export::Result result = voucher_export::exportDay(
        database_, m, wwDBDTInvoiceDate->date(), voucher_export::exportFolder(database_), [this](int written, int total) {
            // Integer percent: 3 written of 8 gives 37. A total of 0 gives 100, so the bar shows
            // full when there is nothing to write.
            ProgressBar1->setValue(total > 0 ? written * 100 / total : 100);
        });
    switch (result.outcome) {
    case voucher_export::Outcome::NoData:
        ui::messages().information(LANG_KEY("NoData"));
        break;
    case voucher_export::Outcome::MappingConflict: {
        // Only the first conflict is reported. Its two kind labels and the shared main account
        // become the message argument, such as "Sales Deposit 4000".
        const voucher_export::Conflict& c = result.conflicts.front();
        ui::messages().warning(LANG_KEY("VoucherAccountShared"),
                               QStringLiteral("%1 %2 %3").arg(lang::text(kindLabels[size_t(c.first)]),
                                                              lang::text(kindLabels[size_t(c.second)]), c.mainAccount));
        break;
    }
    case voucher_export::Outcome::FileInvalid:
        // The export file's own error text, which stays English.
        ui::messages().showFixed(ui::MessageKind::Error,
                                 QFileInfo(result.filePath).fileName() + QStringLiteral(": Export filename is invalid"));
        break;
    case voucher_export::Outcome::Completed:
        ui::messages().information(LANG_KEY("Completed"));
        break;
    }
}

void TfmToQarv::BitBtnCloseClick()
{
    // Closing the dialog ends in done(), where the mapping is saved.
    close();
}

void TfmToQarv::FormClose()
{
    // An unshown window never loaded the stored mapping. Saving its empty edits would overwrite
    // the stored codes.
    if (shown_)
        voucher_export::saveMapping(database_, mapping());
}

// A mapping that cannot be saved is told; the window closes all the same.
void TfmToQarv::done(int result)
{
    // FormClose runs before the base done() while the edits still hold the codes.
    ui::guarded(this, [this] { FormClose(); });
    QDialog::done(result);
}

void TfmToQarv::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmToQarv::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TfmToQarv", "Caption")));
    GroupBox1->setTitle(lang::text(LANG_KEY_IN("TfmToQarv", "GroupBox1.Caption")));
    for (int k = 0; k < voucher_export::kindCount; ++k)
        accountEdits[k].label->setText(lang::text(kindLabels[k]));
    LabelDate->setText(lang::text(LANG_KEY_IN("TfmToQarv", "LabelDate.Caption")));
    BitBtnExport->setText(lang::text(LANG_KEY_IN("TfmToQarv", "BitBtnExport.Caption")));
    BitBtnClose->setText(lang::text(LANG_KEY_IN("TfmToQarv", "BitBtnClose.Caption")));
}
