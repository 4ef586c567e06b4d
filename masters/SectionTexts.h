// The texts of a window from its own section of the language file (named after the window class,
// "TfmClient"): the title ("Caption"), every control captioned by "<objectName>.Caption" (labels,
// buttons, check boxes, tab pages) with, where asked, its hint "<objectName>.Hint", shown again in the
// current language on every language switch.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QTabWidget;
class QWidget;

class SectionTexts {
public:
    explicit SectionTexts(const char* section) : section_(section) {}

    const char* section() const { return section_; }
    // The text of a key of this section ("Caption", "<component>.Caption", "wwDBGrid1.Columns").
    QString text(const char* key) const;
    QString text(const QString& key) const;

    // Captions the control now and after every switch; with `hint`, also its tool tip.
    void caption(QWidget* control, bool hint = false);
    // The tab of `page` in `tabs`, by "<page objectName>.Caption".
    void captionTab(QTabWidget* tabs, QWidget* page);
    // The window's title and every control captioned so far, in the current language.
    void retranslate(QWidget* window) const;

private:
    struct Captioned {
        QPointer<QWidget> control;
        bool hint = false;
    };
    struct Tab {
        QPointer<QTabWidget> tabs;
        QPointer<QWidget> page;
    };
    void apply(const Captioned& captioned) const;
    void apply(const Tab& tab) const;

    const char* section_;
    QList<Captioned> captioned_;
    QList<Tab> tabs_;
};
