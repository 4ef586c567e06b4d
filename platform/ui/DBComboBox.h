// A drop-down list of fixed choices bound to a field (TDBComboBox with stored values): each choice has
// the text shown and the value stored, e.g. "Invoice Date" stored as "1". Only listed values can be
// chosen; a stored value that is not listed shows as empty text.
#pragma once

#include "platform/ui/FieldLink.h"

#include <QComboBox>

namespace ui {

class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);

    void bind(db::DataSource *source, const QString &fieldName) { m_link->bind(source, fieldName); }
    FieldLink *link() const { return m_link; }
    void addChoice(const QString &text, const QString &value);

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void reload();
    void choose(int index);

    FieldLink *m_link;
    bool m_loading = false;
};

} // namespace ui
