/*
 * Shows and edits the properties of whatever is selected in a two-column table, rebuilt from
 * scratch whenever the document's selection or layout changes. shownProperties, shownValue and
 * commit all choose their target in the same order: a component selection first, then a selected
 * band, then the page. rebuild creates one editor per property, and each editor's signal calls
 * commit, which routes the value to the matching DesignerDocument setter. Rebuilds are queued, so
 * an editor is never destroyed inside its own signal. A refusal warns, then queues a rebuild that
 * shows the stored value again.
 */
#include "platform/report/designer/PropertyPanel.h"

#include "platform/lang/Translator.h"
#include "platform/report/designer/DesignerDocument.h"
#include "platform/report/designer/DesignerTexts.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace report {

PropertyPanel::PropertyPanel(DesignerDocument &document, QWidget *parent)
    : QWidget(parent), m_document(document), m_title(new QLabel(this)), m_table(new QTableWidget(this))
{
    // editor() finds editors by the "prop_" object names that makeEditor sets.
    setObjectName(QStringLiteral("PropertyPanel"));
    m_title->setObjectName(QStringLiteral("LabelSelection"));
    m_title->setWordWrap(true);
    m_table->setObjectName(QStringLiteral("PropertyGrid"));
    m_table->setColumnCount(2);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // The table itself accepts no edits; values change only through the cell widgets.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addWidget(m_table, 1);
    // Both signals only queue a rebuild, so several changes before the event loop runs give a
    // single rebuild.
    connect(&document, &DesignerDocument::selectionChanged, this, &PropertyPanel::scheduleRebuild);
    connect(&document, &DesignerDocument::layoutChanged, this, &PropertyPanel::scheduleRebuild);
    // retranslate also performs the first rebuild, at once rather than queued.
    retranslate();
}

void PropertyPanel::retranslate()
{
    m_table->setHorizontalHeaderLabels({lang::text(LANG_KEY_IN("ReportDesigner", "PropertyColumn")),
                                        lang::text(LANG_KEY_IN("ReportDesigner", "ValueColumn"))});
    rebuild();
}

QWidget *PropertyPanel::editor(const QString &id) const
{
    // Replaced editors linger until their deferred deletion: look in the table's cells only.
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (QWidget *cell = m_table->cellWidget(row, 1); cell && cell->objectName() == QStringLiteral("prop_") + id)
            return cell;
    return nullptr;
}

const std::vector<PropertyInfo> &PropertyPanel::shownProperties() const
{
    // With several components selected, the list is the first one's. A band's list depends on
    // whether it belongs to a group.
    if (!m_document.selection().isEmpty())
        return componentProperties(m_document.component(m_document.selection().first())->kind());
    if (m_document.selectedBand() >= 0)
        return bandProperties(m_document.bands()[m_document.selectedBand()].group != nullptr);
    return pageProperties();
}

QVariant PropertyPanel::shownValue(const QString &id) const
{
    if (!m_document.selection().isEmpty())
        return componentValue(*m_document.component(m_document.selection().first()), id);
    if (m_document.selectedBand() >= 0) {
        const DesignBand &band = m_document.bands()[m_document.selectedBand()];
        return bandValue(*band.band, band.group, id);
    }
    return pageValue(m_document.report().page, id);
}

void PropertyPanel::scheduleRebuild()
{
    // Editors commit from their own signals: never delete the sender while it is still in them.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, &PropertyPanel::rebuild, Qt::QueuedConnection);
}

void PropertyPanel::rebuild()
{
    // Cleared first, so that a change made during this rebuild can queue another one.
    m_rebuildPending = false;
    const QList<ComponentRef> &selection = m_document.selection();
    if (!selection.isEmpty()) {
        const Component *first = m_document.component(selection.first());
        QString title = first->name + QStringLiteral(" (") + kindCaption(first->kind()) + QLatin1Char(')');
        // With three components selected this gives, for example, "ppAmount (<kind>) +2".
        if (selection.size() > 1)
            title += QStringLiteral(" +%1").arg(selection.size() - 1);
        m_title->setText(title);
    } else if (m_document.selectedBand() >= 0) {
        m_title->setText(bandCaption(m_document.bands()[m_document.selectedBand()]));
    } else {
        m_title->setText(lang::text(LANG_KEY_IN("ReportDesigner", "PageSetup")));
    }
    const std::vector<PropertyInfo> &properties = shownProperties();
    m_table->clearContents();
    // The row count follows the property list, so a shorter list drops the extra rows.
    m_table->setRowCount(int(properties.size()));
    for (int row = 0; row < int(properties.size()); ++row) {
        const PropertyInfo &info = properties[row];
        auto *caption = new QTableWidgetItem(lang::text(info.label));
        caption->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(row, 0, caption);
        m_table->setCellWidget(row, 1, makeEditor(info, shownValue(QLatin1String(info.id))));
    }
    m_table->resizeColumnToContents(0);
}

QWidget *PropertyPanel::makeEditor(const PropertyInfo &info, const QVariant &value)
{
    const QString id = QLatin1String(info.id);
    QWidget *editor = nullptr;
    switch (info.type) {
    case PropertyType::Text:
    case PropertyType::Name: {
        auto *edit = new QLineEdit(value.toString());
        // With a maxLength of 8 the field accepts 9 characters, so an over-long value reaches the
        // document's check.
        edit->setMaxLength(info.maxLength + 1); // one more, so that too long is told, not cut silently
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, id] {
            // isModified stays false unless the user typed, so leaving the field untouched commits
            // nothing.
            if (edit->isModified())
                commit(id, edit->text());
        });
        editor = edit;
        break;
    }
    case PropertyType::Number: {
        auto *spin = new QDoubleSpinBox;
        spin->setRange(info.low, info.high);
        spin->setDecimals(2);
        spin->setValue(value.toDouble());
        // value holds the stored value from when the editor was built. Adding 1 to both sides
        // keeps qFuzzyCompare meaningful near zero, where comparing against 0 itself would fail.
        connect(spin, &QDoubleSpinBox::editingFinished, this, [this, spin, id, value] {
            if (!qFuzzyCompare(spin->value() + 1, value.toDouble() + 1))
                commit(id, spin->value());
        });
        editor = spin;
        break;
    }
    case PropertyType::Flag: {
        auto *box = new QCheckBox;
        box->setChecked(value.toBool());
        // Every toggle commits at once, including a toggle back to the original value.
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { commit(id, on); });
        editor = box;
        break;
    }
    case PropertyType::Choice: {
        auto *combo = new QComboBox;
        for (const PropertyChoice &choice : info.choices)
            combo->addItem(lang::text(choice.label), QLatin1String(choice.value));
        // findData gives -1 when the stored value matches no choice, which leaves the combo with
        // no current item.
        combo->setCurrentIndex(combo->findData(value));
        // activated fires on every user pick, even of the current item, so picking it again
        // commits the same value again.
        connect(combo, &QComboBox::activated, this, [this, combo, id] { commit(id, combo->currentData()); });
        editor = combo;
        break;
    }
    case PropertyType::Font: {
        auto *fonts = new QFontComboBox;
        // A font value is a family name held as text, and the family name is also what gets
        // committed.
        fonts->setCurrentFont(QFont(value.toString()));
        connect(fonts, &QFontComboBox::activated, this, [this, fonts, id] { commit(id, fonts->currentText()); });
        editor = fonts;
        break;
    }
    }
    editor->setObjectName(QStringLiteral("prop_") + id);
    return editor;
}

void PropertyPanel::commit(const QString &id, const QVariant &value)
{
    // A DesignResult that tests true is a refusal and carries a message key and argument.
    DesignResult refused;
    if (!m_document.selection().isEmpty())
        refused = m_document.setSelectionProperty(id, value);
    else if (m_document.selectedBand() >= 0)
        refused = m_document.setBandProperty(m_document.selectedBand(), id, value);
    else
        refused = m_document.setPageProperty(id, value);
    if (refused) {
        ui::messages().warning(refused->key, refused->argument);
        // Queued rather than immediate, because commit runs inside the editor's own signal.
        scheduleRebuild();
    }
}

} // namespace report
