// The customer-journal table the query and report benchmarks read: `rows` rows filled by one statement,
// 48 a customer, dates over a year, every fifth row a credit.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/TableDef.h"

inline void createJournalTable(db::Database& database, int rows)
{
    using K = db::FieldKind;
    database.createTable(db::TableDef{"arjnl",
                                      {{"ClientCode", K::String, 15}, {"JnlNo", K::Integer}, {"JnlDate", K::Date},
                                       {"BillNo", K::String, 20}, {"TotalDr", K::Currency}, {"TotalCr", K::Currency}},
                                      {{"", "ClientCode;JnlNo", db::IndexDef::Primary | db::IndexDef::Unique}},
                                      {}});
    db::Query fill;
    fill.setDatabase(&database);
    fill.setSql(QStringLiteral(
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < :Last) "
        "insert into arjnl select printf('C%06d', i / 48), i, date('2026-01-01', '+' || (i % 365) || ' days'), "
        "printf('INV%07d', i), case when i % 5 then 100 + (i % 97) * 1.25 else 0 end, "
        "case when i % 5 then 0 else 333.33 end from n"));
    fill.setParam(QStringLiteral("Last"), rows - 1);
    fill.execSql();
}
