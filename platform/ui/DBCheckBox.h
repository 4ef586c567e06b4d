// A check box bound to a logical field, or to a text field through the values stored for checked and
// unchecked (TDBCheckBox ValueChecked / ValueUnchecked). A click outside Edit or Insert, without
// autoEdit, changes nothing.
#pragma once

#include "platform/ui/FieldLink.h"

#include <QCheckBox>

namespace ui {

class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString &caption = {}, QWidget *parent = nullptr);

    void bind(db::DataSource *source, const QString &fieldName) { m_link->bind(source, fieldName); }
    FieldLink *link() const { return m_link; }
    // For text fields: the stored texts; a value equal to neither shows unchecked.
    void setValues(const QString &checked, const QString &unchecked);

protected:
    void nextCheckState() override;

private:
    void reload();

    FieldLink *m_link;
    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
};

} // namespace ui
