// The designer's texts in the current language: band captions, component kinds, and what a component
// shows on the canvas.
#pragma once

#include "platform/report/Component.h"
#include "platform/report/designer/DesignBand.h"

#include <QString>

namespace report {

class Report;

QString kindCaption(ComponentKind kind);
QString bandCaption(const DesignBand &band);
// A label its caption (looked up as the report would), a data field its pipeline and field, ...
QString canvasText(const Report &report, const Component &component);

} // namespace report
