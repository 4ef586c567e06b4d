// The year end on an installed folder with the default chart, twelve periods of 2026, the role accounts
// and the ledger link on (the ledger fixture), documents entered through the data module. Boxes are
// recorded and answered here: Yes to the confirmation ("ConfirmYearEndAhead", as the pinned clock stands
// in 2026) unless told otherwise, OK to the rest. The new year's question answers with `chosenYear` when
// set, else with what was proposed.
#pragma once

#include "../data/test_ledger_fixture.h"

#include "admin/YearEnd.h"
#include "platform/ui/MessageService.h"

#include <optional>

namespace yearend_test {

struct RecordedBoxes : ui::MessageService {
    RecordedBoxes() { previous = ui::setMessageService(this); }
    ~RecordedBoxes() override { ui::setMessageService(previous); }
    ui::MessageAnswer present(const ui::Message& message) override
    {
        shown << message;
        if (message.buttons == ui::MessageButtons::YesNo)
            return confirm ? ui::MessageAnswer::Yes : ui::MessageAnswer::No;
        return ui::MessageAnswer::Ok;
    }
    QStringList keys() const
    {
        QStringList result;
        for (const ui::Message& m : shown)
            result << (m.fixed ? QStringLiteral("<text>") : m.key);
        return result;
    }
    QList<ui::Message> shown;
    bool confirm = true;
    ui::MessageService* previous = nullptr;
};

struct RecordedProgress : YearEndProgress {
    void showStatus(const QString& text) override
    {
        if (!text.isEmpty())
            statuses << text;
    }
    void setMaximum(int value) override { maximum = value; }
    void setPosition(int value) override { positions << value; }
    QStringList statuses;
    QList<int> positions;
    int maximum = 0;
};

class YearEndTest : public ledger_test::LedgerTest {
protected:
    void TearDown() override
    {
        dm->dsOndrel.failWriteStatement(0);
        BulkUpdate = false;
        LedgerTest::TearDown();
    }

    YearEnd::Outcome runYearEnd(const QDate& endDate = QDate(2026, 12, 31))
    {
        boxes.shown.clear();
        YearEnd run(*dm, PeriodCount, progress);
        run.confirmNewYear = [this](const NewYear& proposed) {
            proposedYear = proposed;
            EXPECT_TRUE(BulkUpdate);   // the period window edits the company row
            return chosenYear ? *chosenYear : proposed;
        };
        return run.run(endDate);
    }

    // Every table of the folder, rows as text: the same before and after means nothing was changed.
    QString snapshot()
    {
        QString text;
        for (const QString& table : dm->dsOndrel.tableNames())
            text += table + QLatin1Char('\n') + dump(table);
        return text;
    }

    double figure(const QString& sql) { return value(sql).toDouble(); }

    RecordedBoxes boxes;
    RecordedProgress progress;
    std::optional<NewYear> proposedYear, chosenYear;
};

}  // namespace yearend_test
