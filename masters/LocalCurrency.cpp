#include "masters/LocalCurrency.h"

#include "data/Rights.h"
#include "data/dmMData.h"
#include "platform/db/DatabaseError.h"
#include "platform/lang/Translator.h"
#include "platform/ui/MessageService.h"

#include <functional>

namespace {

constexpr double currencyFid = 24000;
constexpr double companyFid = 29000;

// Work on the company row and the currencies as one transaction. On any error the tables are rolled back
// and both datasets are put back on what is stored, then the error goes on.
void inOneTransaction(TdmMasterData& dm, const std::function<void()>& work)
{
    dm.dsOndrel.startTransaction();
    try {
        work();
        dm.dsOndrel.commit();
    } catch (...) {
        dm.dsOndrel.rollback();
        for (db::Table* table : {&dm.taCompany, &dm.taCurrency}) {
            if (table->isEditing())
                table->cancel();
            try {
                table->refresh();
            } catch (const std::exception&) {
                table->first();   // the row shown was one the rollback took away
            }
        }
        throw;
    }
}

// The company row in edit; a new one when the table is empty.
void editCompany(db::Table& company)
{
    company.first();
    if (company.isEmpty())
        company.append();
    else
        company.edit();
}

// The local currency is the unit of every local amount: `code` gets the rate 1 and every other rate is
// divided by its old rate `localRate`, so each keeps its meaning. Every row is posted.
void rebaseRates(db::Table& currency, const QString& code, double localRate)
{
    for (currency.first(); !currency.eof(); currency.next()) {
        currency.edit();
        const bool local = currency.field(u"CurCode").asString() == code;
        currency.field(u"CurRate").setFloat(local ? 1.0 : currency.field(u"CurRate").asFloat() / localRate);
        currency.post();
    }
}

// The currency that becomes local when the company has none: one already at rate 1 is the unit the
// other rates were quoted in (the first by code, should there be several); else the first by code.
void standOnLocalCandidate(db::Table& currency)
{
    for (currency.first(); !currency.eof(); currency.next())
        if (currency.field(u"CurRate").asFloat() == 1.0)
            return;
    currency.first();
}

QString defaultLocalCurrencyName()
{
    const QString language = lang::text(LANG_KEY("Language"));
    if (language == QLatin1String("BIG5"))
        return lang::text(LANG_KEY("HKD"));
    if (language == QLatin1String("GB"))
        return lang::text(LANG_KEY("RMB"));
    return QStringLiteral("Hong Kong Dollars");
}

}  // namespace

void setUpLocalCurrency(TdmMasterData& dm)
{
    dm.taCompany.first();
    if (!dm.taCompany.isEmpty() && !dm.taCompany.field(u"CurCode").isNull())
        return;
    db::Table& currency = dm.taCurrency;
    currency.setIndexFields(QStringLiteral("CurCode"));
    standOnLocalCandidate(currency);
    const double rate = currency.isEmpty() ? 1.0 : currency.field(u"CurRate").asFloat();
    if (!(rate > 0)) {
        ui::messages().warning(LANG_KEY("InvalidCurRate"));
        throw db::Abort();
    }
    inOneTransaction(dm, [&] {
        if (currency.isEmpty()) {
            currency.append();
            currency.field(u"CurCode").setString(QStringLiteral("HKD"));
            currency.field(u"EName").setString(defaultLocalCurrencyName());
            currency.field(u"CurRate").setFloat(1);
            currency.post();
        }
        const QString code = currency.field(u"CurCode").asString();
        editCompany(dm.taCompany);
        dm.taCompany.field(u"CurCode").setString(code);
        dm.taCompany.field(u"CurName").setString(currency.field(u"EName").asString());
        dm.taCompany.post();
        // Rates typed before there was a local currency may be quoted against another one.
        if (rate != 1.0) {
            rebaseRates(currency, code, rate);
            currency.first();
        }
    });
}

bool changeLocalCurrency(TdmMasterData& dm, const QString& code)
{
    const Rights rights(dm.dsOndrel);
    if (!(BulkUpdate || rights.allows(Rights::Kind::Edit, companyFid)) ||
        !rights.allows(Rights::Kind::Edit, currencyFid)) {
        ui::messages().warning(LANG_KEY("NoRight"));
        return false;
    }
    db::Table& currency = dm.taCurrency;
    currency.setIndexFields(QStringLiteral("CurCode"));
    if (!currency.findKey({code}))
        return false;
    const double localRate = currency.field(u"CurRate").asFloat();
    if (!(localRate > 0)) {
        ui::messages().warning(LANG_KEY("InvalidCurRate"));
        return false;
    }
    const QString name = currency.field(u"EName").asString();

    currency.disableControls();
    try {
        inOneTransaction(dm, [&] {
            editCompany(dm.taCompany);
            dm.taCompany.field(u"CurCode").setString(code);
            dm.taCompany.field(u"CurName").setString(name);
            dm.taCompany.post();
            rebaseRates(currency, code, localRate);
        });
    } catch (...) {
        currency.enableControls();
        throw;
    }
    currency.enableControls();
    return true;
}
