#include "platform/ui/LookupEdit.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ExceptionHandler.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

namespace ui {

LookupEdit::LookupEdit(QWidget *parent)
    : QWidget(parent), m_link(new FieldLink(this)), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setText(QStringLiteral("\u25bc"));
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, [this] { guarded(this, [this] { choose(); }); });
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(m_edit, &QLineEdit::editingFinished, this, &LookupEdit::editingFinished);
    connect(m_link, &FieldLink::dataChanged, this, &LookupEdit::reload);
    // A command run by a shortcut takes the typing of a bound lookup first, as it does an edit's.
    m_link->commitPending = [this] { return !m_link->dataSource() || commitTyped(); };
}

void LookupEdit::setLookup(db::DataSource *lookupSource, const QString &lookupField, const QList<GridColumn> &columns)
{
    m_lookupSource = lookupSource;
    m_lookupField = lookupField;
    m_columns = columns;
}

void LookupEdit::setTypingAllowed(bool allowed)
{
    m_edit->setReadOnly(!allowed);
}

QString LookupEdit::text() const
{
    return m_edit->text();
}

QString LookupEdit::acceptedText() const
{
    auto *self = const_cast<LookupEdit *>(this);
    if (m_typed && !self->commitTyped())
        self->setText(m_code);   // the refusal was said; the taker gets the code it had
    return m_edit->text();
}

void LookupEdit::setText(const QString &code)
{
    m_code = code;
    m_edit->setText(code);
    m_typed = false;
    m_refused.reset();
}

void LookupEdit::reload()
{
    if (const db::Field *field = m_link->field())
        setText(field->asString());
    else if (m_link->dataSource())
        setText({});
}

bool LookupEdit::positionOn(const QString &code)
{
    db::DataSet *lookup = m_lookupSource ? m_lookupSource->dataSet() : nullptr;
    if (!lookup || !lookup->active())
        return false;
    // The exact spelling first: it wins where the list holds codes that differ only in case.
    return lookup->locate(m_lookupField, {code}) || lookup->locate(m_lookupField, {code}, true);
}

// The code that typing stands for: the list's spelling of it (namesRow); as typed when the list does not
// limit it; empty clears. None: the list limits it and does not hold it.
std::optional<QString> LookupEdit::listCode(const QString &typed, bool &namesRow)
{
    namesRow = false;
    if (typed.isEmpty())
        return typed;
    if (positionOn(typed) && offers(*m_lookupSource->dataSet())) {
        namesRow = true;
        return m_lookupSource->dataSet()->field(m_lookupField).asString();
    }
    if (!m_limited)
        return typed;
    return std::nullopt;
}

bool LookupEdit::inGridCell() const
{
    const QWidget *viewport = parentWidget();
    return viewport && qobject_cast<const QAbstractItemView *>(viewport->parentWidget());
}

void LookupEdit::takeCurrentRow()
{
    const db::DataSet *lookup = m_lookupSource ? m_lookupSource->dataSet() : nullptr;
    if (!lookup || !lookup->active() || lookup->isEmpty())
        return;
    const QString code = lookup->field(m_lookupField).asString();
    if (m_link->dataSource()) {
        if (!m_link->edit()) {
            reload();
            return;
        }
        m_link->field()->setString(code);
        reload();
    } else {
        setText(code);
    }
}

bool LookupEdit::commitTyped(bool refuse)
{
    if (!m_typed)
        return true;
    const QString shown = m_edit->text();
    const QString typed = shown.trimmed();
    if (refuse && m_refused && typed == *m_refused)
        return false;   // refused already, and said so once
    bool editable = true;
    bool givesWay = false;
    bool namesRow = false;
    const bool taken = guarded(this, [&] {
        const std::optional<QString> code = listCode(typed, namesRow);
        if (!code && !refuse) {
            givesWay = true;
            return;
        }
        if (!code)
            throw std::runtime_error(QStringLiteral("'%1' is not in the list").arg(typed).toStdString());
        if (m_link->dataSource()) {
            if (!(editable = m_link->edit()))
                return;
            m_link->field()->setString(*code);
        }
        m_code = *code;
    });
    if (givesWay || !editable) {
        setText(m_code);
        return true;
    }
    if (!taken) {
        // Kept to be mended: starting the edit may have shown the field again.
        m_edit->setText(shown);
        m_typed = true;
        m_refused = typed;
        return false;
    }
    if (m_link->dataSource())
        reload();
    else
        setText(m_code);
    // Before a list opens the typing only settles what it opens on; the list makes the choice.
    if (refuse && namesRow && !inGridCell())
        Q_EMIT closeUp(true);
    return true;
}

void LookupEdit::editingFinished()
{
    if (FieldLink::leftForCancel(m_edit))
        return;   // Cancel throws the typing away: nothing to take or refuse
    if (!commitTyped() && !m_edit->hasFocus())
        QTimer::singleShot(0, m_edit, [this] {
            if (m_edit->isVisible())
                m_edit->setFocus(Qt::OtherFocusReason);
        });
}

bool LookupEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A list that cannot be typed into opens wherever it is clicked.
    if (watched == m_edit && event->type() == QEvent::MouseButtonPress && m_edit->isReadOnly()) {
        guarded(this, [this] { choose(); });
        return true;
    }
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool opens = (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_F4;
        if (opens) {
            guarded(this, [this] { choose(); });
            return true;
        }
        if (keyChangesText(key) && !m_edit->isReadOnly() && m_link->dataSource() && !m_link->edit())
            return true;   // bound and not editable: the key is dropped
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
