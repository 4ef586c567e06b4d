/*
 * Builds the tax window over taTax and taCompany: a grid of tax codes, a country combo and two
 * check boxes. The before-discount box follows the tax row, while the combo and the accumulation
 * box follow the company row. A handler clears both company tax flags when TaxType becomes C. The
 * combo's shown texts come from retranslate, which the constructor runs after adding the choices.
 * Closing posts a company row left in edit.
 */
#include "masters/TfmTax.h"

#include "data/dmMData.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"

TfmTax::TfmTax(TdmMasterData& module, QWidget* owner)
    : CodeTableWindow(module, {"fmTax", "TfmTax", {&module.taTax, &module.taCompany}, &module.dsTax}, owner),
      wwDBComboBoxCountry(new ui::DBComboBox(this)), DBCheckBoxBeforeDiscount(new ui::DBCheckBox({}, this)),
      DBCheckBoxAccumulation(new ui::DBCheckBox({}, this))
{
    dm.taTax.field(u"TaxRate").displayFormat = QStringLiteral("###0.00%");
    wwDBComboBoxCountry->setObjectName(QStringLiteral("wwDBComboBoxCountry"));
    DBCheckBoxBeforeDiscount->setObjectName(QStringLiteral("DBCheckBoxBeforeDiscount"));
    DBCheckBoxAccumulation->setObjectName(QStringLiteral("DBCheckBoxAccumulation"));
    // The stored values are C and O, added in this order, because retranslate names items 0 and 1
    // by position.
    wwDBComboBoxCountry->addChoice(QString(), QStringLiteral("C"));
    wwDBComboBoxCountry->addChoice(QString(), QStringLiteral("O"));
    wwDBComboBoxCountry->bind(&dm.dsCompany, QStringLiteral("TaxType"));
    DBCheckBoxBeforeDiscount->bind(&dm.dsTax, QStringLiteral("IsBeforeDiscount"));
    DBCheckBoxAccumulation->bind(&dm.dsCompany, QStringLiteral("TaxAccumulation"));
    addLabelled("LabelCountry", wwDBComboBoxCountry);
    addLabelled("LabelBeforeDiscount", DBCheckBoxBeforeDiscount);
    addLabelled("LabelAccumulation", DBCheckBoxAccumulation);

    // Tax in China is neither taken before the discount nor accumulated.
    connect(&dm.dsCompany, &db::DataSource::fieldChanged, this, [this](db::Field* field) {
        // The field name is compared without case. Only TaxType set to C clears the flags; any
        // other value leaves them as they stand.
        if (field->name().compare(QLatin1String("TaxType"), Qt::CaseInsensitive) == 0 &&
            field->asString() == QLatin1String("C")) {
            dm.taCompany.field(u"TaxIsBeforeDisc").setBoolean(false);
            dm.taCompany.field(u"TaxAccumulation").setBoolean(false);
        }
    });
    // Moves to the first company row, so that the combo and the accumulation box show its values.
    dm.taCompany.first();
    retranslate();
}

void TfmTax::retranslate()
{
    CodeTableWindow::retranslate();
    wwDBComboBoxCountry->setItemText(0, windowText("ChoiceChina"));
    wwDBComboBoxCountry->setItemText(1, windowText("ChoiceOther"));
}

bool TfmTax::formClose(int)
{
    if (dm.taCompany.isEditing())
        dm.taCompany.post();
    return true;
}
