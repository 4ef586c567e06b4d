// Field classes, field roles and dataset states of the dataset layer.
// The FieldKind values are the type codes of the table-definition script (1..21), so a code read from
// the script converts with fieldKindFromCode() and back with static_cast<int>.
#pragma once

#include <QString>
#include <optional>

namespace db {

enum class FieldKind : int {
    String = 1, SmallInt = 2, Integer = 3, Word = 4, Boolean = 5, Float = 6, Currency = 7, BCD = 8,
    Date = 9, Time = 10, DateTime = 11, Bytes = 12, VarBytes = 13, AutoInc = 14, Blob = 15, Memo = 16,
    Graphic = 17, FmtMemo = 18, ParadoxOle = 19, DBaseOle = 20, TypedBinary = 21
};

// Data fields are stored; calculated fields are filled by onCalcFields; lookup fields read another dataset.
enum class FieldRole { Data, Calculated, Lookup };

enum class State { Inactive, Browse, Edit, Insert, SetKey, CalcFields, Filter };

// nullopt for 0, 22 and anything else that does not make a table field.
std::optional<FieldKind> fieldKindFromCode(int code);
QString fieldKindName(FieldKind kind);            // "String", "Float", ... (used in error texts)

bool isTextKind(FieldKind kind);                  // String, Memo, FmtMemo: stored as TEXT
bool isIntegerKind(FieldKind kind);               // SmallInt, Integer, Word, AutoInc
bool isFloatKind(FieldKind kind);                 // Float, Currency, BCD
bool isNumericKind(FieldKind kind);               // integer or float kinds
bool isTemporalKind(FieldKind kind);              // Date, Time, DateTime: stored as ISO text
bool isBinaryKind(FieldKind kind);                // Bytes, VarBytes, Blob, Graphic, OLE, TypedBinary
bool kindHasSize(FieldKind kind);                 // String and Bytes carry a size that must match at open

}  // namespace db
