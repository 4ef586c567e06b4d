/*
 * Converts a report Layout to and from its JSON template form and checks that a layout fits its
 * page. Writing walks down through sectionJson, bandJson and componentJson, and recurses into the
 * child section of each sub-report. Reading goes the other way through a Reader that refuses
 * anything unexpected: unknown keys, wrong JSON types, numbers out of range, names that are not
 * plain identifiers, and counts or nesting past fixed limits. Each refusal throws a Refusal naming
 * the JSON path, which parseTemplate turns into an error string and an empty result. After
 * reading, layoutSpaceProblem refuses bands taller than the room the page leaves.
 */
#include "platform/report/TemplateFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace report {

namespace {

// Upper bound, in millimetres, for each rectangle value, band height and paper side that is read.
constexpr double maxMm = 2000;
// Least body height that the page header and footer must leave (see layoutSpaceProblem).
constexpr double minBodyMm = 10;
// Wrapped text narrower than this would print a character or two a line, a page for every few words.
constexpr double minWrapMm = 5;
// Sizes come as decimal millimetres: a band as tall as the page is not taller by a rounding.
constexpr double toleranceMm = 0.01;
// Longest text a template field may hold, unless the call gives a smaller limit.
constexpr int maxText = 4000;
// Limit per band; the limit for the whole template is maxComponents, counted separately.
constexpr int maxItemsPerBand = 2000;
// Counted across every band and sub-report of one template by Reader::m_components.
constexpr int maxComponents = 20000;
// Groups per section, checked before any group is read.
constexpr int maxGroups = 20;
// The main section is depth 0 and each sub-report adds 1, so depths 0 through 5 are accepted and
// depth 6 is refused.
constexpr int maxDepth = 5;

// ---------------------------------------------------------------- writing

QJsonArray rectJson(const QRectF &r)
{
    // Written as [x, y, width, height], the order Reader::rect reads back.
    return {r.x(), r.y(), r.width(), r.height()};
}

QString alignmentName(Qt::Alignment a)
{
    // Right wins over center, and anything else is written as left. Vertical alignment bits are
    // not written, and reading sets only a horizontal flag.
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

QString timingName(Timing timing)
{
    // These names match the ones Reader::timing accepts.
    switch (timing) {
    case Timing::ReportStart: return QStringLiteral("reportStart");
    case Timing::GroupStart: return QStringLiteral("groupStart");
    case Timing::Traversal: return QStringLiteral("traversal");
    case Timing::BeforeEachRow: return QStringLiteral("beforeEachRow");
    case Timing::Never: return QStringLiteral("never");
    }
    // Reached only for a value outside the enum. The empty name it writes matches no option when
    // read back, so that template would be refused.
    return {};
}

// Declared ahead because sections and components recurse into each other: a sub-report component
// writes its whole child section.
QJsonObject sectionJson(const Section &section);

// Writes the common fields first, then a type tag and the fields of that kind. For each kind, the
// keys written are within the list Reader::component accepts for that type. The font is always
// written, so reading always takes the font branch.
QJsonObject componentJson(const Component &c)
{
    QJsonObject o;
    o[QStringLiteral("name")] = c.name;
    o[QStringLiteral("rect")] = rectJson(c.rect);
    o[QStringLiteral("font")] = QJsonObject{{QStringLiteral("family"), c.font.family},
                                            {QStringLiteral("size"), c.font.pointSize},
                                            {QStringLiteral("bold"), c.font.bold},
                                            {QStringLiteral("italic"), c.font.italic},
                                            {QStringLiteral("underline"), c.font.underline}};
    o[QStringLiteral("align")] = alignmentName(c.alignment);
    o[QStringLiteral("visible")] = c.visible;
    o[QStringLiteral("shiftRelativeTo")] = c.shiftRelativeTo;
    switch (c.kind()) {
    case ComponentKind::Label: {
        const auto &l = static_cast<const Label &>(c);
        o[QStringLiteral("type")] = QStringLiteral("label");
        o[QStringLiteral("caption")] = l.caption;
        o[QStringLiteral("translate")] = l.translate;
        o[QStringLiteral("wordWrap")] = l.wordWrap;
        break;
    }
    case ComponentKind::DBText: {
        const auto &t = static_cast<const DBText &>(c);
        o[QStringLiteral("type")] = QStringLiteral("dbText");
        o[QStringLiteral("pipeline")] = t.pipeline;
        o[QStringLiteral("field")] = t.field;
        o[QStringLiteral("displayFormat")] = t.displayFormat;
        o[QStringLiteral("blankWhenZero")] = t.blankWhenZero;
        o[QStringLiteral("wordWrap")] = t.wordWrap;
        break;
    }
    case ComponentKind::DBMemo: {
        const auto &m = static_cast<const DBMemo &>(c);
        o[QStringLiteral("type")] = QStringLiteral("dbMemo");
        o[QStringLiteral("pipeline")] = m.pipeline;
        o[QStringLiteral("field")] = m.field;
        break;
    }
    case ComponentKind::DBCalc: {
        const auto &s = static_cast<const DBCalc &>(c);
        o[QStringLiteral("type")] = QStringLiteral("dbCalc");
        o[QStringLiteral("pipeline")] = s.pipeline;
        o[QStringLiteral("field")] = s.field;
        o[QStringLiteral("displayFormat")] = s.displayFormat;
        o[QStringLiteral("resetGroup")] = s.resetGroup;
        o[QStringLiteral("blankWhenZero")] = s.blankWhenZero;
        break;
    }
    case ComponentKind::Variable: {
        const auto &v = static_cast<const Variable &>(c);
        o[QStringLiteral("type")] = QStringLiteral("variable");
        o[QStringLiteral("dataType")] = v.type == VariableType::Currency ? QStringLiteral("currency")
                                        : v.type == VariableType::Double ? QStringLiteral("double")
                                                                         : QStringLiteral("string");
        o[QStringLiteral("displayFormat")] = v.displayFormat;
        o[QStringLiteral("blankWhenZero")] = v.blankWhenZero;
        o[QStringLiteral("calcOn")] = timingName(v.calcOn);
        o[QStringLiteral("calcPipeline")] = v.calcPipeline;
        o[QStringLiteral("resetOn")] = timingName(v.resetOn);
        o[QStringLiteral("resetPipeline")] = v.resetPipeline;
        o[QStringLiteral("resetGroup")] = v.resetGroup;
        break;
    }
    case ComponentKind::SystemVariable: {
        const auto &s = static_cast<const SystemVariable &>(c);
        o[QStringLiteral("type")] = QStringLiteral("systemVariable");
        // Indexed by the enum's value, so this order must follow SystemVariable::What and the
        // names Reader::component maps back.
        static const char *names[] = {"printDateTime", "printDate", "pageNumber", "pageCount"};
        o[QStringLiteral("what")] = QString::fromLatin1(names[int(s.what)]);
        o[QStringLiteral("displayFormat")] = s.displayFormat;
        break;
    }
    case ComponentKind::Image: {
        const auto &i = static_cast<const Image &>(c);
        o[QStringLiteral("type")] = QStringLiteral("image");
        o[QStringLiteral("pipeline")] = i.pipeline;
        o[QStringLiteral("field")] = i.field;
        o[QStringLiteral("keepAspect")] = i.keepAspect;
        break;
    }
    case ComponentKind::Shape: {
        const auto &s = static_cast<const Shape &>(c);
        o[QStringLiteral("type")] = QStringLiteral("shape");
        o[QStringLiteral("form")] = s.form == Shape::Form::Rectangle        ? QStringLiteral("rectangle")
                                    : s.form == Shape::Form::HorizontalLine ? QStringLiteral("horizontalLine")
                                                                            : QStringLiteral("verticalLine");
        // Pen width in millimetres; reading accepts 0 to 10.
        o[QStringLiteral("pen")] = s.penMm;
        break;
    }
    case ComponentKind::SubReport: {
        const auto &s = static_cast<const SubReport &>(c);
        o[QStringLiteral("type")] = QStringLiteral("subReport");
        // Recurses into the child section; depth is limited only when reading.
        o[QStringLiteral("section")] = sectionJson(*s.child);
        break;
    }
    }
    return o;
}

// Items are written in band order, and Reader::band pushes them back in the same order.
QJsonObject bandJson(const Band &band)
{
    QJsonArray items;
    for (const auto &item : band.items)
        items.append(componentJson(*item));
    return {{QStringLiteral("name"), band.name},
            {QStringLiteral("height"), band.height},
            {QStringLiteral("visible"), band.visible},
            {QStringLiteral("items"), items}};
}

// Groups are written in vector order, each one with its header and footer band, and reading
// rebuilds them in that order.
QJsonObject sectionJson(const Section &section)
{
    QJsonArray groups;
    for (const Group &g : section.groups)
        groups.append(QJsonObject{{QStringLiteral("name"), g.name},
                                  {QStringLiteral("pipeline"), g.pipeline},
                                  {QStringLiteral("breakField"), g.breakField},
                                  {QStringLiteral("newPage"), g.newPage},
                                  {QStringLiteral("resetPageNumber"), g.resetPageNumber},
                                  {QStringLiteral("keepTogether"), g.keepTogether},
                                  {QStringLiteral("header"), bandJson(g.header)},
                                  {QStringLiteral("footer"), bandJson(g.footer)}});
    return {{QStringLiteral("pipeline"), section.pipeline},
            {QStringLiteral("title"), bandJson(section.title)},
            {QStringLiteral("detail"), bandJson(section.detail)},
            {QStringLiteral("summary"), bandJson(section.summary)},
            {QStringLiteral("groups"), groups}};
}

// ---------------------------------------------------------------- reading

struct Refusal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Builds a Layout from a parsed template object and checks each value as it reads it. The first
// problem throws a Refusal, so no partly read layout is returned. m_components counts components
// across all bands and sub-reports, so one Reader reads one template.
class Reader
{
public:
    // The format tag and version must match exactly. The members are then read in a fixed order,
    // and the page is checked last for printable area and for room for the bands.
    Layout layout(const QJsonObject &root)
    {
        Layout result;
        // Only these top-level keys are allowed; a key that is allowed but absent is left to the
        // reader of that member.
        keys(root, QStringLiteral("template"),
             {"format", "version", "page", "language", "twoPass", "pageStyle", "pageHeader", "pageFooter", "main"});
        // A missing or non-string format converts to an empty string and is refused here.
        if (root.value(QStringLiteral("format")).toString() != QLatin1String(templateFormatTag))
            fail(QStringLiteral("template"), QStringLiteral("this is not a report template"));
        const QJsonValue version = root.value(QStringLiteral("version"));
        // The version must be a JSON number equal to templateFormatVersion; a version given as
        // text is refused.
        if (!version.isDouble() || version.toDouble() != templateFormatVersion)
            fail(QStringLiteral("template"), QStringLiteral("unsupported template version"));
        // page, pageStyle, pageHeader, pageFooter and main are required objects, while language
        // and twoPass fall back to Default and false when absent.
        result.page = page(object(root, QStringLiteral("page"), QStringLiteral("template")));
        result.language = choice<EngineLanguage>(root, QStringLiteral("language"), QStringLiteral("template"),
                                                 {{"default", EngineLanguage::Default},
                                                  {"custom", EngineLanguage::Custom},
                                                  {"second", EngineLanguage::Second}},
                                                 EngineLanguage::Default);
        result.twoPass = boolean(root, QStringLiteral("twoPass"), QStringLiteral("template"), false);
        result.pageStyle = band(object(root, QStringLiteral("pageStyle"), QStringLiteral("template")),
                                QStringLiteral("pageStyle"), 0);
        result.pageHeader = band(object(root, QStringLiteral("pageHeader"), QStringLiteral("template")),
                                 QStringLiteral("pageHeader"), 0);
        result.pageFooter = band(object(root, QStringLiteral("pageFooter"), QStringLiteral("template")),
                                 QStringLiteral("pageFooter"), 0);
        result.main = section(object(root, QStringLiteral("main"), QStringLiteral("template")),
                              QStringLiteral("main"), 0);
        // This runs before layoutSpaceProblem, which subtracts band extents from the printable
        // height and would otherwise work from a height of zero or less.
        const QSizeF printable = result.page.printableSizeMm();
        if (printable.width() <= 0 || printable.height() <= 0)
            fail(QStringLiteral("page"), QStringLiteral("the margins leave no printable area"));
        if (const QString problem = layoutSpaceProblem(result); !problem.isEmpty())
            fail(QStringLiteral("page"), problem);
        return result;
    }

private:
    // Messages read as path, colon, problem, for example "main.detail.items[3].rect: not four
    // numbers".
    [[noreturn]] static void fail(const QString &where, const QString &what)
    {
        throw Refusal((where + QStringLiteral(": ") + what).toStdString());
    }

    // Any key outside the allowed list refuses the object. Missing keys are not checked here. The
    // key is cut to 64 characters in the message.
    static void keys(const QJsonObject &o, const QString &where, std::initializer_list<const char *> allowed)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char *key : allowed)
                known |= it.key() == QLatin1String(key);
            if (!known)
                fail(where, QStringLiteral("unknown field \"%1\"").arg(it.key().left(64)));
        }
    }

    // For required sub-objects: absent and non-object values are refused alike.
    static QJsonObject object(const QJsonObject &o, const QString &key, const QString &where)
    {
        const QJsonValue v = o.value(key);
        if (!v.isObject())
            fail(where + QLatin1Char('.') + key, QStringLiteral("missing or not an object"));
        return v.toObject();
    }

    // When absent, the fallback is used. When present, the value must be a JSON true or false: 0,
    // 1 or "true" are refused.
    static bool boolean(const QJsonObject &o, const QString &key, const QString &where, bool fallback)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(where + QLatin1Char('.') + key, QStringLiteral("not true or false"));
        return v.toBool();
    }

    // When absent, the fallback is returned without a range check. A present value goes through
    // inRange.
    static double number(const QJsonObject &o, const QString &key, const QString &where, double low, double high,
                         double fallback)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        return inRange(v, where + QLatin1Char('.') + key, low, high);
    }

    static double inRange(const QJsonValue &v, const QString &where, double low, double high)
    {
        // Both bounds are inclusive: for margins, 0 and 500 are both accepted and 500.1 is
        // refused. Written as a negated test, it also refuses NaN, because any comparison with NaN
        // is false.
        if (!v.isDouble())
            fail(where, QStringLiteral("not a number"));
        const double d = v.toDouble();
        if (!(d >= low && d <= high))
            fail(where, QStringLiteral("%1 is outside %2 to %3").arg(d).arg(low).arg(high));
        return d;
    }

    // When absent, an empty string is returned. The length is counted in QString UTF-16 units,
    // against maxText unless the caller passes a smaller limit.
    static QString text(const QJsonObject &o, const QString &key, const QString &where, int maxLength = maxText)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return {};
        if (!v.isString())
            fail(where + QLatin1Char('.') + key, QStringLiteral("not a text"));
        const QString s = v.toString();
        if (s.size() > maxLength)
            fail(where + QLatin1Char('.') + key, QStringLiteral("longer than %1 characters").arg(maxLength));
        return s;
    }

    // Component, band, group, pipeline and field names: plain identifiers, never paths.
    static QString identifier(const QJsonObject &o, const QString &key, const QString &where)
    {
        // A letter or underscore, then up to 63 letters, digits or underscores: at most 64
        // characters, the same limit passed to text.
        static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
        const QString s = text(o, key, where, 64);
        // An empty name is accepted without the pattern; an absent key also comes back empty.
        if (!s.isEmpty() && !pattern.match(s).hasMatch())
            fail(where + QLatin1Char('.') + key, QStringLiteral("\"%1\" is not a plain name").arg(s));
        return s;
    }

    // When absent, the fallback is used. A present value must equal one of the option names. A
    // non-string value converts to an empty string, matches nothing and is refused. fail is
    // [[noreturn]], so nothing is returned after it.
    template <class T>
    static T choice(const QJsonObject &o, const QString &key, const QString &where,
                    std::initializer_list<std::pair<const char *, T>> options, T fallback)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        for (const auto &[name, value] : options)
            if (v.toString() == QLatin1String(name))
                return value;
        fail(where + QLatin1Char('.') + key, QStringLiteral("not one of the known values"));
    }

    // Requires exactly four numbers, each from 0 to maxMm. The last two are width and height, so x
    // 1500 with width 1000 gives a right edge at 2500 mm.
    static QRectF rect(const QJsonObject &o, const QString &where)
    {
        const QJsonValue v = o.value(QStringLiteral("rect"));
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() != 4)
            fail(where + QStringLiteral(".rect"), QStringLiteral("not four numbers"));
        return QRectF(inRange(a[0], where + QStringLiteral(".rect"), 0, maxMm),
                      inRange(a[1], where + QStringLiteral(".rect"), 0, maxMm),
                      inRange(a[2], where + QStringLiteral(".rect"), 0, maxMm),
                      inRange(a[3], where + QStringLiteral(".rect"), 0, maxMm));
    }

    // Paper sides run from 10 to maxMm. Margins run from 0 to 500 each, in the order left, top,
    // right, bottom that templateJson writes. Whether the margins leave printable room is checked
    // later, in layout.
    PageSetup page(const QJsonObject &o)
    {
        const QString where = QStringLiteral("page");
        keys(o, where, {"paper", "orientation", "margins", "documentName"});
        PageSetup setup;
        const QJsonArray paper = o.value(QStringLiteral("paper")).toArray();
        // A missing paper key converts to an empty array and is refused here, the same as a wrong
        // count.
        if (paper.size() != 2)
            fail(where + QStringLiteral(".paper"), QStringLiteral("not a width and a height"));
        setup.paperMm = QSizeF(inRange(paper[0], where + QStringLiteral(".paper"), 10, maxMm),
                               inRange(paper[1], where + QStringLiteral(".paper"), 10, maxMm));
        // When absent, orientation defaults to portrait.
        setup.orientation = choice<QPageLayout::Orientation>(
            o, QStringLiteral("orientation"), where,
            {{"portrait", QPageLayout::Portrait}, {"landscape", QPageLayout::Landscape}}, QPageLayout::Portrait);
        const QJsonArray margins = o.value(QStringLiteral("margins")).toArray();
        // Margins are required, like paper; an absent key gives an empty array and is refused.
        if (margins.size() != 4)
            fail(where + QStringLiteral(".margins"), QStringLiteral("not four numbers"));
        setup.marginsMm = QMarginsF(inRange(margins[0], where + QStringLiteral(".margins"), 0, 500),
                                    inRange(margins[1], where + QStringLiteral(".margins"), 0, 500),
                                    inRange(margins[2], where + QStringLiteral(".margins"), 0, 500),
                                    inRange(margins[3], where + QStringLiteral(".margins"), 0, 500));
        // Optional; at most 200 characters.
        setup.documentName = text(o, QStringLiteral("documentName"), where, 200);
        return setup;
    }

    Section section(const QJsonObject &o, const QString &where, int depth)
    {
        // A section is checked on entry, so a sub-report one level too deep is refused before any
        // of its contents are read.
        if (depth > maxDepth)
            fail(where, QStringLiteral("sub-reports nested too deep"));
        keys(o, where, {"pipeline", "title", "detail", "summary", "groups"});
        Section s;
        // The pipeline may be absent or empty. The title, detail and summary bands are required
        // objects.
        s.pipeline = identifier(o, QStringLiteral("pipeline"), where);
        s.title = band(object(o, QStringLiteral("title"), where), where + QStringLiteral(".title"), depth);
        s.detail = band(object(o, QStringLiteral("detail"), where), where + QStringLiteral(".detail"), depth);
        s.summary = band(object(o, QStringLiteral("summary"), where), where + QStringLiteral(".summary"), depth);
        const QJsonValue groups = o.value(QStringLiteral("groups"));
        // groups may be absent. toArray on an absent value gives an empty array, so the count
        // check and the loop both see no groups.
        if (!groups.isUndefined() && !groups.isArray())
            fail(where + QStringLiteral(".groups"), QStringLiteral("not a list"));
        if (groups.toArray().size() > maxGroups)
            fail(where + QStringLiteral(".groups"), QStringLiteral("more than %1 groups").arg(maxGroups));
        int index = 0;
        for (const QJsonValue &g : groups.toArray()) {
            // The index goes into the path, so an error names the group, for example
            // main.groups[2].
            const QString at = where + QStringLiteral(".groups[%1]").arg(index++);
            if (!g.isObject())
                fail(at, QStringLiteral("not an object"));
            const QJsonObject go = g.toObject();
            keys(go, at, {"name", "pipeline", "breakField", "newPage", "resetPageNumber", "keepTogether", "header",
                          "footer"});
            Group group;
            // Each group name, pipeline and break field may be empty. The three flags default to
            // false, and the header and footer are required bands.
            group.name = identifier(go, QStringLiteral("name"), at);
            group.pipeline = identifier(go, QStringLiteral("pipeline"), at);
            group.breakField = identifier(go, QStringLiteral("breakField"), at);
            group.newPage = boolean(go, QStringLiteral("newPage"), at, false);
            group.resetPageNumber = boolean(go, QStringLiteral("resetPageNumber"), at, false);
            group.keepTogether = boolean(go, QStringLiteral("keepTogether"), at, false);
            group.header = band(object(go, QStringLiteral("header"), at), at + QStringLiteral(".header"), depth);
            group.footer = band(object(go, QStringLiteral("footer"), at), at + QStringLiteral(".footer"), depth);
            s.groups.push_back(std::move(group));
        }
        return s;
    }

    Band band(const QJsonObject &o, const QString &where, int depth)
    {
        // height defaults to 0 and visible to true. items may be absent, which gives a band with
        // no components.
        keys(o, where, {"name", "height", "visible", "items"});
        Band b;
        b.name = identifier(o, QStringLiteral("name"), where);
        b.height = number(o, QStringLiteral("height"), where, 0, maxMm, 0);
        b.visible = boolean(o, QStringLiteral("visible"), where, true);
        const QJsonValue items = o.value(QStringLiteral("items"));
        if (!items.isUndefined() && !items.isArray())
            fail(where + QStringLiteral(".items"), QStringLiteral("not a list"));
        const QJsonArray list = items.toArray();
        // The count for one band is checked before any of its items are read.
        if (list.size() > maxItemsPerBand)
            fail(where + QStringLiteral(".items"), QStringLiteral("more than %1 components").arg(maxItemsPerBand));
        int index = 0;
        for (const QJsonValue &item : list) {
            const QString at = where + QStringLiteral(".items[%1]").arg(index++);
            if (!item.isObject())
                fail(at, QStringLiteral("not an object"));
            // Counted before each component is read, and counted across the whole template,
            // sub-report bands included, because the counter belongs to the Reader.
            if (++m_components > maxComponents)
                fail(at, QStringLiteral("more than %1 components in the template").arg(maxComponents));
            b.items.push_back(component(item.toObject(), at, depth));
        }
        return b;
    }

    // The type decides which keys are allowed and which fields of that kind are read. The shared
    // fields (name, rect, wrap width, visible, shiftRelativeTo, align, font) are then read the
    // same way for each type.
    std::unique_ptr<Component> component(const QJsonObject &o, const QString &where, int depth)
    {
        // A missing or non-string type becomes empty and falls through to the unknown-type
        // refusal.
        const QString type = o.value(QStringLiteral("type")).toString();
        std::unique_ptr<Component> c;
        if (type == QLatin1String("label")) {
            keys(o, where, {"type", "name", "rect", "font", "align", "visible", "shiftRelativeTo", "caption",
                            "translate", "wordWrap"});
            auto l = std::make_unique<Label>();
            l->caption = text(o, QStringLiteral("caption"), where);
            // A label translates its caption unless the template sets translate to false.
            l->translate = boolean(o, QStringLiteral("translate"), where, true);
            l->wordWrap = boolean(o, QStringLiteral("wordWrap"), where, false);
            c = std::move(l);
        } else if (type == QLatin1String("dbText")) {
            keys(o, where, {"type", "name", "rect", "font", "align", "visible", "shiftRelativeTo", "pipeline",
                            "field", "displayFormat", "blankWhenZero", "wordWrap"});
            auto t = std::make_unique<DBText>();
            t->pipeline = identifier(o, QStringLiteral("pipeline"), where);
            t->field = identifier(o, QStringLiteral("field"), where);
            t->displayFormat = text(o, QStringLiteral("displayFormat"), where, 100);
            t->blankWhenZero = boolean(o, QStringLiteral("blankWhenZero"), where, false);
            t->wordWrap = boolean(o, QStringLiteral("wordWrap"), where, false);
            c = std::move(t);
        } else if (type == QLatin1String("dbMemo")) {
            keys(o, where, {"type", "name", "rect", "font", "align", "visible", "shiftRelativeTo", "pipeline", "field"});
            auto m = std::make_unique<DBMemo>();
            m->pipeline = identifier(o, QStringLiteral("pipeline"), where);
            m->field = identifier(o, QStringLiteral("field"), where);
            c = std::move(m);
        } else if (type == QLatin1String("dbCalc")) {
            keys(o, where, {"type", "name", "rect", "font", "align", "visible", "shiftRelativeTo", "pipeline",
                            "field", "displayFormat", "resetGroup", "blankWhenZero"});
            auto s = std::make_unique<DBCalc>();
            s->pipeline = identifier(o, QStringLiteral("pipeline"), where);
            s->field = identifier(o, QStringLiteral("field"), where);
            s->displayFormat = text(o, QStringLiteral("displayFormat"), where, 100);
            s->resetGroup = identifier(o, QStringLiteral("resetGroup"), where);
            s->blankWhenZero = boolean(o, QStringLiteral("blankWhenZero"), where, false);
            c = std::move(s);
        } else if (type == QLatin1String("variable")) {
            keys(o, where, {"type", "name", "rect", "font", "align", "visible", "shiftRelativeTo", "dataType",
                            "displayFormat", "blankWhenZero", "calcOn", "calcPipeline", "resetOn", "resetPipeline",
                            "resetGroup"});
            auto v = std::make_unique<Variable>();
            // The defaults for an absent key are a currency type, calculation on traversal and
            // reset at report start.
            v->type = choice<VariableType>(o, QStringLiteral("dataType"), where,
                                           {{"currency", VariableType::Currency},
                                            {"double", VariableType::Double},
                                            {"string", VariableType::String}},
                                           VariableType::Currency);
            v->displayFormat = text(o, QStringLiteral("displayFormat"), where, 100);
            v->blankWhenZero = boolean(o, QStringLiteral("blankWhenZero"), where, false);
            v->calcOn = timing(o, QStringLiteral("calcOn"), where, Timing::Traversal);
            v->calcPipeline = identifier(o, QStringLiteral("calcPipeline"), where);
            v->resetOn = timing(o, QStringLiteral("resetOn"), where, Timing::ReportStart);
            v->resetPipeline = identifier(o, QStringLiteral("resetPipeline"), where);
            v->resetGroup = identifier(o, QStringLiteral("resetGroup"), where);
            c = std::move(v);
        } else if (type == QLatin1String("systemVariable")) {
            keys(o, where, {"type", "name", "rect", "font", "align", "visible", "shiftRelativeTo", "what",
                            "displayFormat"});
            auto s = std::make_unique<SystemVariable>();
            // When what is absent, the system variable shows the page number.
            s->what = choice<SystemVariable::What>(o, QStringLiteral("what"), where,
                                                   {{"printDateTime", SystemVariable::What::PrintDateTime},
                                                    {"printDate", SystemVariable::What::PrintDate},
                                                    {"pageNumber", SystemVariable::What::PageNumber},
                                                    {"pageCount", SystemVariable::What::PageCount}},
                                                   SystemVariable::What::PageNumber);
            s->displayFormat = text(o, QStringLiteral("displayFormat"), where, 100);
            c = std::move(s);
        } else if (type == QLatin1String("image")) {
            keys(o, where, {"type", "name", "rect", "font", "align", "visible", "shiftRelativeTo", "pipeline",
                            "field", "keepAspect"});
            auto i = std::make_unique<Image>();
            i->pipeline = identifier(o, QStringLiteral("pipeline"), where);
            i->field = identifier(o, QStringLiteral("field"), where);
            // An image keeps its aspect ratio unless the template sets keepAspect to false.
            i->keepAspect = boolean(o, QStringLiteral("keepAspect"), where, true);
            c = std::move(i);
        } else if (type == QLatin1String("shape")) {
            keys(o, where, {"type", "name", "rect", "font", "align", "visible", "shiftRelativeTo", "form", "pen"});
            auto s = std::make_unique<Shape>();
            s->form = choice<Shape::Form>(o, QStringLiteral("form"), where,
                                          {{"rectangle", Shape::Form::Rectangle},
                                           {"horizontalLine", Shape::Form::HorizontalLine},
                                           {"verticalLine", Shape::Form::VerticalLine}},
                                          Shape::Form::Rectangle);
            // When absent, the pen width is 0.2 mm; a given value must lie from 0 to 10 mm.
            s->penMm = number(o, QStringLiteral("pen"), where, 0, 10, 0.2);
            c = std::move(s);
        } else if (type == QLatin1String("subReport")) {
            keys(o, where, {"type", "name", "rect", "font", "align", "visible", "shiftRelativeTo", "section"});
            // The child section is read one level deeper, so sub-reports nested inside it count
            // against maxDepth.
            auto s = std::make_unique<SubReport>();
            *s->child = section(object(o, QStringLiteral("section"), where), where + QStringLiteral(".section"),
                                depth + 1);
            c = std::move(s);
        } else {
            // fail does not return, so c is set by the time the shared fields are read below.
            fail(where + QStringLiteral(".type"), QStringLiteral("unknown component type"));
        }
        c->name = identifier(o, QStringLiteral("name"), where);
        c->rect = rect(o, where);
        // Checked once rect is known. A wrapping label or DBText, or any DBMemo, must be at least
        // minWrapMm wide: a memo 4.9 mm wide is refused, and one 5 mm wide is accepted.
        if (wraps(*c) && c->rect.width() < minWrapMm)
            fail(where + QStringLiteral(".rect"),
                 QStringLiteral("wrapped text needs a width of at least %1 mm").arg(minWrapMm));
        c->visible = boolean(o, QStringLiteral("visible"), where, true);
        c->shiftRelativeTo = identifier(o, QStringLiteral("shiftRelativeTo"), where);
        // Only one horizontal flag is read; when absent, the alignment is left.
        c->alignment = choice<Qt::Alignment>(o, QStringLiteral("align"), where,
                                             {{"left", Qt::AlignLeft},
                                              {"center", Qt::AlignHCenter},
                                              {"right", Qt::AlignRight}},
                                             Qt::AlignLeft);
        // The font is optional. When it is absent, the component keeps its own default font. When
        // it is present, each missing part falls back to the FontSpec default, and an empty family
        // does too.
        const QJsonValue font = o.value(QStringLiteral("font"));
        if (!font.isUndefined()) {
            if (!font.isObject())
                fail(where + QStringLiteral(".font"), QStringLiteral("not an object"));
            const QJsonObject f = font.toObject();
            const QString at = where + QStringLiteral(".font");
            keys(f, at, {"family", "size", "bold", "italic", "underline"});
            c->font.family = text(f, QStringLiteral("family"), at, 100);
            if (c->font.family.isEmpty())
                c->font.family = FontSpec().family;
            // The point size must lie from 1 to 200.
            c->font.pointSize = number(f, QStringLiteral("size"), at, 1, 200, FontSpec().pointSize);
            c->font.bold = boolean(f, QStringLiteral("bold"), at, false);
            c->font.italic = boolean(f, QStringLiteral("italic"), at, false);
            c->font.underline = boolean(f, QStringLiteral("underline"), at, false);
        }
        return c;
    }

    // Labels and DBText count as wrapping only when wordWrap is set, and a DBMemo counts as
    // wrapping in every case. Shapes, images and the other kinds never do.
    static bool wraps(Component &c)
    {
        if (auto *label = componentCast<Label>(&c))
            return label->wordWrap;
        if (auto *text = componentCast<DBText>(&c))
            return text->wordWrap;
        return c.kind() == ComponentKind::DBMemo;
    }

    // Shared by calcOn and resetOn, which have different fallbacks.
    static Timing timing(const QJsonObject &o, const QString &key, const QString &where, Timing fallback)
    {
        return choice<Timing>(o, key, where,
                              {{"reportStart", Timing::ReportStart},
                               {"groupStart", Timing::GroupStart},
                               {"traversal", Timing::Traversal},
                               {"beforeEachRow", Timing::BeforeEachRow},
                               {"never", Timing::Never}},
                              fallback);
    }

    // Components read so far in this template; compared with maxComponents.
    int m_components = 0;
};

// ---------------------------------------------------------------- room on the page

// How far down a band reaches before anything stretches: its height, or its lowest component.
double bandExtent(const Band &band)
{
    // Starts at the band height, so a band with no items still takes its height. A component whose
    // bottom is lower extends it: a height of 10 with an item at y 8 that is 5 tall gives 13.
    double extent = band.height;
    for (const auto &item : band.items)
        extent = std::max(extent, item->rect.bottom());
    return extent;
}

// Checks the title, detail and summary and every group header and footer against room, and
// recurses into each sub-report's section with the same room. Returns the first problem as a
// message, or an empty string when all fit.
QString tallerBand(const Section &section, double room)
{
    std::vector<const Band *> bands{&section.title, &section.detail, &section.summary};
    for (const Group &group : section.groups) {
        bands.push_back(&group.header);
        bands.push_back(&group.footer);
    }
    for (const Band *band : bands) {
        // The tolerance absorbs decimal rounding: a band 0.005 mm over the room passes, and one
        // 0.02 mm over is refused.
        if (bandExtent(*band) > room + toleranceMm)
            return QStringLiteral("the band \"%1\" is %2 mm tall, more than the %3 mm the page leaves for the body")
                .arg(band->name)
                .arg(bandExtent(*band), 0, 'f', 1)
                .arg(room, 0, 'f', 1);
        for (const auto &item : band->items)
            if (auto *sub = componentCast<SubReport>(item.get()))
                if (QString problem = tallerBand(*sub->child, room); !problem.isEmpty())
                    return problem;
    }
    return {};
}

} // namespace

// The page style is checked against the whole printable height. Every other band must fit the
// body, which is the printable height minus the page header and footer extents. For example, 277
// mm printable with a 20 mm header and a 15 mm footer leaves 242 mm, so a 250 mm detail band is
// refused.
QString layoutSpaceProblem(const Layout &layout)
{
    const double printable = layout.page.printableSizeMm().height();
    if (bandExtent(layout.pageStyle) > printable + toleranceMm)
        return QStringLiteral("the page style is taller than the printable page");
    const double body = printable - bandExtent(layout.pageHeader) - bandExtent(layout.pageFooter);
    // The body must be at least minBodyMm, with the same tolerance; a body of 9.995 mm still
    // passes.
    if (body < minBodyMm - toleranceMm)
        return QStringLiteral("the page header and footer leave no room for the body");
    return tallerBand(layout.main, body);
}

// Margins are written as left, top, right, bottom to match Reader::page. Any language other than
// Custom or Second is written as default. The output is indented JSON.
QByteArray templateJson(const Layout &layout)
{
    const PageSetup &p = layout.page;
    QJsonObject root{
        {QStringLiteral("format"), QLatin1String(templateFormatTag)},
        {QStringLiteral("version"), templateFormatVersion},
        {QStringLiteral("page"),
         QJsonObject{{QStringLiteral("paper"), QJsonArray{p.paperMm.width(), p.paperMm.height()}},
                     {QStringLiteral("orientation"), p.orientation == QPageLayout::Landscape
                                                         ? QStringLiteral("landscape")
                                                         : QStringLiteral("portrait")},
                     {QStringLiteral("margins"), QJsonArray{p.marginsMm.left(), p.marginsMm.top(),
                                                            p.marginsMm.right(), p.marginsMm.bottom()}},
                     {QStringLiteral("documentName"), p.documentName}}},
        {QStringLiteral("language"), layout.language == EngineLanguage::Custom   ? QStringLiteral("custom")
                                     : layout.language == EngineLanguage::Second ? QStringLiteral("second")
                                                                                 : QStringLiteral("default")},
        {QStringLiteral("twoPass"), layout.twoPass},
        {QStringLiteral("pageStyle"), bandJson(layout.pageStyle)},
        {QStringLiteral("pageHeader"), bandJson(layout.pageHeader)},
        {QStringLiteral("pageFooter"), bandJson(layout.pageFooter)},
        {QStringLiteral("main"), sectionJson(layout.main)}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Checks the size first, then the JSON syntax, then that the root is an object, and only then runs
// a Reader. Each failure returns nullopt, with a reason in *error when error is given.
std::optional<Layout> parseTemplate(const QByteArray &json, QString *error)
{
    // error may be null; the reason is then dropped.
    auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The size is checked before parsing, so oversized input is never parsed.
    if (json.size() > templateMaxBytes)
        return refuse(QStringLiteral("The template is larger than %1 bytes.").arg(templateMaxBytes));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("The template is not valid JSON (%1 at byte %2).")
                          .arg(parseError.errorString())
                          .arg(parseError.offset));
    if (!document.isObject())
        return refuse(QStringLiteral("The template is not a report template."));
    // Only Refusal is caught; any other exception passes to the caller.
    try {
        return Reader().layout(document.object());
    } catch (const Refusal &refusal) {
        return refuse(QStringLiteral("The template was refused: %1.").arg(QString::fromStdString(refusal.what())));
    }
}

std::optional<Layout> readTemplateFile(const QString &path, QString *error)
{
    QFile file(path);
    // On failure the message carries QFile's reason, and nothing is parsed.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The template %1 cannot be read: %2.").arg(path, file.errorString());
        return std::nullopt;
    }
    // Checked on the file before reading, so an oversized file is not read into memory;
    // parseTemplate checks the bytes again.
    if (file.size() > templateMaxBytes) {
        if (error)
            *error = QStringLiteral("The template %1 is larger than %2 bytes.").arg(path).arg(templateMaxBytes);
        return std::nullopt;
    }
    QString reason;
    std::optional<Layout> layout = parseTemplate(file.readAll(), &reason);
    // The path is added after parseTemplate's reason, so the caller learns which file was refused.
    if (!layout && error)
        *error = QStringLiteral("%1 (%2)").arg(reason, path);
    return layout;
}

bool writeTemplateFile(const Layout &layout, const QString &path, QString *error)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed open,
    // write or commit leaves any existing template unchanged. The layout is written without the
    // layoutSpaceProblem check.
    if (!file.open(QIODevice::WriteOnly) || file.write(templateJson(layout)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("The template %1 cannot be saved: %2.").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace report
