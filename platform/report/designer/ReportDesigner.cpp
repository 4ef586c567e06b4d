/*
 * Builds the modal designer window around a DesignerDocument that wraps the report: menus and a
 * toolbar of named actions, the field tree, a scrolled DesignCanvas and a PropertyPanel side by
 * side, and a save-path label below. Every command is made by addAction, which stores its QAction
 * by object name so that retranslate and updateActions can find it later. The document's
 * layoutChanged and selectionChanged signals drive updateActions, which enables the commands and
 * shows the save path. Fields reach the layout by double-click, by a drop onto the canvas or
 * through the insert menu, each path ending in addChosenField. Closing goes through reject, which
 * may ask to save first.
 */
#include "platform/report/designer/ReportDesigner.h"

#include "platform/lang/Translator.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignerTexts.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

ReportDesigner::ReportDesigner(Report &report, DesignerOptions options, QWidget *parent)
    : QDialog(parent), m_document(report, std::move(options))
{
    setObjectName(QStringLiteral("ppDesigner1"));
    setModal(true);

    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("DesignerMenu"));
    // The three menus start untitled and get their captions in retranslate; these keys must match
    // the names buildMenus and retranslate look up.
    for (const char *name : {"menuFile", "menuEdit", "menuInsert"})
        m_menus.insert(QLatin1String(name), menuBar->addMenu(QString()));
    // Each menu's object name is its hash key.
    for (auto it = m_menus.begin(); it != m_menus.end(); ++it)
        it.value()->setObjectName(it.key());
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("DesignerToolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // buildMenus needs the menus and the toolbar above, and must run before retranslate and
    // updateActions, which look actions up by name and would dereference null for any that are
    // missing.
    buildMenus();

    m_fields = new QTreeWidget(this);
    m_fields->setObjectName(QStringLiteral("FieldList"));
    m_fields->setColumnCount(1);
    m_fields->setDragEnabled(true);
    // Rows can only be dragged out of the tree; the canvas reports where they land through
    // fieldDropped.
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    // A double-clicked field goes into the document's target band at the top-left corner, 0 mm by
    // 0 mm; addChosenField ignores pipeline rows.
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { addChosenField(item, m_document.targetBand(), {0, 0}); });

    m_canvas = new DesignCanvas(m_document);
    // The canvas asks through these callbacks for a band's caption and a component's text; the
    // second dereferences whatever component(ref) returns.
    m_canvas->bandCaption = [](const DesignBand &band) { return report::bandCaption(band); };
    m_canvas->componentText = [this](ComponentRef ref) {
        return canvasText(m_document.report(), *m_document.component(ref));
    };
    // On a drop, the field taken is the tree's current item, placed in the band and at the
    // millimetre position the canvas reports.
    connect(m_canvas, &DesignCanvas::fieldDropped, this,
            [this](int band, QPointF at) { addChosenField(m_fields->currentItem(), band, at); });
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("DesignArea"));
    // The scroll area takes ownership of the canvas, so the canvas is deleted with it.
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);

    m_properties = new PropertyPanel(m_document, this);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("DesignerSplitter"));
    splitter->addWidget(m_fields);
    splitter->addWidget(m_scroll);
    splitter->addWidget(m_properties);
    // Only the middle pane, the canvas, grows when the window widens; 150, 700 and 300 are the
    // starting widths of the three panes.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 700, 300});

    m_savePath = new QLabel(this);
    m_savePath->setObjectName(QStringLiteral("LabelSavePath"));
    m_savePath->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_toolbar);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_savePath);

    // These connections come after m_savePath exists, because updateActions writes to it.
    connect(&m_document, &DesignerDocument::layoutChanged, this, &ReportDesigner::updateActions);
    connect(&m_document, &DesignerDocument::selectionChanged, this, &ReportDesigner::updateActions);
    fillFieldList();
    // retranslate ends in updateActions, so the commands start out enabled to match the document.
    retranslate();

    // Fill the screen also where no window manager applies the maximised state.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    m_canvas->setFocus();
}

// Members are destroyed after this body, but QObject children are deleted only later, in the base
// destructor, so without this the panes would outlive m_document.
ReportDesigner::~ReportDesigner()
{
    // The panes work on the document, a member: let them go while it still exists.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

// Creates one command. The action is owned by the dialog, listed in the menu and also added to the
// dialog itself so that its shortcut works anywhere in the window. Its command runs through
// ui::guarded with this dialog. A repeated name replaces the earlier hash entry.
QAction *ReportDesigner::addAction(QMenu *menu, const QString &name, const QKeySequence &shortcut,
                                   const std::function<void()> &command)
{
    auto *action = new QAction(this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, command] { ui::guarded(this, command); });
    menu->addAction(action);
    QWidget::addAction(action);
    m_actions.insert(name, action);
    return action;
}

// Registers every action by object name in the three menus, then puts five of them on the toolbar;
// captions are left to retranslate.
void ReportDesigner::buildMenus()
{
    QMenu *file = m_menus.value(QStringLiteral("menuFile"));
    addAction(file, QStringLiteral("actSave"), QKeySequence::Save, [this] { save(); });
    addAction(file, QStringLiteral("actSaveAs"), {}, [this] { saveAs(); });
    addAction(file, QStringLiteral("actRevert"), {}, [this] { revert(); });
    file->addSeparator();
    addAction(file, QStringLiteral("actPageSetup"), {}, [this] { m_document.clearSelection(); });
    addAction(file, QStringLiteral("actPreview"), QKeySequence(Qt::Key_F9), [this] { preview(); });
    file->addSeparator();
    addAction(file, QStringLiteral("actClose"), {}, [this] { reject(); });

    QMenu *edit = m_menus.value(QStringLiteral("menuEdit"));
    addAction(edit, QStringLiteral("actUndo"), QKeySequence::Undo, [this] { m_document.undo(); });
    addAction(edit, QStringLiteral("actRedo"), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { m_document.redo(); });
    edit->addSeparator();
    // Copy calls updateActions itself so that Paste's enabled state follows canPaste after the
    // copy.
    addAction(edit, QStringLiteral("actCopy"), QKeySequence::Copy, [this] { m_document.copySelection(); updateActions(); });
    // Pasted components go into the document's target band.
    addAction(edit, QStringLiteral("actPaste"), QKeySequence::Paste, [this] { m_document.paste(m_document.targetBand()); });
    addAction(edit, QStringLiteral("actDelete"), {}, [this] { m_document.deleteSelection(); });
    edit->addSeparator();
    // The snap action has an empty command; its effect comes from the toggled connection below,
    // made after setChecked so that setting the starting state does not fire it.
    QAction *snap = addAction(edit, QStringLiteral("actSnap"), {}, [] {});
    snap->setCheckable(true);
    snap->setChecked(m_document.snapToGrid);
    // Toggling stores the flag on the document and repaints the canvas so the change shows at
    // once.
    connect(snap, &QAction::toggled, this, [this](bool on) {
        m_document.snapToGrid = on;
        m_canvas->update();
    });

    QMenu *insert = m_menus.value(QStringLiteral("menuInsert"));
    // Each pair names an insert action and the component kind it adds with the default rectangle
    // form.
    const std::pair<const char *, ComponentKind> kinds[] = {
        {"actAddLabel", ComponentKind::Label},       {"actAddDBText", ComponentKind::DBText},
        {"actAddDBMemo", ComponentKind::DBMemo},     {"actAddDBCalc", ComponentKind::DBCalc},
        {"actAddVariable", ComponentKind::Variable}, {"actAddSystemVariable", ComponentKind::SystemVariable},
        {"actAddImage", ComponentKind::Image},       {"actAddSubReport", ComponentKind::SubReport}};
    for (const auto &[name, kind] : kinds)
        addAction(insert, QLatin1String(name), {}, [this, kind = kind] { add(kind); });
    // Line and rectangle both add a Shape component and differ only in its form.
    addAction(insert, QStringLiteral("actAddLine"), {}, [this] { add(ComponentKind::Shape, Shape::Form::HorizontalLine); });
    addAction(insert, QStringLiteral("actAddRectangle"), {}, [this] { add(ComponentKind::Shape); });

    // The toolbar shows the same QAction objects, so enabling and captions stay in step with the
    // menus.
    for (const char *name : {"actSave", "actUndo", "actRedo", "actDelete", "actPreview"})
        m_toolbar->addAction(m_actions.value(QLatin1String(name)));
}

// Rebuilds the tree with one top row per pipeline from the document and one child per field. Each
// child carries its pipeline name in Qt::UserRole for addChosenField. All rows end up expanded.
void ReportDesigner::fillFieldList()
{
    // Clearing first keeps a second call from duplicating rows.
    m_fields->clear();
    for (const PipelineFields &pipeline : m_document.fieldList()) {
        auto *top = new QTreeWidgetItem(m_fields, {pipeline.pipeline});
        for (const QString &field : pipeline.fields) {
            auto *item = new QTreeWidgetItem(top, {field});
            item->setData(0, Qt::UserRole, pipeline.pipeline);
        }
    }
    m_fields->expandAll();
}

// Sets every visible caption from the language file: window title, menu titles, action texts and
// the field list header. It then lets the property panel translate itself and repaints the canvas,
// whose band captions and texts come from the callbacks.
void ReportDesigner::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("ReportDesigner", "Caption")));
    m_menus.value(QStringLiteral("menuFile"))->setTitle(lang::text(LANG_KEY_IN("ReportDesigner", "menuFile.Caption")));
    m_menus.value(QStringLiteral("menuEdit"))->setTitle(lang::text(LANG_KEY_IN("ReportDesigner", "menuEdit.Caption")));
    m_menus.value(QStringLiteral("menuInsert"))->setTitle(lang::text(LANG_KEY_IN("ReportDesigner", "menuInsert.Caption")));
    const std::pair<const char *, lang::Key> captions[] = {
        {"actSave", LANG_KEY_IN("ReportDesigner", "actSave.Caption")},
        {"actSaveAs", LANG_KEY_IN("ReportDesigner", "actSaveAs.Caption")},
        {"actRevert", LANG_KEY_IN("ReportDesigner", "actRevert.Caption")},
        {"actPageSetup", LANG_KEY_IN("ReportDesigner", "actPageSetup.Caption")},
        {"actPreview", LANG_KEY_IN("ReportDesigner", "actPreview.Caption")},
        {"actClose", LANG_KEY_IN("ReportDesigner", "actClose.Caption")},
        {"actUndo", LANG_KEY_IN("ReportDesigner", "actUndo.Caption")},
        {"actRedo", LANG_KEY_IN("ReportDesigner", "actRedo.Caption")},
        {"actCopy", LANG_KEY_IN("ReportDesigner", "actCopy.Caption")},
        {"actPaste", LANG_KEY_IN("ReportDesigner", "actPaste.Caption")},
        {"actDelete", LANG_KEY_IN("ReportDesigner", "actDelete.Caption")},
        {"actSnap", LANG_KEY_IN("ReportDesigner", "actSnap.Caption")},
        {"actAddLabel", LANG_KEY_IN("ReportDesigner", "actAddLabel.Caption")},
        {"actAddDBText", LANG_KEY_IN("ReportDesigner", "actAddDBText.Caption")},
        {"actAddDBMemo", LANG_KEY_IN("ReportDesigner", "actAddDBMemo.Caption")},
        {"actAddDBCalc", LANG_KEY_IN("ReportDesigner", "actAddDBCalc.Caption")},
        {"actAddVariable", LANG_KEY_IN("ReportDesigner", "actAddVariable.Caption")},
        {"actAddSystemVariable", LANG_KEY_IN("ReportDesigner", "actAddSystemVariable.Caption")},
        {"actAddImage", LANG_KEY_IN("ReportDesigner", "actAddImage.Caption")},
        {"actAddSubReport", LANG_KEY_IN("ReportDesigner", "actAddSubReport.Caption")},
        {"actAddLine", LANG_KEY_IN("ReportDesigner", "actAddLine.Caption")},
        {"actAddRectangle", LANG_KEY_IN("ReportDesigner", "actAddRectangle.Caption")}};
    // Every name listed must have been registered by buildMenus, since value() returns null for an
    // unknown name.
    for (const auto &[name, key] : captions)
        m_actions.value(QLatin1String(name))->setText(lang::text(key));
    m_fields->setHeaderLabels({lang::text(LANG_KEY_IN("ReportDesigner", "FieldList.Caption"))});
    m_properties->retranslate();
    m_canvas->update();
    updateActions();
}

// Enables Undo, Redo, Copy, Delete and Paste from the document's state and shows where the report
// saves to; with no save path the label is emptied.
void ReportDesigner::updateActions()
{
    const bool selected = !m_document.selection().isEmpty();
    m_actions.value(QStringLiteral("actUndo"))->setEnabled(m_document.canUndo());
    m_actions.value(QStringLiteral("actRedo"))->setEnabled(m_document.canRedo());
    m_actions.value(QStringLiteral("actCopy"))->setEnabled(selected);
    m_actions.value(QStringLiteral("actDelete"))->setEnabled(selected);
    m_actions.value(QStringLiteral("actPaste"))->setEnabled(m_document.canPaste());
    const QString path = m_document.savePath();
    m_savePath->setText(path.isEmpty() ? QString()
                                       : lang::format(LANG_KEY_IN("ReportDesigner", "SavesTo"), path));
}

void ReportDesigner::changeEvent(QEvent *event)
{
    // A language switch re-runs retranslate before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// A DesignResult that tests true carries a refusal, shown as a warning built from its key and
// argument; an empty one shows nothing.
void ReportDesigner::showRefusal(const DesignResult &result)
{
    if (result)
        ui::messages().warning(result->key, result->argument);
}

// Returns true only when no refusal came back; reject relies on this to stay open after a refused
// save.
bool ReportDesigner::save()
{
    const DesignResult result = m_document.save();
    showRefusal(result);
    updateActions();
    return !result;
}

// Asks for a template file name, prefilled with the current one; Cancel leaves everything
// unchanged.
void ReportDesigner::saveAs()
{
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("SaveAsDialog"));
    // The caption's ampersands mark menu mnemonics and are dropped for the title bar.
    ask.setWindowTitle(lang::text(LANG_KEY_IN("ReportDesigner", "actSaveAs.Caption")).remove(QLatin1Char('&')));
    ask.setLabelText(lang::text(LANG_KEY_IN("ReportDesigner", "SaveAsPrompt")));
    ask.setTextValue(m_document.templateFileName());
    if (ui::showModal(ask) != QDialog::Accepted)
        return;
    // Any refusal is shown, and the label is refreshed whether or not the save succeeded.
    showRefusal(m_document.saveAs(ask.textValue()));
    updateActions();
}

void ReportDesigner::revert()
{
    // The document returns to the built-in layout only after the user confirms.
    if (ui::messages().confirm(LANG_KEY_IN("ReportDesigner", "RevertAsk")))
        m_document.revertToBuiltIn();
}

// Runs the layoutReplaced callback first if one is set, then the caller's preview callback. When
// no preview callback is set, the report runs straight to the screen.
void ReportDesigner::preview()
{
    if (m_document.options().layoutReplaced)
        m_document.options().layoutReplaced();
    if (m_document.options().preview)
        m_document.options().preview();
    else
        m_document.report().run(Device::Screen);
}

void ReportDesigner::add(ComponentKind kind, Shape::Form form)
{
    // A DBText with a field row chosen is added as that field, so it comes bound to the field.
    if (kind == ComponentKind::DBText) {
        QTreeWidgetItem *chosen = m_fields->currentItem();
        if (chosen && chosen->parent())
            return addChosenField(chosen, m_document.targetBand(), {0, 0});
    }
    // Otherwise a component of the given kind and form goes into the target band at the top-left,
    // and focus returns to the canvas.
    m_document.addComponent(kind, m_document.targetBand(), {0, 0}, form);
    m_canvas->setFocus();
}

// Adds a field component to the band at the given millimetre position, using the pipeline stored
// on the item and the item's text as the field; null items and top-level pipeline rows are
// ignored.
void ReportDesigner::addChosenField(QTreeWidgetItem *item, int band, QPointF topLeftMm)
{
    if (!item || !item->parent())
        return;
    m_document.addField(band, item->data(0, Qt::UserRole).toString(), item->text(0), topLeftMm);
    m_canvas->setFocus();
}

void ReportDesigner::reject()
{
    // With unsaved changes, Yes saves and keeps the window open if the save is refused, No
    // discards the changes, and any other answer keeps the window open.
    if (m_document.isModified()) {
        switch (ui::messages().show(ui::MessageKind::Confirmation, LANG_KEY_IN("ReportDesigner", "SaveChanges"),
                                    ui::MessageButtons::YesNoCancel)) {
        case ui::MessageAnswer::Yes:
            if (!save())
                return;
            break;
        case ui::MessageAnswer::No:
            break;
        default:
            return;
        }
    }
    // The layoutReplaced callback runs before the window closes, as it does before a preview.
    if (m_document.options().layoutReplaced)
        m_document.options().layoutReplaced();
    QDialog::reject();
}

} // namespace report
