#include "masters/FocusLeft.h"

#include "platform/ui/DBEdit.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/FieldLink.h"

#include <QFocusEvent>
#include <QObject>
#include <QWidget>

namespace {

class FocusLeftFilter : public QObject {
public:
    FocusLeftFilter(QObject* context, std::function<void()> check) : QObject(context), check_(std::move(check)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut)
            return false;
        // Only the user moves on from a field: by Tab, Shift+Tab, a click or a mnemonic. The focus taken
        // by the program itself, by another window or by a control being destroyed is no exit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* control = static_cast<QWidget*>(watched);
        if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason &&
             reason != Qt::ShortcutFocusReason) ||
            ui::FieldLink::leftForCancel(control))
            return false;
        // The filter sees the exit before the edit does: the typing goes into its field first.
        if (auto* edit = qobject_cast<ui::DBEdit*>(control); edit && !edit->commit())
            return false;
        ui::guarded(parent(), check_);
        return false;
    }

private:
    std::function<void()> check_;
};

}  // namespace

void onFocusLeft(QWidget* control, QObject* context, std::function<void()> check)
{
    control->installEventFilter(new FocusLeftFilter(context, std::move(check)));
}
