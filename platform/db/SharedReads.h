// Reads that share one state of the file. While a ReadsShared lives, the first read through its
// database opens a read transaction that the following reads share (rows read again come from what was
// read: Table's shared read), so a rule that reads one row several times looks at the file once; a write
// or a transaction through that connection ends it first. Datasets hold one around their posts and field
// assignments (DataSet::setSharedReads); the rules hold one around work of their own that reads a lot.
//
// While a ReadsPaused lives, this thread's reads go one by one: the shared read ends and none opens until
// the pause goes, after which the next read opens a fresh one. The program's modal loops hold one, so no
// read stays open while the user is asked.
#pragma once

namespace db {

class Connection;
class Database;

class ReadsShared {
public:
    explicit ReadsShared(Database* database);   // nothing is held without a connected database
    ~ReadsShared();
    ReadsShared(const ReadsShared&) = delete;
    ReadsShared& operator=(const ReadsShared&) = delete;

private:
    Connection* connection_ = nullptr;
};

class ReadsPaused {
public:
    ReadsPaused();
    ~ReadsPaused();
    ReadsPaused(const ReadsPaused&) = delete;
    ReadsPaused& operator=(const ReadsPaused&) = delete;
};

}  // namespace db
