// The stock item file (fmStock, "Stock File", FID 23100): the items of stock.db with their units, list
// and purchase prices, average costs, openings and running quantities, bar code, picture and remark. A
// changed list price is carried into every customer's last price of the item when the edit is saved,
// in the same transaction as the item.
#pragma once

#include "masters/MasterWindow.h"
#include "platform/db/DataSource.h"
#include "platform/money/Scaled.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TFullSlide;

namespace ui {
class DBCheckBox;
class DBComboBox;
class DBDateEdit;
class DBImage;
class DBLookupCombo;
class DBMemo;
}

class TfmStock : public MasterWindow {
    Q_OBJECT
public:
    static constexpr double functionNumber = 23100;

    explicit TfmStock(TdmMasterData& dm, QWidget* owner = nullptr);
    ~TfmStock() override;

    // The list prices of an edit go into the customers' last prices of the item, each only when it
    // differs from what it was when the edit began; Save runs it in the item's own transaction.
    void UpdateClientLastPrices();

    QTabWidget* PageControl1;
    QWidget *tsBasic, *tsAdditional, *tsRemark;
    ui::DBEdit* DBEditStockCode;
    ui::DBEdit *DBEditEName, *DBEditCName, *DBEditELargeUnit, *DBEditESmallUnit, *DBEditQtyPerLargeUnit,
        *DBEditLargeSellPrice, *DBEditSellPrice, *DBEditMaxPrice, *DBEditMinPrice, *DBEditLargePurPrice,
        *DBEditPurPrice, *DBEditAvgeLargePurPrice, *DBEditAvgePurPrice, *DBEditSafetyQty, *DBEditOpeningStock,
        *DBEditStockOnHand, *DBEditSOOpening, *DBEditStockOnOrder, *DBEditPOOpening, *DBEditStockOnPurchase,
        *DBEditStockBarCode, *DBEditEColor, *DBEditESize, *DBEditEPacking, *DBEditVendorStockCode,
        *DBEditBOMCode, *DBEditWeight, *DBEditNetWeight;
    QLabel* LabelOpeningStockUnit;   // beside the opening stock: the unit it counts
    ui::DBCheckBox *DBCheckBoxActive, *DBCheckBoxStockType;
    ui::DBDateEdit* wwDBDateTimePickerCreateDate;
    ui::DBComboBox* DBComboBoxType;
    ui::DBLookupCombo* wwDBLCClass;
    ui::DBImage* DBImageStockPhoto;
    QPushButton *BitBtnLoadImage, *BitBtnDeleteImage;
    ui::DBMemo* DBMemoEDescription;

    // The picture file the user picks for "Load Stock Image" (a file dialog of picture types); empty:
    // none. Tests put their own chooser here.
    static std::function<QString(QWidget* parent)>& chooseImageFile();
    // In edit only: the picked file stored as JPEG (F5 in the picture: as BMP); empties the picture.
    void loadImage(const char* format = "JPEG");
    void deleteImage();
    // In any state: the picture full screen.
    void showFullSlide();

protected:
    void setNewRecordDefaults() override;
    void showFirstPage() override;
    QWidget* nameEdit() const override;
    void recordEditStarted() override;
    void writeRecord() override;
    void recordSaved(bool added) override;
    void retranslate() override;

private:
    TfmStock(TdmMasterData& dm, std::unique_ptr<db::DataSource> searchRows, QWidget* owner);
    QWidget* buildBasicPage();
    QWidget* buildAdditionalPage();
    static QWidget* withUnit(QWidget* edit, QLabel* unit);
    void showOpeningStockUnit();
    void maxPriceLeft();
    void minPriceLeft();
    void qtyPerLargeUnitLeft();
    void allowQtyPerLargeUnit();
    void refocus(QWidget* control);

    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<db::DataSource> searchRows_;   // StockSearch, for the copy while adding
    std::unique_ptr<TFullSlide> fullSlide_;        // released with the window
    money::Scaled keptLargePrice_, keptSmallPrice_;   // the list prices when the edit began
};

extern TfmStock* fmStock;
