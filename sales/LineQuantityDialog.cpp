/*
 * Provides a small quantity dialog: two calculator edits for the large and small quantity, laid
 * out in a grid with their captions and unit labels, and an OK button that accepts. Callers preset
 * the values and visibility through prepare before showing it, and read largeQty and smallQty
 * after it is accepted; the captions are read again whenever the language changes.
 */
#include "sales/LineQuantityDialog.h"

#include "platform/lang/Translator.h"
#include "platform/ui/CalcEdit.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

LineQuantityDialog::LineQuantityDialog(QWidget* owner)
    : QDialog(owner), edLargeQty(new ui::CalcEdit(this)), edSmallQty(new ui::CalcEdit(this)),
      lbLargeUnit(new QLabel(this)), lbSmallUnit(new QLabel(this)), BitBtnOK(new QPushButton(this)),
      m_largeCaption(new QLabel(this)), m_smallCaption(new QLabel(this))
{
    setObjectName(QStringLiteral("DlgShowUnit"));
    edLargeQty->setObjectName(QStringLiteral("edLargeQty"));
    edSmallQty->setObjectName(QStringLiteral("edSmallQty"));
    lbLargeUnit->setObjectName(QStringLiteral("lbLargeUnit"));
    lbSmallUnit->setObjectName(QStringLiteral("lbSmallUnit"));
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    m_largeCaption->setObjectName(QStringLiteral("LabelLargeQty"));
    m_smallCaption->setObjectName(QStringLiteral("LabelSmallQty"));
    for (ui::CalcEdit* edit : {edLargeQty, edSmallQty})
        edit->setDisplayFormat(QStringLiteral("#,##0.##"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_largeCaption, 0, 0);
    layout->addWidget(edLargeQty, 0, 1);
    layout->addWidget(lbLargeUnit, 0, 2);
    layout->addWidget(m_smallCaption, 1, 0);
    layout->addWidget(edSmallQty, 1, 1);
    layout->addWidget(lbSmallUnit, 1, 2);
    layout->addWidget(BitBtnOK, 2, 1);
    // As the default button, OK takes Enter from either edit, so a quantity can be typed and
    // accepted without the mouse.
    BitBtnOK->setDefault(true);
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    retranslate();
}

void LineQuantityDialog::prepare(double large, double small, const QString& largeUnit, const QString& smallUnit,
                                 bool largeEnabled, bool unitsShown)
{
    edLargeQty->setValue(large);
    edSmallQty->setValue(small);
    // Disabling the large edit also zeroes what largeQty reports, whatever value was preset.
    edLargeQty->setEnabled(largeEnabled);
    lbLargeUnit->setText(largeUnit);
    lbSmallUnit->setText(smallUnit);
    // The two unit labels show or hide together; their names are set either way.
    lbLargeUnit->setVisible(unitsShown);
    lbSmallUnit->setVisible(unitsShown);
}

double LineQuantityDialog::largeQty() const
{
    // For example, prepared with large 3 and largeEnabled false, this returns 0, so a line without
    // a large unit takes only its small quantity.
    return edLargeQty->isEnabled() ? edLargeQty->value() : 0;
}

double LineQuantityDialog::smallQty() const
{
    return edSmallQty->value();
}

void LineQuantityDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void LineQuantityDialog::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TfmInvoice", "DlgShowUnit.Caption")));
    m_largeCaption->setText(lang::text(LANG_KEY_IN("TfmInvoice", "LabelLargeQty.Caption")));
    m_smallCaption->setText(lang::text(LANG_KEY_IN("TfmInvoice", "LabelSmallQty.Caption")));
    BitBtnOK->setText(lang::text(LANG_KEY_IN("Buttons", "OK")));
}
