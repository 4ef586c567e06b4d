/*
 * Keeps the current modal runner in a file-local pointer, by default an ExecRunner that runs
 * dialog.exec() inside a db::ReadsPaused scope; setModalRunner with nullptr restores that default.
 */
#include "platform/ui/ModalRunner.h"

#include "platform/db/SharedReads.h"

#include <QDialog>

namespace ui {

namespace {

class ExecRunner final : public ModalRunner {
public:
    int run(QDialog &dialog) override
    {
        const db::ReadsPaused paused;
        return dialog.exec();
    }
};

ExecRunner programRunner;
ModalRunner *current = &programRunner;

} // namespace

ModalRunner &modalRunner()
{
    return *current;
}

void setModalRunner(ModalRunner *runner)
{
    current = runner ? runner : &programRunner;
}

} // namespace ui
