// What a data-aware control holds: its data source and field name, the rule for when it may write
// (the dataset in Edit or Insert, or put there by the source's autoEdit when the user starts typing),
// and the notifications to show the field again.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>

namespace db {
class DataSource;
class DataSet;
class Field;
} // namespace db

class QWidget;

namespace ui {

class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject *owner);
    ~FieldLink() override;

    void bind(db::DataSource *source, const QString &fieldName);
    db::DataSource *dataSource() const { return m_source; }
    QString fieldName() const { return m_fieldName; }

    db::DataSet *dataSet() const;   // nullptr when unbound
    db::Field *field() const;       // nullptr when unbound, the dataset is closed or has no such field
    bool editing() const;           // the dataset is in Edit or Insert
    bool readOnly() const;          // no field, or a read-only, calculated or lookup field or dataset
    // Called before a change by the user: true when the field may now be written (the dataset was in
    // Edit or Insert, or autoEdit put it there; an empty dataset then appends).
    bool edit();

    // Writes the control's pending typing into its field; false when the field refused it. Set by
    // controls that hold typing until they are left (edits, memos).
    std::function<bool()> commitPending;
    // Writes the pending typing of every control, as a dataset's post would ask its controls to:
    // commands and navigation that do not take the focus call it first. False when a value was
    // refused; the command should then not go on.
    static bool commitAll();
    // Whether the focus has just gone from the control to its record window's Cancel button. Cancel
    // throws the typing away, so a control being left for it neither writes nor refuses its typing.
    static bool leftForCancel(const QWidget *control);

Q_SIGNALS:
    void dataChanged();   // show the field's value again
    void stateChanged();  // editing() may have changed

private:
    db::DataSource *m_source = nullptr;
    QString m_fieldName;
    QMetaObject::Connection m_connections[4];
};

} // namespace ui
