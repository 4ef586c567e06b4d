// The delivery note window on the invoice window's data folder, with a ship-to customer, a driver, a bar
// code and two saved invoices to copy: I000001 without a ship-to code (two lines), I000002 shipped to
// C2 (one line). Lines are typed as a clerk types them: the stock code in its cell, left for the next
// column, then the quantity.
#pragma once

#include "InvoiceWindowTest.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/LookupDialog.h"
#include "sales/TfmDN.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QTest>

class DNWindowTest : public InvoiceWindowTest {
protected:
    DNWindowTest()
    {
        execute("update \"client\" set \"ShipTo\" = 'C2', \"Contact1\" = 'Mr Chan', \"Tel1\" = '2555 0101' "
                "where \"ClientCode\" = 'C1'");
        execute("insert into \"client\" (\"ClientCode\", \"EName\", \"EAdd1\", \"EAdd2\", \"EAdd3\", \"Contact1\", "
                "\"Tel1\", \"Fax1\", \"Active\") values ('C2', 'Branch Warehouse', '8 Dock Street', 'Kwun Tong', "
                "'Kowloon', 'Ms Lee', '2666 0202', '2666 0203', 1)");
        execute("update \"stock\" set \"StockBarCode\" = '4890001' where \"StockCode\" = 'S1'");
        execute("insert into \"staff\" (\"StaffCode\", \"Name\") values ('TOM', 'Tom the driver')");
        execute("insert into \"invoice\" (\"InvoiceNo\", \"InvoiceDate\", \"ClientCode\", \"ClientEName\", \"RefNo\", "
                "\"PONo\", \"ShipVia\", \"ShipTo\", \"InvoiceMemo\") values "
                "('I000001', '2026-03-01', 'C1', 'First Customer', 'R-1', 'PO-1', 'Lorry', null, 'Back door'), "
                "('I000002', '2026-03-02', 'C1', 'First Customer', 'R-2', 'PO-2', 'Van', 'C2', null)");
        execute("insert into \"invitem\" (\"InvoiceNo\", \"ItemNo\", \"Marks\", \"InventoryCode\", \"InventoryName\", "
                "\"LargeQty\", \"SmallQty\", \"Qty\", \"SmallUnit\", \"LargeUnit\") values "
                "('I000001', 1, 'A', 'S1', 'Pens', 2, 3, 27, 'PCS', 'BOX'), "
                "('I000001', 2, 'B', 'S2', 'Paper', 0, 5, 5, 'REAM', ''), "
                "('I000002', 4, 'C', 'S1', 'Pens', 1, 0, 12, 'PCS', 'BOX')");
    }
    ~DNWindowTest() override
    {
        note.reset();
        UseBarCodeReader = false;
    }

    TfmDN& openNote()
    {
        note = std::make_unique<TfmDN>();
        showActive(*note);
        return *note;
    }

    void addNote()
    {
        note->BitBtnAdd->click();
        ASSERT_TRUE(note->isEditing());
    }

    // The customer chosen in its lookup dialog, as a clerk does.
    void chooseClient(const QString& code)
    {
        modals.expect("wwDBLCDlgClientCode", [this, code](QDialog& dialog) {
            ASSERT_TRUE(dm->taClient.locate(QStringLiteral("ClientCode"), {code}));
            static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click();
        });
        note->wwDBLCDlgClientCode->button()->click();
    }

    void moveNoteTo(int column)
    {
        ui::DBGrid& grid = *note->wwDBGrid1;
        grid.setCurrentIndex(grid.model()->index(std::max(grid.currentIndex().row(), 0), column));
    }

    // A new line: the code typed into its cell and left with Enter, then the quantity; a refused code
    // leaves the line as it is.
    void typeLine(const QString& code, double qty)
    {
        dm->taDNItem.append();
        moveNoteTo(1);
        ui::DBGrid& grid = *note->wwDBGrid1;
        grid.setFocus();
        grid.edit(grid.currentIndex());
        const std::size_t refusals = errors.errors.size();
        QTest::keyClicks(QApplication::focusWidget(), code);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        if (errors.errors.size() == refusals) {
            dm->taDNItem.field(u"Qty").setFloat(qty);
            dm->taDNItem.post();
        }
    }

    // The copy of `invoice`, chosen in the dialog and confirmed.
    void copyInvoice(const QString& invoice, ui::MessageAnswer answer = ui::MessageAnswer::Yes)
    {
        modals.expect("wwLpDlgInv", [invoice](QDialog& d) {
            auto& dialog = static_cast<ui::LookupDialog&>(d);
            dialog.cbSearchBy->setCurrentIndex(0);   // by number
            QTest::keyClicks(dialog.edSearch, invoice);
            dialog.BitBtnOK->click();
        });
        messages.expect("CopyInvoice", answer);
        note->CopyfromInvoice1->trigger();
    }

    void saveNote(ui::MessageAnswer print = ui::MessageAnswer::No)
    {
        messages.expect("PrintInvoice", print);
        note->BitBtnSave->click();
    }

    void cancelNote()
    {
        messages.expect("AbortRecord", ui::MessageAnswer::Yes);
        note->BitBtnCancel->click();
    }

    QString firstError() const
    {
        return errors.errors.empty() ? QString() : QString::fromStdString(errors.errors.front());
    }

    std::unique_ptr<TfmDN> note;
};
