// The sales invoice the posting benchmarks save: customer C1 and items S00, S01, ... in a store, and an
// invoice of n lines entered and saved through the data module as its window does it (every line
// priced and posted, the header saved, the one transaction applied).
#pragma once

#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"

#include <QDate>
#include <QString>

inline QString benchStockCode(int i) { return QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')); }

inline QString benchInvoiceNo(const char* series, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1StringView(series)).arg(n, 6, 10, QLatin1Char('0'));
}

// The customer and `items` items, and the tables the invoice window opens.
inline void prepareInvoiceStore(TdmMasterData& m, int items)
{
    CurrentUserID = QStringLiteral("CLERK");
    m.dsOndrel.execute(QStringLiteral("insert into \"client\" (\"ClientCode\", \"CurCode\", \"Active\", \"CurrentBal\") "
                                      "values ('C1', 'HKD', 1, 0)"));
    for (int i = 0; i < items; ++i)
        m.dsOndrel.execute(QStringLiteral("insert into \"stock\" (\"StockCode\", \"EName\", \"SellPrice\", "
                                          "\"AvgePurPrice\", \"StockOnHand\", \"QtyPerLargeUnit\") "
                                          "values (:c, 'item', 10, 6, 1000000, 12)"),
                           {{"c", benchStockCode(i)}});
    for (db::DataSet* ds : std::initializer_list<db::DataSet*>{
             &m.taInvoice, &m.taInvItem, &m.taClient, &m.ClientSearch, &m.taStock, &m.StockSearch, &m.taStockJnl,
             &m.taCompany, &m.taTax, &m.taTerms, &m.taArJnl, &m.taLastPrice, &m.taArUnpaid, &m.taSoItem})
        ds->open();
}

inline void saveInvoice(TdmMasterData& dm, const QString& number, int lineCount)
{
    dm.taInvoice.append();
    dm.taInvoice.field(u"InvoiceNo").setString(number);
    dm.taInvoice.field(u"ARJnlNo").setString(number);
    dm.taInvoice.field(u"InvoiceDate").setDate(QDate(2026, 3, 10));
    dm.taInvoice.field(u"CurCode").setString(QStringLiteral("HKD"));
    dm.taInvoice.field(u"CurRate").setFloat(1);
    dm.taInvoice.field(u"ClientCode").setString(QStringLiteral("C1"));
    for (int i = 0; i < lineCount; ++i) {
        dm.taInvItem.append();
        dm.taInvItem.field(u"InventoryCode").setString(benchStockCode(i));
        dm.taInvItem.field(u"SmallQty").setFloat(2);
        dm.taInvItem.field(u"Qty").setFloat(2);
        dm.taInvItem.field(u"UnitQty").setFloat(2);
        dm.GetInvoiceLastPrice();   // the list price, as the window proposes it after the quantity
        dm.taInvItem.post();
    }
    dm.taInvoice.post();
}
