/*
 * Gives Band a deep copy, in which each component is cloned through its virtual clone so the copy
 * owns its own items. Also adds two helpers that add a captioned label or a field-bound text and
 * return it for further setup.
 */
#include "platform/report/Band.h"

namespace report {

Band::Band(const Band &other)
    : name(other.name), height(other.height), visible(other.visible),
      beforeGenerate(other.beforeGenerate), beforePrint(other.beforePrint)
{
    items.reserve(other.items.size());
    for (const auto &item : other.items)
        items.push_back(item->clone());
}

Band &Band::operator=(const Band &other)
{
    if (this != &other) {
        // Copy first, then move-assign: if a clone throws, *this is left as it was.
        Band copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Label &Band::addLabel(const QString &componentName, const QRectF &rectMm, const QString &caption)
{
    Label &label = add<Label>(componentName, rectMm);
    label.caption = caption;
    return label;
}

DBText &Band::addDBText(const QString &componentName, const QRectF &rectMm, const QString &pipeline,
                        const QString &field, const QString &displayFormat)
{
    DBText &text = add<DBText>(componentName, rectMm);
    text.pipeline = pipeline;
    text.field = field;
    text.displayFormat = displayFormat;
    return text;
}

} // namespace report
