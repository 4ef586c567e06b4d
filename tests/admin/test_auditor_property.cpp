// What the posting rules write is what the auditor restores: after random document sequences the
// invariants report nothing, and an auditor run with every check ticked leaves every table of the folder
// as it was, row by row and every column, and logs no finding.
//
// TOLVANE_RANDOM_SEED and TOLVANE_RANDOM_LENGTH run another seed or longer sequences.
#include "RandomFolderFixture.h"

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

        EXPECT_EQ(auditorFindsAndChanges(), QString()) << replay();
    }
}

}  // namespace
