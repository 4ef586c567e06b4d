// The parent's side of a second copy of the program in the several-copies tests: this test binary
// started again as "--child <arguments>", talked to one line each way.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

class ChildProcess {
public:
    explicit ChildProcess(const QStringList& arguments);   // after "--child"
    ~ChildProcess();
    QString readLine(int timeoutMs = 10000);     // the next line the child printed, trimmed
    void send(const QString& line);
    QString ask(const QString& line) { send(line); return readLine(); }
    int waitForExit(int timeoutMs = 10000);      // exit code
    void kill();

private:
    std::unique_ptr<QProcess> process_;
};

// A test that would hang were its fault to come back runs again, alone, in a second copy of this test
// binary, and the parent waits at most `timeoutMs` for it: a hang then fails the test instead of
// stopping the suite. In that copy inTestChild() is true and the test does its work. The result is the
// copy's exit code (0 when the test passed there), or -1 when it had to be killed.
//     if (!testsupport::inTestChild()) {
//         EXPECT_EQ(testsupport::runThisTestInChild(30000), 0);
//         return;
//     }
int runThisTestInChild(int timeoutMs);
bool inTestChild();

// The child's side: one line out (flushed at once), one line in.
void say(const QString& line);
QString hear();

}  // namespace testsupport
