/*
 * Shows every section and key of one catalog's merged texts in a table with one editable column
 * per language, filtered by the search box and sorted through a proxy. Editing any cell marks the
 * editor modified. save rebuilds a whole table from the source model, unescapes each cell, writes
 * it through the catalog's store as an overlay and broadcasts a language change. reject asks about
 * unsaved changes before closing, and retranslate refreshes captions and headers on each language
 * change.
 */
#include "platform/ui/TranslationEditor.h"

#include "platform/lang/LanguageFile.h"
#include "platform/lang/Translator.h"
#include "platform/ui/MessageService.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

namespace {

// Language columns follow section and key: a language whose enum value is 1 lands in column
// FirstLanguageColumn + 1, that is 3.
int languageColumn(lang::Language language)
{
    return TranslationEditor::FirstLanguageColumn + static_cast<int>(language);
}

// Section and key cells are read-only, so only text cells change and save finds each row under the
// names it was loaded with.
QStandardItem *fixedItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

TranslationEditor::TranslationEditor(lang::Catalog catalog, QWidget *parent)
    : QDialog(parent),
      m_catalog(catalog),
      m_searchLabel(new QLabel(this)),
      m_search(new QLineEdit(this)),
      m_view(new QTableView(this)),
      m_model(new QStandardItemModel(0, FirstLanguageColumn + 3, this)),
      m_filter(new QSortFilterProxyModel(this)),
      m_save(new QPushButton(this)),
      m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("TranslationEditor"));
    m_search->setObjectName(QStringLiteral("EditSearch"));
    m_view->setObjectName(QStringLiteral("GridTexts"));
    m_save->setObjectName(QStringLiteral("BitBtnSave"));
    m_close->setObjectName(QStringLiteral("BitBtnClose"));
    m_searchLabel->setBuddy(m_search);

    m_filter->setSourceModel(m_model);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // A key column of -1 makes the filter match in every column, so the search finds sections,
    // keys and texts alike.
    m_filter->setFilterKeyColumn(-1);
    m_view->setModel(m_filter);
    m_view->setSortingEnabled(true);
    // Sorting happens in the proxy only; the source model keeps fill order, and save reads the
    // source, so rows hidden by the search are still saved.
    m_view->sortByColumn(KeyColumn, Qt::AscendingOrder);
    // The three texts share the width; section and key keep what they need.
    QHeaderView *header = m_view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(SectionColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(KeyColumn, QHeaderView::ResizeToContents);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchLabel);
    searchRow->addWidget(m_search, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    m_save->setAutoDefault(false);
    m_close->setAutoDefault(false);
    connect(m_search, &QLineEdit::textChanged, m_filter, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_close, &QPushButton::clicked, this, &TranslationEditor::reject);

    // Filling comes before itemChanged is connected, so loading the rows never marks the editor
    // modified.
    fill();
    connect(m_model, &QStandardItemModel::itemChanged, this, [this] { m_modified = true; });
    retranslate();
    resize(900, 600);
}

void TranslationEditor::fill()
{
    const lang::TextTable texts = lang::translator().store(m_catalog).merged();
    for (auto s = texts.sections().cbegin(); s != texts.sections().cend(); ++s)
        for (auto k = s->cbegin(); k != s->cend(); ++k) {
            QList<QStandardItem *> row{fixedItem(s.key()), fixedItem(k.key())};
            for (lang::Language language : lang::allLanguages)
                row << new QStandardItem(lang::escapeText((*k)[language]));
            m_model->appendRow(row);
        }
}

bool TranslationEditor::save()
{
    lang::TextTable edited;
    // Every row goes into the table, not just changed ones. The first cell that unescapeText
    // reports a problem for shows an error naming [section] key (language tag) and returns false
    // before anything is written.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString section = m_model->item(row, SectionColumn)->text();
        const QString key = m_model->item(row, KeyColumn)->text();
        lang::Texts &texts = edited.entry(section, key);
        for (lang::Language language : lang::allLanguages) {
            QString problem;
            texts[language] = lang::unescapeText(m_model->item(row, languageColumn(language))->text(), &problem);
            if (!problem.isEmpty()) {
                messages().show(MessageKind::Error, LANG_KEY("BadTranslationText"), MessageButtons::Ok,
                                QStringLiteral("[%1] %2 (%3)").arg(section, key, lang::languageTag(language)));
                return false;
            }
        }
    }
    // saveOverlay reports failure as a non-empty message, which becomes the box's argument;
    // m_modified then stays set.
    const QString error = lang::translator().store(m_catalog).saveOverlay(edited);
    if (!error.isEmpty()) {
        messages().show(MessageKind::Error, LANG_KEY("SaveLanguageFileFailed"), MessageButtons::Ok, error);
        return false;
    }
    m_modified = false;
    lang::Translator::broadcastLanguageChange();
    return true;
}

// Esc, the Close button and closing the window all reach reject. Yes closes only when save
// succeeds, No discards the edits, and Cancel or any other answer keeps the editor open.
void TranslationEditor::reject()
{
    if (m_modified) {
        switch (messages().show(MessageKind::Confirmation, LANG_KEY("SaveTranslations"),
                                MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            if (!save())
                return;
            break;
        case MessageAnswer::No: break;
        default: return;
        }
    }
    QDialog::reject();
}

void TranslationEditor::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TranslationEditor::retranslate()
{
    // Header items are replaced on each call, so the column titles are refreshed along with the
    // captions.
    setWindowTitle(lang::text(LANG_KEY_IN("TranslationEditor", "Caption")));
    m_searchLabel->setText(lang::text(LANG_KEY_IN("TranslationEditor", "LabelSearch.Caption")));
    m_save->setText(lang::text(LANG_KEY_IN("TranslationEditor", "BitBtnSave.Caption")));
    m_close->setText(lang::text(LANG_KEY_IN("TranslationEditor", "BitBtnClose.Caption")));
    m_model->setHorizontalHeaderItem(SectionColumn,
                                     new QStandardItem(lang::text(LANG_KEY_IN("TranslationEditor", "Section"))));
    m_model->setHorizontalHeaderItem(KeyColumn,
                                     new QStandardItem(lang::text(LANG_KEY_IN("TranslationEditor", "Key"))));
    for (lang::Language language : lang::allLanguages)
        m_model->setHorizontalHeaderItem(languageColumn(language), new QStandardItem(lang::languageName(language)));
}

} // namespace ui
