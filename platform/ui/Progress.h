// The interface that long operations report their progress to. Header-only and free of widgets, so a
// headless layer can take one: tests pass NullProgress, the program passes the progress window.
#pragma once

#include <QString>

namespace ui {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void setCaption(const QString &caption) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
};

class NullProgress final : public Progress {
public:
    void setCaption(const QString &) override {}
    void setMaximum(int) override {}
    void setPosition(int) override {}
};

} // namespace ui
