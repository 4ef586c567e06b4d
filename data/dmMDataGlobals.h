// Program-wide flags that the posting rules read. The shell and the windows set them (logon, re-save, bulk
// utilities, settings); they live here because the data module, which reads them, sits below those units.
#pragma once

#include <QString>

extern QString CurrentUserID;   // the logged-on user, at most 30 characters
extern bool ResaveMode;         // re-save of all documents or a foreign-price recalculation is running
extern bool BulkUpdate;         // start-up upgrade or a bulk utility is running
extern bool UseBarCodeReader;   // stock codes may be typed as bar codes
extern bool FoundByBarCode;     // the last stock code typed on an invoice line was a bar code
extern bool NewFormat;          // settings entry "New Format" is Yes: the newer invoice print dialogs only
extern int PeriodCount;         // number of accounting periods (companion program present); new accounts get rows 00..N
