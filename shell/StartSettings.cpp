/*
 * Reads and writes the start entries through the read and write callbacks the owner installs, and
 * pushes the two display masks onto fixed lists of dataset fields. readFlags supplies the masks
 * that applyMasks takes, so it runs first. applyMasks finds each dataset by component name through
 * a lookup the caller gives.
 */
#include "shell/StartSettings.h"

#include "platform/db/DataSet.h"

namespace {

const QString kStart = QStringLiteral("Start");
// language reads the mixed-case spelling and saveLanguage writes the upper-case one; the two meet
// only because sections compare without regard to case.
const QString kStartUpper = QStringLiteral("START");
const QString kInvoice = QStringLiteral("Invoice");

struct MaskedField {
    const char* dataSet;
    const char* field;
};

constexpr MaskedField kPriceFields[] = {
    {"taStock", "SellPrice"}, {"taStock", "LargeSellPrice"}, {"taStock", "MaxPrice"},
    {"taStock", "MinPrice"},  {"taStock", "PurPrice"},       {"taStock", "LargePurPrice"},
    {"taStock", "AvgePurPrice"}, {"taInvItem", "ForUnitPrice"}, {"taPurItem", "ForUnitPrice"},
};

constexpr MaskedField kQtyFields[] = {
    {"taStock", "StockOnHand"}, {"taStock", "SafetyQty"}, {"taStock", "StockOnOrder"},
    {"taStock", "StockOnPurchase"}, {"taStock", "POOpening"}, {"taStock", "SOOpening"},
    {"taStock", "OpeningStock"}, {"taInvItem", "Qty"}, {"taPurItem", "Qty"}, {"taStockAdjustment", "Qty"},
};

template <size_t N>
void applyMask(const MaskedField (&fields)[N], const QString& mask,
               const std::function<db::DataSet*(const QString&)>& dataSet) {
    if (mask.isEmpty()) return;
    for (const MaskedField& masked : fields) {
        db::DataSet* ds = dataSet(QString::fromLatin1(masked.dataSet));
        if (!ds) continue;
        if (db::Field* field = ds->findField(QString::fromLatin1(masked.field))) field->displayFormat = mask;
    }
}

}  // namespace

QString StartSettings::language() const { return read(kStart, QStringLiteral("Language")); }

void StartSettings::saveLanguage(const QString& name) { write(kStartUpper, QStringLiteral("Language"), name); }

void StartSettings::saveLanguageIfEmpty(const QString& name) {
    if (language().isEmpty()) saveLanguage(name);
}

bool StartSettings::isYes(const QString& value) {
    // Only these exact spellings count, so "Y" or "yEs" read as no.
    return value == QLatin1String("Yes") || value == QLatin1String("YES") || value == QLatin1String("yes");
}

StartFlags StartSettings::readFlags() {
    StartFlags flags;
    flags.unitPriceMask = read(kInvoice, QStringLiteral("UnitPriceMask"));
    // The default is written but not returned: flags.unitPriceMask stays empty, so this run keeps
    // the design formats, and only the next start reads ###,##0.00 and applies it.
    if (flags.unitPriceMask.isEmpty()) write(kInvoice, QStringLiteral("UnitPriceMask"), defaultMask);
    flags.newFormat = isYes(read(kStart, QStringLiteral("New Format")));
    flags.qtyMask = read(kStart, QStringLiteral("QtyMask"));
    if (flags.qtyMask.isEmpty()) write(kStart, QStringLiteral("QtyMask"), defaultMask);
    // An empty entry is written as No and leaves useBarCodeReader false; any value other than the
    // three Yes spellings also reads false.
    const QString reader = read(kInvoice, QStringLiteral("BarCodeReader"));
    if (reader.isEmpty())
        write(kInvoice, QStringLiteral("BarCodeReader"), QStringLiteral("No"));
    else
        flags.useBarCodeReader = isYes(reader);
    return flags;
}

void StartSettings::applyMasks(const StartFlags& flags, const std::function<db::DataSet*(const QString&)>& dataSet) {
    applyMask(kPriceFields, flags.unitPriceMask, dataSet);
    applyMask(kQtyFields, flags.qtyMask, dataSet);
}
