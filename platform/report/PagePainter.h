// Replays a page model with a QPainter onto any paged device (PDF writer, printer, preview), in
// the device's own resolution. It only draws what generation placed; it never wraps or measures.
#pragma once

#include "platform/report/PageModel.h"

#include <QString>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace report {

// The pictures come by index (PageModel::imagesOf), so that painting reads no file.
void paintPage(QPainter &painter, const PageModel &model, const Page &page, const QHash<qint32, QImage> &images,
               double dotsPerMm);
// Pages first..last, 1-based and inclusive; 0 for both means every page.
// False when the device could not be opened for painting.
bool paintPages(const PageModel &model, QPagedPaintDevice &device, int first = 0, int last = 0);
// A printer set up for the model's paper, orientation and job name, drawing on the whole sheet.
void setUpPrinter(QPrinter &printer, const PageModel &model);
bool printPages(const PageModel &model, QPrinter &printer);
bool writePdf(const PageModel &model, const QString &path, QString *error = nullptr);

} // namespace report
