// While a ReadsPaused lives, this thread's reads go one by one: the read a post shares
// (DataSet::setOneReadPerPost) ends, and none opens until the pause goes; then the post's next read opens
// a fresh one. The program's modal loops hold one, so no read stays open while the user is asked.
#pragma once

namespace db {

class ReadsPaused {
public:
    ReadsPaused();
    ~ReadsPaused();
    ReadsPaused(const ReadsPaused&) = delete;
    ReadsPaused& operator=(const ReadsPaused&) = delete;
};

}  // namespace db
