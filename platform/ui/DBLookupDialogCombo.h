// A lookup dialog combo (TwwDBLookupComboDlg): a code edit whose button opens the lookup dialog over
// the lookup dataset; OK takes the chosen row's code (and leaves the dataset on that row). A row filter
// narrows the rows offered, in the dialog and for a typed code, without filtering the lookup dataset.
#pragma once

#include "platform/ui/DataSetModel.h"
#include "platform/ui/LookupEdit.h"

namespace ui {

class DBLookupDialogCombo : public LookupEdit {
    Q_OBJECT
public:
    explicit DBLookupDialogCombo(QWidget *parent = nullptr);

    void choose() override;
    // Caption and objectName of the dialog it opens (the lookup dialogs are components of their own).
    void setDialog(const QString &objectName, const QString &caption);
    void setDialogPointSize(int points) { m_points = points; }
    void setRowFilter(RowFilter filter) { m_rowFilter = std::move(filter); }

protected:
    bool offers(const db::DataSet &set) const override { return !m_rowFilter || m_rowFilter(set); }

private:
    QString m_dialogName = QStringLiteral("LookupDialog");
    QString m_caption;
    int m_points = 10;
    RowFilter m_rowFilter;
};

} // namespace ui
