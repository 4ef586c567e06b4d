/*
 * Converts the table-definition script's numeric type codes to FieldKind and names kinds for error
 * texts. It also sorts kinds into text, integer, float, temporal and binary classes. Only codes 1
 * to 21 convert. Binary is defined by exclusion: any kind that is not text, numeric, temporal or
 * Boolean counts as binary.
 */
#include "platform/db/FieldKind.h"

namespace db {

std::optional<FieldKind> fieldKindFromCode(int code)
{
    if (code < 1 || code > 21)
        return std::nullopt;
    return static_cast<FieldKind>(code);
}

QString fieldKindName(FieldKind kind)
{
    // Indexed by the kind's code, with entry 0 as the fallback, so the order must match the enum's
    // values.
    static const char* const names[] = {"Unknown", "String", "SmallInt", "Integer", "Word", "Boolean",
        "Float", "Currency", "BCD", "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob",
        "Memo", "Graphic", "FmtMemo", "ParadoxOle", "DBaseOle", "TypedBinary"};
    const int code = static_cast<int>(kind);
    return QString::fromLatin1(code >= 1 && code <= 21 ? names[code] : names[0]);
}

bool isTextKind(FieldKind k) { return k == FieldKind::String || k == FieldKind::Memo || k == FieldKind::FmtMemo; }

bool isIntegerKind(FieldKind k)
{
    return k == FieldKind::SmallInt || k == FieldKind::Integer || k == FieldKind::Word || k == FieldKind::AutoInc;
}

bool isFloatKind(FieldKind k) { return k == FieldKind::Float || k == FieldKind::Currency || k == FieldKind::BCD; }
bool isNumericKind(FieldKind k) { return isIntegerKind(k) || isFloatKind(k); }
bool isTemporalKind(FieldKind k) { return k == FieldKind::Date || k == FieldKind::Time || k == FieldKind::DateTime; }

bool isBinaryKind(FieldKind k)
{
    // For example, VarBytes (13) is none of the other classes, so it is binary, as are Blob and
    // the OLE kinds.
    return !isTextKind(k) && !isNumericKind(k) && !isTemporalKind(k) && k != FieldKind::Boolean;
}

bool kindHasSize(FieldKind k) { return k == FieldKind::String || k == FieldKind::Bytes; }

}  // namespace db
