// The designer's property panel: the properties of the selected component (of the first one, applied
// to all that have it when several are selected), of the selected band and its group, or of the page
// set-up when nothing is selected. Each value has an editor of its type; a refused value shows why and
// the editor returns to what the layout holds.
#pragma once

#include "platform/report/designer/DesignProperties.h"

#include <QWidget>

class QLabel;
class QTableWidget;

namespace report {

class DesignerDocument;

class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyPanel(DesignerDocument &document, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    // The editor of one property (objectName "prop_<id>"), or nullptr.
    QWidget *editor(const QString &id) const;
    void retranslate();

private:
    void rebuild();
    void scheduleRebuild();
    void commit(const QString &id, const QVariant &value);
    QWidget *makeEditor(const PropertyInfo &info, const QVariant &value);
    const std::vector<PropertyInfo> &shownProperties() const;
    QVariant shownValue(const QString &id) const;

    DesignerDocument &m_document;
    QLabel *m_title;
    QTableWidget *m_table;
    bool m_rebuildPending = false;
};

} // namespace report
