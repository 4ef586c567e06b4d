// A multi-line text bound to a memo or text field (TDBMemo); writes when it is left.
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

    FieldLink *m_link;
    bool m_dirty = false;
};

} // namespace ui
