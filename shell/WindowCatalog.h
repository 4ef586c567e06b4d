// What each command of the main menu opens, by the class name of its window ("TfmInvoice") or of its
// utility ("Backup"). A function that is not built yet has no entry: the menu says so and opens nothing.
#pragma once

#include "platform/ui/ModalRunner.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

// Opens the function modally with the given owner (the main window, or nullptr for the application)
// and returns when it has closed.
using FunctionOpener = std::function<void(QWidget* owner)>;

// The usual opener: `make(owner)` returns the window as a std::unique_ptr; it is created under the busy
// cursor, shown modally and released under the busy cursor again.
template <class Make>
FunctionOpener modalWindowOpener(Make make) {
    return [make](QWidget* owner) { ui::runModalWindow([&] { return make(owner); }); };
}

class WindowCatalog {
public:
    static WindowCatalog& instance();

    void add(const QString& name, FunctionOpener opener);
    void remove(const QString& name);
    // Nothing when the function is not built.
    FunctionOpener opener(const QString& name) const;
    bool has(const QString& name) const { return static_cast<bool>(opener(name)); }

private:
    WindowCatalog();
    struct Entry {
        QString name;
        FunctionOpener opener;
    };
    std::vector<Entry> entries_;
};
