/*
 * Draws the flat owner-drawn buttons and tracks their hover and press state. The enter, leave and
 * mouse overrides change m_hot and m_pressed, and each change asks for a repaint. PaintFace then
 * builds the whole face in an off-screen image. It picks a disabled face, a sunken pressed face,
 * or a gradient face with a hot or focus frame, and then adds the focus dots, the rounded outline
 * and the caption. resizeEvent clips the widget to a rounded shape. MulDiv is a shared helper that
 * the gradient also uses.
 */
#include "uXpButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <cmath>

namespace {

// One colour for each side of a frame. The colour sets come in outer and inner pairs, drawn at
// insets 1 and 2.
struct TFrameColors
{
    QColor top, right, bottom, left;
};

const TFrameColors kHotOuter{{255, 240, 207}, {250, 197, 90}, {229, 151, 0}, {253, 219, 143}};
const TFrameColors kHotInner{{253, 216, 137}, {249, 185, 62}, {248, 179, 48}, {251, 202, 106}};
const TFrameColors kFocusOuter{{206, 231, 255}, {141, 175, 229}, {105, 130, 238}, {152, 184, 234}};
const TFrameColors kFocusInner{{188, 212, 246}, {139, 173, 228}, {137, 173, 228}, {139, 173, 228}};
const QColor kGradientTop(255, 255, 255);
const QColor kGradientBottom(214, 208, 197);
const QColor kOutline(0, 60, 116);

// One frame of single-pixel lines, `inset` pixels inside the client rectangle.
void DrawFrame(QPainter &p, int w, int h, int inset, const TFrameColors &c)
{
    // r and b are the last pixel columns and rows inside the inset. Corner pixels are drawn twice,
    // and the later line wins, so the left colour ends up on both left corners.
    const int l = inset, t = inset, r = w - 1 - inset, b = h - 1 - inset;
    p.setPen(c.top);
    p.drawLine(l, t, r, t);
    p.setPen(c.right);
    p.drawLine(r, t, r, b);
    p.setPen(c.bottom);
    p.drawLine(l, b, r, b);
    p.setPen(c.left);
    p.drawLine(l, t, l, b);
}

// The row is scaled to 0..255 first, then to the channel difference. Example with h = 24, y = 12
// and red 255 to 214: MulDiv(255,12,24) = 128, MulDiv(128,-41,255) = -21, giving 234.
int GradientChannel(int top, int bottom, int y, int h)
{
    return top + MulDiv(MulDiv(255, y, h), bottom - top, 255);
}

} // namespace

int MulDiv(int a, int b, int c)
{
    // A zero divisor gives -1 instead of dividing, as Windows' MulDiv does.
    if (c == 0)
        return -1;
    // The product is taken in double, so a*b cannot overflow int. lround rounds halves away from
    // zero, for example 127.5 becomes 128.
    return int(std::lround(double(a) * double(b) / double(c)));
}

TXpButton::TXpButton(QWidget *parent) : QPushButton(parent)
{
    // Mouse tracking and WA_Hover let hover changes reach the widget while no button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

TXpBitBtn::TXpBitBtn(QWidget *parent) : TXpButton(parent) {}

QImage TXpButton::PaintFace() const
{
    const int w = width(), h = height();
    QImage face(size(), QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    const bool enabled = isEnabled();
    if (!enabled) {
        p.fillRect(rect(), QColor(245, 244, 234));
    } else if (m_pressed) {
        p.fillRect(1, 1, w - 2, h - 2, QColor(227, 227, 219));
        p.setPen(QColor(209, 204, 193));
        p.drawLine(1, 1, w - 2, 1);
        p.drawLine(1, 1, 1, h - 2);
        p.setPen(QColor(242, 241, 238));
        p.drawLine(w - 2, 1, w - 2, h - 2);
        p.drawLine(1, h - 2, w - 2, h - 2);
    } else {
        // The gradient covers rows 0 to h-2, and the outline drawn later covers the edge.
        for (int y = 0; y <= h - 2; ++y) {
            p.setPen(QColor(GradientChannel(kGradientTop.red(), kGradientBottom.red(), y, h),
                            GradientChannel(kGradientTop.green(), kGradientBottom.green(), y, h),
                            GradientChannel(kGradientTop.blue(), kGradientBottom.blue(), y, h)));
            p.drawLine(0, y, w - 1, y);
        }
        // The hot frame wins over the focus frame, so a focused button under the mouse shows
        // orange.
        if (m_hot) {
            DrawFrame(p, w, h, 1, kHotOuter);
            DrawFrame(p, w, h, 2, kHotInner);
        } else if (isDefault() || hasFocus()) {
            DrawFrame(p, w, h, 1, kFocusOuter);
            DrawFrame(p, w, h, 2, kFocusInner);
        }
    }
    if (hasFocus()) {
        // While pressed, the dotted focus rectangle is one pixel smaller on the right and bottom.
        const int extra = m_pressed ? 1 : 0;
        QPen dotted(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(1, 1, w - 3 - extra, h - 3 - extra));
    }
    p.setPen(enabled ? kOutline : QColor(201, 199, 186));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0, 0, w - 1, h - 1), 2.5, 2.5);
    p.setPen(enabled ? palette().color(QPalette::ButtonText) : QColor(161, 161, 146));
    p.setFont(font());
    // The caption box starts 4 pixels in and ends 5 pixels before the right edge. TextShowMnemonic
    // underlines the & letter instead of printing it.
    p.drawText(QRect(4, 0, w - 9, h), int(Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic), text());
    return face;
}

void TXpButton::paintEvent(QPaintEvent *)
{
    // Drawn off screen first, then copied in one piece.
    const QImage face = PaintFace();
    QPainter p(this);
    p.drawImage(0, 0, face);
}

void TXpButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    QPainterPath path;
    // The mask follows a rounded rectangle of radius 2, so the pixels outside the corners are not
    // part of the widget. It is rebuilt on every resize because it depends on rect().
    path.addRoundedRect(QRectF(rect()), 2, 2);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void TXpButton::SetHot(bool on)
{
    // Repaints only on a real change, so repeated enter or press events cost nothing.
    if (m_hot != on) {
        m_hot = on;
        update();
    }
}

void TXpButton::SetPressedState(bool on)
{
    if (m_pressed != on) {
        m_pressed = on;
        update();
    }
}

void TXpButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    SetHot(true);
}

void TXpButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    SetHot(false);
}

void TXpButton::mousePressEvent(QMouseEvent *event)
{
    SetPressedState(true);
    QPushButton::mousePressEvent(event);
}

void TXpButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Both flags are cleared directly with one repaint. The hot frame comes back only on the next
    // enterEvent, even if the mouse is still over the button.
    m_pressed = false;
    m_hot = false;
    update();
    QPushButton::mouseReleaseEvent(event);
}

void TXpButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click goes through the same press path, so it shows pressed and
    // leads to a click on release.
    mousePressEvent(event);
}

void TXpButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // The face depends on the font and on the enabled state, and neither change repaints this
    // owner-drawn face by itself.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        update();
}
