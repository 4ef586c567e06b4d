// TdmMasterData (unit dmMData): the data module. It owns the connection dsOndrel and every shared dataset of
// the program; the windows append, edit, post, cancel and delete its records, and the business rules run as
// the datasets' event handlers. One class in several sources: the catalogue and state (dmMDataCatalogue.cpp),
// the apply and discard of the cached documents (dmMDataApply.cpp), the events common to the cached
// documents (dmMDataDocuments.cpp), and one source per document family for its own handlers.
// No widget code here: message boxes and windows are reached only through the ports of DataModulePorts.h.
#pragma once

#include "data/DataModulePorts.h"
#include "data/StockLinePosting.h"
#include "platform/sys/Clock.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/RunningTotals.h"
#include "platform/db/Table.h"
#include "platform/money/Scaled.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace data {
struct OpenItemAmounts;
struct TableLayout;
class OpenItemRefusal;
}

// The values the document rules save when an edit begins and use at the post. All document windows are
// modal, so one set serves whichever document is open; when each is set and cleared is part of the rules.
struct TdmMasterDataSavedValues {
    qint32 NextItemNo = 0;                // line number of the next inserted line
    money::Scaled OldLocalBalance;        // local balance of the document header being edited
    QString OldClientCode;                // customer of the document being edited
    QString OldVendorCode;                // vendor of the document being edited
    money::Scaled OldArPayTotal;          // TotalCr of the customer receipt being edited
    money::Scaled OldApPayTotal;          // TotalDr of the vendor payment being edited
    money::Scaled OldQty, OldUnitQty;     // of the document line or stock adjustment being edited
    QString OldStockCode;                 // of the document line or stock adjustment being edited
    QString OldReason;                    // of the stock adjustment being edited
    money::Scaled CalcItemDiscount;       // line discount computed by the line's calculated fields
    QString OldInvoiceNo;                 // of the payment line or opening invoice being edited
    money::Scaled OldPay, OldForPay;      // of the payment line being edited
    money::Scaled OldClientOpeningBal, OldVendorOpeningBal;   // of the master being edited
    money::Scaled OldNetUnitCost;         // net unit cost of the vendor-invoice line being edited
    money::Scaled OldOpeningStock, OldSOOpening, OldPOOpening; // opening quantities of the stock item
    QString PaymentPeriod;                // period code of the vendor payment being entered
    money::Scaled OldDeposit;             // Deposit of the document header being edited
};

class TdmMasterData : public TdmMasterDataSavedValues {
public:
    // The cached documents, each with its header, lines and apply set.
    // The stock adjustment is a header without lines.
    enum class Document { Invoice, SR, DN, Purchase, VR, GoodsReceipt, ArPay, ApPay, StockAdjustment };

    // What a cached document is made of: the data module's apply and repair and the document windows read
    // it from here alone (describe), by name, so that no list depends on the order of Document.
    struct DocumentDescriptor {
        Document document;
        db::Table TdmMasterData::*header;
        db::Table TdmMasterData::*lines;                 // nullptr for a document without lines
        db::DataSource TdmMasterData::*headerSource;     // the lines' master
        const char* linesTable;                          // for the highest line number; nullptr without lines
        const char* numberField;                         // the header key = the lines' link field
        std::vector<db::Table TdmMasterData::*> applied; // in order
        bool generalLedger;                              // applies and discards the ledger three under GLLink
    };
    static const DocumentDescriptor& describe(Document document);

    TdmMasterData();
    ~TdmMasterData();
    TdmMasterData(const TdmMasterData&) = delete;
    TdmMasterData& operator=(const TdmMasterData&) = delete;

    // --- connection ---
    db::Database dsOndrel{QStringLiteral("dsOndrel")};
    db::Database programTables{QStringLiteral("programTables")};   // read-only tables beside the program
    void connectDataFolder(const QString& dataFolder);              // reconnects dsOndrel on that folder
    void setProgramTablesFile(const QString& filePath);             // Function.DB and ACCHART.DB

    // --- datasets (none open until a window opens it) ---
    db::Table taStock{"taStock"}, StockSearch{"StockSearch"};
    db::Table taClient{"taClient"}, ClientSearch{"ClientSearch"}, InvClient{"InvClient"}, taCShipTo{"taCShipTo"};
    db::Table taVendor{"taVendor"}, VendorSearch{"VendorSearch"};
    db::Table taSystemNo{"taSystemNo"}, taCompany{"taCompany"}, taCurrency{"taCurrency"}, taTerms{"taTerms"};
    db::Table taPayment{"taPayment"}, taTax{"taTax"}, taStaff{"taStaff"}, taCClass{"taCClass"};
    db::Table taStockJnl{"taStockJnl"}, taStockAdjustment{"taStockAdjustment"};
    db::Table taInvoice{"taInvoice"}, taInvItem{"taInvItem"}, taInvoiceSearch{"taInvoiceSearch"};
    db::Table taSR{"taSR"}, taSRItem{"taSRItem"}, taSrSearch{"taSrSearch"};
    db::Table taDN{"taDN"}, taDNItem{"taDNItem"}, taDNSearch{"taDNSearch"};
    db::Table taPurchase{"taPurchase"}, taPurItem{"taPurItem"}, taPurSearch{"taPurSearch"};
    db::Table taVR{"taVR"}, taVrItem{"taVrItem"}, taVrSearch{"taVrSearch"};
    db::Table taGoodsReceipt{"taGoodsReceipt"}, taGRItem{"taGRItem"};
    db::Table taArJnl{"taArJnl"}, taArPay{"taArPay"}, taARPayItem{"taARPayItem"}, taArUnpaid{"taArUnpaid"};
    db::Table taArPaySearch{"taArPaySearch"}, taApPaySearch{"taApPaySearch"};   // the payment windows' searches
    db::Query taUnpayInv{"taUnpayInv"};
    db::Table taClientOpening{"taClientOpening"};
    db::Table taClientOpeningUnpaid{"taClientOpeningUnpaid"};   // the open items the openings write
    db::Table taApJnl{"taApJnl"}, taApPay{"taApPay"}, taApPayItem{"taApPayItem"}, taApUnpaid{"taApUnpaid"};
    db::Query taUnPayApInv{"taUnPayApInv"};
    db::Table taVendorOpening{"taVendorOpening"};
    db::Table taVendorOpeningUnpaid{"taVendorOpeningUnpaid"};
    db::Table taLastPrice{"taLastPrice"}, taVLastPrice{"taVLastPrice"};
    db::Table taSoItem{"taSoItem"}, taPOItem{"taPOItem"};
    db::Table taJnl{"taJnl"}, taACChart{"taACChart"}, taACBal{"taACBal"}, taACChartBal{"taACChartBal"};
    db::Table taACDef{"taACDef"}, taPeriod{"taPeriod"};
    db::Table taUser{"taUser"}, taFunction{"taFunction"};
    db::Table taEFunction{"taEFunction"}, taDefACChart{"taDefACChart"};
    db::Query quItemNo{"quItemNo"}, quMaxCode{"quMaxCode"}, quSearch{"quSearch"};

    // --- data sources ---
    db::DataSource dsClient{&taClient}, dsStock{&taStock}, dsSystemNo{&taSystemNo}, dsCompany{&taCompany};
    db::DataSource dsCurrency{&taCurrency}, dsTerms{&taTerms}, dsPayment{&taPayment}, dsTax{&taTax};
    db::DataSource dsStockJnl{&taStockJnl}, dsInvoice{&taInvoice}, dsInvItem{&taInvItem};
    db::DataSource dsClientSearch{&ClientSearch}, dsArJnl{&taArJnl}, dsLastPrice{&taLastPrice};
    db::DataSource dsStaff{&taStaff}, dsStockAdjustment{&taStockAdjustment};
    db::DataSource dsGoodsReceipt{&taGoodsReceipt}, dsGRItem{&taGRItem}, dsInvClient{&InvClient};
    db::DataSource dsArUnPaid{&taArUnpaid}, dsClientOpening{&taClientOpening}, dsArPayItem{&taARPayItem};
    db::DataSource dsArPay{&taArPay}, dsVendor{&taVendor}, dsVendorSearch{&VendorSearch};
    db::DataSource dsVendorOpening{&taVendorOpening}, dsApPay{&taApPay}, dsApPayItem{&taApPayItem};
    db::DataSource dsApJnl{&taApJnl}, dsVLastPrice{&taVLastPrice}, dsApUnpaid{&taApUnpaid};
    db::DataSource dsPurchase{&taPurchase}, dsPurItem{&taPurItem}, dsACChart{&taACChart}, dsUser{&taUser};
    db::DataSource dsFunction{&taFunction}, dsACChartBal{&taACChartBal}, dsInvoiceSearch{&taInvoiceSearch};
    db::DataSource dsPurSearch{&taPurSearch}, dsCClass{&taCClass}, dsDN{&taDN}, dsDNItem{&taDNItem};
    db::DataSource dsSR{&taSR}, dsSrItem{&taSRItem}, dsSrSearch{&taSrSearch};
    db::DataSource dsVR{&taVR}, dsVrItem{&taVrItem}, dsVrSearch{&taVrSearch};
    db::DataSource dsArPaySearch{&taArPaySearch}, dsApPaySearch{&taApPaySearch};

    // Every dataset of the catalogue, and look-ups by component name (case-insensitive; nullptr if absent).
    const std::vector<db::DataSet*>& dataSets() const { return dataSets_; }
    db::DataSet* dataSetByName(QStringView name) const;
    db::DataSource* dataSourceByName(QStringView name) const;
    // The fields of the record layout of `fileName` in `dataSet`, its look-ups reading this module's
    // datasets: for a window's own table on one of the module's files.
    void declareFields(db::DataSet& dataSet, const QString& fileName) const;
    // The record layout of the table a dataset of the catalogue reads; nullptr for any other dataset.
    const data::TableLayout* recordLayoutOf(const db::DataSet& dataSet) const;

    // --- flags ---
    bool GLLink = false;   // general-ledger posting on; set by each entry window when it is created

    // --- ports to the user interface (set by the windows; tests script them) ---
    MessagePort* messages = nullptr;
    DocumentWindowPort* documentWindow = nullptr;   // the open entry window
    MasterWindowPort* masterWindow = nullptr;       // the open customer or vendor window
    UnitPricePort* unitPrice = nullptr;

    // --- the cached documents ---
    // The datasets a document applies, in order; with GLLink also the general-ledger three.
    std::vector<db::DataSet*> applySet(Document document) const;
    // One transaction over the apply set (commit, empty the logs, flush). On failure the transaction rolls
    // back and the error is raised; when that happens in a header's after-post or after-delete, the document
    // is put back as it stood before the header's post or delete, so Save can be retried and Cancel discards.
    void applyDocument(Document document);
    void discardDocument(Document document);        // cancels the logs of the apply set
    db::Table& headerOf(Document document);
    db::Table& linesOf(Document document);
    // Whether the document's current line stays inside the fixed-point range the rules add its figures in
    // (money::Scaled, about 9.2 x 10^14 in size): a sales or purchase line's quantities, foreign and local
    // unit price, discount, amount and local amount at the document's rate, a goods-receipt line's
    // quantities, a payment line's payment. A line beyond it is refused with "LineOutOfRange" at its post
    // before any rule runs, and at the quantity dialog; nothing inside the range is refused.
    bool lineInRange(Document document, const db::DataSet& line) const;

    void ApplyInvoiceUpdates() { applyDocument(Document::Invoice); }
    void ApplySRUpdates() { applyDocument(Document::SR); }
    void ApplyPurchaseUpdates() { applyDocument(Document::Purchase); }
    void ApplyVRUpdates() { applyDocument(Document::VR); }
    void ApplyArPayUpdates() { applyDocument(Document::ArPay); }
    void ApplyApPayUpdates() { applyDocument(Document::ApPay); }

    // --- bulk resets (emptying all transactions) ---
    void ResetClientBalances();
    void ResetVendorBalances();
    void ResetStockOnHand();

    // --- stamps and flush ---
    // ModifiedBy (or Modifiedby) := CurrentUserID and ModifiedDate := now, on the dataset's record.
    void stampModified(db::DataSet& dataSet);
    static void flushTable(db::DataSet& dataSet) { dataSet.flushToDisk(); }
    std::function<QDateTime()> now = [] { return sys::now(); };   // the stamps' clock

    // --- handlers of the cached documents: sales invoice ---
    void taInvoiceBeforeInsert(db::DataSet& ds);   // also the goods receipt's
    void taInvoiceNewRecord(db::DataSet& ds);
    void taInvoiceBeforeEdit(db::DataSet& ds);
    void taInvoiceCalcFields(db::DataSet& ds);
    void taInvoiceBeforePost(db::DataSet& ds);
    void taInvoiceAfterPost(db::DataSet& ds);
    void taInvoiceBeforeDelete(db::DataSet& ds);
    void taInvoiceAfterDelete(db::DataSet& ds);
    void taInvoiceBeforeCancel(db::DataSet& ds);
    void taInvoiceAfterCancel(db::DataSet& ds);
    void taInvoiceAfterOpen(db::DataSet& ds);
    void taInvItemBeforeInsert(db::DataSet& ds);
    void taInvItemNewRecord(db::DataSet& ds);
    void taInvItemBeforeEdit(db::DataSet& ds);
    void taInvItemCalcFields(db::DataSet& ds);
    void taInvItemBeforePost(db::DataSet& ds);
    void taInvItemAfterPost(db::DataSet& ds);
    void taInvItemBeforeDelete(db::DataSet& ds);
    void taInvItemAfterDelete(db::DataSet& ds);
    void DeleteInvItems();
    void taInvoiceClientCodeValidate(db::Field& field, const QVariant& value);
    void taInvoiceSearchCalcFields(db::DataSet& ds);
    void taInvoiceClientCodeChange(db::Field& field);
    // Also the return line's: a bar code typed with the reader on is taken as on an invoice line.
    void taInvItemInventoryCodeValidate(db::Field& field, const QVariant& value);
    // Positions taStockJnl on the row of `key` (BillNo, ItemNo, Reason) of the document `header` writes.
    // A new document owns no stored row: one stored under its number belongs to the copy of the program
    // that took the number meanwhile, and counts as not found.
    bool findDocumentStockJnl(const db::DataSet& header, const QVariantList& key);
    void PostInvoiceArJnl();
    void DeleteInvoiceArJnl();
    void PostInvoiceArUnpaid();
    void DeleteInvoiceArUnpaid();
    void PostInvoiceClientBal();
    void ReverseInvoiceClientBal();
    void PostInvoiceGLJnl();
    void DeleteInvoiceGLJnl();
    void SumInvItems();
    void CalcInvoiceTax();
    // Price proposals, header discounts and due dates of the invoice (PriceProposals.cpp).
    void GetInvoiceLastPrice();
    void CalcInvoiceDueDate();
    void CalcInvoiceDiscount();
    void CalcInvoiceDiscount2();
    void UpdateInvoiceJnlDiscount();
    // The vendor invoice line's price from the vendor's last price, else the item's purchase price.
    void GetPurchaseLastPrice();
    // The lines' foreign unit prices again from their local prices at the header's rate.
    void RecalcInvoiceForeignPrices();

    // --- sales return ---
    void taSRBeforeInsert(db::DataSet& ds);
    void taSRNewRecord(db::DataSet& ds);
    void taSRBeforeEdit(db::DataSet& ds);
    void taSRCalcFields(db::DataSet& ds);
    void taSRBeforePost(db::DataSet& ds);
    void taSRAfterPost(db::DataSet& ds);
    void taSRBeforeDelete(db::DataSet& ds);
    void taSRAfterDelete(db::DataSet& ds);
    void taSRBeforeCancel(db::DataSet& ds);
    void taSRAfterCancel(db::DataSet& ds);
    void taSRAfterOpen(db::DataSet& ds);
    void taSRItemBeforeInsert(db::DataSet& ds);
    void taSRItemNewRecord(db::DataSet& ds);
    void taSRItemBeforeEdit(db::DataSet& ds);
    void taSRItemCalcFields(db::DataSet& ds);
    void taSRItemBeforePost(db::DataSet& ds);
    void taSRItemAfterPost(db::DataSet& ds);
    void taSRItemBeforeDelete(db::DataSet& ds);
    void taSRItemAfterDelete(db::DataSet& ds);
    void DeleteSRItems();
    void taSRClientCodeValidate(db::Field& field, const QVariant& value);
    void taSRClientCodeChange(db::Field& field);
    void taSrSearchCalcFields(db::DataSet& ds);
    void PostSRArJnl();
    void DeleteSRArJnl();
    void PostSRArUnpaid();
    void DeleteSRArUnpaid();
    void PostSRClientBal();
    void ReverseSRClientBal();
    void PostSRGLJnl();
    void DeleteSRGLJnl();
    void SumSRItems();
    void GetSRLastPrice();
    void CalcSRDueDate();
    void CalcSRDiscount();
    void CalcSRDiscount2();
    void UpdateSRJnlDiscount();
    void RecalcSRForeignPrices();

    // --- delivery note ---
    void taDNBeforeInsert(db::DataSet& ds);
    void taDNBeforeEdit(db::DataSet& ds);
    void taDNAfterEdit(db::DataSet& ds);
    void taDNBeforePost(db::DataSet& ds);
    void taDNBeforeDelete(db::DataSet& ds);
    void taDNAfterDelete(db::DataSet& ds);         // also the header's after-post: the apply
    void taDNBeforeCancel(db::DataSet& ds);
    void taDNAfterCancel(db::DataSet& ds);
    void taDNAfterOpen(db::DataSet& ds);
    void taDNItemBeforePost(db::DataSet& ds);
    void taDNItemAfterPost(db::DataSet& ds);
    void taDNItemAfterDelete(db::DataSet& ds);
    void SumDNItems();                             // the header's quantity totals, while it is written
    void DeleteDNItems();

    // --- vendor invoice ---
    void taPurchaseBeforeInsert(db::DataSet& ds);
    void taPurchaseNewRecord(db::DataSet& ds);
    void taPurchaseBeforeEdit(db::DataSet& ds);
    void taPurchaseCalcFields(db::DataSet& ds);
    void taPurchaseBeforePost(db::DataSet& ds);
    void taPurchaseAfterPost(db::DataSet& ds);
    void taPurchaseBeforeDelete(db::DataSet& ds);
    void taPurchaseAfterDelete(db::DataSet& ds);
    void taPurchaseBeforeCancel(db::DataSet& ds);
    void taPurchaseAfterCancel(db::DataSet& ds);
    void taPurchaseAfterOpen(db::DataSet& ds);
    void taPurItemBeforeInsert(db::DataSet& ds);
    void taPurItemNewRecord(db::DataSet& ds);
    void taPurItemBeforeEdit(db::DataSet& ds);
    void taPurItemCalcFields(db::DataSet& ds);
    void taPurItemBeforePost(db::DataSet& ds);
    void taPurItemAfterPost(db::DataSet& ds);
    void taPurItemBeforeDelete(db::DataSet& ds);
    void taPurItemAfterDelete(db::DataSet& ds);
    void DeletePurItems();
    void taPurchaseVendorCodeValidate(db::Field& field, const QVariant& value);
    void taPurSearchCalcFields(db::DataSet& ds);
    void SumPurItems();
    void CalcPurchaseDiscount();
    void CalcPurchaseDiscount2();
    void UpdatePurchaseJnlDiscount();
    void CalcPurchaseDueDate();
    void PostPurchaseApJnl();
    void DeletePurchaseApJnl();
    void PostPurchaseApUnpaid();
    void DeletePurchaseApUnpaid();
    void PostPurchaseVendorBal();
    void ReversePurchaseVendorBal();
    void PostPurchaseGLJnl();
    void DeletePurchaseGLJnl();

    // --- purchase return ---
    void taVRBeforeInsert(db::DataSet& ds);
    void taVRNewRecord(db::DataSet& ds);
    void taVRBeforeEdit(db::DataSet& ds);
    void taVRCalcFields(db::DataSet& ds);
    void taVRBeforePost(db::DataSet& ds);
    void taVRAfterPost(db::DataSet& ds);
    void taVRBeforeDelete(db::DataSet& ds);
    void taVRAfterDelete(db::DataSet& ds);
    void taVRBeforeCancel(db::DataSet& ds);
    void taVRAfterCancel(db::DataSet& ds);
    void taVRAfterOpen(db::DataSet& ds);
    void taVrItemBeforeInsert(db::DataSet& ds);
    void taVrItemNewRecord(db::DataSet& ds);
    void taVrItemBeforeEdit(db::DataSet& ds);
    void taVrItemCalcFields(db::DataSet& ds);
    void taVrItemBeforePost(db::DataSet& ds);
    void taVrItemAfterPost(db::DataSet& ds);
    void taVrItemBeforeDelete(db::DataSet& ds);
    void taVrItemAfterDelete(db::DataSet& ds);
    void DeleteVrItems();
    void PostVRGLJnl();
    void DeleteVRGLJnl();
    void taVRVendorCodeValidate(db::Field& field, const QVariant& value);
    void taVrSearchCalcFields(db::DataSet& ds);
    void SumVrItems();
    void CalcVRDiscount();
    void CalcVRDiscount2();
    void UpdateVRJnlDiscount();
    void CalcVRDueDate();
    void GetVRLastPrice();
    void PostVRApJnl();
    void DeleteVRApJnl();
    void PostVRApUnpaid();
    void DeleteVRApUnpaid();
    void PostVRVendorBal();
    void ReverseVRVendorBal();

    // --- goods receipt (its insert is taInvoiceBeforeInsert) ---
    void taGoodsReceiptBeforeEdit(db::DataSet& ds);
    void taGoodsReceiptBeforeDelete(db::DataSet& ds);
    void taGoodsReceiptAfterDelete(db::DataSet& ds);   // also the header's after-post: the apply
    void taGoodsReceiptBeforeCancel(db::DataSet& ds);
    void taGoodsReceiptAfterCancel(db::DataSet& ds);
    void taGoodsReceiptAfterOpen(db::DataSet& ds);
    void taGRItemBeforeInsert(db::DataSet& ds);
    void taGRItemNewRecord(db::DataSet& ds);
    void taGRItemBeforeEdit(db::DataSet& ds);
    void taGRItemCalcFields(db::DataSet& ds);
    void taGRItemBeforePost(db::DataSet& ds);
    void taGRItemAfterPost(db::DataSet& ds);
    void taGRItemBeforeDelete(db::DataSet& ds);
    void DeleteGRItems();

    // --- customer receipt and vendor payment ---
    void taArPayBeforeInsert(db::DataSet& ds);
    void taArPayNewRecord(db::DataSet& ds);
    void taArPayBeforeEdit(db::DataSet& ds);
    void taArPayBeforePost(db::DataSet& ds);
    void taArPayAfterPost(db::DataSet& ds);
    void taArPayBeforeDelete(db::DataSet& ds);
    void taArPayAfterDelete(db::DataSet& ds);
    void taArPayAfterCancel(db::DataSet& ds);
    void taARPayItemNewRecord(db::DataSet& ds);
    void taARPayItemBeforeEdit(db::DataSet& ds);
    void taARPayItemBeforePost(db::DataSet& ds);
    void taARPayItemAfterPost(db::DataSet& ds);
    void taARPayItemBeforeDelete(db::DataSet& ds);
    void taARPayItemAfterDelete(db::DataSet& ds);
    void taApPayBeforeInsert(db::DataSet& ds);
    void taApPayNewRecord(db::DataSet& ds);
    void taApPayBeforeEdit(db::DataSet& ds);
    void taApPayBeforePost(db::DataSet& ds);
    void taApPayAfterPost(db::DataSet& ds);
    void taApPayBeforeDelete(db::DataSet& ds);
    void taApPayAfterDelete(db::DataSet& ds);
    void taApPayAfterCancel(db::DataSet& ds);
    void taApPayItemNewRecord(db::DataSet& ds);
    void taApPayItemBeforeEdit(db::DataSet& ds);
    void taApPayItemBeforePost(db::DataSet& ds);
    void taApPayItemAfterPost(db::DataSet& ds);
    void taApPayItemBeforeDelete(db::DataSet& ds);
    void taApPayItemAfterDelete(db::DataSet& ds);
    void PostArPayItemUnpaid();
    void ReverseArPayItemUnpaid();
    void SumArPayItems();
    void DeleteArPayItems();
    void PostArPayGLJnl();
    void DeleteArPayGLJnl();
    void PostApPayItemUnpaid();
    void ReverseApPayItemUnpaid();
    void SumApPayItems();
    void DeleteApPayItems();
    void PostApPayGLJnl();
    void DeleteApPayGLJnl();
    void taUnpayInvCalcFields(db::DataSet& ds);   // also the vendor list's
    void taArUnpaidNewRecord(db::DataSet& ds);
    void taArJnlNewRecord(db::DataSet& ds);
    void taApUnpaidNewRecord(db::DataSet& ds);
    void taApJnlNewRecord(db::DataSet& ds);

    // --- opening invoices of customers and vendors (dmMDataOpenings.cpp) ---
    // The openings and the open items they write stay in their own logs until the party window saves
    // them together (CommitOpeningBalances) or discards them; the shared open items are never touched.
    enum class Party { Client, Vendor };
    void taClientOpeningNewRecord(db::DataSet& ds);
    void taClientOpeningBeforeEdit(db::DataSet& ds);
    void taClientOpeningBeforePost(db::DataSet& ds);
    void taClientOpeningAfterPost(db::DataSet& ds);
    void taClientOpeningBeforeDelete(db::DataSet& ds);
    void taClientOpeningCalcFields(db::DataSet& ds);
    void taClientOpeningBalChange(db::Field& field);
    void PostClientOpeningUnpaid();
    void taVendorOpeningNewRecord(db::DataSet& ds);
    void taVendorOpeningBeforeEdit(db::DataSet& ds);
    void taVendorOpeningBeforePost(db::DataSet& ds);
    void taVendorOpeningAfterPost(db::DataSet& ds);
    void taVendorOpeningBeforeDelete(db::DataSet& ds);
    void taVendorOpeningCalcFields(db::DataSet& ds);
    void taVendorOpeningBalChange(db::Field& field);
    void PostVendorOpeningUnpaid();
    // The party's openings and their open items, in the order they are applied.
    std::vector<db::DataSet*> openingApplySet(Party party);
    // One transaction, all or nothing; `withParty` (the party row's own post or delete) runs first in it.
    void CommitOpeningBalances(Party party, const std::function<void()>& withParty = {});
    void DiscardOpeningBalances(Party party);
    bool openingsPending(Party party);
    // The party's opening balance: ItemTotal - Paid summed over its openings, pending ones included.
    money::Scaled openingBalanceOf(Party party, const QString& code);
    // A new party's code changed: its pending openings and their open items take the new one.
    void movePendingOpenings(Party party, const QString& from, const QString& to);
    // A party being deleted takes its openings and their open items with it, into the logs; "NoEdit" and
    // nothing removed when a payment has allocated to any of them.
    void deletePartyOpenings(Party party, const QString& code);
    // A currency chosen for the current opening: its rate, and the amount converted as it stands.
    void openingCurrencyChosen(Party party);

    // --- general ledger (dmMDataLedger.cpp) ---
    // Every ledger line posted into the cache moves its account's balance in its period (CurrentBal and
    // YTDBal), the YTDBal of the account's later periods and the chart's CurrentBal; a removed one takes
    // it back. A line without a period or a balance row moves only the chart; an account the chart does
    // not know moves nothing.
    void taJnlAfterPost(db::DataSet& ds);
    void taJnlBeforeDelete(db::DataSet& ds);
    // A new account: zero balances, and its balance rows "00" to PeriodCount in the cached taACBal.
    void taACChartNewRecord(db::DataSet& ds);
    void taACChartBeforePost(db::DataSet& ds);
    void taACChartBalNewRecord(db::DataSet& ds);

    // --- stock adjustment (dmMDataStockAdjustment.cpp) ---
    // The reasons of an adjustment in list order, as stored, with the way each moves stock (+1 in, -1 out).
    struct AdjustmentReason {
        const char* reason;
        int direction;
    };
    static const std::vector<AdjustmentReason>& stockAdjustmentReasons();
    // The direction of a stored reason; 0 for a text that is none of the reasons, which moves nothing.
    static int stockAdjustmentDirection(const QString& reason);
    void taStockAdjustmentBeforeInsert(db::DataSet& ds);
    void taStockAdjustmentBeforeEdit(db::DataSet& ds);
    void taStockAdjustmentBeforePost(db::DataSet& ds);
    void taStockAdjustmentAfterPost(db::DataSet& ds);
    void taStockAdjustmentBeforeDelete(db::DataSet& ds);
    void taStockAdjustmentAfterDelete(db::DataSet& ds);
    void taStockAdjustmentAfterCancel(db::DataSet& ds);
    // The adjustment's one stock-journal row (BillNo = JnlNo, ItemNo 1, Reason "Adjustment").
    void WriteStockJournal();
    void DeleteStockJournal();
    void ApplyStockAdjustmentUpdates() { applyDocument(Document::StockAdjustment); }

    // --- masters and code tables: the stamps before their posts ---
    void taStockBeforePost(db::DataSet& ds);
    void taClientBeforePost(db::DataSet& ds);
    void taCShipToBeforePost(db::DataSet& ds);
    void taVendorBeforePost(db::DataSet& ds);
    void taStaffBeforePost(db::DataSet& ds);
    void taCClassBeforePost(db::DataSet& ds);
    void taCurrencyBeforePost(db::DataSet& ds);
    void taTermsBeforePost(db::DataSet& ds);
    void taPaymentBeforePost(db::DataSet& ds);
    void taSystemNoBeforePost(db::DataSet& ds);
    void taStockJnlNewRecord(db::DataSet& ds);

    // --- masters and code tables: defaults, rights, saved opening values (dmMDataMasters.cpp) ---
    void taClientNewRecord(db::DataSet& ds);
    void taClientBeforeEdit(db::DataSet& ds);
    void taClientAfterPost(db::DataSet& ds);
    void taVendorBeforeEdit(db::DataSet& ds);
    void taVendorAfterPost(db::DataSet& ds);
    void taStockNewRecord(db::DataSet& ds);
    void taStockBeforeEdit(db::DataSet& ds);
    void taStockAfterPost(db::DataSet& ds);
    void taStockCalcFields(db::DataSet& ds);
    void taStockOpeningStockChange(db::Field& field);
    void taStockSOOpeningChange(db::Field& field);
    void taStockPOOpeningChange(db::Field& field);
    void taCurrencyNewRecord(db::DataSet& ds);
    void taCurrencyBeforeInsert(db::DataSet& ds);
    void taCurrencyBeforeEdit(db::DataSet& ds);
    void taCurrencyBeforeDelete(db::DataSet& ds);
    void taTermsBeforeInsert(db::DataSet& ds);
    void taTermsBeforeEdit(db::DataSet& ds);
    void taTermsBeforeDelete(db::DataSet& ds);
    void taPaymentBeforeInsert(db::DataSet& ds);
    void taPaymentBeforeEdit(db::DataSet& ds);
    void taPaymentBeforeDelete(db::DataSet& ds);
    void taTaxBeforeInsert(db::DataSet& ds);
    void taTaxBeforeEdit(db::DataSet& ds);
    void taTaxBeforeDelete(db::DataSet& ds);
    void taCompanyNewRecord(db::DataSet& ds);
    void taCompanyBeforeEdit(db::DataSet& ds);
    void taSystemNoNewRecord(db::DataSet& ds);
    void taStockAdjustmentNewRecord(db::DataSet& ds);
    // The first number of every series of a new systemno.DB row, by field name.
    static const std::vector<std::pair<const char*, const char*>>& firstSystemNumbers();

private:
    struct Checkpoint;
    struct LineCheckpoint;
    std::vector<db::Table*> applyTables(Document document) const;   // applySet's tables

    void declareCatalogue();
    // Binds every handler below to its dataset event. A header's before-post and before-delete are bound
    // through guarded() and its after-post and after-delete through repairing(): a handler filled in later
    // keeps those bindings, so the failed-save repair holds for every document. Every document's line
    // events are then wrapped by guardLines().
    void bindDocumentEvents();
    void bindMasterEvents();
    void bindLedgerEvents();

    // Events common to the cached documents.
    void nextItemNoFromLines(Document document);    // NextItemNo from the highest ItemNo of the lines + 1
    void deleteAllLines(Document document);         // from the first line until none is left
    void deleteLinesOfNewHeader(Document document); // before cancel: a new header's lines go first
    void startLine();                               // line insert: the saved line values cleared
    void editLine(db::DataSet& line);               // line edit start: Qty, UnitQty, InventoryCode saved
    void numberNewLine(db::DataSet& line);          // line before post: ItemNo := NextItemNo when inserted
    void clearLineSavedValues();                    // after the line post or delete
    void editPaymentLine(db::DataSet& line);        // payment line edit start: InvoiceNo, Pay, ForPay saved
    void clearPaymentLineSavedValues();
    void saveHeaderBalance(db::DataSet& header);    // OldLocalBalance := Balance x CurRate

    // The rules of receipts and vendor payments, run over the side that names one kind's datasets and fields.
    struct PaymentSide;
    static const PaymentSide& paymentSide(Document document);
    void postPaymentBalance(const PaymentSide& side);
    void reversePaymentBalance(const PaymentSide& side);
    void deletePaymentLines(const PaymentSide& side);
    void beforePaymentLinePost(const PaymentSide& side, db::DataSet& line);
    void afterPaymentLinePost(const PaymentSide& side, db::DataSet& line);
    void postPaymentLineUnpaid(const PaymentSide& side, db::DataSet& line);
    void reversePaymentLineUnpaid(const PaymentSide& side, db::DataSet& line);
    void sumPaymentLines(const PaymentSide& side);
    void paymentLineAfterCancel(db::DataSet& line);

    // The rules of customer and vendor openings, run over the side that names one party's datasets.
    struct OpeningSide;
    static const OpeningSide& openingSide(Party party);
    db::DataSet& currentOpenItems(const OpeningSide& side);
    void newOpening(const OpeningSide& side, db::DataSet& opening);
    void editOpening(const OpeningSide& side, db::DataSet& opening);
    void beforeOpeningPost(const OpeningSide& side, db::DataSet& opening);
    void postOpeningUnpaid(const OpeningSide& side);
    void deleteOpeningUnpaid(const OpeningSide& side, db::DataSet& opening);
    void openingBalChange(const OpeningSide& side, db::Field& openingBal);
    std::vector<db::Bookmark> openingsOf(const OpeningSide& side, const QString& code);

    // The failed-apply repair: what the document was before its header's post or delete.
    void takeCheckpoint(Document document);
    void restoreCheckpoint(Document document);
    void dropCheckpoint();
    // Wraps a header's before-post or before-delete: takes the checkpoint, and a failure leaves nothing of
    // the handler's work pending.
    db::Handler guarded(Document document, db::Handler handler);
    // Wraps a header's after-post or after-delete: a failure before or in the apply repairs the document.
    db::Handler repairing(Document document, db::Handler handler);
    void repairAfterFailure(Document document);   // restore the checkpoint, else discard the document
    // One transaction over `set` after `write`, with the open items it writes checked on the stored rows
    // (data/OpenItemGuard.h: the rule of `payment`, the receipt or vendor payment in work, else a
    // document's); a refused one raises data::OpenItemRefusal with nothing written.
    void applyChecked(const std::vector<db::DataSet*>& set, std::optional<Document> payment,
                      const std::function<void()>& write = {});
    // The refusal's message, shown once the transaction is gone; then the action stops silently.
    [[noreturn]] void refuseSave(const data::OpenItemRefusal& refusal);

    // The failed-line repair: a line's post or delete is all or nothing. Its before-post or before-delete
    // takes a line checkpoint (the saved values, the header's and the line's fields, a mark in every log
    // of the apply set); a rule that fails there, or in the after-post or after-delete, puts the logs back
    // to their marks and the document back as it stood, the line in the state it was in with what was
    // typed, and the error goes on up. A line written by another line's rules is inside that line's.
    void guardLines(Document document);
    void takeLineCheckpoint(Document document, db::DataSet& line, bool deleting);
    // Before: the before-post or before-delete failed, the line is where it was; After: the after-post or
    // after-delete failed, the line has left its state; Refused: the table refused a post after its
    // before-post ran (the line still in its edit), found at the line's next post or its cancel: the logs
    // and saved values go back, and what the rules set in the line and the header unless typed over since.
    enum class LineFailure { Before, After, Refused };
    void restoreLineCheckpoint(LineFailure failure);
    void dropLineCheckpoint() noexcept;

    // The ledger writers below the named ones (dmMDataLedger.cpp).
    struct LedgerLine;
    struct LedgerVoucher;
    struct GoodsVoucher;
    static const GoodsVoucher& goodsVoucher(Document document);
    QHash<QString, QString> ledgerRoles();                   // the ACDEF row, by lower-case field name
    QString paymentMethodAccount(const QString& method);     // pmethods.db's account of the method
    void removeVoucher(const LedgerVoucher& voucher);
    void writeVoucher(const LedgerVoucher& voucher, const std::vector<LedgerLine>& lines);   // removes first
    void deleteVoucher(const LedgerVoucher& voucher);
    LedgerVoucher goodsVoucherOf(const GoodsVoucher& goods);
    void postGoodsVoucher(const GoodsVoucher& goods);
    void deleteGoodsVoucher(const GoodsVoucher& goods);
    LedgerVoucher paymentVoucherOf(Document document);
    void postPaymentVoucher(Document document);
    void moveLedgerBalances(const db::DataSet& line, int sign);

    std::vector<db::DataSet*> dataSets_;
    std::vector<std::pair<QString, db::DataSource*>> dataSources_;
    std::unique_ptr<Checkpoint> checkpoint_;
    std::unique_ptr<LineCheckpoint> lineCheckpoint_;
    bool recalcLinesAfterClientChange_ = false;   // the new customer brought another rate
    std::shared_ptr<const struct SalesLineFields> invItemFields_, srItemFields_;   // found on first use
    std::map<Document, db::RunningTotals> lineTotals_;   // each document's line sums, kept by difference

    // The sales invoice (sign +1) and the sales return (sign -1) post on one set of rules over their own
    // datasets: the sign says which way stock and the customer's money move; what only the invoice does
    // (last prices, sales orders, line warnings, the inactive customer, the order link of a changed line)
    // hangs on `invoice`. The credit question and the tax stay in the invoice's own handlers.
    struct SalesDocumentPolicy {
        Document document;
        db::Table TdmMasterData::*header;
        db::Table TdmMasterData::*lines;
        data::StockLinePosting TdmMasterData::*stock;
        std::shared_ptr<const SalesLineFields> TdmMasterData::*lineFields;
        int sign;
        const char* voucherType;
        const char* source;
        const char* openItemType;
        bool invoice;
    };
    static const SalesDocumentPolicy invoicePolicy, salesReturnPolicy;
    db::Table& salesHeader(const SalesDocumentPolicy& p) { return this->*p.header; }
    db::Table& salesLines(const SalesDocumentPolicy& p) { return this->*p.lines; }
    data::StockLinePosting& salesStock(const SalesDocumentPolicy& p) { return this->*p.stock; }
    const SalesLineFields& salesLineFields(const SalesDocumentPolicy& p);
    void resetSalesHeader(const SalesDocumentPolicy& p);   // insert, edit start, cancel: the saved header values
    void salesClientCodeValidate(const SalesDocumentPolicy& p, db::Field& field, const QVariant& value);
    void salesClientCodeChange(const SalesDocumentPolicy& p);
    void salesLineCalcFields(const SalesDocumentPolicy& p);
    void beforeSalesLinePost(const SalesDocumentPolicy& p, db::DataSet& line);
    void afterSalesLinePost(const SalesDocumentPolicy& p, db::DataSet& line);
    void beforeSalesLineDelete(const SalesDocumentPolicy& p, db::DataSet& line);
    void sumSalesLines(const SalesDocumentPolicy& p);
    void postSalesLastTradeDate(db::DataSet& header);
    void postReceivablesJournal(const SalesDocumentPolicy& p);
    void deleteReceivablesJournal(const SalesDocumentPolicy& p);
    void postReceivablesOpenItem(const SalesDocumentPolicy& p);
    void deleteReceivablesOpenItem(const SalesDocumentPolicy& p);
    void postClientBalance(const SalesDocumentPolicy& p);
    void reverseClientBalance(const SalesDocumentPolicy& p);   // "NoClient" when the customer is missing
    void calcSalesDiscount(const SalesDocumentPolicy& p);
    void calcSalesDiscount2(const SalesDocumentPolicy& p);
    void proposeSalesPrice(const SalesDocumentPolicy& p);
    void calcSalesDueDate(const SalesDocumentPolicy& p);
    void recalcSalesForeignPrices(const SalesDocumentPolicy& p);
    // The stock side of the sales lines: an invoice takes stock out, a return brings it back; no costs move.
    data::StockLinePosting invoiceStock_{StockSearch, taStockJnl, {QStringLiteral("Invoice"), -1, false}};
    data::StockLinePosting salesReturnStock_{StockSearch, taStockJnl, {QStringLiteral("SR"), 1, false}};

    // Writers several documents share. The partner's last price of the line's item (find or append).
    void postLastPrice(db::DataSet& prices, QStringView partnerField, const QVariant& partner, db::DataSet& line,
                       db::DataSet& header);
    // The order line's ShipedQty moved by `by`, kept between 0 and its Qty; only while the order line is
    // the line's item.
    static void moveOrderLine(db::DataSet& orders, const QVariant& order, const QVariant& orderItem, const QString& code,
                              money::Scaled by);
    // TempTaxAmount of a document: the tax contained in its total (before or after the discounts, as the
    // company says) for tax type "C", else 0.
    double companyContainedTax(double itemTotal, double amountAfterDiscount);

    // The payables side of the vendor invoice (sign +1) and the purchase return (sign -1): the journal row
    // (credit or debit columns), the open item and the vendor's balance.
    struct PayablesPolicy {
        int sign;
        const char* voucherType;
        const char* source;
        const char* openItemType;
    };
    static const PayablesPolicy purchasePayables, purchaseReturnPayables;
    void postPayablesJournal(db::DataSet& header, const PayablesPolicy& policy);
    void deletePayablesJournal(db::DataSet& header);
    void postPayablesOpenItem(db::DataSet& header, const PayablesPolicy& policy);
    // A posted document's open item, on either side. Posted again, the item keeps what was allocated to
    // it and only the document's own part (OldLocalBalance, OldDeposit) is replaced.
    struct OpenItemSide {
        int sign;
        bool reposted;
        QStringView journalField, partyField;
        const char* type;
    };
    void writeOpenItem(db::DataSet& unpaid, db::DataSet& header, const data::OpenItemAmounts& item,
                       const OpenItemSide& side);
    void deletePayablesOpenItem(db::DataSet& header);
    void postVendorBalance(db::DataSet& header, int sign);
    void reverseVendorBalance(db::DataSet& header, int sign);   // "NoVendor" when the vendor is missing
    void PostPurchaseVLastPrice(db::DataSet& line);
    // The rules the vendor invoice and the purchase return share, on the document's own header and lines.
    void purchaseVendorCodeValidate(db::Field& field, const QVariant& value, bool warnInactive);
    void calcVendorDueDate(db::DataSet& header);
    void postVendorLastTradeDate(db::DataSet& header);
    void beforePurchaseLinePost(const db::DataSet& header, db::DataSet& line);
    void sumPurchaseLines(db::DataSet& header, db::DataSet& lines);
    bool purchaseDiscount1(db::DataSet& header);   // false while the header is not written
    bool purchaseDiscount2(db::DataSet& header);
    // The stock side of the vendor invoice's lines: stock comes in and moves the average and last costs.
    data::StockLinePosting purchaseStock_{StockSearch, taStockJnl, {QStringLiteral("Purchase"), 1, true}};
    // The purchase return's: stock goes back out, no cost moves.
    data::StockLinePosting purchaseReturnStock_{StockSearch, taStockJnl, {QStringLiteral("VR"), -1, false}};
    // The goods receipt's: stock comes in, in the company's currency at rate 1, without costs or discounts.
    data::StockLinePosting goodsReceiptStock_{StockSearch, taStockJnl, {QStringLiteral("GoodsReceipt"), 1, false},
                                              {u"GoodsReceiptNo", u"GRDate", [this] { return companyCurrencyOfRecord(); }}};
    // The company's currency read from its table, whether or not a window opened taCompany.
    QString companyCurrencyOfRecord() const;
    // The stock adjustment moves stock on hand alone; its journal row is its own.
    data::StockLinePosting adjustmentStock_{StockSearch, taStockJnl, {QStringLiteral("Adjustment"), 1, false}};
    void clearAdjustmentSavedValues();
    // The adjustment's movement at its post: new, edited on the same item and direction, or moved.
    void moveAdjustmentStock(db::DataSet& adjustment);

    // Invoice writers and checks below the named rules.
    void PostInvoiceLastPrice(db::DataSet& line);
    // The sales-order line moved (moveOrderLine on taSoItem).
    void moveOrderLine(const QVariant& order, const QVariant& orderItem, const QString& code, money::Scaled by);
    void warnAboutLine(db::DataSet& line, const QString& code);
    void setInvoiceDueDate(db::DataSet& header, const QString& payType);
    // The purchase price proposal on any purchase-side line (vendor invoice, purchase return).
    void proposePurchasePrice(const db::DataSet& header, db::DataSet& line);
    QString companyCurCode() const;
    double perRate(double amount, double rate) const;   // refuses a rate of 0 with "ZeroRate"
};

extern TdmMasterData* dmMasterData;
