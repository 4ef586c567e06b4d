// A plain-text rendering of a page model, one line per item in page order, with the band and
// component that printed it and its position in millimetres: readable in review, compared with
// golden files by the tests.
#pragma once

#include "platform/report/PageModel.h"

#include <QString>

namespace report {

QString pageText(const PageModel &model);

} // namespace report
