// The customer file on 1,000 and on 100,000 customers, side by side: opening the window (its tables and
// the open-item query), Add (the next code from the last customer) with its Cancel, and the search
// dialog's first page. None of them may read the whole customer table, so the larger file should cost
// about what the smaller one does. Offscreen, on data folders on disk installed from Createdb.txt.
#include "bench/BenchDataFolder.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "masters/TfmClient.h"
#include "platform/lang/Translator.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ScriptedModalRunner.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

struct Folder : BenchDataFolder {
    explicit Folder(int customers)
        : BenchDataFolder("customers")
    {
        dm.dsOndrel.execute(QStringLiteral("insert into \"company\" (\"CoCode\", \"CurCode\", \"Ver\") values ('CO', 'HKD', '2.91')"));
        dm.dsOndrel.execute(QStringLiteral("insert into \"currency\" (\"CurCode\", \"CurRate\") values ('HKD', 1)"));
        dm.dsOndrel.execute(QStringLiteral(
                                "with recursive n(i) as (select 1 union all select i + 1 from n where i < :count) "
                                "insert into \"client\" (\"ClientCode\", \"EName\", \"EAdd1\", \"CurCode\", \"Active\", "
                                "\"CurrentBal\", \"OpeningBal\", \"CreditLtd\") "
                                "select printf('C%07d', i), 'Customer ' || i, i || ' Harbour Road', 'HKD', 1, 0, 0, 0 from n"),
                            {{"count", customers}});
    }
};

Folder& folder(int customers)
{
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& f = folders[customers];
    if (!f)
        f = std::make_unique<Folder>(customers);
    dmMasterData = &f->dm;
    return *f;
}

// Every box answered Yes, every lookup dialog shown with its first page read and closed with OK.
struct Answers : ui::MessageService {
    ui::MessageAnswer present(const ui::Message&) override { return ui::MessageAnswer::Yes; }
};

void readFirstPage(QDialog& dialog)
{
    auto& lookup = static_cast<ui::LookupDialog&>(dialog);
    QAbstractItemModel* rows = lookup.grid->model();
    for (int row = 0; row < std::min(rows->rowCount(), 25); ++row)
        for (int column = 0; column < rows->columnCount(); ++column)
            benchmark::DoNotOptimize(rows->data(rows->index(row, column)));
    lookup.BitBtnOK->click();
}

void BM_OpenCustomerWindow(benchmark::State& state)
{
    Folder& f = folder(int(state.range(0)));
    for (auto _ : state) {
        TfmClient window(f.dm);
        window.show();
        QApplication::processEvents();
        window.close();
    }
}

void BM_AddNextCodeAndCancel(benchmark::State& state)
{
    Folder& f = folder(int(state.range(0)));
    TfmClient window(f.dm);
    window.show();
    for (auto _ : state) {
        window.BitBtnAdd->click();
        window.BitBtnCancel->click();
    }
    window.close();
}

void BM_SearchDialogFirstPage(benchmark::State& state)
{
    Folder& f = folder(int(state.range(0)));
    ui::ScriptedModalRunner modals;
    TfmClient window(f.dm);
    window.show();
    for (auto _ : state) {
        modals.expect(QStringLiteral("wwLpDlgClient"), readFirstPage);
        window.sbSearch->click();
    }
    window.close();
}

}  // namespace

BENCHMARK(BM_OpenCustomerWindow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddNextCodeAndCancel)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDialogFirstPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lang::translator().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"), QDir::tempPath());
    CurrentUserID = QStringLiteral("SUPERVISOR");
    Answers answers;
    ui::setMessageService(&answers);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ui::setMessageService(nullptr);
    benchmark::Shutdown();
    return 0;
}
