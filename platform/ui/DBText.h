// A read-only text bound to a field (TDBText): shows the field's display text, never writes.
#pragma once

#include "platform/ui/FieldLink.h"

#include <QLabel>

namespace ui {

class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget *parent = nullptr);

    void bind(db::DataSource *source, const QString &fieldName) { m_link->bind(source, fieldName); }
    FieldLink *link() const { return m_link; }

private:
    void reload();

    FieldLink *m_link;
};

} // namespace ui
