// The stock adjustment window on an installed data folder: the data module connected to it, a company in
// HKD, pens S1 (12 a box, 100 on hand) and paper S2 (no large unit, 50 on hand), the counters as the
// first start writes them (StockTransferNo "ST00001"), English texts, the logged-on user SUPERVISOR unless a
// test logs on another.
#pragma once

#include "tests/platform/ui/InstalledDataTest.h"

#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/lang/Translator.h"
#include "platform/ui/DBComboBox.h"
#include "purchasing/TfmStockAdjustment.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/QueryText.h"

#include <QApplication>
#include <QPushButton>

#include <memory>

class StockAdjustmentWindowTest : public uitest::InstalledDataTest {
protected:
    StockAdjustmentWindowTest()
    {
        lang::translator().load(programFolder(), m_config.path());
        lang::translator().setLanguage(lang::Language::English);
        CurrentUserID = QStringLiteral("SUPERVISOR");
        execute("insert into \"company\" (\"CoCode\", \"CurCode\", \"Ver\") values ('CO', 'HKD', '2.91')");
        const QString stock = QStringLiteral(
            "insert into \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\", \"StockOnHand\") values (:c, :n, :q, :oh)");
        execute(stock, {{"c", "S1"}, {"n", "Pens"}, {"q", 12}, {"oh", 100}});
        execute(stock, {{"c", "S2"}, {"n", "Paper"}, {"q", 0}, {"oh", 50}});
        execute("insert into \"systemno\" (\"StockTransferNo\") values ('ST00001')");
        dm = std::make_unique<TdmMasterData>();
        dm->connectDataFolder(dataFolder());
        dmMasterData = dm.get();
    }
    ~StockAdjustmentWindowTest() override
    {
        window.reset();
        dmMasterData = nullptr;
        dm.reset();
        CurrentUserID.clear();
        lang::translator().setLanguage(lang::Language::English);
    }

    void execute(const QString& sql, const QVariantMap& params = {}) { database().execute(sql, params); }
    QString value(const QString& sql) { return testsupport::firstValue(database(), sql); }
    double onHand(const QString& item)
    {
        return value(QStringLiteral("select \"StockOnHand\" from \"stock\" where \"StockCode\" = '%1'").arg(item)).toDouble();
    }
    QString counter() { return value("select \"StockTransferNo\" from \"systemno\""); }
    void setCounter(const QString& number) { execute("update \"systemno\" set \"StockTransferNo\" = :n", {{"n", number}}); }

    TfmStockAdjustment& open()
    {
        window = std::make_unique<TfmStockAdjustment>(*dm);
        showActive(*window);
        return *window;
    }
    db::Table& adjustment() { return dm->taStockAdjustment; }
    QString number() { return adjustment().field(u"JnlNo").asString(); }

    // What the clerk enters: the item chosen, the reason picked from the list by its position, the
    // quantities typed.
    void enter(const QString& code, int reason, double large, double small)
    {
        adjustment().field(u"InventoryCode").setString(code);
        if (reason >= 0)
            Q_EMIT window->wwDBCBReason->activated(reason);
        adjustment().field(u"LargeQty").setFloat(large);
        adjustment().field(u"SmallQty").setFloat(small);
    }
    // Add, the entry and Save; the window then stands on the next new adjustment.
    void addAndSave(const QString& code, int reason, double large, double small)
    {
        window->BitBtnAdd->click();
        enter(code, reason, large, small);
        window->BitBtnSave->click();
    }
    void cancel()
    {
        messages.expect("AbortRecord", ui::MessageAnswer::Yes);
        window->BitBtnCancel->click();
    }

    // Reasons by their place in the list.
    enum Reason { StockAdjustment, Sales, SalesReturn, Purchase, PurchaseReturn, Production, MaterialLoss, MaterialUsage };

    std::unique_ptr<TdmMasterData> dm;
    std::unique_ptr<TfmStockAdjustment> window;

private:
    QTemporaryDir m_config;
};
