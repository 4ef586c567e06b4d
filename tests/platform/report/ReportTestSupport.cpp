#include "ReportTestSupport.h"

#include "platform/report/PageText.h"

#include <QDir>
#include <QFile>

namespace reporttest {

using namespace report;

void addFrame(Report &report, const QString &title)
{
    report.page.documentName = title;
    report.printDateTime = QDateTime(QDate(2026, 3, 31), QTime(9, 30, 0));
    report.pageHeader.name = QStringLiteral("ppHeaderBand1");
    report.pageHeader.height = 12;
    report.pageHeader.addLabel(QStringLiteral("ppLabelTitle"), {0, 0, 120, 6}, title);
    report.pageFooter.name = QStringLiteral("ppFooterBand1");
    report.pageFooter.height = 6;
    report.pageFooter.addLabel(QStringLiteral("ppLabelPage"), {150, 0, 15, 5}, QStringLiteral("Page:"));
    auto &number = report.pageFooter.add<SystemVariable>(QStringLiteral("ppSystemVariablePage"), {166, 0, 20, 5});
    number.what = SystemVariable::What::PageNumber;
}

::testing::AssertionResult matchesGolden(const PageModel &model, const QString &name)
{
    const QString path = QStringLiteral(TOLVANE_SOURCE_DIR "/tests/platform/report/golden/") + name
                         + QStringLiteral(".txt");
    const QString actual = pageText(model);
    if (qEnvironmentVariableIntValue("TOLVANE_UPDATE_GOLDEN") == 1) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        out.write(actual.toUtf8());
        return ::testing::AssertionSuccess();
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "missing golden file " << path.toStdString() << "; page text:\n"
                                             << actual.toStdString();
    const QString expected = QString::fromUtf8(in.readAll());
    if (expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "page text differs from " << path.toStdString() << "\nactual:\n"
                                         << actual.toStdString();
}

QStringList textsOnPage(const PageModel &model, int page, const QString &component)
{
    QStringList result;
    for (const PageItem &item : model.page(page).items)
        if (model.name(item.component) == component && item.kind == PageItem::Kind::Text)
            result.push_back(item.text);
    return result;
}

std::vector<double> topsOnPage(const PageModel &model, int page, const QString &component)
{
    std::vector<double> result;
    for (const PageItem &item : model.page(page).items)
        if (model.name(item.component) == component)
            result.push_back(item.y);
    return result;
}

} // namespace reporttest
