// The company's local currency: its set-up on a new installation and its change, which re-bases every
// rate on the new local currency. Each writes the company row and the rates in one transaction, so a
// refusal or a failure half-way leaves the company and every rate as they were. The company and currency
// tables of the data module must be open. No widgets here; refusals go through the message service.
#pragma once

#include <QString>

class TdmMasterData;

// When the company has no currency: the first currency in code order becomes the local one (a new "HKD"
// at rate 1 when the table has none) and the rates are re-based on it as a change would. Its rate not
// above zero shows "InvalidCurRate" and aborts silently. Does nothing when the company has its currency.
void setUpLocalCurrency(TdmMasterData& dm);

// Makes `code` the company's currency (code and name), gives it the rate 1 and divides every other rate
// by its old rate. Checks the Edit rights of the company row (not while BulkUpdate is set) and of the
// currencies first: a missing one shows "NoRight" and changes nothing. False when nothing was changed.
bool changeLocalCurrency(TdmMasterData& dm, const QString& code);
