// A second copy of the program with the invoice window open, for the several-copies tests: this test
// binary started as "--child invoice-window <data folder> <program folder>", driven one command a line.
#pragma once

class TdmMasterData;

namespace salestest {

int runInvoiceCopy(const char* role, const char* dataFolder, const char* programFolder);

// The first line of the invoice in the window takes `qty` small units, as the quantity dialog gives them.
void setFirstLineQuantity(TdmMasterData& dm, double qty);

}  // namespace salestest
