// The editable properties of components, bands and the page set-up, as the property panel lists
// them: an id, a type, a caption key and the limits the template reader enforces. Values are checked
// here before they reach the layout, so the designer can never save a template that would be refused
// on loading. Checks that need the whole layout (unique names, references to other components or
// groups) are the document's.
#pragma once

#include "platform/report/Layout.h"
#include "platform/report/designer/DesignError.h"

#include <QVariant>

#include <vector>

namespace report {

enum class PropertyType { Text, Name, Number, Flag, Choice, Font };

struct PropertyChoice
{
    const char *value;
    lang::Key label;
};

struct PropertyInfo
{
    const char *id;
    PropertyType type;
    lang::Key label;
    double low = 0;
    double high = 0;
    int maxLength = 0;
    std::vector<PropertyChoice> choices;
};

const std::vector<PropertyInfo> &componentProperties(ComponentKind kind);
// A group's header and footer also carry the group's options.
const std::vector<PropertyInfo> &bandProperties(bool groupBand);
const std::vector<PropertyInfo> &pageProperties();
const PropertyInfo *findProperty(const std::vector<PropertyInfo> &properties, const QString &id);

// Number: double; Flag: bool; Choice: the choice's value id; the others: text.
QVariant componentValue(const Component &component, const QString &id);
DesignResult setComponentValue(Component &component, const QString &id, const QVariant &value);

QVariant bandValue(const Band &band, const Group *group, const QString &id);
DesignResult setBandValue(Band &band, Group *group, const QString &id, const QVariant &value);

QVariant pageValue(const PageSetup &page, const QString &id);
// The page must keep room for its bands (checkPrintableArea).
DesignResult setPageValue(Layout &layout, const QString &id, const QVariant &value);

// The page's printable area must be wider than nothing, and the page header and footer must leave
// a body that every band fits in, as the template reader asks.
DesignResult checkPrintableArea(const Layout &layout);

// Names of components, pipelines, fields and groups: what the template reader accepts.
bool isPlainName(const QString &name);

} // namespace report
