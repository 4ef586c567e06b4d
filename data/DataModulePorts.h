// The data module's ways out to the user interface. The posting rules run headless: whatever must show a
// message box or touch a window goes through one of these interfaces, which the windows implement and the
// tests script. Nothing here may include a widget header.
#pragma once

#include <QString>

namespace db {
class Field;
}

// Message boxes shown by the posting rules. Texts are looked up by key in the current language by the
// implementation, which also switches the message buttons around the box; `argument` fills a key that names
// a record ("UsedBy", "OverLtd").
class MessagePort {
public:
    enum class Kind { Information, Warning, Error };
    virtual ~MessagePort() = default;
    virtual void show(Kind kind, const QString& key, const QString& argument = {}) = 0;
    // A Yes/No question; true for Yes.
    virtual bool ask(Kind kind, const QString& key, const QString& argument = {}) = 0;
    // The translated text of a key, for exceptions that carry it ("InvaildClientCode").
    virtual QString text(const QString& key) = 0;
};

// The entry window of the document being posted, as the rules reach into it (invoice, sales return, vendor
// invoice, purchase return).
class DocumentWindowPort {
public:
    virtual ~DocumentWindowPort() = default;
    virtual void ApplyCurrencyRate() = 0;
    virtual void focusPartnerLookup() = 0;           // wwDBLCDlgClientCode / wwDBLCDlgVendorCode
    virtual void focusLineGridColumn(int column) = 0; // wwDBGrid1, zero-based column
};

// The customer or vendor window while opening invoices are added: the new row takes the code typed there.
class MasterWindowPort {
public:
    virtual ~MasterWindowPort() = default;
    virtual QString codeText() const = 0; // fmClient.DBEditClientCode / fmVendor.DBEditVendorCode
};

// The unit-price question of the sales price proposal (fmUnitPrice): shows the last price and the list price
// and answers true when the user takes the last price.
class UnitPricePort {
public:
    virtual ~UnitPricePort() = default;
    virtual bool askTakeLastPrice(db::Field& lastPrice, db::Field& listPrice) = 0;
};
