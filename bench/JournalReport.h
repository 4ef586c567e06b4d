// The receivables journal layout of the report benchmarks: a frame header and footer, a group per
// customer with sums, a detail line with a running balance, over a pipeline of the journal's fields.
#pragma once

#include "platform/report/Component.h"
#include "platform/report/Pipeline.h"
#include "platform/report/Report.h"

inline void buildJournal(report::Report &report, const QString &pipeline)
{
    // The one display format shared by the group sums, the detail amounts and the running balance,
    // so all three columns print alike.
    const QString money = QStringLiteral("#,0.00;(#,0.00)");
    report.page = report::PageSetup::letter();
    report.page.documentName = QStringLiteral("Account Receivable Journal Report");
    report.pageHeader = report::Band(QStringLiteral("ppHeaderBand1"), 24);
    report.pageHeader.addLabel(QStringLiteral("ppLabelTitle"), {0, 0, 120, 6},
                               QStringLiteral("Account Receivable Journal Report"));
    report.pageHeader.addLabel(QStringLiteral("ppLabelPrintRange"), {0, 8, 120, 5}, QStringLiteral("All"));
    // Five column captions spaced 38 apart, each 30 wide: i = 0..4 gives x = 0, 38, 76, 114 and
    // 152.
    for (int i = 0; i < 5; ++i)
        report.pageHeader.addLabel(QStringLiteral("lblCol%1").arg(i), {i * 38.0, 16, 30, 5},
                                   QStringLiteral("Column %1").arg(i));
    report.pageFooter = report::Band(QStringLiteral("ppFooterBand1"), 6);
    report.pageFooter.addLabel(QStringLiteral("lblPrinted"), {0, 0, 20, 5}, QStringLiteral("Printed at:"));
    // The date variable is set to print the date and time of printing; the page variable at x 170
    // keeps its default kind.
    report.pageFooter.add<report::SystemVariable>(QStringLiteral("ppDate"), {22, 0, 50, 5}).what =
        report::SystemVariable::What::PrintDateTime;
    report.pageFooter.add<report::SystemVariable>(QStringLiteral("ppPage"), {170, 0, 20, 5});
    report.main.pipeline = pipeline;
    // The group breaks on ClientCode of the same pipeline, so each customer's journal rows get
    // their own header and footer.
    report::Group group(QStringLiteral("ppGroup1"), pipeline, QStringLiteral("ClientCode"));
    group.header = report::Band(QStringLiteral("ppGroupHeaderBand1"), 6);
    group.header.addDBText(QStringLiteral("txtClient"), {0, 0, 40, 5}, pipeline, QStringLiteral("ClientCode"));
    group.footer = report::Band(QStringLiteral("ppGroupFooterBand1"), 6);
    for (const char *field : {"TotalDr", "TotalCr"}) {
        // field[5] is the sixth letter, 'D' in "TotalDr" and 'C' in "TotalCr". Debits therefore go
        // to x 100 and credits to x 135, the same positions the detail texts use, so each sum sits
        // under its column.
        auto &sum = group.footer.add<report::DBCalc>(QStringLiteral("sum%1").arg(QLatin1String(field)),
                                                     {field[5] == 'D' ? 100.0 : 135.0, 0, 30, 5});
        sum.pipeline = pipeline;
        sum.field = QString::fromLatin1(field);
        // This reads group.name before the group is moved into main.groups, so every use of
        // `group` has to come before the move.
        sum.resetGroup = group.name;
        sum.displayFormat = money;
    }
    report.main.groups.push_back(std::move(group));
    report.main.detail = report::Band(QStringLiteral("ppDetailBand1"), 4.6);
    report.main.detail.addDBText(QStringLiteral("txtDate"), {0, 0, 25, 4.5}, pipeline, QStringLiteral("JnlDate"));
    report.main.detail.addDBText(QStringLiteral("txtBill"), {28, 0, 30, 4.5}, pipeline, QStringLiteral("BillNo"));
    // Debit rows carry a zero credit and credit rows a zero debit, so blankWhenZero leaves the
    // unused column empty instead of printing 0.00.
    for (const char *field : {"TotalDr", "TotalCr"})
        report.main.detail
            .addDBText(QStringLiteral("txt%1").arg(QLatin1String(field)), {field[5] == 'D' ? 100.0 : 135.0, 0, 30, 4.5},
                       pipeline, QString::fromLatin1(field), money)
            .blankWhenZero = true;
    auto &balance = report.main.detail.add<report::Variable>(QStringLiteral("ppBalance"), {168, 0, 30, 4.5});
    balance.displayFormat = money;
    balance.calcPipeline = pipeline;
    balance.resetOn = report::Timing::GroupStart;
    // The balance is reset by the literal name, which has to match the name given to the group
    // above; otherwise it would not restart per customer.
    balance.resetGroup = QStringLiteral("ppGroup1");
    // The pipeline is looked up by name while the layout is built, so it has to be in the report
    // before this call. The lambda keeps only this pointer.
    report::Pipeline *source = report.pipeline(pipeline);
    // Each detail record adds its debit minus its credit. Rows of Dr 100 then Cr 333.33 give a
    // balance of 100, then -233.33, until the next customer resets it.
    balance.onCalc = [source](report::Variable &v) {
        v.add(source->value(QStringLiteral("TotalDr")).toDouble() - source->value(QStringLiteral("TotalCr")).toDouble());
    };
    report.main.summary = report::Band(QStringLiteral("ppSummaryBand1"), 6);
    report.main.summary.addLabel(QStringLiteral("lblGrand"), {60, 0, 30, 5}, QStringLiteral("Grand Total:"));
}

