// The translation editor (Ctrl+Alt+E): every key of one language file against the three languages,
// with a search over keys and texts. Save writes the changed texts to the user's overlay file (the
// program folder may be read-only), which wins over the shipped file, and lets every window
// retranslate. It never writes the shipped file.
#pragma once

#include "platform/lang/Key.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace ui {

class TranslationEditor : public QDialog {
    Q_OBJECT
public:
    enum Column { SectionColumn, KeyColumn, FirstLanguageColumn };

    explicit TranslationEditor(lang::Catalog catalog, QWidget *parent = nullptr);

    // Writes the overlay; false (after an error box) when it could not be written.
    bool save();
    bool isModified() const { return m_modified; }

    QLineEdit *searchEdit() const { return m_search; }
    QTableView *view() const { return m_view; }
    QStandardItemModel *model() const { return m_model; }

    // Closing with unsaved changes asks whether to save them.
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void fill();
    void retranslate();

    lang::Catalog m_catalog;
    QLabel *m_searchLabel;
    QLineEdit *m_search;
    QTableView *m_view;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_filter;
    QPushButton *m_save;
    QPushButton *m_close;
    bool m_modified = false;
};

} // namespace ui
