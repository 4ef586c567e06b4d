/*
 * Builds the vendor payment window from one settings value. paymentSettings fills the generic
 * entry-window part (document kind, search tables, numbering, period handling, party) and the
 * payment part (lines source, total, partner widgets, texts), and the constructor hands the value
 * to documents::PaymentWindow. The constructor also publishes the instance through the global
 * fmVendorPayment, and the destructor clears that global only while it still points at this
 * window.
 */
#include "purchasing/TfmVendorPayment.h"

// Stays null until a TfmVendorPayment is constructed, and is null again once the registered window
// is destroyed.
TfmVendorPayment* fmVendorPayment = nullptr;

documents::PaymentWindowSettings TfmVendorPayment::paymentSettings()
{
    using M = TdmMasterData;
    documents::PaymentWindowSettings p;
    documents::EntryWindowSettings& s = p.entry;
    s.fid = functionNumber;
    s.document = M::Document::ApPay;
    s.search = &M::taApPaySearch;
    s.searchSource = &M::dsApPaySearch;
    s.searchJournal = &M::taApJnl;
    s.numberCounter = QStringLiteral("APVoucherNo");
    s.numberFallback = QStringLiteral("V000001");
    // The journal table name comes from data::vendorSide, the same party description set as
    // s.party below, so the search journal and the party share one table name.
    s.journalTable = QString::fromLatin1(data::vendorSide.journalFile);
    s.ledgerField = QStringLiteral("JnlNo");
    s.dateField = QStringLiteral("JnlDate");
    s.periodStore = &M::PaymentPeriod;
    s.notInPeriodGoesOn = true;
    s.assignPeriodAtAdd = true;
    s.deletePeriodFirst = true;
    s.party = &data::vendorSide;
    s.searchDialog = QStringLiteral("wwLpDlgApJnl");
    s.searchColumns = LANG_KEY_IN("TfmVendorPayment", "wwLpDlgApJnl.Columns");
    // Pointers to data-module members, resolved by the entry window against the data module; the
    // search table and journal set above are in this list too.
    s.tables = {&M::taVendor,  &M::VendorSearch, &M::taCompany, &M::taSystemNo,    &M::taApPay, &M::taApPayItem,
                &M::taPayment, &M::taApUnpaid,   &M::taPeriod,  &M::taACDef,       &M::taApPaySearch, &M::taApJnl};
    // The header states this configuration uses no language keys, unlike the customer receipt's.
    s.languageKeys = false;
    s.resaveAll = false;

    p.linesSource = &M::dsApPayItem;
    p.partnerNameField = QStringLiteral("VendorName");
    p.totalField = QStringLiteral("ForTotalDr");
    // Summing and deleting payment lines are data-module members, so the posting stays in the data
    // module and the window only calls them.
    p.sumLines = &M::SumApPayItems;
    p.deleteLines = &M::DeleteApPayItems;
    p.partnerLookupName = QStringLiteral("wwDBLCDlgVendorCode");
    p.partnerNameName = QStringLiteral("DBTextVendorName");
    // C++20 designated initializers must follow the declaration order of the texts struct, so a
    // new member goes in its declared place here.
    p.texts = {
        .caption = LANG_KEY_IN("TfmVendorPayment", "Caption"),
        .labelJnlNo = LANG_KEY_IN("TfmVendorPayment", "LabelJnlNo.Caption"),
        .labelJnlDate = LANG_KEY_IN("TfmVendorPayment", "LabelJnlDate.Caption"),
        .labelPartner = LANG_KEY_IN("TfmVendorPayment", "LabelVendorCode.Caption"),
        .labelChequeNo = LANG_KEY_IN("TfmVendorPayment", "LabelChequeNo.Caption"),
        .labelMemo = LANG_KEY_IN("TfmVendorPayment", "LabelMemo.Caption"),
        .labelTotal = LANG_KEY_IN("TfmVendorPayment", "LabelTotalPayment.Caption"),
        .add = LANG_KEY_IN("TfmVendorPayment", "BitBtnAdd.Caption"),
        .edit = LANG_KEY_IN("TfmVendorPayment", "BitBtnEdit.Caption"),
        .del = LANG_KEY_IN("TfmVendorPayment", "BitBtnDel.Caption"),
        .cancel = LANG_KEY_IN("TfmVendorPayment", "BitBtnCancel.Caption"),
        .save = LANG_KEY_IN("TfmVendorPayment", "BitBtnSave.Caption"),
        .close = LANG_KEY_IN("TfmVendorPayment", "BitBtnClose.Caption"),
        .search = LANG_KEY_IN("TfmVendorPayment", "sbSearch.Caption"),
        .print = {},
        .gridColumns = LANG_KEY_IN("TfmVendorPayment", "wwDBGrid1.Columns"),
        .partnerColumns = LANG_KEY_IN("TfmVendorPayment", "wwDBLCDlgVendorCode.Columns"),
        .openItemColumns = LANG_KEY_IN("TfmVendorPayment", "wwDBLCUnPayInv.Columns"),
        .methodColumns = LANG_KEY_IN("TfmVendorPayment", "wwDBLCMethods.Columns"),
        .inputPartner = LANG_KEY("InputVendor"),
    };
    return p;
}

// paymentSettings is static and runs before the base is built, so it must not use any member of
// this window.
TfmVendorPayment::TfmVendorPayment(QWidget* owner) : documents::PaymentWindow(paymentSettings(), owner)
{
    setObjectName(QStringLiteral("fmVendorPayment"));
    fmVendorPayment = this;
}

TfmVendorPayment::~TfmVendorPayment()
{
    // A newer window may already have replaced the global; this check keeps its registration when
    // an older window is destroyed later.
    if (fmVendorPayment == this)
        fmVendorPayment = nullptr;
}
