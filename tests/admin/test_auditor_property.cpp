// What the posting rules write is what the auditor restores: after random document sequences the
// invariants report nothing, and an auditor run with every check ticked leaves every table of the folder
// as it was, row by row and every column, and logs no finding.
//
// TOLVANE_RANDOM_SEED and TOLVANE_RANDOM_LENGTH run another seed or longer sequences.
#include "RandomFolderFixture.h"

#include "admin/Auditor.h"

namespace {

using admintest::RandomFolderTest;

TEST_F(RandomFolderTest, AfterRandomDocumentsTheAuditorFindsAndChangesNothing)
{
    const unsigned first = testsupport::RandomDocuments::seedFromEnvironment(fixedSeed);
    const int length = testsupport::RandomDocuments::lengthFromEnvironment(60);
    // Several sequences, each on a fresh folder, so the run covers more than one mix of documents.
    for (unsigned s = first; s < first + 3; ++s) {
        start(s);
        generate(length);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(findings(), QString()) << replay();

        const QString before = snapshot();
        QStringList logged;
        Auditor auditor(*dm, {[&](const QString& line) {
                                  if (line.startsWith(QStringLiteral("     ")))
                                      logged << line;
                              },
                              {}, {}});
        auditor.cbJnl = true;
        try {
            auditor.run();
        } catch (const std::exception& e) {
            FAIL() << replay() << "\nthe auditor failed: " << e.what();
        }
        EXPECT_EQ(logged, QStringList()) << replay();
        const QString after = snapshot();
        if (after != before) {
            // Only the lines that differ: the whole folder would bury them.
            const QStringList was = before.split(QLatin1Char('\n')), is = after.split(QLatin1Char('\n'));
            QStringList changed;
            for (const QString& line : is)
                if (!was.contains(line))
                    changed << QStringLiteral("now: ") + line;
            for (const QString& line : was)
                if (!is.contains(line))
                    changed << QStringLiteral("was: ") + line;
            ADD_FAILURE() << replay() << "\nthe auditor changed:\n" << changed.mid(0, 20).join('\n').toStdString();
        }
    }
}

}  // namespace
