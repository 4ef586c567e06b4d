/*
 * Turns designer objects into display text in the current language. kindCaption and bandCaption
 * map enum values to translated keys. canvasText picks the text a component draws by trying each
 * component type in turn, and falls back to the component's name. It reuses kindCaption for
 * subreports and images, and reads the system-variable choices from the same property table that
 * the property panel's editors use.
 */
#include "platform/report/designer/DesignerTexts.h"

#include "platform/lang/Translator.h"
#include "platform/report/Report.h"
#include "platform/report/designer/DesignProperties.h"

namespace report {

QString kindCaption(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::Label: return lang::text(LANG_KEY_IN("ReportDesigner", "Kind.Label"));
    case ComponentKind::DBText: return lang::text(LANG_KEY_IN("ReportDesigner", "Kind.DBText"));
    case ComponentKind::DBMemo: return lang::text(LANG_KEY_IN("ReportDesigner", "Kind.DBMemo"));
    case ComponentKind::DBCalc: return lang::text(LANG_KEY_IN("ReportDesigner", "Kind.DBCalc"));
    case ComponentKind::Variable: return lang::text(LANG_KEY_IN("ReportDesigner", "Kind.Variable"));
    case ComponentKind::SystemVariable: return lang::text(LANG_KEY_IN("ReportDesigner", "Kind.SystemVariable"));
    case ComponentKind::Image: return lang::text(LANG_KEY_IN("ReportDesigner", "Kind.Image"));
    case ComponentKind::Shape: return lang::text(LANG_KEY_IN("ReportDesigner", "Kind.Shape"));
    case ComponentKind::SubReport: return lang::text(LANG_KEY_IN("ReportDesigner", "Kind.SubReport"));
    }
    // Reached only for a value outside the enumerators, which gets an empty caption.
    return {};
}

QString bandCaption(const DesignBand &band)
{
    using Role = DesignBand::Role;
    QString caption;
    switch (band.role) {
    case Role::PageHeader: caption = lang::text(LANG_KEY_IN("ReportDesigner", "Band.PageHeader")); break;
    case Role::Title: caption = lang::text(LANG_KEY_IN("ReportDesigner", "Band.Title")); break;
    case Role::GroupHeader:
        // band.group is dereferenced without a check, so group header and footer bands must carry
        // their group.
        caption = lang::format(LANG_KEY_IN("ReportDesigner", "Band.GroupHeader"), band.group->name);
        break;
    case Role::Detail: caption = lang::text(LANG_KEY_IN("ReportDesigner", "Band.Detail")); break;
    case Role::GroupFooter:
        caption = lang::format(LANG_KEY_IN("ReportDesigner", "Band.GroupFooter"), band.group->name);
        break;
    case Role::Summary: caption = lang::text(LANG_KEY_IN("ReportDesigner", "Band.Summary")); break;
    case Role::PageFooter: caption = lang::text(LANG_KEY_IN("ReportDesigner", "Band.PageFooter")); break;
    case Role::PageStyle: caption = lang::text(LANG_KEY_IN("ReportDesigner", "Band.PageStyle")); break;
    }
    // A band inside a subreport is prefixed with the subreport's caption, giving "<subreport
    // caption> - <band caption>".
    if (band.subReport)
        caption = lang::format(LANG_KEY_IN("ReportDesigner", "Band.SubReport"), band.subReport->name) +
                  QStringLiteral(" - ") + caption;
    return caption;
}

QString canvasText(const Report &report, const Component &component)
{
    // The cast lets the componentCast calls below take a non-const pointer; nothing here writes
    // through c.
    auto &c = const_cast<Component &>(component);
    // A field without a pipeline shows bare: ("", "Amount") gives "Amount", while ("taInvItem",
    // "Amount") gives "taInvItem.Amount".
    auto dotted = [](const QString &pipeline, const QString &field) {
        return pipeline.isEmpty() ? field : pipeline + QLatin1Char('.') + field;
    };
    // A label is translated only when its own translate flag is set and the report has a translate
    // function; otherwise the raw caption shows.
    if (auto *label = componentCast<Label>(&c))
        return label->translate && report.translate ? report.translate(label->caption) : label->caption;
    if (auto *text = componentCast<DBText>(&c))
        return dotted(text->pipeline, text->field);
    if (auto *memo = componentCast<DBMemo>(&c))
        return dotted(memo->pipeline, memo->field);
    // A calculation shows a capital sigma and a space before its dotted field.
    if (auto *sum = componentCast<DBCalc>(&c))
        return QStringLiteral("\u03a3 ") + dotted(sum->pipeline, sum->field);
    // The stored "what" value is matched against the property's choices, and the translated choice
    // label shows in angle brackets. With no matching choice, control falls through to the later
    // checks and ends at the component's name.
    if (auto *system = componentCast<SystemVariable>(&c)) {
        const PropertyInfo *what = findProperty(componentProperties(ComponentKind::SystemVariable), QStringLiteral("what"));
        const QString value = componentValue(*system, QStringLiteral("what")).toString();
        for (const PropertyChoice &choice : what->choices)
            if (value == QLatin1String(choice.value))
                return QLatin1Char('<') + lang::text(choice.label) + QLatin1Char('>');
    }
    if (auto *sub = componentCast<SubReport>(&c))
        return kindCaption(ComponentKind::SubReport) + QStringLiteral(": ") + sub->child->pipeline;
    if (auto *image = componentCast<Image>(&c))
        return kindCaption(ComponentKind::Image) + QStringLiteral(": ") + dotted(image->pipeline, image->field);
    // Any kind not handled above, such as a plain variable or a shape, shows its component name.
    return c.name;
}

} // namespace report
