// The printable components of a band: a data-free description of what goes where, in millimetres
// relative to the band's top-left corner. Values come from pipelines at generation time; nothing
// here draws, queries or knows a dataset. Dialog code finds components by name and binds its
// handlers to them after a layout is built or loaded.
#pragma once

#include "platform/money/Scaled.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace report {

struct Section;

enum class ComponentKind { Label, DBText, DBMemo, DBCalc, Variable, SystemVariable, Image, Shape, SubReport };

struct FontSpec
{
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

class Component
{
public:
    virtual ~Component();
    virtual std::unique_ptr<Component> clone() const = 0;
    ComponentKind kind() const { return m_kind; }

    QString name;
    QRectF rect; // mm, relative to the band
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool visible = true;
    // The component moves down by as much as the named component (above it in the band) grew.
    QString shiftRelativeTo;

protected:
    explicit Component(ComponentKind kind) : m_kind(kind) {}
    Component(const Component &) = default;
    Component &operator=(const Component &) = default;

private:
    ComponentKind m_kind;
};

template <class T, ComponentKind K>
class ComponentOf : public Component
{
public:
    static constexpr ComponentKind staticKind = K;
    ComponentOf() : Component(K) {}
    std::unique_ptr<Component> clone() const override
    {
        return std::make_unique<T>(static_cast<const T &>(*this));
    }
};

struct Label : ComponentOf<Label, ComponentKind::Label>
{
    QString caption;     // a caption key, translated at generation while `translate` holds
    bool translate = true;
    bool wordWrap = false;

    // Text set by code (a print range, a name): shown as given, never looked up.
    void setText(const QString &text)
    {
        caption = text;
        translate = false;
    }
};

struct DBText : ComponentOf<DBText, ComponentKind::DBText>
{
    QString pipeline;
    QString field;
    QString displayFormat;
    bool blankWhenZero = false;
    bool wordWrap = false;
};

// A memo field printed over as many lines as it needs; its band grows and later components shift.
struct DBMemo : ComponentOf<DBMemo, ComponentKind::DBMemo>
{
    QString pipeline;
    QString field;
};

// The sum of a pipeline field over the traversed records, whether or not their band printed.
// Reset when its group starts; with no group, once per run.
struct DBCalc : ComponentOf<DBCalc, ComponentKind::DBCalc>
{
    QString pipeline;
    QString field;
    QString displayFormat;
    QString resetGroup;
    bool blankWhenZero = false;

    double value() const { return sum.toDouble(); }
    money::Scaled sum;
};

enum class VariableType { Currency, Double, String };
// When a variable calculates or resets. Traversal: once per record of the named pipeline;
// BeforeEachRow: reset before each record of its calc pipeline.
enum class Timing { ReportStart, GroupStart, Traversal, BeforeEachRow, Never };

struct Variable : ComponentOf<Variable, ComponentKind::Variable>
{
    VariableType type = VariableType::Currency;
    QString displayFormat;
    bool blankWhenZero = false;
    Timing calcOn = Timing::Traversal;
    QString calcPipeline;
    Timing resetOn = Timing::ReportStart;
    QString resetPipeline;
    QString resetGroup;
    std::function<void(Variable &)> onCalc;
    std::function<void(Variable &)> onReset;

    // Currency: a double, held as Scaled; Double: a double; String: text.
    QVariant value() const;
    void setValue(const QVariant &value);
    // Currency adds the amount scaled by 10,000 and rounded once (ties to even); Double adds it as is.
    void add(double amount);
    money::Scaled currency() const { return m_currency; }
    void setCurrency(money::Scaled value) { m_currency = value; }
    void clear();

private:
    money::Scaled m_currency;
    double m_number = 0;
    QString m_text;
};

struct SystemVariable : ComponentOf<SystemVariable, ComponentKind::SystemVariable>
{
    enum class What { PrintDateTime, PrintDate, PageNumber, PageCount };
    What what = What::PageNumber;
    QString displayFormat; // dates: a QDateTime pattern; empty takes the report's
};

// A picture from a blob field, or assigned by code; drawn inside its frame, aspect kept unless told.
struct Image : ComponentOf<Image, ComponentKind::Image>
{
    QString pipeline;
    QString field;
    QImage picture;
    bool keepAspect = true;
};

struct Shape : ComponentOf<Shape, ComponentKind::Shape>
{
    enum class Form { Rectangle, HorizontalLine, VerticalLine };
    Form form = Form::Rectangle;
    double penMm = 0.2;
};

// An inline child report printed inside a band: its own pipeline (usually a detail of the parent's
// current record) and its own title, detail and summary bands, flowing across pages.
struct SubReport : ComponentOf<SubReport, ComponentKind::SubReport>
{
    SubReport();
    SubReport(const SubReport &other);
    SubReport &operator=(const SubReport &other);
    ~SubReport() override;

    std::unique_ptr<Section> child;
};

template <class T>
T *componentCast(Component *component)
{
    return component && component->kind() == T::staticKind ? static_cast<T *>(component) : nullptr;
}

} // namespace report
