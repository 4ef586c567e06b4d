// The entries of the settings file ONDREL2.INI that the start-up and the main window read and write:
// the start language, the display masks of quantities and prices, the new print formats and the
// bar-code reader. A missing entry reads empty; empty masks and an empty BarCodeReader get their
// defaults written; New Format is never written.
#pragma once

#include <QString>
#include <functional>

namespace db {
class DataSet;
}

struct StartFlags {
    QString unitPriceMask;       // empty: the fields keep their design formats for this run
    QString qtyMask;
    bool newFormat = false;
    bool useBarCodeReader = false;
};

class StartSettings {
public:
    static inline const QString defaultMask = QStringLiteral("###,##0.00");

    // One entry at a time of the settings file (sections compare without regard to case).
    std::function<QString(const QString& section, const QString& entry)> read;
    std::function<void(const QString& section, const QString& entry, const QString& value)> write;

    QString language() const;
    void saveLanguage(const QString& name);        // Set Default Language
    void saveLanguageIfEmpty(const QString& name);  // Exit

    // Reads the masks and flags, writing the defaults of the empty ones.
    StartFlags readFlags();

    // "Yes", "YES" or "yes".
    static bool isYes(const QString& value);

    // Gives the quantity and price fields of the data module their masks. `dataSet` finds a dataset by
    // component name; a dataset or field that is absent is passed over.
    static void applyMasks(const StartFlags& flags, const std::function<db::DataSet*(const QString&)>& dataSet);
};
