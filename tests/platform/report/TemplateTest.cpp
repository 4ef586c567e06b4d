// Template files: round trip of a built-in layout, code binding by name, the fall-back to the
// built-in layout for missing and refused templates, hostile input, and where templates are found.
#include "ReportTestSupport.h"
#include "tests/support/FuzzReplay.h"

#include "platform/report/PageText.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/TemplateLocator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace report;
using namespace reporttest;

namespace {

// ASSERT_TRUE in a void helper returns only from the helper, so the caller carries on. Truncate
// makes shorter contents replace a longer earlier file whole, and QFile closes the file when it
// goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Generates the built-in layout's page text, saves it, loads it into a second fixture, and
// compares page text, calculation count and template JSON.
TEST(Template, BuiltInLayoutSavedAndLoadedGeneratesAnIdenticalPageModel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EArJnl.RTM"));
    SampleJournal builtIn;
    const QString expected = pageText(*builtIn.report.generate());
    QString error;
    ASSERT_TRUE(builtIn.report.saveTemplate(path, &error)) << error.toStdString();

    SampleJournal loaded;
    loaded.report.main = Section(); // nothing of the built-in layout may survive into the comparison
    ASSERT_EQ(loaded.report.loadTemplate(path, &error), TemplateLoad::Loaded) << error.toStdString();
    // Handlers are not template content, so they are bound again, by name, onto the loaded
    // components.
    loaded.bind();
    EXPECT_EQ(pageText(*loaded.report.generate()), expected);
    // An equal count shows the loaded balance variable was calculated for the same rows.
    EXPECT_EQ(loaded.calcCount, builtIn.calcCount);
    EXPECT_TRUE(templateJson(loaded.report) == templateJson(builtIn.report));
}

TEST(Template, TemplateWithoutAComponentTheCodeBindsStillRuns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EArJnl.RTM"));
    SampleJournal fixture;
    // Relies on build's order: ppBalance is the last detail item, and the fourth header item
    // follows txtCompany, ppLabelTitle and lblRange; reordering build breaks these erasures.
    fixture.report.main.detail.items.erase(fixture.report.main.detail.items.end() - 1); // ppBalance
    fixture.report.pageHeader.items.erase(fixture.report.pageHeader.items.begin() + 3); // ppLabelPrintRange
    ASSERT_TRUE(fixture.report.saveTemplate(path));

    SampleJournal loaded;
    ASSERT_EQ(loaded.report.loadTemplate(path), TemplateLoad::Loaded);
    loaded.bind();
    EXPECT_EQ(loaded.report.find<Variable>(QStringLiteral("ppBalance")), nullptr);
    const auto pages = loaded.report.generate();
    // The run goes through without the balance variable, while the other detail texts still print.
    EXPECT_TRUE(pages->texts(QStringLiteral("ppBalance")).isEmpty());
    EXPECT_FALSE(pages->texts(QStringLiteral("txtBillNo")).isEmpty());
}

TEST(Template, MissingTemplateRestoresTheBuiltInLayout)
{
    QTemporaryDir dir;
    SampleJournal fixture;
    // The snapshot is taken after restoreBuiltIn, so it is exactly what a later restore must give
    // back.
    fixture.report.restoreBuiltIn();
    const QByteArray builtIn = templateJson(fixture.report);
    fixture.report.pageHeader.items.clear(); // as a template loaded earlier might have left it
    // No file exists at this path, so the load reports Missing and brings back the built-in layout
    // emptied just above.
    EXPECT_EQ(fixture.report.loadTemplate(dir.filePath(QStringLiteral("SArJnl.RTM"))), TemplateLoad::Missing);
    EXPECT_TRUE(templateJson(fixture.report) == builtIn);
}

// Each call builds a fresh fixture and returns its built-in layout as template JSON.
QByteArray validTemplate()
{
    SampleJournal fixture;
    return templateJson(fixture.report);
}

// Parses the valid template, lets edit change the root, and serializes the result again.
QByteArray edited(const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject root = QJsonDocument::fromJson(validTemplate()).object();
    edit(root);
    return QJsonDocument(root).toJson();
}

// Sets a key of the first component of the main detail band.
QByteArray withDetailItem(const QString &key, const QJsonValue &value)
{
    return edited([&](QJsonObject &root) {
        // toObject and toArray return copies, so every level changed below is written back into
        // its parent, down to the root.
        QJsonObject main = root[QStringLiteral("main")].toObject();
        QJsonObject detail = main[QStringLiteral("detail")].toObject();
        QJsonArray items = detail[QStringLiteral("items")].toArray();
        QJsonObject item = items[0].toObject();
        item[key] = value;
        items[0] = item;
        detail[QStringLiteral("items")] = items;
        main[QStringLiteral("detail")] = detail;
        root[QStringLiteral("main")] = main;
    });
}

// Sets a key of a band of the main section, or of a page band when main is false.
QByteArray withBandKey(const char *band, bool main, const QString &key, const QJsonValue &value)
{
    return edited([&](QJsonObject &root) {
        // For a page band the owner is a copy of the root itself, written back as the whole root.
        QJsonObject owner = main ? root[QStringLiteral("main")].toObject() : root;
        QJsonObject target = owner[QLatin1String(band)].toObject();
        target[key] = value;
        owner[QLatin1String(band)] = target;
        if (main)
            root[QStringLiteral("main")] = owner;
        else
            root = owner;
    });
}

TEST(Template, CorruptOrHostileTemplatesAreRefusedWithAClearMessageAndTheBuiltInLayoutKept)
{
    QByteArray deep = validTemplate();
    {
        // Sub-reports nested far deeper than any layout needs.
        QJsonObject section = QJsonDocument::fromJson(deep).object()[QStringLiteral("main")].toObject();
        // Each of the 8 rounds wraps the current section as a sub-report in the detail band of a
        // new section, so the original main section ends up 8 levels down.
        for (int i = 0; i < 8; ++i) {
            QJsonObject sub{{"type", "subReport"}, {"name", "sub"}, {"rect", QJsonArray{0, 0, 10, 10}},
                            {"section", section}};
            QJsonObject detail{{"name", "d"}, {"height", 10}, {"items", QJsonArray{sub}}};
            section = QJsonObject{{"pipeline", ""}, {"title", QJsonObject{}}, {"detail", detail},
                                  {"summary", QJsonObject{}}};
        }
        QJsonObject root = QJsonDocument::fromJson(deep).object();
        root[QStringLiteral("main")] = section;
        deep = QJsonDocument(root).toJson();
    }
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *expect;
    } cases[] = {
        {"not JSON", "{\"format\": \"tolvane-report-template\", ", "not valid JSON"},
        {"not an object", "[1, 2, 3]", "not a report template"},
        {"empty file", "", "not valid JSON"},
        {"another format", edited([](QJsonObject &r) { r["format"] = "quickreport"; }), "not a report template"},
        {"a later version", edited([](QJsonObject &r) { r["version"] = 2; }), "version"},
        {"an unknown field", edited([](QJsonObject &r) { r["sql"] = "delete from Client"; }), "unknown field"},
        {"a path in a component", withDetailItem("file", "/etc/passwd"), "unknown field"},
        {"a path as a field name", withDetailItem("field", "../../etc/passwd"), "not a plain name"},
        {"a huge rectangle", withDetailItem("rect", QJsonArray{0, 0, 1e12, 5}), "outside"},
        {"a negative size", withDetailItem("rect", QJsonArray{0, 0, -5, 5}), "outside"},
        {"a huge font", withDetailItem("font", QJsonObject{{"size", 5000}}), "outside"},
        {"an unknown component", withDetailItem("type", "script"), "unknown component type"},
        {"a wrong type", withDetailItem("visible", "yes"), "not true or false"},
        {"margins wider than the paper",
         edited([](QJsonObject &r) {
             QJsonObject page = r["page"].toObject();
             // 150 + 150 mm of side margins is more than letter paper's 215.9 mm width.
             page["margins"] = QJsonArray{150, 5, 150, 5};
             r["page"] = page;
         }),
         "no printable area"},
        {"a huge paper", edited([](QJsonObject &r) {
             QJsonObject page = r["page"].toObject();
             page["paper"] = QJsonArray{1e9, 1e9};
             r["page"] = page;
         }),
         "outside"},
        {"a header that leaves a sliver of body", edited([](QJsonObject &r) {
             QJsonObject header = r["pageHeader"].toObject();
             // The sample's body is 266.7 - 30 - 8 = 228.7 mm, the figure the detail-band message
             // quotes; a 255 mm header leaves 266.7 - 255 - 8 = 3.7 mm.
             header["height"] = 255;
             r["pageHeader"] = header;
         }),
         "no room for the body"},
        {"sub-reports nested too deep", deep, "nested too deep"},
        // Sizes that would multiply the pages: every record over several pages, or a line per character.
        {"a detail band taller than the body", withBandKey("detail", true, "height", 1500),
         "more than the 228.7 mm the page leaves for the body"},
        {"a summary band just taller than the body", withBandKey("summary", true, "height", 228.8), "ppSummaryBand1"},
        {"a component far below an empty page header",
         withBandKey("pageHeader", false, "items",
                     QJsonArray{QJsonObject{{"type", "label"}, {"name", "x"}, {"rect", QJsonArray{0, 1990, 10, 5}}}}),
         "no room for the body"},
        {"a page style taller than the page", withBandKey("pageStyle", false, "height", 300), "page style"},
        {"wrapped text of no width",
         edited([](QJsonObject &r) {
             QJsonObject main = r["main"].toObject();
             QJsonObject detail = main["detail"].toObject();
             QJsonArray items = detail["items"].toArray();
             QJsonObject item = items[0].toObject();
             item["wordWrap"] = true;
             // Zero width with wordWrap set, which the reader refuses.
             item["rect"] = QJsonArray{2, 0, 0, 5};
             items[0] = item;
             detail["items"] = items;
             main["detail"] = detail;
             r["main"] = main;
         }),
         "wrapped text needs a width"},
        {"a file too large", QByteArray(templateMaxBytes + 1, ' '), "larger than"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EArJnl.RTM"));
    // Each case gets a fresh fixture with the built-in layout restored, so one case's outcome
    // cannot carry into the next; the same path is rewritten each time.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SampleJournal fixture;
        fixture.report.restoreBuiltIn();
        const QByteArray builtIn = templateJson(fixture.report);
        writeFile(path, c.bytes);
        QString error;
        EXPECT_EQ(fixture.report.loadTemplate(path, &error), TemplateLoad::Refused);
        EXPECT_TRUE(error.contains(QLatin1String(c.expect))) << error.toStdString();
        // A refused file must leave the layout byte-for-byte equal to the built-in one.
        EXPECT_TRUE(templateJson(fixture.report) == builtIn);
    }
}

// Random damage to a valid template never crashes: the file is refused, or loads and runs.
TEST(Template, MutatedTemplatesAreRefusedOrRunButNeverCrash)
{
    const QByteArray valid = validTemplate();
    // A fixed seed makes the 300 rounds the same on every run.
    QRandomGenerator random(20260331);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EArJnl.RTM"));
    int loaded = 0, refused = 0;
    SampleJournal fixture;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = valid;
        // bounded(4) gives 0 to 3, so each round makes 1 to 4 edits.
        const int edits = 1 + random.bounded(4);
        for (int e = 0; e < edits; ++e) {
            const int at = random.bounded(bytes.size());
            // Five kinds of damage: a byte replaced by printable ASCII (32 to 126), 1 to 39 bytes
            // removed, a copy of up to 199 bytes from elsewhere inserted, a number lengthened, or
            // an extra key inserted.
            switch (random.bounded(5)) {
            case 0:
                bytes[at] = char(random.bounded(32, 127));
                break;
            case 1:
                bytes.remove(at, random.bounded(1, 40));
                break;
            case 2:
                bytes.insert(at, bytes.mid(random.bounded(bytes.size()), random.bounded(1, 200)));
                break;
            case 3: {
                // Push a number out of range: the next digit gets many more after it.
                const int digit = bytes.indexOf(QByteArrayView("1"), at);
                if (digit >= 0)
                    bytes.insert(digit, "99999999");
                break;
            }
            default:
                bytes.insert(at, "\"x\": 1, ");
                break;
            }
        }
        writeFile(path, bytes);
        QString error;
        const TemplateLoad result = fixture.report.loadTemplate(path, &error);
        // The file is always written first, so the only outcomes allowed are Loaded and Refused.
        ASSERT_NE(result, TemplateLoad::Missing);
        if (result == TemplateLoad::Refused) {
            ++refused;
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        ++loaded;
        fixture.bind();
        // 1 << 20 is 1048576; set after each load and before generating.
        fixture.report.pageMemoryBudget = 1 << 20;
        EXPECT_NO_THROW(fixture.report.generate());
    }
    // Both counts must be nonzero, so the damage neither always breaks the file nor always leaves
    // it loadable.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

TEST(Template, TemplatesAreFoundInTheDataFolderFirstThenTheProgramFolderIgnoringCase)
{
    // BIG5, GB and English give the prefixes C, S and E; "big5" in lower case gives E, so the
    // language match is case-sensitive and E is the default.
    EXPECT_EQ(templateFileName(QStringLiteral("BIG5"), QStringLiteral("ArJnl")), QStringLiteral("CArJnl.RTM"));
    EXPECT_EQ(templateFileName(QStringLiteral("GB"), QStringLiteral("ArJnl")), QStringLiteral("SArJnl.RTM"));
    EXPECT_EQ(templateFileName(QStringLiteral("English"), QStringLiteral("ArJnl")), QStringLiteral("EArJnl.RTM"));
    EXPECT_EQ(templateFileName(QStringLiteral("big5"), QStringLiteral("ArJnl")), QStringLiteral("EArJnl.RTM"));

    QTemporaryDir data, program;
    QDir(data.path()).mkpath(QStringLiteral("Templates"));
    // The data folder's lower-case copy under Templates wins over the program folder's exact
    // spelling: the data folder is searched first, ignoring case.
    writeFile(data.filePath(QStringLiteral("Templates/earjnl.rtm")), "{}");
    writeFile(program.filePath(QStringLiteral("EArJnl.RTM")), "{}");
    writeFile(program.filePath(QStringLiteral("ECBal.RTM")), "{}");
    EXPECT_EQ(findTemplate(QStringLiteral("EArJnl.RTM"), data.path(), program.path()),
              data.filePath(QStringLiteral("Templates/earjnl.rtm")));
    // ECBal is only in the program folder, and the differently cased request still finds it there.
    EXPECT_EQ(findTemplate(QStringLiteral("ecbal.RTM"), data.path(), program.path()),
              program.filePath(QStringLiteral("ECBal.RTM")));
    EXPECT_TRUE(findTemplate(QStringLiteral("SArJnl.RTM"), data.path(), program.path()).isEmpty());
    // A name that climbs out of the folder is refused by both the lookup and the save path, which
    // give an empty string.
    EXPECT_TRUE(findTemplate(QStringLiteral("../EArJnl.RTM"), data.path(), program.path()).isEmpty());
    EXPECT_TRUE(templateSavePath(QStringLiteral("../../x.RTM"), data.path()).isEmpty());
    const QString save = templateSavePath(QStringLiteral("CArJnl.RTM"), data.path());
    EXPECT_EQ(save, data.filePath(QStringLiteral("Templates/CArJnl.RTM")));
}

// The bands of the sample, each as tall as the page leaves room for, still load.
TEST(Template, BandsAsTallAsThePageBodyAreAccepted)
{
    SampleJournal fixture;
    // For the sample on letter paper this is 266.7 - 30 - 8 = 228.7 mm.
    const double body = fixture.report.page.printableSizeMm().height() - fixture.report.pageHeader.height -
                        fixture.report.pageFooter.height;
    fixture.report.main.detail.height = body;
    // Moves the summary's first item so its 5 mm height ends exactly at the body height.
    fixture.report.main.summary.items.front()->rect.moveTop(body - 5);
    auto &memo = fixture.report.main.title.add<DBMemo>(QStringLiteral("memo"), {0, 0, 5, 5});
    memo.field = QStringLiteral("EName");
    QString error;
    EXPECT_TRUE(parseTemplate(templateJson(fixture.report), &error)) << error.toStdString();
    // An empty string means the layout-space check finds nothing wrong.
    EXPECT_EQ(layoutSpaceProblem(fixture.report), QString());
}

// A variant such as EARJNL.RTM copied into Templates is the file the designer's save overwrites and
// the next lookup loads; the exact spelling wins where both are there.
TEST(Template, ASaveOverwritesTheCaseVariantTheLookupFinds)
{
    const struct
    {
        QStringList existing;
        const char *expected;
    } cases[] = {
        {{"EARJNL.RTM"}, "EARJNL.RTM"},
        {{"earjnl.rtm"}, "earjnl.rtm"},
        {{"EARJNL.RTM", "EArJnl.RTM", "earjnl.rtm"}, "EArJnl.RTM"},
        {{}, "EArJnl.RTM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        QTemporaryDir data, program;
        QDir(data.path()).mkpath(QStringLiteral("Templates"));
        for (const QString &name : c.existing)
            writeFile(data.filePath(QStringLiteral("Templates/") + name), "{}");
        // A program-folder copy is present each time, so the lookup must still choose the saved
        // data-folder file.
        writeFile(program.filePath(QStringLiteral("EArJnl.RTM")), "{}");
        const QString save = templateSavePath(QStringLiteral("EArJnl.RTM"), data.path());
        EXPECT_EQ(save, data.filePath(QStringLiteral("Templates/") + QLatin1String(c.expected)));
        SampleJournal saved;
        ASSERT_TRUE(saved.report.saveTemplate(save));
        EXPECT_EQ(findTemplate(QStringLiteral("EArJnl.RTM"), data.path(), program.path()), save);
        // The save adds no new file beside an existing variant; with none there, it creates
        // exactly one.
        EXPECT_EQ(QDir(data.filePath(QStringLiteral("Templates"))).entryList(QDir::Files).size(),
                  std::max<qsizetype>(1, c.existing.size()));
    }
}

TEST(Template, NamedTemplateIsLoadedFromTheSharedFolderAndItsNameKeptAlsoWhenMissing)
{
    QTemporaryDir data, program;
    SampleJournal shipped, shared;
    shipped.report.pageHeader.addLabel(QStringLiteral("lblShipped"), {0, 0, 20, 5}, QStringLiteral("shipped"));
    shared.report.pageHeader.addLabel(QStringLiteral("lblShared"), {0, 0, 20, 5}, QStringLiteral("shared"));
    // The same name exists in both folders, with a different label in each, to show which one the
    // named load picks.
    ASSERT_TRUE(shipped.report.saveTemplate(program.filePath(QStringLiteral("EArJnl.RTM"))));
    ASSERT_TRUE(shared.report.saveTemplate(templateSavePath(QStringLiteral("EArJnl.RTM"), data.path())));

    SampleJournal dialog;
    EXPECT_EQ(dialog.report.loadNamedTemplate(QStringLiteral("EArJnl.RTM"), data.path(), program.path()),
              TemplateLoad::Loaded);
    EXPECT_NE(dialog.report.find<Label>(QStringLiteral("lblShared")), nullptr);
    EXPECT_EQ(dialog.report.loadNamedTemplate(QStringLiteral("SArJnl.RTM"), data.path(), program.path()),
              TemplateLoad::Missing);
    // The requested name is kept even though no file was found, and the built-in layout returns,
    // so lblShared is gone.
    EXPECT_EQ(dialog.report.templateFileName, QStringLiteral("SArJnl.RTM"));
    EXPECT_EQ(dialog.report.find<Label>(QStringLiteral("lblShared")), nullptr);
}

} // namespace

// Every corpus file of the fuzz target over this reader: the shipped files, the seeds and each input
// that once failed.
TEST(FuzzReplay, ReportTemplateCorpus)
{
    // Runs the report_template fuzz target's function over every file of its corpus.
    testsupport::replayCorpus("report_template", fuzzing::reportTemplate);
}
