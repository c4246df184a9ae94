// The colour palette, colour box, pop-up panel and colour tool button of the kit.

#include "ZrColorBox.h"

#include "ZrReportClass.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <qdrawutil.h>

namespace {

// Red, green, blue; eight colours a row.
constexpr quint8 Palette[ZrPaletteCount][3] = {
    {0, 0, 0},       {146, 48, 0},    {48, 48, 0},     {0, 48, 0},      {0, 48, 96},     {0, 0, 127},
    {48, 48, 146},   {48, 48, 48},    {127, 0, 0},     {255, 96, 0},    {127, 127, 0},   {0, 127, 0},
    {0, 127, 127},   {0, 0, 255},     {96, 96, 146},   {127, 127, 127}, {255, 0, 0},     {255, 146, 0},
    {146, 200, 0},   {48, 151, 96},   {48, 200, 200},  {48, 96, 255},   {127, 0, 127},   {146, 146, 146},
    {255, 0, 255},   {255, 200, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},   {0, 200, 255},
    {146, 48, 96},   {191, 191, 191}, {255, 151, 200}, {255, 200, 146}, {255, 255, 146}, {200, 255, 200},
    {200, 255, 255}, {146, 200, 255}, {200, 151, 255}, {255, 255, 255}, {146, 151, 255}, {146, 48, 96},
    {255, 255, 200}, {200, 255, 255}, {96, 0, 96},     {255, 127, 127}, {0, 100, 200},   {200, 200, 255},
    {0, 0, 127},     {255, 0, 255},   {255, 255, 0},   {0, 255, 255},   {127, 0, 127},   {127, 0, 0},
    {0, 127, 127},   {0, 0, 255}};

} // namespace

// Packs the bytes as a colour reference with red lowest: red 1, green 2, blue 3 give 0x030201.
qint32 ZrPaletteColor(int index)
{
    if (index < 0 || index >= ZrPaletteCount)
        return ZrColorNone;
    const quint8 *rgb = Palette[index];
    return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
}

// ---- TZrColorBox

TZrColorBox::TZrColorBox(QWidget *parent) : QWidget(parent)
{
    resize(144, 153);
    // This call is what fills m_colors, which has no initial values.
    SetGlobal(true);
}

// Turning the flag off keeps the current colours; only turning it on reloads the palette.
void TZrColorBox::SetGlobal(bool global)
{
    m_global = global;
    if (global)
        for (int i = 0; i < ZrPaletteCount; ++i)
            m_colors[i] = ZrPaletteColor(i);
    update();
}

void TZrColorBox::SetColor(int index, qint32 color)
{
    if (index < 0 || index >= ZrPaletteCount)
        return;
    m_colors[index] = color;
    update();
}

void TZrColorBox::SetShowAuto(bool show)
{
    if (show == m_showAuto)
        return;
    // Computed directly because AutoHeight follows m_showAuto, which still holds the old state
    // here.
    const int button = fontMetrics().height() + 9;
    m_showAuto = show;
    resize(width(), height() + (show ? button : -button));
    update();
}

void TZrColorBox::SetActiveIndex(int index)
{
    // Change is emitted only when the index really changes.
    if (index < -1)
        return;
    if (index >= ZrPaletteCount)
        index = -1;
    if (index == m_activeIndex)
        return;
    m_activeIndex = index;
    emit Change();
    update();
}

void TZrColorBox::SetActiveColor(qint32 color)
{
    // When several entries hold the colour, the lowest index wins.
    for (int i = 0; i < ZrPaletteCount; ++i)
        if (m_colors[i] == color) {
            SetActiveIndex(i);
            return;
        }
    SetActiveIndex(-1);
}

int TZrColorBox::AutoHeight() const { return m_showAuto ? fontMetrics().height() + 9 : 0; }

QRect TZrColorBox::CellRect(int index) const
{
    if (index == -1)
        return m_showAuto ? QRect(0, 0, width(), AutoHeight()) : QRect();
    if (index < 0 || index >= ZrPaletteCount)
        return QRect();
    // With width 144, height 153 and no button, cells are 18 by 21, and index 42 (row 5, column 2)
    // starts at x 36, y 5 × 21 + 7 = 112.
    const int columnWidth = width() / 8, rowHeight = (height() - AutoHeight() - 6) / 7;
    const int row = index / 8, column = index % 8;
    // Rows 6 and 7 stand below a gap with the separator.
    const int top = AutoHeight() + row * rowHeight + (row >= 5 ? 7 : 0);
    return QRect(column * columnWidth, top, columnWidth, rowHeight);
}

int TZrColorBox::IndexAt(const QPoint &point) const
{
    // The "Auto" button is tried first; its rectangle is empty while hidden, so it never matches
    // then.
    for (int i = -1; i < ZrPaletteCount; ++i)
        if (CellRect(i).contains(point))
            return i;
    return -2;
}

void TZrColorBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    painter.fillRect(rect(), pal.button());
    if (m_showAuto) {
        const QRect button = CellRect(-1);
        qDrawWinButton(&painter, button, pal, m_activeIndex == -1, &pal.button());
        painter.setPen(pal.buttonText().color());
        painter.drawText(button, Qt::AlignCenter, QStringLiteral("Auto"));
    }
    const int rowHeight = (height() - AutoHeight() - 6) / 7;
    // A dark and a light line inside the 7-pixel gap below the first five rows give an etched
    // separator.
    const int separator = AutoHeight() + 5 * rowHeight + 3;
    painter.setPen(pal.dark().color());
    painter.drawLine(0, separator, width(), separator);
    painter.setPen(pal.light().color());
    painter.drawLine(0, separator + 1, width(), separator + 1);
    for (int i = 0; i < ZrPaletteCount; ++i) {
        const QRect cell = CellRect(i);
        if (i == m_activeIndex)
            qDrawWinButton(&painter, cell, pal, true, &pal.button());
        // The swatch is inset 4 pixels so the active cell's frame shows around it.
        const QRect colour = cell.adjusted(4, 4, -4, -4);
        painter.fillRect(colour, ZrColor(m_colors[i]));
        qDrawShadePanel(&painter, colour, pal, false, 1);
    }
}

void TZrColorBox::mousePressEvent(QMouseEvent *event)
{
    const int index = IndexAt(event->position().toPoint());
    // Presses on the gap or outside every cell leave the selection alone.
    if (index != -2)
        SetActiveIndex(index);
}

void TZrColorBox::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        mousePressEvent(event);
}

void TZrColorBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Clicked is sent only when the release happens inside the box.
    if (rect().contains(event->position().toPoint()))
        emit Clicked();
}

void TZrColorBox::mouseDoubleClickEvent(QMouseEvent *) { emit DoubleClicked(); }

// ---- TZrPopupPanel

namespace {

// The pop-up window: closing it in any way gives the children back, after the event.
class TZrPopup : public QWidget
{
public:
    // A parentless popup window, so it closes when the user clicks outside it.
    explicit TZrPopup(TZrPopupPanel *panel) : QWidget(nullptr, Qt::Popup), m_panel(panel) {}

protected:
    void hideEvent(QHideEvent *) override
    {
        // Queued so ClosePopup, which hides and deleteLater()s this window, runs outside its own
        // hide handling.
        QMetaObject::invokeMethod(m_panel, &TZrPopupPanel::ClosePopup, Qt::QueuedConnection);
    }

private:
    TZrPopupPanel *m_panel;
};

} // namespace

TZrPopupPanel::TZrPopupPanel(QWidget *parent) : QWidget(parent) { hide(); }

TZrPopupPanel::~TZrPopupPanel()
{
    // Children go back first because deleting the window would also delete them.
    GiveBackChildren();
    delete m_popup;
}

// Does nothing while a window is open or without a control. Direct children move into a window of
// the panel's size at their same positions, opened under the control's bottom-left corner;
// alignment 1 lines up the right edges.
void TZrPopupPanel::Popup(QWidget *control, int alignment)
{
    if (m_popup || !control)
        return;
    m_popup = new TZrPopup(this);
    m_popup->resize(size());
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QPoint at = child->pos();
        child->setParent(m_popup);
        child->move(at);
        child->show();
    }
    const QPoint bottomLeft = control->mapToGlobal(QPoint(0, control->height()));
    int left = bottomLeft.x();
    if (alignment == 1)
        left += control->width() - width();
    else if (alignment == 2)
        left += control->width() - (width() - control->width()) / 2;
    m_popup->move(left, bottomLeft.y());
    m_popup->show();
    m_popup->setFocus();
}

void TZrPopupPanel::GiveBackChildren()
{
    if (!m_popup)
        return;
    for (QWidget *child : m_popup->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QPoint at = child->pos();
        child->setParent(this);
        child->move(at);
    }
}

void TZrPopupPanel::ClosePopup()
{
    if (!m_popup)
        return;
    GiveBackChildren();
    QWidget *popup = m_popup;
    // Cleared before hiding so the queued call from this hide finds nothing left to close, and
    // Close is sent once.
    m_popup = nullptr;
    popup->hide();
    popup->deleteLater();
    emit Close();
}

// ---- TZrColorToolButton

TZrColorToolButton::TZrColorToolButton(QWidget *parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::MenuButtonPopup);
    setMinimumHeight(22);
}

void TZrColorToolButton::SetColor(qint32 color)
{
    m_color = color;
    update();
}

void TZrColorToolButton::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
    // A press on the arrow sends DropDown and skips the base handling, so no menu opens there.
    if (arrow.contains(event->position().toPoint())) {
        emit DropDown();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void TZrColorToolButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    // A strip from x 3 to 19 over four pixel rows, ending one row above the bottom edge, shows the
    // colour.
    painter.fillRect(QRect(QPoint(3, height() - 5), QPoint(19, height() - 2)), ZrColor(m_color));
}
