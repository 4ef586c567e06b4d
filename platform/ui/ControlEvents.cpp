#include "platform/ui/ControlEvents.h"

#include "platform/ui/DBEdit.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/FieldLink.h"

#include <QWidget>

namespace ui {

namespace {

class EventFilter final : public QObject {
public:
    EventFilter(QObject *context, QEvent::Type type, std::function<void()> run)
        : QObject(context), m_type(type), m_run(std::move(run))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != m_type)
            return false;
        // The filter sees the exit before the edit does: the typing goes into its field first.
        if (auto *edit = qobject_cast<DBEdit *>(watched); edit && m_type == QEvent::FocusOut && !edit->commit())
            return false;
        guarded(parent(), m_run);
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_run;
};

} // namespace

void onEvent(QWidget *control, QEvent::Type type, QObject *context, std::function<void()> handler)
{
    control->installEventFilter(new EventFilter(context, type, std::move(handler)));
}

void onExit(QWidget *control, QObject *context, std::function<void()> handler)
{
    // A field left for the Cancel button runs no exit rule: the document is being dropped.
    onEvent(control, QEvent::FocusOut, context, [control, handler = std::move(handler)] {
        if (!FieldLink::leftForCancel(control))
            handler();
    });
}

} // namespace ui
