// The designer's editing model over a report in memory: selection, moving and resizing (with a
// snapping grid), adding, deleting, copying and pasting components, property changes of components,
// bands, groups and the page set-up, undo and redo, revert to the built-in layout, and saving into
// the data folder's Templates. Headless: the window only draws it and forwards the user's gestures.
// Every edit is one undo step; a refused edit changes nothing and leaves no step.
#pragma once

#include "platform/report/Report.h"
#include "platform/report/designer/ComponentRef.h"
#include "platform/report/designer/DesignBand.h"
#include "platform/report/designer/DesignError.h"
#include "platform/report/designer/DesignerOptions.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QVariant>

#include <memory>
#include <vector>

namespace report {

class DesignerDocument : public QObject
{
    Q_OBJECT
public:
    DesignerDocument(Report &report, DesignerOptions options, QObject *parent = nullptr);
    ~DesignerDocument() override;

    Report &report() const { return m_report; }
    const DesignerOptions &options() const { return m_options; }
    // The pipelines and fields a data field can be placed from.
    std::vector<PipelineFields> fieldList() const;

    const std::vector<DesignBand> &bands() const { return m_bands; }
    int bandIndex(const Band *band) const;
    // The main section's detail band, where additions go when nothing is selected.
    int detailBand() const;
    Component *component(ComponentRef ref) const;
    ComponentRef find(const QString &componentName) const;

    // Selection: components, or one band (its properties), or nothing (the page set-up).
    const QList<ComponentRef> &selection() const { return m_selection; }
    int selectedBand() const { return m_selectedBand; }
    // The band additions and pastes go to: the selected band, else the first selected component's.
    int targetBand() const;
    void select(ComponentRef ref, bool toggle = false);
    void selectBand(int band);
    void clearSelection();

    double gridMm = 1.0;
    bool snapToGrid = true;
    double snap(double mm) const;

    // Arrow keys: by the given amount, kept inside the band's left and top edges.
    void moveSelection(QPointF deltaMm);
    void resizeSelection(QSizeF deltaMm);
    // Mouse: from where the selection stood when the drag began; the whole drag is one step.
    void beginDrag();
    void dragTo(QPointF totalDeltaMm, bool resize);
    // A band's bottom edge dragged: its height follows, snapped, as one step.
    void beginBandDrag(int band);
    void dragBandTo(double totalDeltaMm);
    void endDrag();
    bool isDragging() const { return m_drag != nullptr; }

    ComponentRef addComponent(ComponentKind kind, int band, QPointF topLeftMm,
                              Shape::Form form = Shape::Form::Rectangle);
    ComponentRef addField(int band, const QString &pipeline, const QString &field, QPointF topLeftMm);
    void deleteSelection();
    void copySelection();
    bool canPaste() const { return !m_clipboard.empty(); }
    void paste(int band);

    // The property of every selected component that has it (a name only for one component).
    DesignResult setSelectionProperty(const QString &id, const QVariant &value);
    DesignResult setComponentProperty(ComponentRef ref, const QString &id, const QVariant &value);
    DesignResult setBandProperty(int band, const QString &id, const QVariant &value);
    DesignResult setPageProperty(const QString &id, const QVariant &value);
    void revertToBuiltIn();

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    void undo();
    void redo();

    QString templateFileName() const { return m_fileName; }
    // <data folder>/Templates/<template file name>; empty when there is no name or data folder.
    QString savePath() const;
    DesignResult save();
    // Saves under another plain file name in the same folder; a name without a suffix takes the
    // current one's. Later saves go there too. A name that is already another template (in the data
    // folder's Templates or the program folder, any case) is refused: that layout belongs to another
    // report or document, whose window asks its own right before its layout may change.
    DesignResult saveAs(const QString &fileName);
    bool isModified() const { return m_modified; }

Q_SIGNALS:
    void layoutChanged();
    void selectionChanged();

private:
    struct Drag;

    Layout snapshot() const { return static_cast<const Layout &>(m_report); }
    Layout layoutToSave() const;
    bool isOwnTemplateName(const QString &fileName) const;
    void commit(Layout before);
    void replaceLayout(Layout layout);
    void refresh();
    void dropInvalidSelection();
    QString uniqueName(const QString &prefix) const;
    DesignResult checkReferences(ComponentRef ref, const QString &id, const QVariant &value) const;
    ComponentRef place(std::unique_ptr<Component> component, int band);
    void fitBand(int band, const QRectF &rect);
    void offsetSelection(QPointF deltaMm);

    Report &m_report;
    DesignerOptions m_options;
    QString m_fileName;
    std::vector<DesignBand> m_bands;
    QList<ComponentRef> m_selection;
    int m_selectedBand = -1;
    std::vector<Layout> m_undo;
    std::vector<Layout> m_redo;
    std::vector<std::unique_ptr<Component>> m_clipboard;
    std::unique_ptr<Drag> m_drag;
    bool m_modified = false;
};

} // namespace report
