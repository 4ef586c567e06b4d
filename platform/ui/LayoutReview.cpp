/*
 * Checks a laid-out window for visual problems and returns one readable line per problem.
 * checkLayout walks every visible child: it checks that the child fits inside its parent, that its
 * caption, titles or tabs are not cut short, and that a DBEdit is wide enough for its field. It
 * then checks each caption for characters the font cannot draw. controlsWithoutFocusMark compares
 * a grab of each focusable control before and after it takes the focus. saveScreenshot writes the
 * whole window as a PNG.
 */
#include "platform/ui/LayoutReview.h"

#include "platform/ui/DBEdit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QTabBar>
#include <QTextLayout>
#include <QWidget>

namespace ui {

namespace {

QString nameOf(const QWidget *widget)
{
    // An unnamed widget is reported by its class name.
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : widget->objectName();
}

bool insideScrolledArea(const QWidget *widget)
{
    // Cells, editors and scrolled contents are meant to be clipped by their viewport.
    for (const QWidget *w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        // The loop starts at the parent and asks whether each ancestor is the viewport of its own
        // parent. So a widget anywhere below a viewport counts, but the viewport itself does not.
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget()))
            if (area->viewport() == w)
                return true;
    }
    return false;
}

QString withoutMnemonic(QString text)
{
    // "&&" is a literal ampersand and a single "&" marks a mnemonic. Pairs are parked as \x01
    // while single ones are removed, then restored, so "Save && &Close" becomes "Save & Close".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

int textWidth(const QWidget &widget, const QString &text)
{
    return widget.fontMetrics().horizontalAdvance(withoutMnemonic(text));
}

void checkCaption(QWidget *widget, QStringList &problems)
{
    const QString name = nameOf(widget);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        // Word-wrapped labels and picture labels are skipped, because their width does not follow
        // one line of text.
        if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull() &&
            textWidth(*label, label->text()) > label->contentsRect().width())
            problems << QStringLiteral("%1: caption \"%2\" is cut short").arg(name, label->text());
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        // Buttons are compared by their size hint, which includes the button's frame and any icon.
        if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
            problems << QStringLiteral("%1: caption \"%2\" is cut short").arg(name, button->text());
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        // The title must fit with 16 more pixels allowed inside the box's width.
        if (!group->title().isEmpty() && textWidth(*group, group->title()) + 16 > group->width())
            problems << QStringLiteral("%1: title \"%2\" is cut short").arg(name, group->title());
    } else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
        if (header->orientation() != Qt::Horizontal || !header->model())
            return;
        // The header margin is counted on both sides of a title.
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
        for (int i = 0; i < header->count(); ++i) {
            const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
            // Hidden sections are never reported.
            if (!header->isSectionHidden(i) && header->fontMetrics().horizontalAdvance(title) + margin > header->sectionSize(i))
                problems << QStringLiteral("%1: column title \"%2\" is cut short").arg(name, title);
        }
    } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (textWidth(*tabs, tabs->tabText(i)) > tabs->tabRect(i).width())
                problems << QStringLiteral("%1: tab \"%2\" is cut short").arg(name, tabs->tabText(i));
    }
}

// An edit bound to a field of a set width shows a value of that width whole.
void checkEditWidth(QWidget *widget, QStringList &problems)
{
    auto *edit = qobject_cast<DBEdit *>(widget);
    // 32767 is QLineEdit's default maxLength, so an edit without a set width is skipped, as is one
    // inside a scrolled area.
    if (!edit || edit->maxLength() >= 32767 || insideScrolledArea(edit))
        return;
    const int needed = edit->fullValueWidth();
    if (edit->width() < needed)
        problems << QStringLiteral("%1: edit of %2 characters is %3 wide, a full value needs %4")
                        .arg(nameOf(edit)).arg(edit->maxLength()).arg(edit->width()).arg(needed);
}

} // namespace

bool hasChinese(const QString &text)
{
    // Covers the CJK Unified Ideographs block and its Extension A block.
    for (const QChar c : text)
        if ((c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) || (c.unicode() >= 0x3400 && c.unicode() <= 0x4dbf))
            return true;
    return false;
}

QString missingGlyphs(const QString &text, const QWidget &widget)
{
    QString missing;
    for (const QChar c : text) {
        // Spaces, control characters, surrogate halves and characters already reported are
        // skipped. A character outside the Basic Multilingual Plane is therefore never checked.
        if (c.isSpace() || c.category() == QChar::Other_Control || c.isSurrogate() || missing.contains(c))
            continue;
        // Laid out as Qt draws it, with font fallback; glyph 0 is the "no glyph" box.
        QTextLayout layout(QString(c), widget.font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns())
            for (quint32 glyph : run.glyphIndexes())
                if (glyph == 0)
                    missing += c;
    }
    return missing;
}

QStringList captionsOf(QWidget &window)
{
    // The window title comes first. Empty texts of any source are removed at the end.
    QStringList captions{window.windowTitle()};
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget))
            captions << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            captions << button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            captions << group->title();
        else if (auto *header = qobject_cast<QHeaderView *>(widget); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                captions << header->model()->headerData(i, header->orientation()).toString();
        else if (auto *tabs = qobject_cast<QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                captions << tabs->tabText(i);
    }
    captions.removeAll(QString());
    return captions;
}

QStringList checkLayout(QWidget &window)
{
    QStringList problems;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // Separate windows and widgets hidden within the window are skipped.
        if (widget->isWindow() || !widget->isVisibleTo(&window))
            continue;
        QWidget *parent = widget->parentWidget();
        // Geometry is relative to the parent. For example, a 100-wide child at x=250 in a 300-wide
        // parent reaches 350 and is reported.
        if (!insideScrolledArea(widget) && !parent->rect().contains(widget->geometry()))
            problems << QStringLiteral("%1 reaches outside %2: %3,%4 %5x%6 in %7x%8")
                            .arg(nameOf(widget), nameOf(parent))
                            .arg(widget->x()).arg(widget->y()).arg(widget->width()).arg(widget->height())
                            .arg(parent->width()).arg(parent->height());
        // Every visible widget also gets the caption and edit-width checks, whatever its position.
        checkCaption(widget, problems);
        checkEditWidth(widget, problems);
    }
    for (const QString &caption : captionsOf(window)) {
        const QString missing = missingGlyphs(caption, window);
        if (!missing.isEmpty())
            problems << QStringLiteral("no glyph for \"%1\" in \"%2\"").arg(missing, caption);
    }
    return problems;
}

QStringList controlsWithoutFocusMark(QWidget &window)
{
    QStringList problems;
    // Held in a QPointer so the focus is given back only if that widget still exists.
    QPointer<QWidget> before = QApplication::focusWidget();
    // The style's marks of a focus reached by the keyboard, as Tab gives it.
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    const auto image = [](QWidget *widget) {
        // Events are processed so that the focus change repaints before the grab.
        QApplication::processEvents();
        return widget->grab().toImage();
    };
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // Skips controls the user cannot reach with Tab, those that hand their focus to a proxy,
        // and scrolled contents.
        if (widget->isWindow() || !widget->isVisibleTo(&window) || !widget->isEnabled() ||
            !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() || insideScrolledArea(widget))
            continue;
        widget->clearFocus();
        // The window takes the focus first, so the first image shows the control unfocused.
        window.setFocus(Qt::OtherFocusReason);
        const QImage without = image(widget);
        widget->setFocus(Qt::TabFocusReason);
        // A control that does not take the focus is skipped, not reported.
        if (!widget->hasFocus())
            continue;
        // Identical images mean that taking the focus changed nothing visible.
        if (image(widget) == without)
            problems << QStringLiteral("%1: shows no focus mark").arg(nameOf(widget));
    }
    // The focus goes back to whatever widget held it before the check.
    if (before)
        before->setFocus(Qt::OtherFocusReason);
    return problems;
}

bool saveScreenshot(QWidget &window, const QString &folder, const QString &name)
{
    // mkpath creates any missing folders and also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return false;
    // The file is the name plus ".png". The result is false when the image cannot be saved.
    return window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
}

} // namespace ui
