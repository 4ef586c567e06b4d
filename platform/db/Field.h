// One field of a dataset: a stored column, a calculated value or a lookup into another dataset.
// Fields are declared on the dataset before it opens and checked against the table at open:
//   db::Field& qty = taInvItem.addField("Qty", db::FieldKind::Float);
//   qty.onValidate = [](db::Field&, const QVariant& v) { if (v.toDouble() < 0) throw db::Abort(); };
//   double q = taInvItem.field(u"Qty").asFloat();        // a null number reads 0
// Reading follows the old platform's rules: empty text reads as null, null numbers read 0, null logicals
// false; a null date reads as an invalid QDate, which compares before every date as the old epoch did. Assigning needs the dataset in Edit or Insert (or SetKey
// for key values, CalcFields for calculated fields); text is cut to the field's size.
#pragma once

#include "platform/db/FieldKind.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>

namespace db {

class DataSet;

// A lookup field takes resultField of the source's row whose sourceKeyFields equal this dataset's keyFields.
struct LookupDef {
    DataSet* source = nullptr;
    QString keyFields;         // fields of the owning dataset, "A;B"
    QString sourceKeyFields;   // matching fields of the source
    QString resultField;       // field of the source whose value is shown
};

class Field {
public:
    Field(DataSet* dataSet, int index, const QString& name, FieldKind kind, int size, FieldRole role);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet& dataSet() const { return *dataSet_; }
    int index() const { return index_; }          // position in DataSet::fields()
    QString name() const { return name_; }
    FieldKind kind() const { return kind_; }
    int size() const { return size_; }
    FieldRole role() const { return role_; }
    bool isData() const { return role_ == FieldRole::Data; }

    // --- reading ---
    bool isNull() const;                          // text: '' counts as null
    QVariant value() const;                       // null QVariant when null
    QString asString() const;                     // numbers without exponent, dates ISO, null as ""
    double asFloat() const;                       // null -> 0
    qint64 asInteger() const;                     // null -> 0
    bool asBoolean() const;                       // null -> false
    QDate asDate() const;                         // null -> invalid date
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    QVariant oldValue() const;                    // the value when the edit started (null on insert)

    // --- writing (runs onValidate first, onChange after; each assignment marks the record modified) ---
    void setValue(const QVariant& value);         // converted to the field's kind; error if it cannot be
    void setString(const QString& text);          // cut to size(); to a numeric field: parsed
    void setFloat(double v);
    void setInteger(qint64 v);
    void setBoolean(bool v);
    void setDate(const QDate& v);
    void setTime(const QTime& v);
    void setDateTime(const QDateTime& v);
    void setBytes(const QByteArray& v);
    void clear();                                 // to null

    // Converts a value to this field's kind as setValue would store it (throws DatabaseError if it cannot).
    QVariant convert(const QVariant& value) const;

    // --- properties for the rules, controls and reports ---
    bool readOnly = false;
    bool required = false;       // refused as null at post ("Field 'X' must have a value")
    bool currency = false;       // money: controls and reports use the currency display format
    bool accumulator = false;    // written as x = x + (new - old) so that concurrent postings add up
    // An average per unit of the accumulator `averageOver` of the same dataset (a cost per unit of stock):
    // written from the row as it then stands, weighted by what this change did to quantity x average,
    // so that two copies posting at once both count. A row nobody changed meanwhile gets the value as set.
    Field* averageOver = nullptr;
    bool visible = true;
    QString displayFormat, editFormat, displayLabel;
    int displayWidth = 0;
    LookupDef lookup;            // role() == Lookup

    // --- events ---
    std::function<void(Field&, const QVariant& newValue)> onValidate;   // throw to refuse: nothing stored
    std::function<void(Field&)> onChange;                                // after every assignment

private:
    friend class DataSet;
    void assign(const QVariant& converted);

    DataSet* dataSet_;
    int index_;
    QString name_;
    FieldKind kind_;
    int size_;
    FieldRole role_;
};

}  // namespace db
