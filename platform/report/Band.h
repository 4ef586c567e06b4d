// A band of a report layout: a strip of components printed once per occasion (page header, a
// detail record, a group break, the summary). Copies are deep, handlers included.
#pragma once

#include "platform/report/Component.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

struct Band
{
    Band() = default;
    explicit Band(QString bandName, double heightMm = 0) : name(std::move(bandName)), height(heightMm) {}
    Band(const Band &other);
    Band &operator=(const Band &other);
    Band(Band &&) noexcept = default;
    Band &operator=(Band &&) noexcept = default;

    QString name;
    double height = 0; // mm; the least height, a growing memo or sub-report makes it taller
    bool visible = true;
    std::vector<std::unique_ptr<Component>> items;
    std::function<void(Band &)> beforeGenerate;
    std::function<void(Band &)> beforePrint;

    template <class T>
    T &add(const QString &componentName, const QRectF &rectMm)
    {
        auto component = std::make_unique<T>();
        component->name = componentName;
        component->rect = rectMm;
        T &result = *component;
        items.push_back(std::move(component));
        return result;
    }
    Label &addLabel(const QString &componentName, const QRectF &rectMm, const QString &caption);
    DBText &addDBText(const QString &componentName, const QRectF &rectMm, const QString &pipeline,
                      const QString &field, const QString &displayFormat = {});
};

} // namespace report
