/*
 * Sets up the generic PaymentWindow for customer receipts. receiptSettings fills in the entry
 * behaviour, the line and total fields, the print action and every caption. The constructor passes
 * those settings to PaymentWindow and records itself in the global fmClientPayment.
 */
#include "sales/TfmClientPayment.h"

#include "reports/ReportContext.h"
#include "sales/DocumentPrinting.h"

// Points at the open receipt window. The constructor sets it, and the destructor clears it only
// while it still points at that window.
TfmClientPayment* fmClientPayment = nullptr;

documents::PaymentWindowSettings TfmClientPayment::receiptSettings()
{
    using M = TdmMasterData;
    documents::PaymentWindowSettings p;
    documents::EntryWindowSettings& s = p.entry;
    s.fid = functionNumber;
    s.document = M::Document::ArPay;
    s.search = &M::taArPaySearch;
    s.searchSource = &M::dsArPaySearch;
    // New receipt numbers come from the ARVoucherNo counter. R000001 is the fallback number.
    s.numberCounter = QStringLiteral("ARVoucherNo");
    s.numberFallback = QStringLiteral("R000001");
    // Receipts are rows of the customer side's journal file, identified by JnlNo and dated by
    // JnlDate.
    s.journalTable = QString::fromLatin1(data::customerSide.journalFile);
    s.ledgerField = QStringLiteral("JnlNo");
    s.dateField = QStringLiteral("JnlDate");
    s.periodField = QStringLiteral("DocNo");
    s.notInPeriodGoesOn = true;
    s.assignPeriodAtAdd = true;
    s.deletePeriodFirst = true;
    s.searchDialog = QStringLiteral("wwLpDlgArJnl");
    s.searchColumns = LANG_KEY_IN("TfmClientPayment", "wwLpDlgArJnl.Columns");
    // Data-module tables the window works with.
    s.tables = {&M::taClient, &M::ClientSearch, &M::taCompany,  &M::taSystemNo, &M::taArPay,      &M::taARPayItem,
                &M::taPayment, &M::taArUnpaid,  &M::taPeriod,   &M::taACDef,    &M::taArPaySearch};
    s.languageKeys = false;
    s.resaveAll = false;

    p.linesSource = &M::dsArPayItem;
    p.partnerNameField = QStringLiteral("ClientName");
    // ForTotalCr is the same header field that the receipt print's footer shows as Total Payment.
    p.totalField = QStringLiteral("ForTotalCr");
    p.sumLines = &M::SumArPayItems;
    p.deleteLines = &M::DeleteArPayItems;
    p.partnerWindowKey = true;
    p.partnerLookupName = QStringLiteral("wwDBLCDlgClientCode");
    p.partnerNameName = QStringLiteral("DBTextClientName");
    p.printCommand = QStringLiteral("PrintReceipt1");
    // The report context is built from dmMasterData each time the command runs, not when the
    // settings are made.
    p.print = [](QWidget* owner) { sales::PrintCustomerReceipt(owner, reports::reportContext(*dmMasterData)); };
    p.texts = {
        .caption = LANG_KEY_IN("TfmClientPayment", "Caption"),
        .labelJnlNo = LANG_KEY_IN("TfmClientPayment", "LabelJnlNo.Caption"),
        .labelJnlDate = LANG_KEY_IN("TfmClientPayment", "LabelJnlDate.Caption"),
        .labelPartner = LANG_KEY_IN("TfmClientPayment", "LabelClientCode.Caption"),
        .labelChequeNo = LANG_KEY_IN("TfmClientPayment", "LabelChequeNo.Caption"),
        .labelMemo = LANG_KEY_IN("TfmClientPayment", "LabelMemo.Caption"),
        .labelTotal = LANG_KEY_IN("TfmClientPayment", "LabelTotalPayment.Caption"),
        .add = LANG_KEY_IN("TfmClientPayment", "BitBtnAdd.Caption"),
        .edit = LANG_KEY_IN("TfmClientPayment", "BitBtnEdit.Caption"),
        .del = LANG_KEY_IN("TfmClientPayment", "BitBtnDel.Caption"),
        .cancel = LANG_KEY_IN("TfmClientPayment", "BitBtnCancel.Caption"),
        .save = LANG_KEY_IN("TfmClientPayment", "BitBtnSave.Caption"),
        .close = LANG_KEY_IN("TfmClientPayment", "BitBtnClose.Caption"),
        .search = LANG_KEY_IN("TfmClientPayment", "sbSearch.Caption"),
        .print = LANG_KEY_IN("TfmClientPayment", "PrintReceipt1.Caption"),
        .gridColumns = LANG_KEY_IN("TfmClientPayment", "wwDBGrid1.Columns"),
        .partnerColumns = LANG_KEY_IN("TfmClientPayment", "wwDBLCDlgClientCode.Columns"),
        .openItemColumns = LANG_KEY_IN("TfmClientPayment", "wwDBLCUnPayInv.Columns"),
        .methodColumns = LANG_KEY_IN("TfmClientPayment", "wwDBLCMethods.Columns"),
        .inputPartner = LANG_KEY("InputClient"),
    };
    return p;
}

TfmClientPayment::TfmClientPayment(QWidget* owner) : documents::PaymentWindow(receiptSettings(), owner)
{
    setObjectName(QStringLiteral("fmClientPayment"));
    fmClientPayment = this;
}

TfmClientPayment::~TfmClientPayment()
{
    // A newer window may already have taken over the global, and this check leaves that window's
    // pointer in place.
    if (fmClientPayment == this)
        fmClientPayment = nullptr;
}
