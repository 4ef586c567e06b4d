// A clerk's steps on a payment window (customer receipt, vendor payment): the partner chosen through its
// lookup dialog, the total typed and its field left, and what the window then holds.
#pragma once

#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "documents/PaymentWindow.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

namespace testsupport {

// The partners the lookup dialog offers, and the one taken with OK.
inline QStringList choosePartner(documents::PaymentWindow& window, ui::ScriptedModalRunner& modals, const QString& code)
{
    QStringList offered;
    modals.expect(window.partnerLookup->objectName(), [&offered, code](QDialog& d) {
        auto& dialog = static_cast<ui::LookupDialog&>(d);
        const QAbstractItemModel& rows = *dialog.grid->model();
        for (int row = 0; row < rows.rowCount(); ++row)
            offered << rows.index(row, 0).data().toString();
        QTest::keyClicks(dialog.edSearch, code);
        dialog.BitBtnOK->click();
    });
    window.partnerLookup->choose();
    return offered;
}

// The total typed into `field` and its edit left.
inline void enterTotal(documents::PaymentWindow& window, const char16_t* field, double total)
{
    window.DBEditTotalPayment->setFocus(Qt::OtherFocusReason);
    window.header().field(field).setFloat(total);
    window.DBEditChequeNo->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

// Add, the partner chosen and the total typed and left: the payment allocated as the window does it.
inline void enterPayment(documents::PaymentWindow& window, ui::ScriptedModalRunner& modals, const QString& partner,
                         const char16_t* totalField, double total)
{
    window.BitBtnAdd->click();
    choosePartner(window, modals, partner);
    enterTotal(window, totalField, total);
}

// The first line's payment typed over and the line posted.
inline void retypeFirstPay(documents::PaymentWindow& window, double pay)
{
    db::Table& line = window.lines();
    line.first();
    line.edit();
    line.field(u"Pay").setFloat(pay);
    line.post();
}

// The lines of the payment being written: invoice and payment.
inline QString allocation(documents::PaymentWindow& window)
{
    QStringList out;
    db::Table& l = window.lines();
    for (l.first(); !l.eof(); l.next())
        out << l.field(u"InvoiceNo").asString() + QLatin1Char('=') + QString::number(l.field(u"Pay").asFloat());
    return out.join(QLatin1Char(' '));
}

// The open items the window's invoice list holds.
inline QStringList openInvoices(documents::PaymentWindow& window)
{
    QStringList out;
    db::Query& q = window.openItems();
    for (q.first(); !q.eof(); q.next())
        out << q.field(u"InvoiceNo").asString();
    return out;
}

}  // namespace testsupport
