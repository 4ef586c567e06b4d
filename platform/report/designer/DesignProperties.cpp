/*
 * Describes the editable properties of report components, bands and the page, and reads, checks
 * and writes their values. Each table entry (a PropertyInfo) gives an id, a type, a label key and
 * its limits; the tables are built once, on first use, as function-local statics. A write finds
 * the id in the table for its target, lets check refuse or convert the value, then stores it:
 * components through access, which serves both reading and writing, and bands and the page through
 * their own branches. A page edit is tried on a copy and kept only if checkPrintableArea accepts
 * the whole layout with it, so a refused edit leaves the layout as it was.
 */
#include "platform/report/designer/DesignProperties.h"

#include "platform/report/TemplateFile.h"

#include <QRegularExpression>

#include <cmath>

namespace report {

namespace {

// The limits of the template reader.
constexpr double maxMm = 2000;
// Longest label caption check accepts, counted in QString characters (UTF-16 units).
constexpr int maxCaption = 4000;
// Longest display format check accepts.
constexpr int maxFormat = 100;

// The braces fill PropertyInfo in order: id, type, label, low, high, maxLength, choices; only Text
// and Font entries use maxLength, only Number entries use low and high.
PropertyInfo text(const char *id, lang::Key label, int maxLength)
{
    return {id, PropertyType::Text, label, 0, 0, maxLength, {}};
}
PropertyInfo name(const char *id, lang::Key label)
{
    // The 64 is the longest name isPlainName accepts (one leading character plus up to 63 more);
    // check does not read maxLength for Name entries.
    return {id, PropertyType::Name, label, 0, 0, 64, {}};
}
PropertyInfo number(const char *id, lang::Key label, double low, double high)
{
    return {id, PropertyType::Number, label, low, high, 0, {}};
}
PropertyInfo flag(const char *id, lang::Key label)
{
    return {id, PropertyType::Flag, label, 0, 0, 0, {}};
}
PropertyInfo choice(const char *id, lang::Key label, std::vector<PropertyChoice> choices)
{
    return {id, PropertyType::Choice, label, 0, 0, 0, std::move(choices)};
}

// Comes first in every component table, so every kind has a name, position, size, visibility and
// shiftRelativeTo.
std::vector<PropertyInfo> placement()
{
    return {name("name", LANG_KEY_IN("ReportDesigner", "Property.name")),
            number("left", LANG_KEY_IN("ReportDesigner", "Property.left"), 0, maxMm),
            number("top", LANG_KEY_IN("ReportDesigner", "Property.top"), 0, maxMm),
            number("width", LANG_KEY_IN("ReportDesigner", "Property.width"), 0, maxMm),
            number("height", LANG_KEY_IN("ReportDesigner", "Property.height"), 0, maxMm),
            flag("visible", LANG_KEY_IN("ReportDesigner", "Property.visible")),
            name("shiftRelativeTo", LANG_KEY_IN("ReportDesigner", "Property.shiftRelativeTo"))};
}

// Font settings; Image, Shape and SubReport are built without them. fontFamily is a Font entry,
// which check treats like Text with a 100-character limit.
std::vector<PropertyInfo> lettering()
{
    return {{"fontFamily", PropertyType::Font, LANG_KEY_IN("ReportDesigner", "Property.fontFamily"), 0, 0, 100, {}},
            number("fontSize", LANG_KEY_IN("ReportDesigner", "Property.fontSize"), 1, 200),
            flag("bold", LANG_KEY_IN("ReportDesigner", "Property.bold")),
            flag("italic", LANG_KEY_IN("ReportDesigner", "Property.italic")),
            flag("underline", LANG_KEY_IN("ReportDesigner", "Property.underline")),
            choice("alignment", LANG_KEY_IN("ReportDesigner", "Property.alignment"),
                   {{"left", LANG_KEY_IN("ReportDesigner", "Choice.left")},
                    {"center", LANG_KEY_IN("ReportDesigner", "Choice.center")},
                    {"right", LANG_KEY_IN("ReportDesigner", "Choice.right")}})};
}

PropertyInfo pipelineProperty() { return name("pipeline", LANG_KEY_IN("ReportDesigner", "Property.pipeline")); }
PropertyInfo fieldProperty() { return name("field", LANG_KEY_IN("ReportDesigner", "Property.field")); }
PropertyInfo formatProperty()
{
    return text("displayFormat", LANG_KEY_IN("ReportDesigner", "Property.displayFormat"), maxFormat);
}
PropertyInfo blankProperty() { return flag("blankWhenZero", LANG_KEY_IN("ReportDesigner", "Property.blankWhenZero")); }
PropertyInfo wrapProperty() { return flag("wordWrap", LANG_KEY_IN("ReportDesigner", "Property.wordWrap")); }

// Concatenates the parts, keeping their order and the order within each part.
std::vector<PropertyInfo> join(std::initializer_list<std::vector<PropertyInfo>> parts)
{
    std::vector<PropertyInfo> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Each kind's table is placement, then its own properties, then lettering where it has text;
// access must know every id listed here, or the write in setComponentValue passes check and then
// changes nothing.
std::vector<PropertyInfo> propertiesOf(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::Label:
        return join({placement(), {text("caption", LANG_KEY_IN("ReportDesigner", "Property.caption"), maxCaption),
                                   wrapProperty()},
                     lettering()});
    case ComponentKind::DBText:
        return join({placement(), {pipelineProperty(), fieldProperty(), formatProperty(), blankProperty(),
                                   wrapProperty()},
                     lettering()});
    case ComponentKind::DBMemo:
        return join({placement(), {pipelineProperty(), fieldProperty()}, lettering()});
    case ComponentKind::DBCalc:
        return join({placement(),
                     {pipelineProperty(), fieldProperty(), formatProperty(), blankProperty(),
                      name("resetGroup", LANG_KEY_IN("ReportDesigner", "Property.resetGroup"))},
                     lettering()});
    case ComponentKind::Variable:
        return join({placement(),
                     {choice("dataType", LANG_KEY_IN("ReportDesigner", "Property.dataType"),
                             {{"currency", LANG_KEY_IN("ReportDesigner", "Choice.currency")},
                              {"double", LANG_KEY_IN("ReportDesigner", "Choice.double")},
                              {"string", LANG_KEY_IN("ReportDesigner", "Choice.string")}}),
                      formatProperty(), blankProperty()},
                     lettering()});
    case ComponentKind::SystemVariable:
        return join({placement(),
                     {choice("what", LANG_KEY_IN("ReportDesigner", "Property.what"),
                             {{"printDateTime", LANG_KEY_IN("ReportDesigner", "Choice.printDateTime")},
                              {"printDate", LANG_KEY_IN("ReportDesigner", "Choice.printDate")},
                              {"pageNumber", LANG_KEY_IN("ReportDesigner", "Choice.pageNumber")},
                              {"pageCount", LANG_KEY_IN("ReportDesigner", "Choice.pageCount")}}),
                      formatProperty()},
                     lettering()});
    case ComponentKind::Image:
        return join({placement(), {pipelineProperty(), fieldProperty(),
                                   flag("keepAspect", LANG_KEY_IN("ReportDesigner", "Property.keepAspect"))}});
    case ComponentKind::Shape:
        return join({placement(),
                     {choice("form", LANG_KEY_IN("ReportDesigner", "Property.form"),
                             {{"rectangle", LANG_KEY_IN("ReportDesigner", "Choice.rectangle")},
                              {"horizontalLine", LANG_KEY_IN("ReportDesigner", "Choice.horizontalLine")},
                              {"verticalLine", LANG_KEY_IN("ReportDesigner", "Choice.verticalLine")}}),
                      number("pen", LANG_KEY_IN("ReportDesigner", "Property.pen"), 0, 10)}});
    case ComponentKind::SubReport:
        return join({placement(), {pipelineProperty()}});
    }
    // Only reached for a kind value outside the enumerators; the result is an empty table.
    return {};
}

// Right is tested before centre, so an alignment carrying both reads as "right"; one with neither,
// such as AlignLeft or a purely vertical flag, reads as "left".
const char *alignmentValue(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return "right";
    if (a & Qt::AlignHCenter)
        return "center";
    return "left";
}

// Pairs an enumerator with the string a Choice property uses for it.
template <class E>
struct Named
{
    const char *value;
    E item;
};

// An item missing from the table reads as the first entry's string.
template <class E, size_t N>
const char *valueOf(const Named<E> (&table)[N], E item)
{
    for (const auto &entry : table)
        if (entry.item == item)
            return entry.value;
    return table[0].value;
}

// An unknown string gives the first entry's item, e.g. "diamond" in shapeForms gives Rectangle;
// through setComponentValue this cannot happen, because check already refuses a string that is not
// one of the choices.
template <class E, size_t N>
E itemOf(const Named<E> (&table)[N], const QString &value)
{
    for (const auto &entry : table)
        if (value == QLatin1String(entry.value))
            return entry.item;
    return table[0].item;
}

// The strings in these tables are the same as the choice values in propertiesOf and lettering;
// check accepts a value by the property's choices, and access maps it back through these tables,
// so the two must agree.
const Named<VariableType> variableTypes[] = {
    {"currency", VariableType::Currency}, {"double", VariableType::Double}, {"string", VariableType::String}};
const Named<SystemVariable::What> systemValues[] = {{"printDateTime", SystemVariable::What::PrintDateTime},
                                                     {"printDate", SystemVariable::What::PrintDate},
                                                     {"pageNumber", SystemVariable::What::PageNumber},
                                                     {"pageCount", SystemVariable::What::PageCount}};
const Named<Shape::Form> shapeForms[] = {{"rectangle", Shape::Form::Rectangle},
                                         {"horizontalLine", Shape::Form::HorizontalLine},
                                         {"verticalLine", Shape::Form::VerticalLine}};
// Used only for writing: reading goes through alignmentValue, since valueOf needs an exact match
// and would read AlignRight|AlignVCenter as "left".
const Named<Qt::Alignment> alignments[] = {
    {"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}};

// The value in the form the property holds, or the reason it is refused.
DesignResult check(const PropertyInfo &info, const QVariant &value, QVariant *checked)
{
    switch (info.type) {
    case PropertyType::Number: {
        bool ok = false;
        // Anything that does not convert, such as "abc", and NaN or infinity are refused; a
        // fontSize of 250 is refused with the argument "1 - 200".
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d) || d < info.low || d > info.high)
            return DesignError{LANG_KEY_IN("ReportDesigner", "ValueOutOfRange"),
                               QStringLiteral("%1 - %2").arg(info.low).arg(info.high)};
        *checked = d;
        return {};
    }
    // Never refuses: any value is taken as its toBool.
    case PropertyType::Flag:
        *checked = value.toBool();
        return {};
    case PropertyType::Choice:
        // Case-sensitive exact match against the listed choice values; "Left" is refused where
        // "left" is accepted.
        for (const PropertyChoice &c : info.choices)
            if (value.toString() == QLatin1String(c.value)) {
                *checked = value.toString();
                return {};
            }
        return DesignError{LANG_KEY_IN("ReportDesigner", "ValueOutOfRange"), value.toString()};
    case PropertyType::Name:
        // An empty name passes here, which leaves references such as pipeline or shiftRelativeTo
        // unset; setComponentValue itself refuses an empty "name". The echoed argument is cut to
        // 64 characters.
        if (!value.toString().isEmpty() && !isPlainName(value.toString()))
            return DesignError{LANG_KEY_IN("ReportDesigner", "NotAPlainName"), value.toString().left(64)};
        *checked = value.toString();
        return {};
    case PropertyType::Text:
    case PropertyType::Font:
        // Only the length is checked; any characters are allowed.
        if (value.toString().size() > info.maxLength)
            return DesignError{LANG_KEY_IN("ReportDesigner", "TextTooLong"), QString::number(info.maxLength)};
        *checked = value.toString();
        return {};
    }
    return {};
}

// Reuses the out-of-range message, with the unknown id as its argument.
DesignResult unknownProperty(const QString &id)
{
    return DesignError{LANG_KEY_IN("ReportDesigner", "ValueOutOfRange"), id};
}

// The pipeline and field of the kinds that read one.
QString *pipelineOf(Component &c)
{
    // For a sub-report the pipeline is the one on its child report.
    if (auto *t = componentCast<DBText>(&c))
        return &t->pipeline;
    if (auto *m = componentCast<DBMemo>(&c))
        return &m->pipeline;
    if (auto *s = componentCast<DBCalc>(&c))
        return &s->pipeline;
    if (auto *i = componentCast<Image>(&c))
        return &i->pipeline;
    if (auto *r = componentCast<SubReport>(&c))
        return &r->child->pipeline;
    return nullptr;
}

// Sub-reports have a pipeline but no field, so they get null here.
QString *fieldOf(Component &c)
{
    if (auto *t = componentCast<DBText>(&c))
        return &t->field;
    if (auto *m = componentCast<DBMemo>(&c))
        return &m->field;
    if (auto *s = componentCast<DBCalc>(&c))
        return &s->field;
    if (auto *i = componentCast<Image>(&c))
        return &i->field;
    return nullptr;
}

// The kinds whose tables list displayFormat; any other kind gets null.
QString *formatOf(Component &c)
{
    if (auto *t = componentCast<DBText>(&c))
        return &t->displayFormat;
    if (auto *s = componentCast<DBCalc>(&c))
        return &s->displayFormat;
    if (auto *v = componentCast<Variable>(&c))
        return &v->displayFormat;
    if (auto *y = componentCast<SystemVariable>(&c))
        return &y->displayFormat;
    return nullptr;
}

// The kinds whose tables list blankWhenZero.
bool *blankOf(Component &c)
{
    if (auto *t = componentCast<DBText>(&c))
        return &t->blankWhenZero;
    if (auto *s = componentCast<DBCalc>(&c))
        return &s->blankWhenZero;
    if (auto *v = componentCast<Variable>(&c))
        return &v->blankWhenZero;
    return nullptr;
}

// Only labels and data texts wrap.
bool *wrapOf(Component &c)
{
    if (auto *l = componentCast<Label>(&c))
        return &l->wordWrap;
    if (auto *t = componentCast<DBText>(&c))
        return &t->wordWrap;
    return nullptr;
}

// Reads (value null) or writes one property; false for a property the component lacks.
bool access(Component &c, const QString &id, QVariant *read, const QVariant *write)
{
    // With write set the helpers store into the target, otherwise they copy it into *read; they
    // always return true, so a found property reports success in either direction.
    auto number = [&](double &target) {
        write ? void(target = write->toDouble()) : void(*read = target);
        return true;
    };
    auto flag = [&](bool &target) {
        write ? void(target = write->toBool()) : void(*read = target);
        return true;
    };
    auto string = [&](QString &target) {
        write ? void(target = write->toString()) : void(*read = target);
        return true;
    };
    // A reference, so position and size edits change the component's own rectangle.
    QRectF &r = c.rect;
    if (id == u"name")
        return string(c.name);
    if (id == u"left" || id == u"top" || id == u"width" || id == u"height") {
        // The current value is read first; when reading, number copies it to *read, when writing
        // it is overwritten by the new value and then applied below.
        double v = id == u"left" ? r.x() : id == u"top" ? r.y() : id == u"width" ? r.width() : r.height();
        number(v);
        if (write) {
            // moveLeft and moveTop keep the size, setWidth and setHeight keep the top-left corner:
            // a rect at (10, 20) sized 30 x 5 given left 15 becomes (15, 20) sized 30 x 5, and
            // given width 40 becomes (10, 20) sized 40 x 5.
            if (id == u"left")
                r.moveLeft(v);
            else if (id == u"top")
                r.moveTop(v);
            else if (id == u"width")
                r.setWidth(v);
            else
                r.setHeight(v);
        }
        return true;
    }
    if (id == u"visible")
        return flag(c.visible);
    if (id == u"shiftRelativeTo")
        return string(c.shiftRelativeTo);
    if (id == u"fontFamily")
        return string(c.font.family);
    if (id == u"fontSize")
        return number(c.font.pointSize);
    if (id == u"bold")
        return flag(c.font.bold);
    if (id == u"italic")
        return flag(c.font.italic);
    if (id == u"underline")
        return flag(c.font.underline);
    if (id == u"alignment") {
        write ? void(c.alignment = itemOf(alignments, write->toString()))
              : void(*read = QString::fromLatin1(alignmentValue(c.alignment)));
        return true;
    }
    // When the kind lacks the member the inner test fails and the id falls through the remaining
    // checks to return false.
    if (id == u"pipeline")
        if (QString *p = pipelineOf(c))
            return string(*p);
    if (id == u"field")
        if (QString *f = fieldOf(c))
            return string(*f);
    if (id == u"displayFormat")
        if (QString *f = formatOf(c))
            return string(*f);
    if (id == u"blankWhenZero")
        if (bool *b = blankOf(c))
            return flag(*b);
    if (id == u"wordWrap")
        if (bool *w = wrapOf(c))
            return flag(*w);
    // The caption goes through setText when written but is read straight from the member.
    if (auto *l = componentCast<Label>(&c); l && id == u"caption") {
        // What the user types prints as typed, not looked up as a key.
        if (write)
            l->setText(write->toString());
        else
            *read = l->caption;
        return true;
    }
    if (auto *s = componentCast<DBCalc>(&c); s && id == u"resetGroup")
        return string(s->resetGroup);
    if (auto *v = componentCast<Variable>(&c); v && id == u"dataType") {
        write ? void(v->type = itemOf(variableTypes, write->toString()))
              : void(*read = QString::fromLatin1(valueOf(variableTypes, v->type)));
        return true;
    }
    if (auto *y = componentCast<SystemVariable>(&c); y && id == u"what") {
        write ? void(y->what = itemOf(systemValues, write->toString()))
              : void(*read = QString::fromLatin1(valueOf(systemValues, y->what)));
        return true;
    }
    if (auto *i = componentCast<Image>(&c); i && id == u"keepAspect")
        return flag(i->keepAspect);
    // Any other id on a shape falls through to false.
    if (auto *s = componentCast<Shape>(&c)) {
        if (id == u"form") {
            write ? void(s->form = itemOf(shapeForms, write->toString()))
                  : void(*read = QString::fromLatin1(valueOf(shapeForms, s->form)));
            return true;
        }
        if (id == u"pen")
            return number(s->penMm);
    }
    // Reached for an unknown id or one the kind lacks; nothing is read or written, so
    // componentValue then returns an invalid QVariant.
    return false;
}

} // namespace

DesignResult checkPrintableArea(const Layout &layout)
{
    // The template reader's own rule: what it would refuse is not offered as an edit.
    const QSizeF printable = layout.page.printableSizeMm();
    // Refuses when the page leaves no positive printable width or height, or when
    // layoutSpaceProblem returns a non-empty text.
    if (printable.width() <= 0 || printable.height() <= 0 || !layoutSpaceProblem(layout).isEmpty())
        return DesignError{LANG_KEY_IN("ReportDesigner", "NoPrintableArea"), {}};
    return {};
}

bool isPlainName(const QString &name)
{
    // A letter or underscore, then up to 63 letters, digits or underscores, 1 to 64 characters in
    // all: "_a1" matches, "1a" and "a-b" do not. Built once on first call.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return pattern.match(name).hasMatch();
}

const std::vector<PropertyInfo> &componentProperties(ComponentKind kind)
{
    // Indexed by int(kind): the entry at position i answers for the kind whose value is i, so this
    // list has to follow ComponentKind's values from zero.
    static const std::vector<PropertyInfo> tables[] = {
        propertiesOf(ComponentKind::Label),    propertiesOf(ComponentKind::DBText),
        propertiesOf(ComponentKind::DBMemo),   propertiesOf(ComponentKind::DBCalc),
        propertiesOf(ComponentKind::Variable), propertiesOf(ComponentKind::SystemVariable),
        propertiesOf(ComponentKind::Image),    propertiesOf(ComponentKind::Shape),
        propertiesOf(ComponentKind::SubReport)};
    return tables[int(kind)];
}

const std::vector<PropertyInfo> &bandProperties(bool groupBand)
{
    // Every band has a height, in millimetres up to maxMm, and visibility.
    static const std::vector<PropertyInfo> plain = {
        number("height", LANG_KEY_IN("ReportDesigner", "Property.bandHeight"), 0, maxMm),
        flag("visible", LANG_KEY_IN("ReportDesigner", "Property.visible"))};
    // Group bands get the plain two first, then the three group flags.
    static const std::vector<PropertyInfo> group = join(
        {plain,
         {flag("newPage", LANG_KEY_IN("ReportDesigner", "Property.newPage")),
          flag("resetPageNumber", LANG_KEY_IN("ReportDesigner", "Property.resetPageNumber")),
          flag("keepTogether", LANG_KEY_IN("ReportDesigner", "Property.keepTogether"))}});
    return groupBand ? group : plain;
}

const std::vector<PropertyInfo> &pageProperties()
{
    // Paper sides go from 10 mm to maxMm, each margin from 0 to 500 mm; whether the page still
    // prints is checked later by setPageValue.
    static const std::vector<PropertyInfo> page = {
        choice("paper", LANG_KEY_IN("ReportDesigner", "Property.paper"),
               {{"letter", LANG_KEY_IN("ReportDesigner", "Choice.letter")},
                {"a4", LANG_KEY_IN("ReportDesigner", "Choice.a4")},
                {"custom", LANG_KEY_IN("ReportDesigner", "Choice.custom")}}),
        number("paperWidth", LANG_KEY_IN("ReportDesigner", "Property.paperWidth"), 10, maxMm),
        number("paperHeight", LANG_KEY_IN("ReportDesigner", "Property.paperHeight"), 10, maxMm),
        choice("orientation", LANG_KEY_IN("ReportDesigner", "Property.orientation"),
               {{"portrait", LANG_KEY_IN("ReportDesigner", "Choice.portrait")},
                {"landscape", LANG_KEY_IN("ReportDesigner", "Choice.landscape")}}),
        number("marginLeft", LANG_KEY_IN("ReportDesigner", "Property.marginLeft"), 0, 500),
        number("marginTop", LANG_KEY_IN("ReportDesigner", "Property.marginTop"), 0, 500),
        number("marginRight", LANG_KEY_IN("ReportDesigner", "Property.marginRight"), 0, 500),
        number("marginBottom", LANG_KEY_IN("ReportDesigner", "Property.marginBottom"), 0, 500),
        text("documentName", LANG_KEY_IN("ReportDesigner", "Property.documentName"), 200)};
    return page;
}

// Linear search by id; the result points into properties, so it lives as long as that vector,
// which for the tables above is the whole program.
const PropertyInfo *findProperty(const std::vector<PropertyInfo> &properties, const QString &id)
{
    for (const PropertyInfo &info : properties)
        if (id == QLatin1String(info.id))
            return &info;
    return nullptr;
}

// The const_cast does not lead to a write: access is called with write null, so it only reads.
QVariant componentValue(const Component &component, const QString &id)
{
    QVariant value;
    access(const_cast<Component &>(component), id, &value, nullptr);
    return value;
}

// The kind's table is searched first, so an id the kind lacks is refused before access, and check
// converts the value to the type access expects.
DesignResult setComponentValue(Component &component, const QString &id, const QVariant &value)
{
    const PropertyInfo *info = findProperty(componentProperties(component.kind()), id);
    if (!info)
        return unknownProperty(id);
    QVariant checked;
    if (DesignResult refused = check(*info, value, &checked))
        return refused;
    // Unlike other name-type properties, a component's own name may not be empty.
    if (id == u"name" && checked.toString().isEmpty())
        return DesignError{LANG_KEY_IN("ReportDesigner", "NotAPlainName"), QString()};
    access(component, id, nullptr, &checked);
    return {};
}

// The group flags read only when a group is given; otherwise, and for unknown ids, the result is
// an invalid QVariant.
QVariant bandValue(const Band &band, const Group *group, const QString &id)
{
    if (id == u"height")
        return band.height;
    if (id == u"visible")
        return band.visible;
    if (group && id == u"newPage")
        return group->newPage;
    if (group && id == u"resetPageNumber")
        return group->resetPageNumber;
    if (group && id == u"keepTogether")
        return group->keepTogether;
    return {};
}

DesignResult setBandValue(Band &band, Group *group, const QString &id, const QVariant &value)
{
    // With no group the table lacks the group flags, so they are refused as unknown here; the
    // group branches below therefore always have a non-null group.
    const PropertyInfo *info = findProperty(bandProperties(group != nullptr), id);
    if (!info)
        return unknownProperty(id);
    QVariant checked;
    if (DesignResult refused = check(*info, value, &checked))
        return refused;
    if (id == u"height")
        band.height = checked.toDouble();
    else if (id == u"visible")
        band.visible = checked.toBool();
    else if (id == u"newPage")
        group->newPage = checked.toBool();
    else if (id == u"resetPageNumber")
        group->resetPageNumber = checked.toBool();
    else if (id == u"keepTogether")
        group->keepTogether = checked.toBool();
    return {};
}

// Reads "letter" or "a4" only when the size equals that preset exactly; any other size reads as
// "custom".
QVariant pageValue(const PageSetup &page, const QString &id)
{
    if (id == u"paper") {
        if (page.paperMm == PageSetup::letter().paperMm)
            return QStringLiteral("letter");
        if (page.paperMm == PageSetup::a4().paperMm)
            return QStringLiteral("a4");
        return QStringLiteral("custom");
    }
    if (id == u"paperWidth")
        return page.paperMm.width();
    if (id == u"paperHeight")
        return page.paperMm.height();
    if (id == u"orientation")
        return page.orientation == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    if (id == u"marginLeft")
        return page.marginsMm.left();
    if (id == u"marginTop")
        return page.marginsMm.top();
    if (id == u"marginRight")
        return page.marginsMm.right();
    if (id == u"marginBottom")
        return page.marginsMm.bottom();
    if (id == u"documentName")
        return page.documentName;
    return {};
}

DesignResult setPageValue(Layout &layout, const QString &id, const QVariant &value)
{
    const PropertyInfo *info = findProperty(pageProperties(), id);
    if (!info)
        return unknownProperty(id);
    QVariant checked;
    if (DesignResult refused = check(*info, value, &checked))
        return refused;
    // The edit goes to a copy; the layout changes only below, and only while checkPrintableArea
    // runs.
    PageSetup page = layout.page;
    QMarginsF &m = page.marginsMm;
    if (id == u"paper") {
        if (checked == QStringLiteral("letter"))
            page.paperMm = PageSetup::letter().paperMm;
        else if (checked == QStringLiteral("a4"))
            page.paperMm = PageSetup::a4().paperMm;
        // "custom" keeps the size: the width and height are then set on their own.
    } else if (id == u"paperWidth")
        page.paperMm.setWidth(checked.toDouble());
    else if (id == u"paperHeight")
        page.paperMm.setHeight(checked.toDouble());
    else if (id == u"orientation")
        page.orientation = checked == QStringLiteral("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait;
    else if (id == u"marginLeft")
        m.setLeft(checked.toDouble());
    else if (id == u"marginTop")
        m.setTop(checked.toDouble());
    else if (id == u"marginRight")
        m.setRight(checked.toDouble());
    else if (id == u"marginBottom")
        m.setBottom(checked.toDouble());
    else if (id == u"documentName")
        page.documentName = checked.toString();
    // The new page is put into the layout because checkPrintableArea looks at the whole layout; on
    // refusal the old page is put back, so a refused edit leaves the layout unchanged.
    const PageSetup before = layout.page;
    layout.page = page;
    if (DesignResult refused = checkPrintableArea(layout)) {
        layout.page = before;
        return refused;
    }
    return {};
}

} // namespace report
