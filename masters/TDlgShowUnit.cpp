/*
 * Builds the quantity dialog: two calculator edits for the large and small units, with unit names
 * read from the stock source's current row beside them. Callers preset it through prepare, show
 * it, then read largeQty and smallQty. accept keeps the dialog open until every enabled edit holds
 * a number, and a language change sets its captions again.
 */
#include "masters/TDlgShowUnit.h"

#include "platform/lang/Translator.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DBText.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Each quantity edit takes up to 25 characters and starts at 0; the part of the format after the
// semicolon shows negatives in parentheses.
ui::CalcEdit* quantityEdit(QWidget* parent, const char* name)
{
    auto* edit = new ui::CalcEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(25);
    edit->setDisplayFormat(QStringLiteral("#,##0.00;(#,##0.00)"));
    edit->setBadNumberText(QStringLiteral("is not a number that can be recognised!\n\nPlease re-enter the number again."));
    edit->setValue(0);
    return edit;
}

}  // namespace

TDlgShowUnit::TDlgShowUnit(db::DataSource* stock, QWidget* owner)
    : QDialog(owner), acEditLargeUnit(quantityEdit(this, "acEditLargeUnit")),
      acEditSmallUnit(quantityEdit(this, "acEditSmallUnit")), DBTextLargeUnit(new ui::DBText(this)),
      DBTextSmallUnit(new ui::DBText(this)), BitBtnOK(new QPushButton(this)), largeCaption_(new QLabel(this)),
      smallCaption_(new QLabel(this))
{
    setObjectName(QStringLiteral("DlgShowUnit"));
    DBTextLargeUnit->setObjectName(QStringLiteral("DBTextLargeUnit"));
    DBTextSmallUnit->setObjectName(QStringLiteral("DBTextSmallUnit"));
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    // The labels follow the stock source, so they show the units of whichever item is current when
    // the dialog is shown.
    DBTextLargeUnit->bind(stock, QStringLiteral("ELargeUnit"));
    DBTextSmallUnit->bind(stock, QStringLiteral("ESmallUnit"));
    // The buddies let each caption's mnemonic move the focus to its edit.
    largeCaption_->setBuddy(acEditLargeUnit);
    smallCaption_->setBuddy(acEditSmallUnit);
    auto* layout = new QGridLayout(this);
    layout->addWidget(largeCaption_, 0, 0);
    layout->addWidget(acEditLargeUnit, 0, 1);
    layout->addWidget(DBTextLargeUnit, 0, 2);
    layout->addWidget(smallCaption_, 1, 0);
    layout->addWidget(acEditSmallUnit, 1, 1);
    layout->addWidget(DBTextSmallUnit, 1, 2);
    layout->addWidget(BitBtnOK, 2, 1);
    BitBtnOK->setDefault(true);
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    // Captions are set once here and again on each language change.
    retranslate();
}

void TDlgShowUnit::prepare(double large, double small, bool largeEnabled, bool unitsShown)
{
    acEditLargeUnit->setValue(large);
    acEditSmallUnit->setValue(small);
    acEditLargeUnit->setEnabled(largeEnabled);
    DBTextLargeUnit->setVisible(unitsShown);
    DBTextSmallUnit->setVisible(unitsShown);
}

double TDlgShowUnit::largeQty() const
{
    // A disabled large edit can still hold its preset value, so it is reported as 0.
    return acEditLargeUnit->isEnabled() ? acEditLargeUnit->value() : 0;
}

double TDlgShowUnit::smallQty() const
{
    return acEditSmallUnit->value();
}

void TDlgShowUnit::accept()
{
    // Only enabled edits are checked, so a disabled large edit with a bad value never blocks OK.
    for (ui::CalcEdit* edit : {acEditLargeUnit, acEditSmallUnit})
        if (edit->isEnabled() && !edit->checkNumber()) {
            edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    QDialog::accept();
}

void TDlgShowUnit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus and selection go to the first enabled edit after the base show, so typing replaces the
    // preset value.
    ui::CalcEdit* first = acEditLargeUnit->isEnabled() ? acEditLargeUnit : acEditSmallUnit;
    first->setFocus();
    first->selectAll();
}

void TDlgShowUnit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TDlgShowUnit::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TDlgShowUnit", "Caption")));
    largeCaption_->setText(lang::text(LANG_KEY_IN("TDlgShowUnit", "LabelLargeUnit.Caption")));
    smallCaption_->setText(lang::text(LANG_KEY_IN("TDlgShowUnit", "LabelSmallUnit.Caption")));
    BitBtnOK->setText(lang::text(LANG_KEY_IN("TDlgShowUnit", "BitBtnOK.Caption")));
}
