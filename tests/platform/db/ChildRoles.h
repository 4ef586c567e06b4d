// Roles of the helper process that plays a second copy of the program in the several-users tests,
// and the parent's side of talking to it (one line each way).
#pragma once

#include <QProcess>
#include <QString>
#include <memory>

namespace dbtest {

int runChild(const char* role, const char* dataFolder);

// Starts this test binary as "--child <role> <folder>" and waits for its first line.
class Child {
public:
    Child(const QString& role, const QString& folder);
    ~Child();
    QString readLine(int timeoutMs = 10000);     // the next line the child printed, trimmed
    void send(const QString& line);
    int waitForExit(int timeoutMs = 10000);      // exit code
    void kill();

private:
    std::unique_ptr<QProcess> process_;
};

}  // namespace dbtest
