// The program-wide flags the posting rules read; kept apart from the data module so that units which only
// read a flag do not pull the whole module in.
#include "data/dmMDataGlobals.h"

QString CurrentUserID;
bool ResaveMode = false;
bool BulkUpdate = false;
bool UseBarCodeReader = false;
bool FoundByBarCode = false;
bool NewFormat = false;
int PeriodCount = 0;
