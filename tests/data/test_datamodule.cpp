// The data module's catalogue on an installed data folder, its filters and data sources, the stamps, the
// line numbers and saved values of the cached documents, and the bulk resets.
#include "test_datamodule_fixture.h"

#include "data/PartySide.h"

#include <set>

using datamodule_test::DataModuleTest;

TEST_F(DataModuleTest, EveryDataSetOpensWithItsDeclaredFields)
{
    // The program-tables file is built in the scratch folder and handed to the module before any
    // dataset opens, so datasets on those tables have a file to open against.
    const QString programFile = QDir(folder->path()).filePath(QStringLiteral("programtables.sqlite"));
    datamodule_test::makeProgramTables(programFile);
    dm->setProgramTablesFile(programFile);

    int tables = 0;
    // Walks every dataset the module owns. Queries are skipped only when their statement is empty.
    // All others must open without throwing and match their record layout.
    for (db::DataSet* ds : dm->dataSets()) {
        auto* query = dynamic_cast<db::Query*>(ds);
        if (query && query->sql().isEmpty())
            continue;   // quItemNo, quMaxCode, quSearch get their statements from the windows
        SCOPED_TRACE(ds->name().toStdString());
        ASSERT_NO_THROW(ds->open());
        // A dataset with no record layout stops the test, because the field count below would
        // dereference it.
        const data::TableLayout* layout = dm->recordLayoutOf(*ds);
        ASSERT_NE(layout, nullptr);
        // The allocation lists add the calculated balance of their open items.
        const bool allocationList = ds == &dm->taUnpayInv || ds == &dm->taUnPayApInv;
        // An allocation list whose layout has 10 fields must open with 11; every other dataset
        // must open with exactly its layout's count.
        EXPECT_EQ(ds->fields().size(), layout->fields.size() + (allocationList ? 1 : 0));
        // Only datasets that are not queries are counted, since the bool adds 0 or 1.
        tables += !query;
        ds->close();
    }
    // The count of table datasets, so adding or dropping a table dataset changes this number.
    EXPECT_EQ(tables, 63);
}

// Each side's datasets are on the tables it names, and its code field stands in each of them.
TEST_F(DataModuleTest, EachPartySideNamesTheTablesItsDataSetsOpen)
{
    // A reference to the module, so the pointer-to-member syntax m.*side->partyTable reads the
    // dataset that the side names.
    TdmMasterData& m = *dm;
    // The same checks run once for the customer side and once for the vendor side.
    for (const data::PartySide* side : {&data::customerSide, &data::vendorSide}) {
        SCOPED_TRACE(QString::fromUtf16(side->codeField).toStdString());
        // The table names are compared without regard to case, so a table name and the table
        // derived from the side's file agree whatever their capitalization.
        const auto same = [](const db::Table& table, const char* file) {
            return table.tableName().compare(data::tableOf(file), Qt::CaseInsensitive) == 0;
        };
        EXPECT_TRUE(same(m.*side->partyTable, side->partyFile));
        EXPECT_TRUE(same(m.*side->search, side->partyFile));
        EXPECT_TRUE(same(m.*side->journal, side->journalFile));
        EXPECT_TRUE(same(m.*side->openItems, side->openItemFile));
        // sideOf must hand back the very descriptor object, compared by address, not merely an
        // equal one.
        EXPECT_EQ(&data::sideOf(side->party), side);
        // Each of the five tables is opened and checked for the side's code field. The check
        // passes only when the field lookup does not throw. Each table is closed again before the
        // next.
        for (db::Table* table : {&(m.*side->partyTable), &(m.*side->journal), &(m.*side->openItems),
                                 &(m.*side->openings), &(m.*side->lastPrices)}) {
            table->open();
            EXPECT_NO_THROW(table->field(side->codeField)) << table->name().toStdString();
            table->close();
        }
    }
}

TEST_F(DataModuleTest, AutomaticEditOnlyOnTheCodeTablesAndPriceLists)
{
    // Datasets whose data sources must start editing by themselves.
    const std::set<QString> autoEdit = {"dsSystemNo", "dsCompany", "dsCurrency", "dsTerms", "dsPayment",
                                        "dsTax", "dsLastPrice", "dsClientOpening", "dsVendorOpening",
                                        "dsVLastPrice", "dsFunction", "dsACChartBal", "dsCClass", "dsSrSearch"};
    // Datasets whose data sources must not auto-edit. Each name is first checked to exist, so the
    // call that follows has a source to read.
    for (const QString name : {"dsClient", "dsInvoice", "dsInvItem", "dsArPay", "dsVrSearch", "dsDNItem"}) {
        ASSERT_NE(dm->dataSourceByName(name), nullptr) << name.toStdString();
        EXPECT_FALSE(dm->dataSourceByName(name)->autoEdit()) << name.toStdString();
    }
    // Every name in the set is expected to auto-edit.
    for (const QString& name : autoEdit)
        EXPECT_TRUE(dm->dataSourceByName(name)->autoEdit()) << name.toStdString();
}

TEST_F(DataModuleTest, PaymentViewsShowOnlyPaymentRowsOfTheirJournal)
{
    // A row template with named placeholders that execute binds from the pairs given.
    const QString row = QStringLiteral("insert into \"ARJNL\" (\"JnlNo\", \"BillNo\", \"VoucherType\", \"Source\") "
                                       "values (:j, :b, :t, :s)");
    // The four rows: AR1 is an invoice, and AR2, AR3 and AR4 are payments with source AR, GL and
    // none.
    execute(row, {{"j", "AR1"}, {"b", "I1"}, {"t", "In"}, {"s", "SI"}});
    execute(row, {{"j", "AR2"}, {"b", "AR2"}, {"t", "PM"}, {"s", "AR"}});
    execute(row, {{"j", "AR3"}, {"b", "AR3"}, {"t", "PM"}, {"s", "GL"}});
    // An empty QVariant binds NULL for the source.
    execute(row, {{"j", "AR4"}, {"b", "AR4"}, {"t", "PM"}, {"s", QVariant()}});
    dm->taArPay.open();
    dm->taArJnl.open();
    EXPECT_EQ(dm->taArPay.recordCount(), 2) << "a payment row without a source is not a ledger row";
    EXPECT_EQ(dm->taArPay.field(u"JnlNo").asString(), QStringLiteral("AR2"));
    // The journal itself is not filtered, so all four rows show.
    EXPECT_EQ(dm->taArJnl.recordCount(), 4);
    dm->taArPaySearch.open();   // the receipt window's search offers the same rows
    EXPECT_EQ(dm->taArPaySearch.recordCount(), 2);
}

// There are two users and three rights rows. With ANN current, only ANN's 11000 row shows; ANN's
// 90000 row and BOB's 12000 row are both left out.
TEST_F(DataModuleTest, RightsViewShowsTheCurrentUsersRowsOfThisProgramOnly)
{
    const QString right = QStringLiteral("insert into \"NRight\" (\"UserID\", \"FID\", \"INV\") values (:u, :f, :i)");
    execute(QStringLiteral("insert into \"NUser\" (\"USERID\") values ('ANN'), ('BOB')"));
    execute(right, {{"u", "ANN"}, {"f", 11000}, {"i", true}});
    execute(right, {{"u", "ANN"}, {"f", 90000}, {"i", false}});
    execute(right, {{"u", "BOB"}, {"f", 12000}, {"i", true}});
    dm->taUser.open();
    dm->taFunction.open();
    // Positioning the user table on ANN decides which rows the function view offers.
    ASSERT_TRUE(dm->taUser.findKey({QStringLiteral("ANN")}));
    EXPECT_EQ(dm->taFunction.recordCount(), 1);
    EXPECT_EQ(dm->taFunction.field(u"FID").asInteger(), 11000);
}

TEST_F(DataModuleTest, MasterPostsAreStampedWithUserAndTime)
{
    // Posting a new staff row fills ModifiedBy and ModifiedDate. The date must equal the module's
    // own now(), a callable that other tests replace.
    dm->taStaff.open();
    dm->taStaff.append();
    dm->taStaff.field(u"StaffCode").setString(QStringLiteral("S1"));
    dm->taStaff.post();
    EXPECT_EQ(dm->taStaff.field(u"ModifiedBy").asString(), QStringLiteral("CLERK"));
    EXPECT_EQ(dm->taStaff.field(u"ModifiedDate").asDateTime(), dm->now());

    // A new stock-journal row starts at zero and stamped.
    dm->taStockJnl.open();
    dm->taStockJnl.append();
    // Append alone fills the zero defaults and the stamp, before any post. The row is cancelled
    // below, so nothing is stored.
    EXPECT_EQ(dm->taStockJnl.field(u"Qty").value(), QVariant(0.0));
    EXPECT_EQ(dm->taStockJnl.field(u"TotalDisRate2").value(), QVariant(0.0));
    EXPECT_EQ(dm->taStockJnl.field(u"ModifiedBy").asString(), QStringLiteral("CLERK"));
    dm->taStockJnl.cancel();
}

TEST_F(DataModuleTest, DeliveryNoteIsStampedWhenItsEditStartsAndAtItsPost)
{
    // The stored row starts as OLD, so the renewed stamp is visible.
    execute(QStringLiteral("insert into \"DN\" (\"DNNo\", \"Modifiedby\") values ('DN1', 'OLD')"));
    dm->taDN.open();
    // The stamp follows CurrentUserID as it is at the moment the edit starts.
    CurrentUserID = QStringLiteral("EDITOR");
    dm->taDN.edit();
    EXPECT_EQ(dm->taDN.field(u"Modifiedby").asString(), QStringLiteral("EDITOR"));
    dm->taDN.post();
    // The post writes the row even though no field was changed by hand, so exactly one EDITOR
    // appears in the table.
    EXPECT_EQ(dump(QStringLiteral("DN")).count(QStringLiteral("EDITOR")), 1) << "saved without changes, still renewed";
}

TEST_F(DataModuleTest, HeadersOpenOnTheirLastDocument)
{
    // The rows are inserted out of key order. Opening must leave the cursor on I3, not on the
    // first row.
    execute(QStringLiteral("insert into \"invoice\" (\"InvoiceNo\") values ('I2'), ('I1'), ('I3')"));
    dm->taInvoice.open();
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceNo").asString(), QStringLiteral("I3"));
}

TEST_F(DataModuleTest, LineNumbersFollowTheHighestLineOfTheDocument)
{
    execute(QStringLiteral("insert into \"invoice\" (\"InvoiceNo\") values ('I1'), ('I2')"));
    execute(QStringLiteral("insert into \"invitem\" (\"InvoiceNo\", \"ItemNo\") values ('I1', 1), ('I1', 4), ('I2', 9)"));
    // Opens every dataset of the invoice's set.
    for (db::DataSet* ds : dm->applySet(TdmMasterData::Document::Invoice))   // as the invoice window opens them
        ds->open();

    ASSERT_TRUE(dm->taInvoice.findKey({QStringLiteral("I1")}));
    dm->taInvoice.edit();
    EXPECT_EQ(dm->NextItemNo, 5);
    dm->taInvItem.append();
    dm->taInvItem.post();
    // The appended line takes 5, and the counter moves on to 6.
    EXPECT_EQ(dm->taInvItem.field(u"ItemNo").asInteger(), 5);
    EXPECT_EQ(dm->NextItemNo, 6);
    dm->taInvoice.cancel();

    dm->taInvoice.append();
    // A new invoice has no lines, so numbering restarts at 1.
    EXPECT_EQ(dm->NextItemNo, 1);
    dm->taInvoice.cancel();

    // A document without lines starts at 1 also when its edit begins.
    execute(QStringLiteral("insert into \"DN\" (\"DNNo\") values ('DN1')"));
    dm->taDN.open();
    // The preset 7 shows that starting the edit overwrites the counter rather than keeping it.
    dm->NextItemNo = 7;
    dm->taDN.edit();
    EXPECT_EQ(dm->NextItemNo, 1);
    dm->taDN.cancel();
}

TEST_F(DataModuleTest, SavedValuesLiveFromEditStartToPostOrCancel)
{
    // The invoice has rate 2 and a foreign total of 50. Its single line has quantity 12 of S1.
    execute(QStringLiteral("insert into \"invoice\" (\"InvoiceNo\", \"ClientCode\", \"CurRate\", \"ForeignItemTotal\") "
                                "values ('I1', 'C1', 2, 50)"));
    execute(QStringLiteral("insert into \"invitem\" (\"InvoiceNo\", \"ItemNo\", \"InventoryCode\", \"Qty\", \"UnitQty\") "
                                "values ('I1', 1, 'S1', 12, 1)"));
    // Stands in for the invoice's calculated balance.
    dm->taInvoice.onCalcFields = [](db::DataSet& ds) {
        ds.field(u"Balance").setFloat(ds.field(u"ForeignItemTotal").asFloat());
    };
    for (db::DataSet* ds : dm->applySet(TdmMasterData::Document::Invoice))   // as the invoice window opens them
        ds->open();

    dm->taInvoice.edit();
    EXPECT_EQ(dm->OldClientCode, QStringLiteral("C1"));
    EXPECT_EQ(dm->OldLocalBalance, money::Scaled(100.0));
    dm->taInvItem.edit();
    // Starting a line edit saves the line's quantity, unit quantity and stock code.
    EXPECT_EQ(dm->OldQty, money::Scaled(12.0));
    EXPECT_EQ(dm->OldUnitQty, money::Scaled(1.0));
    EXPECT_EQ(dm->OldStockCode, QStringLiteral("S1"));
    dm->taInvItem.field(u"Qty").setFloat(10);
    dm->taInvItem.post();
    // Posting the line resets its saved values to a default Scaled and an empty code.
    EXPECT_EQ(dm->OldQty, money::Scaled());
    EXPECT_TRUE(dm->OldStockCode.isEmpty());

    dm->taInvoice.cancel();
    // Cancelling the header clears its saved balance, and appending a new header does not fill it.
    EXPECT_EQ(dm->OldLocalBalance, money::Scaled());
    dm->taInvoice.append();
    EXPECT_EQ(dm->OldLocalBalance, money::Scaled());
    EXPECT_TRUE(dm->OldClientCode.isEmpty());
    dm->taInvoice.cancel();
    // The line's change to 10 was cached, and the header's cancel discarded it, so the stored
    // quantity is still 12.
    EXPECT_EQ(dump(QStringLiteral("invitem")).count(QStringLiteral("|12|")), 1) << "the cancelled edit left the line";
}

TEST_F(DataModuleTest, BulkResetsPutOpeningValuesBackOnEveryRow)
{
    // The balances reset to their openings. C3's null opening gives 0, and C2's -3 becomes its
    // opening of 0.
    execute(QStringLiteral("insert into \"client\" (\"ClientCode\", \"CurrentBal\", \"OpeningBal\") "
                                "values ('C1', 100, 5), ('C2', -3, 0), ('C3', 7, null)"));
    execute(QStringLiteral("insert into \"vendor\" (\"VendorCode\", \"CurrentBal\", \"OpeningBal\") values ('V1', 80, 20)"));
    execute(QStringLiteral("insert into \"stock\" (\"StockCode\", \"StockOnHand\", \"OpeningStock\") "
                                "values ('S1', 40, 10), ('S2', 0, 3)"));
    dm->taClient.open();   // closed at the end also when it was open before
    dm->ResetClientBalances();
    dm->ResetVendorBalances();
    dm->ResetStockOnHand();
    // Every reset closes its dataset when it is done.
    EXPECT_FALSE(dm->taClient.active());
    EXPECT_FALSE(dm->taStock.active());

    // The rows() text has one line per row with each column followed by a bar. Each client row is
    // also stamped with the current user.
    EXPECT_EQ(rows(QStringLiteral("select \"ClientCode\", \"CurrentBal\", \"ModifiedBy\" from \"client\" order by \"ClientCode\"")),
              QStringLiteral("C1|5|CLERK|\nC2|0|CLERK|\nC3|0|CLERK|\n"));
    EXPECT_EQ(rows(QStringLiteral("select \"CurrentBal\" from \"vendor\"")), QStringLiteral("20|\n"));
    // Stock on hand goes back to the opening stock: 40 becomes 10, and 0 becomes 3.
    EXPECT_EQ(rows(QStringLiteral("select \"StockOnHand\" from \"stock\" order by rowid")), QStringLiteral("10|\n3|\n"));
}

TEST_F(DataModuleTest, BulkResetOfAnEmptyTableLeavesItEmpty)
{
    // A reset over no rows must neither throw nor add rows.
    EXPECT_NO_THROW(dm->ResetStockOnHand());
    EXPECT_TRUE(dump(QStringLiteral("stock")).isEmpty());
}

TEST_F(DataModuleTest, ReceiptSavesItsCustomerAndTotalUntilItsPost)
{
    execute(QStringLiteral("insert into \"ARJNL\" (\"JnlNo\", \"BillNo\", \"VoucherType\", \"Source\", \"ClientCode\", "
                           "\"TotalCr\") values ('R1', 'R1', 'PM', 'AR', 'C1', 150)"));
    execute(QStringLiteral("insert into \"ARPAID\" (\"JnlNo\", \"ItemNo\", \"InvoiceNo\", \"Pay\", \"ForPay\", "
                           "\"CurRate\", \"ItemTotal\") values ('R1', 1, 'I1', 100, 100, 1, 100), ('R1', 2, 'I2', 50, 25, 2, 80)"));
    for (db::DataSet* ds : dm->applySet(TdmMasterData::Document::ArPay))
        ds->open();

    dm->taArPay.edit();
    // The two lines give the next line number 2 + 1 = 3. The header edit also saves the customer
    // and the TotalCr of 150.
    EXPECT_EQ(dm->NextItemNo, 3);
    EXPECT_EQ(dm->OldClientCode, QStringLiteral("C1"));
    EXPECT_EQ(dm->OldArPayTotal, money::Scaled(150.0));
    // Moves to the last line, I2's, whose edit saves its invoice and foreign pay.
    dm->taARPayItem.last();
    dm->taARPayItem.edit();
    EXPECT_EQ(dm->OldInvoiceNo, QStringLiteral("I2"));
    EXPECT_EQ(dm->OldForPay, money::Scaled(25.0));
    dm->taARPayItem.field(u"Pay").setFloat(40);
    // Posting the line clears its saved values, but its change of Pay to 40 stays cached with the
    // header still in edit.
    dm->taARPayItem.post();
    EXPECT_TRUE(dm->OldInvoiceNo.isEmpty());
    EXPECT_EQ(dm->OldPay, money::Scaled());

    // The header's post applies the cached line with it. No update stays pending, and exactly one
    // stored row carries 40.
    dm->taArPay.post();
    EXPECT_TRUE(dm->OldClientCode.isEmpty());
    EXPECT_EQ(dm->OldArPayTotal, money::Scaled());
    EXPECT_FALSE(dm->taARPayItem.updatesPending());
    EXPECT_EQ(dump(QStringLiteral("ARPAID")).count(QStringLiteral("|40|")), 1);

    dm->taArPay.append();
    // A new receipt gets the PM type and rate 1, and its line numbering restarts at 1.
    EXPECT_EQ(dm->taArPay.field(u"VoucherType").asString(), QStringLiteral("PM"));
    EXPECT_EQ(dm->taArPay.field(u"CurRate").asFloat(), 1.0);
    EXPECT_EQ(dm->NextItemNo, 1);
    dm->taArPay.cancel();
}
