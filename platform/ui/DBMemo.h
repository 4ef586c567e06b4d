// A multi-line text bound to a memo or text field (TDBMemo); writes when it is left. Every change of its
// text counts, whatever its route (keys, an input method, paste, a drop): it starts the edit under the
// usual Edit/autoEdit rule, and a change that may not be written is undone at once.
#pragma once

#include "platform/ui/FieldLink.h"

#include <QPlainTextEdit>

namespace ui {

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

    void bind(db::DataSource *source, const QString &fieldName) { m_link->bind(source, fieldName); }
    FieldLink *link() const { return m_link; }
    bool commit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void reload();
    void takeChange();
    bool startEdit();

    FieldLink *m_link;
    bool m_dirty = false;
    bool m_reloading = false;
    bool m_keepText = false;
};

} // namespace ui
