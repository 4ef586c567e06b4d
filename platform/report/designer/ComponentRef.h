// Where a component sits in the designer: the index of its band in the designer's band list and its
// index in that band. Unlike a pointer it stays meaningful across undo and redo.
#pragma once

namespace report {

struct ComponentRef
{
    int band = -1;
    int index = -1;

    bool isValid() const { return band >= 0 && index >= 0; }
    friend bool operator==(const ComponentRef &, const ComponentRef &) = default;
};

} // namespace report
