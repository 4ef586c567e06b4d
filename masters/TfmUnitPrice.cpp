/*
 * Defines a modal dialog that shows a last price and discount rate from one data source beside a
 * list price from another, and reports which one the user takes. askTakeLastPrice rebinds two
 * display-only edits to the fields it is given, runs the dialog and returns true only for the Yes
 * result. Each of the two buttons ends the dialog with its own result. Texts are set by
 * retranslate in the constructor and again on every language change.
 */
#include "masters/TfmUnitPrice.h"

#include "platform/db/Field.h"
#include "platform/lang/Translator.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ModalRunner.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// These edits only display values: they are read-only and left out of the focus chain, so focus
// stays on the buttons.
ui::DBEdit* priceEdit(QWidget* parent, const char* name)
{
    auto* edit = new ui::DBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlwaysReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

}  // namespace

TfmUnitPrice::TfmUnitPrice(db::DataSource* lastPrices, db::DataSource* stock, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      DBEditLastPrice(priceEdit(this, "DBEditLastPrice")), DBEditDiscountRate(priceEdit(this, "DBEditDiscountRate")),
      DBEditUnitPrice(priceEdit(this, "DBEditUnitPrice")), BitBtnLastPrice(new QPushButton(this)),
      BitBtnUnitPrice(new QPushButton(this)), lastPrices_(lastPrices), stock_(stock), lastCaption_(new QLabel(this)),
      andLabel_(new QLabel(QStringLiteral("&"), this)), standardCaption_(new QLabel(this))
{
    setObjectName(QStringLiteral("fmUnitPrice"));
    BitBtnLastPrice->setObjectName(QStringLiteral("BitBtnLastPrice"));
    BitBtnUnitPrice->setObjectName(QStringLiteral("BitBtnUnitPrice"));
    // Plain text makes the label show the ampersand as written instead of reading it as markup.
    andLabel_->setTextFormat(Qt::PlainText);
    // These are the starting bindings. askTakeLastPrice rebinds the two price edits to its own
    // fields on each call, while the discount rate stays on DiscountRate.
    DBEditLastPrice->bind(lastPrices_, QStringLiteral("UnitPrice"));
    DBEditDiscountRate->bind(lastPrices_, QStringLiteral("DiscountRate"));
    DBEditUnitPrice->bind(stock_, QStringLiteral("SellPrice"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(lastCaption_, 0, 0);
    layout->addWidget(DBEditLastPrice, 0, 1);
    layout->addWidget(andLabel_, 0, 2);
    layout->addWidget(DBEditDiscountRate, 0, 3);
    layout->addWidget(standardCaption_, 1, 0);
    layout->addWidget(DBEditUnitPrice, 1, 1);
    layout->addWidget(BitBtnLastPrice, 2, 1);
    layout->addWidget(BitBtnUnitPrice, 2, 3);
    // Yes and No are the values declared in the header, and askTakeLastPrice compares against Yes.
    connect(BitBtnLastPrice, &QPushButton::clicked, this, [this] { done(Yes); });
    connect(BitBtnUnitPrice, &QPushButton::clicked, this, [this] { done(No); });
    retranslate();
}

bool TfmUnitPrice::askTakeLastPrice(db::Field& lastPrice, db::Field& listPrice)
{
    DBEditLastPrice->bind(lastPrices_, lastPrice.name());
    DBEditUnitPrice->bind(stock_, listPrice.name());
    // Any result other than Yes, including a close that uses neither button, counts as choosing
    // the standard price.
    return ui::showModal(*this) == Yes;
}

void TfmUnitPrice::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus is set after the base class has shown the dialog, on every show, so the last-price
    // button starts with keyboard focus.
    BitBtnLastPrice->setFocus();
}

void TfmUnitPrice::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmUnitPrice::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TfmUnitPrice", "Caption")));
    lastCaption_->setText(lang::text(LANG_KEY_IN("TfmUnitPrice", "LabelLastPrice.Caption")));
    standardCaption_->setText(lang::text(LANG_KEY_IN("TfmUnitPrice", "LabelUnitPrice.Caption")));
    BitBtnLastPrice->setText(lang::text(LANG_KEY_IN("TfmUnitPrice", "BitBtnLastPrice.Caption")));
    BitBtnUnitPrice->setText(lang::text(LANG_KEY_IN("TfmUnitPrice", "BitBtnUnitPrice.Caption")));
}
