// A line edit bound to one field (TDBEdit): the display format while its dataset browses, the edit
// format while it edits, the field's width as its length limit. It is read-only while its dataset
// browses without autoEdit; with autoEdit, any change (a key, an input method, paste, a drop) first
// asks the link for Edit, and a refused edit drops the change. The text is written to the field
// when the edit is left or Enter is pressed; a refused value keeps the text and the focus. Left for
// Cancel, which throws the typing away, it writes and refuses nothing. It is never narrower than a
// value of the field's whole width.
// Unbound, it is a plain line edit.
#pragma once

#include "platform/ui/FieldLink.h"

#include <QLineEdit>

#include <optional>

namespace ui {

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    void bind(db::DataSource *source, const QString &fieldName) { m_link->bind(source, fieldName); }
    FieldLink *link() const { return m_link; }
    void setAlwaysReadOnly(bool readOnly);

    // Writes pending typing into the field; false when the field refused it.
    bool commit();

    // Wide enough for as many average characters as the field holds (plain hint when unlimited); a
    // layout gives it no less.
    int fullValueWidth() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void reload();
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateReadOnly();
    bool mayNotChange() const;   // read-only now: by its field, by choice, or browsing without autoEdit
    void takeEdit();             // the user changed the text

    FieldLink *m_link;
    bool m_dirty = false;
    bool m_alwaysReadOnly = false;
    std::optional<QString> m_refused;   // the typing last refused by the field
};

// Whether a key press would change an edit's text (typing, deleting, pasting, cutting).
bool keyChangesText(const QKeyEvent *event);

} // namespace ui
