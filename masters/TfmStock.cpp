/*
 * Builds the stock item window on top of MasterWindow. stockSettings tells the base which table,
 * key, search dialog and copyable fields to use, and the constructor lays out three tabbed pages
 * bound to the stock data source. Focus-left hooks on the maximum, minimum and
 * quantity-per-large-unit edits pull focus back when a value conflicts with the record.
 * recordEditStarted keeps the list prices, writeRecord posts the item and pushes only the changed
 * prices into lastpric inside one transaction, and recordSaved clears the kept prices. The picture
 * page loads, clears and shows the photo full screen, with F5 in the picture loading it as BMP.
 */
#include "masters/TfmStock.h"

#include "data/dmMData.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/lang/Translator.h"
#include "masters/FocusLeft.h"
#include "masters/TFullSlide.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBImage.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

// Set by the constructor; the destructor clears it only while it still points at the window being
// destroyed, so a newer window's pointer is left alone.
TfmStock* fmStock = nullptr;

namespace {

// searchRows is only borrowed here; the window's searchRows_ owns it and keeps it alive as long as
// the settings refer to it.
MasterWindowSettings stockSettings(TdmMasterData& m, db::DataSource* searchRows)
{
    MasterWindowSettings s;
    s.formName = "fmStock";
    s.section = "TfmStock";
    s.fid = TfmStock::functionNumber;
    s.table = &m.taStock;
    s.source = &m.dsStock;
    s.keyField = "StockCode";
    s.codeEditName = "DBEditStockCode";
    s.balanceField = "StockOnHand";
    s.tables = {&m.taStock, &m.StockSearch, &m.taCClass};
    s.searchDialog = "wwLpDlgStock";
    s.searchSource = searchRows;
    // The descriptive fields, prices and average costs; never the quantities, openings or dates.
    s.copiedFields = {"EName",      "CName",        "StockBarCode", "BarType",     "EPacking",     "EColor",
                      "ESize",      "EClass",       "ELargeUnit",   "ESmallUnit",  "ShowUnit",     "MinPrice",
                      "MaxPrice",   "SellPrice",    "LargeSellPrice", "PurPrice",  "LargePurPrice",
                      "AvgeLargePurPrice", "AvgePurPrice", "MainWareHouse", "SafetyQty", "StockPhoto", "Weight",
                      "VendorStockCode", "Type",    "Capacity",     "QtyPerLargeUnit", "EDescription", "CBM",
                      "BOMCode",    "Class"};
    return s;
}

}  // namespace

// The public constructor creates the search data source over dm.StockSearch and hands it to the
// private one, which takes ownership.
TfmStock::TfmStock(TdmMasterData& dm, QWidget* owner)
    : TfmStock(dm, std::make_unique<db::DataSource>(&dm.StockSearch), owner)
{
}

// The base is built before searchRows_, so searchRows.get() is read while the parameter still owns
// the object; the move that follows changes only the owner, and the pointer in the settings stays
// valid.
TfmStock::TfmStock(TdmMasterData& module, std::unique_ptr<db::DataSource> searchRows, QWidget* owner)
    : MasterWindow(module, stockSettings(module, searchRows.get()), owner), searchRows_(std::move(searchRows))
{
    // codeEdit is created by the base from codeEditName; this member gives the same edit its form
    // name.
    DBEditStockCode = codeEdit;
    tsBasic = buildBasicPage();
    tsAdditional = buildAdditionalPage();
    tsRemark = remarkPage("EDescription", DBMemoEDescription);
    PageControl1 = addPages({tsBasic, tsAdditional, tsRemark});

    questionFiledName(DBEditEName, {DBEditEName, DBEditCName});
    onFocusLeft(DBEditMaxPrice, this, [this] { maxPriceLeft(); });
    onFocusLeft(DBEditMinPrice, this, [this] { minPriceLeft(); });
    onFocusLeft(DBEditQtyPerLargeUnit, this, [this] { qtyPerLargeUnitLeft(); });
    // The quantity per large unit means nothing before there is a large unit; once there is one it may
    // be set for as long as the window is open.
    DBEditQtyPerLargeUnit->setAlwaysReadOnly(true);
    // Field names are compared case-insensitively. Setting a large unit unlocks the quantity per
    // large unit, and a changed small unit updates the label beside the opening stock.
    connect(settings().source, &db::DataSource::fieldChanged, this, [this](db::Field* field) {
        if (field->name().compare(QLatin1String("ELargeUnit"), Qt::CaseInsensitive) == 0)
            allowQtyPerLargeUnit();
        if (field->name().compare(QLatin1String("ESmallUnit"), Qt::CaseInsensitive) == 0)
            showOpeningStockUnit();
    });
    // Every dataChanged from the source re-reads the small unit, so the label follows the current
    // record and not only edits of ESmallUnit.
    connect(settings().source, &db::DataSource::dataChanged, this, [this] { showOpeningStockUnit(); });

    // The window owns the picture viewer; the global FullSlide only points at it, and the
    // destructor resets that pointer if it is still this one.
    fullSlide_ = std::make_unique<TFullSlide>();
    FullSlide = fullSlide_.get();

    // Wide enough for about 17 average characters of code.
    codeEdit->setMinimumWidth(fontMetrics().averageCharWidth() * 17);
    fmStock = this;
    retranslate();
    showFirstPage();
    // At least 820 by 520, larger if the laid-out pages ask for more.
    resize(sizeHint().expandedTo(QSize(820, 520)));
}

TfmStock::~TfmStock()
{
    QObject::disconnect(settings().source, nullptr, this, nullptr);   // its tables close after the controls go
    delete PageControl1;   // its controls show this window's search rows
    if (FullSlide == fullSlide_.get())
        FullSlide = nullptr;
    if (fmStock == this)
        fmStock = nullptr;
}

// Creates the basic page's bound controls, then lays them out in a four-column grid of label,
// field, label, field, where only the two field columns (1 and 3) stretch.
QWidget* TfmStock::buildBasicPage()
{
    QWidget* page = newPage("tsBasic");
    DBEditEName = boundEdit(page, "EName");
    DBEditCName = boundEdit(page, "CName");
    DBCheckBoxActive = new ui::DBCheckBox({}, page);
    DBCheckBoxActive->setObjectName(QStringLiteral("DBCheckBoxActive"));
    DBCheckBoxActive->bind(settings().source, QStringLiteral("Active"));
    DBCheckBoxStockType = new ui::DBCheckBox({}, page);
    DBCheckBoxStockType->setObjectName(QStringLiteral("DBCheckBoxStockType"));
    // The box stores one of the two strings S and P in StockType; new records start at P in
    // setNewRecordDefaults.
    DBCheckBoxStockType->setValues(QStringLiteral("S"), QStringLiteral("P"));
    DBCheckBoxStockType->bind(settings().source, QStringLiteral("StockType"));
    wwDBDateTimePickerCreateDate = new ui::DBDateEdit(page);
    wwDBDateTimePickerCreateDate->setObjectName(QStringLiteral("wwDBDateTimePickerCreateDate"));
    wwDBDateTimePickerCreateDate->bind(settings().source, QStringLiteral("CreateDate"));
    wwDBDateTimePickerCreateDate->setMinimumWidth(fontMetrics().averageCharWidth() * 14);
    DBEditELargeUnit = boundEdit(page, "ELargeUnit");
    DBEditESmallUnit = boundEdit(page, "ESmallUnit");
    DBEditQtyPerLargeUnit = boundEdit(page, "QtyPerLargeUnit");
    DBEditLargeSellPrice = boundEdit(page, "LargeSellPrice");
    DBEditSellPrice = boundEdit(page, "SellPrice");
    DBEditMaxPrice = boundEdit(page, "MaxPrice");
    DBEditMinPrice = boundEdit(page, "MinPrice");
    DBEditLargePurPrice = boundEdit(page, "LargePurPrice");
    DBEditPurPrice = boundEdit(page, "PurPrice");
    DBEditAvgeLargePurPrice = boundEdit(page, "AvgeLargePurPrice");
    DBEditAvgePurPrice = boundEdit(page, "AvgePurPrice");
    DBEditSafetyQty = boundEdit(page, "SafetyQty");
    DBEditOpeningStock = boundEdit(page, "OpeningStock");
    LabelOpeningStockUnit = new QLabel(page);
    LabelOpeningStockUnit->setObjectName(QStringLiteral("LabelOpeningStockUnit"));
    DBEditStockOnHand = boundEdit(page, "StockOnHand");
    DBEditSOOpening = boundEdit(page, "SOOpening");
    DBEditStockOnOrder = boundEdit(page, "StockOnOrder");
    DBEditPOOpening = boundEdit(page, "POOpening");
    // Only on-hand, on-order and on-purchase are locked; the three openings stay editable.
    DBEditStockOnPurchase = boundEdit(page, "StockOnPurchase");
    // The running quantities move with the documents and the openings only.
    for (ui::DBEdit* running : {DBEditStockOnHand, DBEditStockOnOrder, DBEditStockOnPurchase})
        running->setAlwaysReadOnly(true);

    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    int row = 0;
    grid->addWidget(LabelCode, row, 0);
    grid->addWidget(codeRow(), row, 1);
    // The empty left half puts Active in columns 2 and 3, beside the code on the same row.
    addPairs(grid, row, {{{}, {"LabelActive", DBCheckBoxActive}}});
    // The name label sits only beside EName; CName goes on the next row under it, and both span
    // columns 1 to 3.
    grid->addWidget(label("LabelName", DBEditEName), row, 0);
    grid->addWidget(DBEditEName, row++, 1, 1, 3);
    grid->addWidget(DBEditCName, row++, 1, 1, 3);
    addPairs(grid, row,
             {{{"LabelCreateDate", wwDBDateTimePickerCreateDate}, {"LabelStockType", DBCheckBoxStockType}},
              {{"LabelELargeUnit", DBEditELargeUnit}, {"LabelESmallUnit", DBEditESmallUnit}},
              {{"LabelQtyPerLargeUnit", DBEditQtyPerLargeUnit}, {}},
              {{"LabelLargeSellPrice", DBEditLargeSellPrice}, {"LabelSellPrice", DBEditSellPrice}},
              {{"LabelMaxPrice", DBEditMaxPrice}, {"LabelMinPrice", DBEditMinPrice}},
              {{"LabelLargePurPrice", DBEditLargePurPrice}, {"LabelPurPrice", DBEditPurPrice}},
              {{"LabelAvgeLargePurPrice", DBEditAvgeLargePurPrice}, {"LabelAvgePurPrice", DBEditAvgePurPrice}},
              {{"LabelSafetyQty", DBEditSafetyQty}, {}},
              {{"LabelOpeningStock", withUnit(DBEditOpeningStock, LabelOpeningStockUnit)},
               {"LabelStockOnHand", DBEditStockOnHand}},
              {{"LabelSOOpening", DBEditSOOpening}, {"LabelStockOnOrder", DBEditStockOnOrder}},
              {{"LabelPOOpening", DBEditPOOpening}, {"LabelStockOnPurchase", DBEditStockOnPurchase}}});
    // The stretch below the last row keeps the rows packed at the top when the page grows.
    grid->setRowStretch(row, 1);
    return page;
}

// Wraps the edit and its unit label in one row with no margins, the edit taking the spare width.
// The row has the edit's parent so it can replace the edit in the grid.
QWidget* TfmStock::withUnit(QWidget* edit, QLabel* unit)
{
    auto* row = new QWidget(edit->parentWidget());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(unit);
    row->setFocusProxy(edit);   // the label's mnemonic goes to the edit
    return row;
}

// The opening stock counts small units: beside it stands the item's small unit, or the words.
void TfmStock::showOpeningStockUnit()
{
    // With the table closed, or a small unit that is empty, the plain caption is shown; with
    // ESmallUnit "PCS" the OpeningStockUnitOf text is formatted with "PCS".
    const db::DataSet& t = table();
    const QString unit = t.active() ? t.field(u"ESmallUnit").asString() : QString();
    LabelOpeningStockUnit->setText(unit.isEmpty() ? lang::text(LANG_KEY_IN("TfmStock", "LabelOpeningStockUnit.Caption"))
                                                  : lang::format(LANG_KEY_IN("TfmStock", "OpeningStockUnitOf"), unit));
}

QWidget* TfmStock::buildAdditionalPage()
{
    QWidget* page = newPage("tsAdditional");
    // The six strings are the stored Type values; retranslate changes only the shown texts, by
    // position, so the order here and there must match.
    DBComboBoxType =
        choiceCombo(page, "DBComboBoxType", "Type", {"Code128", "Code39", "EAN_13", "Int2of5", "Postnet", "UPC_A"});
    DBEditStockBarCode = boundEdit(page, "StockBarCode");
    DBImageStockPhoto = new ui::DBImage(page);
    DBImageStockPhoto->setObjectName(QStringLiteral("DBImageStockPhoto"));
    DBImageStockPhoto->bind(settings().source, QStringLiteral("StockPhoto"));
    DBImageStockPhoto->setMinimumSize(160, 120);
    DBImageStockPhoto->setFrameShape(QFrame::StyledPanel);
    DBImageStockPhoto->setFocusPolicy(Qt::StrongFocus);   // F5 is pressed in the picture
    // Lets eventFilter catch F5 pressed in the picture.
    DBImageStockPhoto->installEventFilter(this);
    connect(DBImageStockPhoto, &ui::DBImage::doubleClicked, this, [this] { showFullSlide(); });
    BitBtnLoadImage = new QPushButton(page);
    BitBtnLoadImage->setObjectName(QStringLiteral("BitBtnLoadImage"));
    connect(BitBtnLoadImage, &QPushButton::clicked, this, [this] { runCommand([this] { loadImage(); }); });
    BitBtnDeleteImage = new QPushButton(page);
    BitBtnDeleteImage->setObjectName(QStringLiteral("BitBtnDeleteImage"));
    connect(BitBtnDeleteImage, &QPushButton::clicked, this, [this] { runCommand([this] { deleteImage(); }); });
    for (QPushButton* button : {BitBtnLoadImage, BitBtnDeleteImage}) {
        button->setAutoDefault(false);   // Enter in a field never loads or deletes the picture
        captioned(button);
    }
    DBEditEColor = boundEdit(page, "EColor");
    DBEditESize = boundEdit(page, "ESize");
    DBEditEPacking = boundEdit(page, "EPacking");
    DBEditVendorStockCode = boundEdit(page, "VendorStockCode");
    DBEditBOMCode = boundEdit(page, "BOMCode");
    wwDBLCClass = new ui::DBLookupCombo(page);
    wwDBLCClass->setObjectName(QStringLiteral("wwDBLCClass"));
    wwDBLCClass->bind(settings().source, QStringLiteral("Class"));
    // No columns yet; retranslate fills the column list from the translated text, keeping this
    // source and field.
    wwDBLCClass->setLookup(&dm.dsCClass, QStringLiteral("ClassCode"), {});
    wwDBLCClass->setMinimumWidth(fontMetrics().averageCharWidth() * 18);
    DBEditWeight = boundEdit(page, "Weight");
    DBEditNetWeight = boundEdit(page, "NetWeight");

    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    int row = 0;
    addPairs(grid, row, {{{"LabelType", DBComboBoxType}, {"LabelStockBarCode", DBEditStockBarCode}}});
    grid->addWidget(label("LabelStockPhoto", DBImageStockPhoto), row, 0);
    grid->addWidget(DBImageStockPhoto, row++, 1, 1, 3);
    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(BitBtnLoadImage);
    pictureButtons->addWidget(BitBtnDeleteImage);
    pictureButtons->addStretch(1);
    grid->addLayout(pictureButtons, row++, 1, 1, 3);
    addPairs(grid, row,
             {{{"LabelEColor", DBEditEColor}, {"LabelESize", DBEditESize}},
              {{"LabelEPacking", DBEditEPacking}, {"LabelClass", wwDBLCClass}},
              {{"LabelVendorStockCode", DBEditVendorStockCode}, {"LabelBOMCode", DBEditBOMCode}},
              {{"LabelWeight", DBEditWeight}, {"LabelNetWeight", DBEditNetWeight}}});
    grid->setRowStretch(row, 1);
    return page;
}

void TfmStock::retranslate()
{
    MasterWindow::retranslate();
    // The label's default caption and its unit format are translated texts, so a language change
    // rebuilds it.
    showOpeningStockUnit();
    const char* types[] = {"ChoiceCode128", "ChoiceCode39", "ChoiceEAN13", "ChoiceInt2of5", "ChoicePostnet",
                           "ChoiceUPCA"};
    // Item i here is choice i of buildAdditionalPage; the count 6 must follow that list's length.
    for (int i = 0; i < 6; ++i)
        DBComboBoxType->setItemText(i, windowText(types[i]));
    // Reuses the lookup source and field set in buildAdditionalPage and replaces only the
    // translated column list.
    wwDBLCClass->setLookup(wwDBLCClass->lookupSource(), wwDBLCClass->lookupField(),
                           ui::parseColumnList(windowText("wwDBLCClass.Columns")));
}

QWidget* TfmStock::nameEdit() const
{
    return DBEditEName;
}

void TfmStock::showFirstPage()
{
    PageControl1->setCurrentWidget(tsBasic);
}

// A new item starts active, shown in small units, with zero opening and on-hand quantities and
// stock type P.
void TfmStock::setNewRecordDefaults()
{
    db::Table& t = table();
    t.field(u"Active").setBoolean(true);
    t.field(u"ShowUnit").setString(QStringLiteral("S"));
    t.field(u"OpeningStock").setFloat(0);
    t.field(u"StockOnHand").setFloat(0);
    t.field(u"StockType").setString(QStringLiteral("P"));
}

void TfmStock::recordEditStarted()
{
    // Kept as money::Scaled, so UpdateClientLastPrices counts a price as changed only when its
    // scaled amount differs.
    keptLargePrice_ = money::Scaled(table().field(u"LargeSellPrice").asFloat());
    keptSmallPrice_ = money::Scaled(table().field(u"SellPrice").asFloat());
    // An item that already has a large unit may have its quantity per large unit changed as soon
    // as the edit begins.
    allowQtyPerLargeUnit();
}

// The item and the last prices it changes are written together or not at all: a failed rewrite rolls
// the item back and leaves the edit as typed, for Save again or Cancel.
void TfmStock::writeRecord()
{
    // Taken before post() so that only edits of existing items reach the last prices; a new item
    // skips the update.
    const bool editing = table().state() == db::State::Edit;
    db::Transaction transaction(dm.dsOndrel);
    table().post();
    if (editing)
        UpdateClientLastPrices();
    // Reached only when both post() and the update returned; an exception from either skips the
    // commit.
    transaction.commit();
}

void TfmStock::recordSaved(bool)
{
    // Cleared after every save, added or edited, so a later edit compares against its own starting
    // prices.
    keptLargePrice_ = keptSmallPrice_ = {};
}

void TfmStock::UpdateClientLastPrices()
{
    const QString code = table().field(u"StockCode").asString();
    // Each entry maps a lastpric column to the item field and the price kept when the edit began.
    // For example, LargeSellPrice kept at 10.00 and now 12.50 updates LargeUnitPrice to 12.5 in
    // every lastpric row of the item, while an unchanged SellPrice is skipped.
    const std::pair<const char*, std::pair<const char16_t*, money::Scaled>> prices[] = {
        {"LargeUnitPrice", {u"LargeSellPrice", keptLargePrice_}},
        {"UnitPrice", {u"SellPrice", keptSmallPrice_}},
    };
    for (const auto& [target, source] : prices) {
        const double price = table().field(source.first).asFloat();
        if (money::Scaled(price) == source.second)
            continue;
        // The module's shared query is reused. It is closed and its parameters cleared first so
        // nothing from an earlier use remains; the column name comes only from the fixed table
        // above, and the values are bound as parameters.
        db::Query& q = dm.quSearch;
        q.close();
        q.setSql(QStringLiteral("UPDATE \"lastpric\" SET \"%1\" = :Price WHERE \"InventoryCode\" = :Code")
                     .arg(QLatin1String(target)));
        q.clearParams();
        q.setParam(QStringLiteral("Price"), price);
        q.setParam(QStringLiteral("Code"), code);
        q.execSql();
    }
}

void TfmStock::refocus(QWidget* control)
{
    // Queued to the event loop, so the focus is set after the focus change that ran the check has
    // finished and is not overridden by it.
    QMetaObject::invokeMethod(control, [control] { control->setFocus(); }, Qt::QueuedConnection);
}

// A maximum of 0 means none. With MaxPrice 100 and SellPrice 120 the warning shows and focus
// returns to MaxPrice; the typed values are kept.
void TfmStock::maxPriceLeft()
{
    const db::Table& t = table();
    if (!t.isEditing())
        return;
    const double max = t.field(u"MaxPrice").asFloat();
    if (max != 0 && t.field(u"SellPrice").asFloat() > max) {
        ui::messages().warning(LANG_KEY("LowMaxPrice"));
        refocus(DBEditMaxPrice);
    }
}

// A minimum of 0 means none. With MinPrice 50 and SellPrice 40 the warning shows and focus returns
// to MinPrice; nothing is changed.
void TfmStock::minPriceLeft()
{
    const db::Table& t = table();
    if (!t.isEditing())
        return;
    const double min = t.field(u"MinPrice").asFloat();
    if (min != 0 && t.field(u"SellPrice").asFloat() < min) {
        ui::messages().warning(LANG_KEY("HighMinPrice"));
        refocus(DBEditMinPrice);
    }
}

void TfmStock::qtyPerLargeUnitLeft()
{
    const db::Table& t = table();
    // Once there is a large unit, a quantity of zero, a negative one or an empty one sends the
    // focus back without a message.
    if (t.isEditing() && !t.field(u"ELargeUnit").asString().isEmpty() && !(t.field(u"QtyPerLargeUnit").asFloat() > 0))
        refocus(DBEditQtyPerLargeUnit);
}

// Only ever unlocks: clearing the large unit later leaves the edit writable until the window
// closes.
void TfmStock::allowQtyPerLargeUnit()
{
    if (table().active() && !table().field(u"ELargeUnit").asString().isEmpty())
        DBEditQtyPerLargeUnit->setAlwaysReadOnly(false);
}

std::function<QString(QWidget*)>& TfmStock::chooseImageFile()
{
    // Picture types only: the file is decoded and stored as a picture.
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(
            parent, QStringLiteral("Open File"), QString(),
            QStringLiteral("All Pictures (*.bmp *.gif *.jpg *.jpeg *.pcx *.png *.tif *.tiff);;Bitmaps (*.bmp);;"
                           "GIF (*.gif);;JPEG (*.jpg *.jpeg);;PNG (*.png);;TIFF (*.tif *.tiff)"));
    };
    return chooser;
}

void TfmStock::loadImage(const char* format)
{
    // Outside an edit nothing happens and no dialog opens; an empty path from the chooser also
    // leaves the picture unchanged.
    if (!table().isEditing())
        return;
    const QString path = chooseImageFile()(this);
    if (!path.isEmpty())
        DBImageStockPhoto->loadFromFile(path, format);
}

void TfmStock::deleteImage()
{
    if (table().isEditing())
        DBImageStockPhoto->clearPicture();
}

// Copies the current image into the owned viewer and blocks until that modal view closes.
void TfmStock::showFullSlide()
{
    fullSlide_->setPicture(DBImageStockPhoto->image());
    ui::showModal(*fullSlide_);
}

bool TfmStock::eventFilter(QObject* watched, QEvent* event)
{
    // Only an F5 key press in the picture is consumed; all other events go on to the base filter.
    if (watched == DBImageStockPhoto && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        runCommand([this] { loadImage("BMP"); });
        return true;
    }
    return MasterWindow::eventFilter(watched, event);
}
