// The end-user layout designer: a modal, maximised window captioned "Report Designer" over a
// dialog's report in memory (edits affect later runs of that showing even unsaved). Menus and a
// toolbar for saving, undo, copying and adding components; the field list of the dialog's pipelines;
// the page drawn to scale; the property panel. It has no data tab, no SQL, no database choice and no
// script editor: templates hold layout only. Captions come from the language file.
#pragma once

#include "platform/report/designer/DesignerDocument.h"

#include <QDialog>
#include <QHash>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class DesignCanvas;
class PropertyPanel;

class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    ReportDesigner(Report &report, DesignerOptions options, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    DesignerDocument &document() { return m_document; }
    DesignCanvas *canvas() const { return m_canvas; }
    PropertyPanel *properties() const { return m_properties; }
    QTreeWidget *fieldList() const { return m_fields; }
    // The window's commands by objectName ("actSave", "actUndo", "actAddLabel", ...).
    QAction *action(const QString &name) const { return m_actions.value(name); }

    // Closing with unsaved changes asks whether to save them; Cancel keeps the window open.
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QAction *addAction(QMenu *menu, const QString &name, const QKeySequence &shortcut,
                       const std::function<void()> &command);
    void buildMenus();
    void fillFieldList();
    void retranslate();
    void updateActions();
    void showRefusal(const DesignResult &result);
    bool save();
    void saveAs();
    void revert();
    void preview();
    void add(ComponentKind kind, Shape::Form form = Shape::Form::Rectangle);
    void addChosenField(QTreeWidgetItem *item, int band, QPointF topLeftMm);

    DesignerDocument m_document;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QToolBar *m_toolbar = nullptr;
    QTreeWidget *m_fields = nullptr;
    QScrollArea *m_scroll = nullptr;
    DesignCanvas *m_canvas = nullptr;
    PropertyPanel *m_properties = nullptr;
    QLabel *m_savePath = nullptr;
};

} // namespace report
