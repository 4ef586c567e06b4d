/*
 * Describes the main window's commands as constant tables and looks them up. Each kCommands row
 * gives an object name, a caption with its & mnemonic, a MenuGroup, an optional submenu, a number
 * and a window name, then a CommandOwner and three flags; each tool button row names a menu row by
 * its object name. The lookups scan kCommands in declaration order and return the first match or
 * null, and the group functions give each MenuGroup its top-level caption and object name. All of
 * it has static storage, so returned pointers and spans stay valid for the whole run.
 */
#include "shell/MenuCommands.h"


namespace {

using G = MenuGroup;
using O = CommandOwner;

// Each submenu is its object name and its caption; rows refer to these objects through the
// pointers below, so all rows of one submenu share a single Submenu and compare equal by pointer.
constexpr Submenu kArReportsMenu{"ARReports1", "&Account Receivable Reports"};
constexpr Submenu kApReportsMenu{"APReports1", "Account &Payable Reports"};
constexpr Submenu kStockReportsMenu{"StockReports1", "S&tock Reports"};
constexpr Submenu kSalesReportsMenu{"SalesAnalysisReports1", "&Sales Analysis Reports"};
constexpr Submenu kPurchaseReportsMenu{"PurchaseAnalysisReports1", "P&urchase Analysis Reports"};
// The only submenu used by Utilities rows, holding the three rows CheckandCorrectDatabaseError1,
// EmptyAllTransactions1 and ClearAllData1.
constexpr Submenu kDatabaseToolsMenu{"DatabaseTools1", "&Database Tools"};
// Pointer constants usable inside the constexpr table because the objects above have static
// storage; a row holding nullptr instead has no submenu.
constexpr const Submenu* kArReports = &kArReportsMenu;
constexpr const Submenu* kApReports = &kApReportsMenu;
constexpr const Submenu* kStockReports = &kStockReportsMenu;
constexpr const Submenu* kSalesReports = &kSalesReportsMenu;
constexpr const Submenu* kPurchaseReports = &kPurchaseReportsMenu;
constexpr const Submenu* kDatabaseTools = &kDatabaseToolsMenu;

// clang-format off
constexpr MenuCommand kCommands[] = {
  {"InvoiceEntry1",              "Sales &Invoice Entry",              G::System, nullptr, 11000, "TfmInvoice",         O::Main, false, false, false},
  {"SalesReturnEntry1",          "Sales &Return Entry",               G::System, nullptr, 11020, "TfmSR",              O::Main, false, false, false},
  {"VendorInvoiceEntry1",        "&Vendor Invoice Entry",             G::System, nullptr, 12000, "TfmVendorInvoice",   O::Main, false, false, false},
  {"PurchaseReturnEntry1",       "P&urchase Return Entry",            G::System, nullptr, 12050, "TfmVR",              O::Main, false, false, false},
  {"DeliveryNoteEntry1",         "&Delivery Note Entry",              G::System, nullptr, 14100, "TfmDN",              O::Main, false, false, false},
  {"StockAjustment1",            "Stock &Adjustment",                 G::System, nullptr, 13000, "TfmStockAdjustment", O::App,  false, false, false},
  {"GoodsReceipt1",              "Goods &Receipt",                    G::System, nullptr, 0,     nullptr,              O::None, true,  false, false},
  {"CustomerPaymentEntry1",      "Customer &Payment Entry",           G::System, nullptr, 15000, "TfmClientPayment",   O::App,  false, false, false},
  {"VendorInvoicePaymentEntry1", "V&endor Invoice Payment Entry",     G::System, nullptr, 16000, "TfmVendorPayment",   O::App,  false, false, false},
  {"Language1",                  "&Languages",                        G::System, nullptr, 0,     nullptr,              O::None, false, false, true},
  {"SetDefaultLanguage1",        "Set &Default Language",             G::System, nullptr, 0,     nullptr,              O::None, false, false, false},
  {"LoginasOtherUser1",          "L&ogin as Other User",              G::System, nullptr, 0,     nullptr,              O::None, false, false, false},
  {"PrinterSetup1",              "P&rinter Setup",                    G::System, nullptr, 0,     nullptr,              O::None, false, false, false},
  {"Exit1",                      "E&xit",                             G::System, nullptr, 0,     nullptr,              O::None, false, false, true},

  {"AccountReceivableJournalReport1",      "Account Receivable &Journal Report",      G::Report, kArReports, 40000, "TDlgARJournal",          O::App, false, false, false},
  {"CustomerBalanceReport1",               "Customer &Balance Report",                G::Report, kArReports, 41000, "TDlgClientBalance",      O::App, false, false, false},
  {"CustomerUnpaidInvoiceReport1",         "Customer &Outstanding Invoice Report",    G::Report, kArReports, 42000, "TDlgClientUnpaid",       O::App, false, false, false},
  {"CustomerAgingReport1",                 "Customer &Aging Report",                  G::Report, kArReports, 43000, "TDlgClientAging",        O::App, false, false, false},
  {"CustomerStatement1",                   "Customer &Statement",                     G::Report, kArReports, 44000, "TDlgClientStatement",    O::App, false, false, false},
  {"CustomerOutstandingInvoiceStatement1", "Customer O&utstanding Invoice Statement", G::Report, kArReports, 44500, "TDlgClientOutStatement", O::App, false, false, false},
  {"CustomerPaymentHistory1",              "Customer &Payment History",               G::Report, kArReports, 45000, "TDlgClientPayment",      O::App, false, false, false},
  {"CustomerInformationSummaryList1",      "Customer Information &Summary List",      G::Report, kArReports, 0,     nullptr,                  O::None, true, false, false},
  {"CustomerInformationDetailList1",       "Customer &Information Report",            G::Report, kArReports, 46000, "TDlgClientInformation",  O::App, false, false, false},
  {"CustomerMailingLabel1",                "Customer Mailing &Label",                 G::Report, kArReports, 47000, "TDlgClientLabel",        O::App, false, false, false},
  {"AccountPayableJournalReport11",        "Account Payable &Journal Report",         G::Report, kApReports, 50000, "TDlgApJournal",          O::App, false, false, false},
  {"VendorBalanceReport1",                 "Vendor &Balance Report",                  G::Report, kApReports, 51000, "TDlgVendorBalance",      O::App, false, false, false},
  {"UnpaidVendorInvoiceReport1",           "&Outstanding Vendor Invoice Report",      G::Report, kApReports, 52000, "TDlgVendorUnpaid",       O::App, false, false, false},
  {"VendorInformationSummaryList1",        "Vendor Information &Summary List",        G::Report, kApReports, 0,     nullptr,                  O::None, true, false, false},
  {"VendorInformationDetailList1",         "Vendor Information &Detail List",         G::Report, kApReports, 53000, "TDlgVendorInfo",         O::App, false, false, false},
  {"StockJournalReport1",                  "Stock &Journal Report",                   G::Report, kStockReports, 60000, "TDlgStockJnl",        O::App, false, false, false},
  {"StockTransactionReport1",              "Stock &Transaction Report",               G::Report, kStockReports, 0,     nullptr,               O::None, true, false, false},
  {"StockMovementReport1",                 "Stock &Movement Report",                  G::Report, kStockReports, 61000, "TDlgStockMove",       O::App, false, false, false},
  {"StockAdjustmentReport1",               "Stock &Adjustment Report",                G::Report, kStockReports, 62000, "TDlgStockAdjustment", O::App, false, false, false},
  {"StockOutList1",                        "Stock &Out List",                         G::Report, kStockReports, 63000, "TDlgStockOutList",    O::App, false, false, false},
  {"StockBalanceReport1",                  "Stock &Balance Report",                   G::Report, kStockReports, 64000, "TDlgStockBalance",    O::App, false, false, false},
  {"StockCheckList1",                      "Stock &Check List",                       G::Report, kStockReports, 0,     nullptr,               O::None, true, false, false},
  {"StockPriceList1",                      "Stock List &Price Report",                G::Report, kStockReports, 65000, "TDlgStockPrice",      O::App, false, false, false},
  {"StockInformationSummaryList1",         "&Stock Information &Summary List",        G::Report, kStockReports, 66000, "TDlgStockInformation", O::App, false, false, false},
  {"StockInformationDetailList1",          "Stock Information &Detail List",          G::Report, kStockReports, 0,     nullptr,               O::None, true, false, false},
  {"StockBarCodeLabel1",                   "Stock Bar &Code Label",                   G::Report, kStockReports, 0,     nullptr,               O::None, true, false, false},
  {"SalesInvoiceDetailList1",              "Sales &Invoice Detail List",              G::Report, kSalesReports, 70000, "TDlgInvoiceJnl",      O::App, false, false, false},
  {"StockMonthlySalesReport1",             "Stock &Monthly Sales Report",             G::Report, kSalesReports, 71000, "TDlgStockMonthlySales", O::App, false, false, false},
  {"CustomerMonthlySalesReport1",          "C&ustomer Monthly Sales Report",          G::Report, kSalesReports, 72000, "TDlgClientMonthlySales", O::App, false, false, false},
  {"CustomerStockSalesReport1",            "&Customer/Stock Sales Report",            G::Report, kSalesReports, 73000, "TDlgClientStockMSales", O::App, false, false, false},
  {"StockCustomerSalesReport1",            "&Stock/Customer Sales Report",            G::Report, kSalesReports, 74000, "TDlgStockClientMSales", O::App, false, false, false},
  {"SalesmanPerformanceAnalysisReport1",   "Salesman &Performance Analysis Report",   G::Report, kSalesReports, 75000, "TDlgSalesmanSales",   O::App, false, false, false},
  {"SalesmanCommissionReport1",            "Salesman C&ommission Report",             G::Report, kSalesReports, 76000, "TDlgSalesmanCommission", O::App, false, false, false},
  {"CustomerSalesRankingReport1",          "Customer Sales Ran&king Report",          G::Report, kSalesReports, 0,     nullptr,               O::None, true, false, false},
  {"VendorInvoiceDetailList1",             "Vendor &Invoice Detail List",             G::Report, kPurchaseReports, 80000, "TDlgVendorInvoiceDetail", O::App, false, false, false},
  {"StockMonthlyPurchaseReport1",          "Stock &Monthly Purchase Report",          G::Report, kPurchaseReports, 81000, "TDlgStockPurchase", O::App, false, false, false},
  {"MonthlyVendorPurchaseReport1",         "Monthly Purchase From &Vendor Report",    G::Report, kPurchaseReports, 82000, "TDlgVendorMonthlyPurchase", O::App, false, false, false},
  {"VendorStockPurchaseReport1",           "V&endor/Stock Purchase Report",           G::Report, kPurchaseReports, 83000, "TDlgVendorStockMPurchase", O::App, false, false, false},
  {"StockVendorPurchaseReport1",           "&Stock/Vendor Purchase Report",           G::Report, kPurchaseReports, 84000, "TDlgStockVendorMPurchase", O::App, false, false, false},
  {"IssueCheque1",                         "Print &Cheque",                           G::Report, nullptr, 88000, "TfmCheque",                 O::App, false, false, false},

  {"CustomerFile1",               "&Customer File",                   G::Maintenance, nullptr, 21000, "TfmClient",     O::App, false, false, false},
  {"VendorFile1",                 "&Vendor File",                     G::Maintenance, nullptr, 22000, "TfmVendor",     O::App, false, false, false},
  {"StockFile1",                  "&Stock File",                      G::Maintenance, nullptr, 23100, "TfmStock",      O::App, false, false, false},
  {"ClassFile1",                  "C&lass File",                      G::Maintenance, nullptr, 23150, "TfmClass",      O::App, false, false, false},
  {"SalesmanFile1",               "S&alesman File",                   G::Maintenance, nullptr, 23200, "TfmStaff",      O::App, false, false, false},
  {"CurrencyFile1",               "C&urrency File",                   G::Maintenance, nullptr, 24000, "TfmCurrency",   O::App, false, false, false},
  {"PaymentMethodFile1",          "Payment &Methods File",            G::Maintenance, nullptr, 25000, "TfmMethod",     O::App, false, false, false},
  {"PaymentTemsFile1",            "Payment &Tems File",               G::Maintenance, nullptr, 26000, "TfmTerms",      O::App, false, false, false},
  {"SystemNumber1",               "System &Numbers File",             G::Maintenance, nullptr, 27000, "TfmSystemNo",   O::App, false, false, false},
  {"TaxFile1",                    "Ta&x File",                        G::Maintenance, nullptr, 28000, "TfmTax",        O::App, false, false, false},
  {"CustomerStockLastPriceFile1", "Customer/Stock &Last Price File",  G::Maintenance, nullptr, 28010, "TfmStockPrice", O::App, false, false, false},
  {"UserControl1",                "Us&er Control",                    G::Maintenance, nullptr, 28100, "TfmUserAdmin",  O::App, false, false, false},
  {"CompanyInformation1",         "C&ompany Information",             G::Maintenance, nullptr, 29000, "TfmCompany",    O::App, false, false, false},

  {"BackupData1",                          "&Backup Data",                                G::Utilities, nullptr, 90000, "Backup",       O::App, false, true, false},
  {"RestoreData1",                         "&Restore Data",                               G::Utilities, nullptr, 91000, "Restore",      O::App, false, true, false},
  {"YearEnd1",                             "Year &End",                                   G::Utilities, nullptr, 93000, "TfmYearEnd",   O::App, false, true, false},
  {"ExportDatatoLarkspurAccountingSystem1", "&Export Data to Larkspur Accounting System", G::Utilities, nullptr, 93500, "TfmToQarv",    O::App, false, true, false},
  {"CheckandCorrectDatabaseError1",        "&Check and Correct Database Error",           G::Utilities, kDatabaseTools, 94000, "TableRepair", O::App, false, true, false},
  {"EmptyAllTransactions1",                "Empty All Transactions File",                 G::Utilities, kDatabaseTools, 95000, "EmptyTransactions", O::App, false, true, false},
  {"ClearAllData1",                        "Clear All Data",                              G::Utilities, kDatabaseTools, 96000, "ClearData", O::App, false, true, false},
  {"RecalculationAllData1",                "Transaction &Auditor",                        G::Utilities, nullptr, 97000, "TfmAuditor",   O::App, false, true, false},
  {"ReportDesigner1",                      "Report De&signer",                            G::Utilities, nullptr, 98000, nullptr,        O::None, false, false, true},

  {"HelpContentsItem",  "&Contents",                G::Help, nullptr, 0, nullptr, O::None, true,  false, false},
  {"HelpSearchItem",    "&Search for Help On...",   G::Help, nullptr, 0, nullptr, O::None, true,  false, false},
  {"HelpHowToUseItem",  "&How to Use Help",         G::Help, nullptr, 0, nullptr, O::None, true,  false, false},
  {"HelpAboutItem",     "&About...",                G::Help, nullptr, 0, nullptr, O::None, false, false, false},

  {"EditUndoItem",  "&Undo",  G::Edit, nullptr, 0, nullptr, O::None, false, false, false},
  {"EditCutItem",   "Cu&t",   G::Edit, nullptr, 0, nullptr, O::None, false, false, false},
  {"EditCopyItem",  "&Copy",  G::Edit, nullptr, 0, nullptr, O::None, false, false, false},
  {"EditPasteItem", "&Paste", G::Edit, nullptr, 0, nullptr, O::None, false, false, false},
};

// Each tool button is its object name, a caption without mnemonic, and the object name of the
// kCommands row it stands for; all 15 names match a row exactly, so findMenuCommand finds each
// one. A new button must name its row as spelled in the table, for example StockAjustment1.
constexpr ToolButtonCommand kToolButtons[] = {
  {"BitBtnInvoice",         "Sales Invoice Entry",         "InvoiceEntry1"},
  {"BitBtnSr",              "Sales Return Entry",          "SalesReturnEntry1"},
  {"BitBtnVendorInv",       "Vendor Invoice Entry",        "VendorInvoiceEntry1"},
  {"BitBtnVr",              "Purchase Return Entry",       "PurchaseReturnEntry1"},
  {"BitBtnDN",              "Delivery Note Entry",         "DeliveryNoteEntry1"},
  {"BitBtnStockAdjustment", "Stock Adjustment",            "StockAjustment1"},
  {"BitBtnPayment",         "Customer Payment Entry",      "CustomerPaymentEntry1"},
  {"BitBtnApPay",           "Pay to Vendor",               "VendorInvoicePaymentEntry1"},
  {"BitBtnClient",          "Customer File",               "CustomerFile1"},
  {"BitBtnVendor",          "Vendor File",                 "VendorFile1"},
  {"BitBtnStock",           "Stock File",                  "StockFile1"},
  {"BitBtnSalesman",        "Salesman File",               "SalesmanFile1"},
  {"BitBtnUser",            "User Security Control",       "UserControl1"},
  {"BitBtnQuillon",         "Report Designer",             "ReportDesigner1"},
  {"BitBtnExit",            "Exit from this application",  "Exit1"},
};
// clang-format on

}  // namespace

// The whole command table in declaration order: System rows, then Report, Maintenance, Utilities,
// Help and Edit. Every row numbered 0 has a null window and owner None; 11000 and 11020 are
// TfmInvoice's and TfmSR's functionNumber. ReportDesigner1 is the one row with a number, 98000,
// and still no window, and like every windowless row its owner is None, while every row with a
// window has Main or App.
std::span<const MenuCommand> menuCommands() { return kCommands; }

// The 15 buttons in declaration order, from sales invoice entry to Exit; the span views the static
// array, so it never dangles.
std::span<const ToolButtonCommand> toolButtonCommands() { return kToolButtons; }

// Top-level captions; the letter after & is Qt's mnemonic, so &Systems opens with Alt+S. Each
// MenuGroup named in the tables has a case here.
const char* menuGroupCaption(MenuGroup group) {
  switch (group) {
    case MenuGroup::System: return "&Systems";
    case MenuGroup::Report: return "&Reports";
    case MenuGroup::Maintenance: return "&Maintenance";
    case MenuGroup::Utilities: return "&Utilities";
    case MenuGroup::Help: return "&Help";
    case MenuGroup::Edit: return "&Edit";
  }
  // Reached only by a value that matches no case, such as one cast from an integer; callers get an
  // empty string, never null.
  return "";
}

// Object names of the top-level menus, paired case by case with menuGroupCaption; a caller that
// looks a menu up by name must use these exact strings.
const char* menuGroupName(MenuGroup group) {
  switch (group) {
    case MenuGroup::System: return "System1";
    case MenuGroup::Report: return "Report1";
    case MenuGroup::Maintenance: return "Maintenance1";
    case MenuGroup::Utilities: return "Utilities1";
    case MenuGroup::Help: return "HelpMenu";
    case MenuGroup::Edit: return "EditMenu";
  }
  return "";
}

// Exact, case-sensitive match of the object name against each row; the first match wins and an
// unknown name gives nullptr. Example: u"Exit1" returns the Exit row, u"exit1" returns nullptr.
const MenuCommand* findMenuCommand(QStringView item) {
  for (const MenuCommand& command : kCommands)
    if (item == QLatin1String(command.item)) return &command;
  return nullptr;
}

// Finds the row that opens a window name, case-sensitively: u"TfmSR" returns SalesReturnEntry1.
// Rows with a null window are skipped before comparing, so no null pointer reaches QLatin1String,
// and ReportDesigner1 is never found this way. Without a match the result is nullptr.
const MenuCommand* findMenuCommandOpening(QStringView window) {
  for (const MenuCommand& command : kCommands)
    if (command.window && window == QLatin1String(command.window)) return &command;
  return nullptr;
}
