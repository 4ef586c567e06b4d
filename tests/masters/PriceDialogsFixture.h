// A data module on an installed data folder for the quantity, unit-price and last-price windows: two
// customers, two stock items, and the logged-on user.
#pragma once

#include "../platform/ui/InstalledDataTest.h"
#include "tests/support/QueryText.h"

#include "data/dmMData.h"

#include <memory>

class PriceDialogsTest : public uitest::InstalledDataTest {
protected:
    PriceDialogsTest()
    {
        // The data module is held by pointer so that the destructor can destroy it before it
        // clears CurrentUserID.
        dm = std::make_unique<TdmMasterData>();
        dm->connectDataFolder(dataFolder());
        CurrentUserID = QStringLiteral("ANN");
        run("insert into \"client\" (\"ClientCode\", \"EName\", \"CurCode\", \"Active\") values "
            "('C1', 'First', 'HKD', 1), ('C2', 'Second', 'HKD', 1)");
        // S1 has a piece price of 10 and a large-unit price of 110, for a box of 12 pieces.
        run("insert into \"stock\" (\"StockCode\", \"EName\", \"SellPrice\", \"LargeSellPrice\", \"QtyPerLargeUnit\", "
            "\"ELargeUnit\", \"ESmallUnit\") values ('S1', 'Pens', 10, 110, 12, 'BOX', 'PCS')");
        // Only C1 has a last price for S1, so the two customers give the price windows one case
        // with a stored last price and one without.
        run("insert into \"lastpric\" (\"ClientCode\", \"InventoryCode\", \"UnitPrice\", \"LargeUnitPrice\", "
            "\"DiscountRate\") values ('C1', 'S1', 9, 100, 5)");
    }
    ~PriceDialogsTest() override
    {
        dm.reset();
        CurrentUserID.clear();
    }

    // Takes UTF-8 C strings, so the constructor's literal SQL can be passed as it is.
    void run(const char* sql, const QVariantMap& params = {}) { dm->dsOndrel.execute(QString::fromUtf8(sql), params); }
    QString value(const QString& sql) { return testsupport::firstValue(dm->dsOndrel, sql); }

    std::unique_ptr<TdmMasterData> dm;
};
