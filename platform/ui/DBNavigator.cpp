/*
 * Shows a row of tool buttons over a data source's dataset: First, Prior, Next and Last, plus any
 * button a caller adds with addButton. Each click first runs FieldLink::commitAll and runs its
 * command only when that returns true. The command runs under guarded, so its errors go to the
 * exception handler. updateButtons sets the four buttons' enabled state at construction, on
 * setDataSource, and on the source's dataChanged and stateChanged signals. m_connections keeps
 * those two signal connections, so switching sources drops the old ones.
 */
#include "platform/ui/DBNavigator.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/FieldLink.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace ui {

DBNavigator::DBNavigator(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    // Turns a DataSet member function into a command that looks up the dataset at click time, so
    // the buttons follow a later setDataSource; with no source or dataset the click does nothing.
    auto move = [this](void (db::DataSet::*step)()) {
        return [this, step] {
            if (db::DataSet *set = m_source ? m_source->dataSet() : nullptr)
                (set->*step)();
        };
    };
    nbFirst = addButton(QStringLiteral("nbFirst"), QStringLiteral("|\u25c0"), tr("First record"), move(&db::DataSet::first));
    nbPrior = addButton(QStringLiteral("nbPrior"), QStringLiteral("\u25c0"), tr("Prior record"), move(&db::DataSet::prior));
    nbNext = addButton(QStringLiteral("nbNext"), QStringLiteral("\u25b6"), tr("Next record"), move(&db::DataSet::next));
    nbLast = addButton(QStringLiteral("nbLast"), QStringLiteral("\u25b6|"), tr("Last record"), move(&db::DataSet::last));
    // With no source yet, all four buttons start disabled.
    updateButtons();
}

QToolButton *DBNavigator::addButton(const QString &objectName, const QString &text, const QString &hint,
                                    std::function<void()> command)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, command] {
        if (FieldLink::commitAll())   // the buttons take no focus, so an edit is not left by a click
            guarded(this, command);
    });
    m_layout->addWidget(button);
    return button;
}

void DBNavigator::setDataSource(db::DataSource *source)
{
    // Disconnecting an empty connection, on the first call or after a null source, does nothing.
    for (auto &connection : m_connections)
        disconnect(connection);
    m_source = source;
    if (m_source) {
        m_connections[0] = connect(m_source, &db::DataSource::dataChanged, this, &DBNavigator::updateButtons);
        m_connections[1] = connect(m_source, &db::DataSource::stateChanged, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

void DBNavigator::updateButtons()
{
    const db::DataSet *set = m_source ? m_source->dataSet() : nullptr;
    bool rows = false;
    // If this check throws, the error is reported and rows stays false, which disables all four
    // buttons.
    guarded(this, [&] { rows = set && set->active() && !set->isEmpty(); });
    // Only Browse enables navigation, so a record in Edit or Insert disables every button until it
    // is posted or cancelled.
    const bool browsing = set && set->state() == db::State::Browse;
    // First and Prior go off when bof() is true, Next and Last when eof() is true.
    nbFirst->setEnabled(rows && browsing && !set->bof());
    nbPrior->setEnabled(rows && browsing && !set->bof());
    nbNext->setEnabled(rows && browsing && !set->eof());
    nbLast->setEnabled(rows && browsing && !set->eof());
}

} // namespace ui
