// The program's widget style: the platform's own (Fusion), with a focus mark on every control that can
// hold the focus, however the focus came (Tab, a click, the program putting it there). Fusion marks a
// line edit or a combo plainly, but a check box without a caption only by a faint tint of its box, a
// default button not at all (it looks focused always), and a grid or a picture only at a current cell
// or not at all; a clerk then types into a control he cannot see is the one. This style adds the mark
// there: a frame around a caption-less check box's box, a dotted frame inside a focused button, and a
// highlighted frame around a focused framed area.
#pragma once

#include <QProxyStyle>

namespace ui {

class FocusMarkStyle : public QProxyStyle {
    Q_OBJECT
public:
    FocusMarkStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget = nullptr) const override;
};

// Makes it the application's style, once; the program's main and the window tests call it.
void installFocusMarkStyle();

} // namespace ui
