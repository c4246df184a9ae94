/*
 * Draws the kit's border and diagonal line kinds on the QPainter in Canvas. SetPenStyle records
 * the kind, MoveTo stores the start, and LineTo draws from it. Kind 0 draws one segment. Kinds 1
 * to 4 step through the kind's 10-character pattern 3 pixels at a time with a solid pen. Kind 6
 * draws two straight lines one pixel to each side. Without a Canvas nothing is drawn, and ZrDraw()
 * hands every caller the same instance.
 */
#include "ZrDraw.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int StepPixels = 3;

} // namespace

const char *TZrDraw::Pattern(int kind)
{
    switch (kind) {
    case 1: return "1111111000";
    case 2: return "1010101010";
    case 3: return "1111100100";
    case 4: return "1111101010";
    default: return nullptr;
    }
}

QPen TZrDraw::GetPen() const { return Canvas ? Canvas->pen() : QPen(); }

void TZrDraw::SetPenStyle(int kind)
{
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    // Other kinds leave the pen style alone but are still stored, so LineTo then draws a double
    // line for 6 and nothing otherwise.
    if (Canvas && kind >= 0 && kind <= 4) {
        QPen pen = Canvas->pen();
        pen.setStyle(styles[kind]);
        Canvas->setPen(pen);
    }
    m_kind = kind;
}

void TZrDraw::MoveTo(int x, int y)
{
    if (Canvas)
        m_start = QPoint(x, y);
}

// A line from a up to, not including, b.
void TZrDraw::Segment(QPoint a, QPoint b)
{
    if (a == b)
        return;
    // Only straight lines are shortened, by one pixel towards a: (0,0) to (10,0) draws to (9,0);
    // diagonals reach b.
    if (a.y() == b.y())
        b.rx() += b.x() > a.x() ? -1 : 1;
    else if (a.x() == b.x())
        b.ry() += b.y() > a.y() ? -1 : 1;
    Canvas->drawLine(a, b);
}

void TZrDraw::LineTo(int x, int y)
{
    if (!Canvas)
        return;
    m_end = QPoint(x, y);
    QPen pen = Canvas->pen();
    switch (m_kind) {
    case 0:
        Segment(m_start, m_end);
        break;
    case 1: case 2: case 3: case 4:
        // The pattern produces the dashes, so the pen is made solid; m_step restarts so every line
        // begins on the pattern's first character.
        pen.setStyle(Qt::SolidLine);
        Canvas->setPen(pen);
        m_step = 1;
        DashedWalk();
        break;
    case 6:
        pen.setStyle(Qt::SolidLine);
        Canvas->setPen(pen);
        if (x == m_start.x()) {
            Segment(m_start + QPoint(1, 0), m_end + QPoint(1, 0));
            Segment(m_start - QPoint(1, 0), m_end - QPoint(1, 0));
        } else if (y == m_start.y()) {
            Segment(m_start + QPoint(0, 1), m_end + QPoint(0, 1));
            Segment(m_start - QPoint(0, 1), m_end - QPoint(0, 1));
        } else {
            Segment(m_start, m_end);
        }
        break;
    default:
        break;
    }
}

void TZrDraw::DashedWalk()
{
    const char *pattern = Pattern(m_kind);
    QPoint from = m_start, to = m_end;
    const bool vertical = from.x() == to.x();
    // The line is walked from its top or left end, whichever direction it was given in.
    if (vertical ? from.y() > to.y() : from.x() > to.x())
        std::swap(from, to);
    // Cycles 1 to 10: 10 % 10 + 1 gives 1.
    const auto advance = [&] { m_step = m_step % 10 + 1; };
    if (vertical) {
        // Kind 2 from y=0 to 10 takes steps at 0, 3, 6 and 9 on characters 1 to 4: it draws 0-3
        // and 6-9.
        for (int y = from.y(); y < to.y(); y += StepPixels, advance())
            if (pattern[m_step - 1] == '1')
                Segment(QPoint(from.x(), y), QPoint(from.x(), qMin(y + StepPixels, to.y())));
        return;
    }
    // Vertical lines returned above, so the x distance here is not zero.
    const double slope = double(to.y() - from.y()) / double(to.x() - from.x());
    double wy = from.y();
    for (int x = from.x(); x < to.x(); x += StepPixels, wy += StepPixels * slope, advance()) {
        if (pattern[m_step - 1] != '1')
            continue;
        const QPoint a(x, int(std::nearbyint(wy)));
        // The last step ends exactly at the end point; others truncate the computed y while the
        // start rounds it.
        const QPoint b = x + StepPixels >= to.x() ? to : QPoint(x + StepPixels, int(std::trunc(wy + StepPixels * slope)));
        Segment(a, b);
    }
}

TZrDraw &ZrDraw()
{
    static TZrDraw draw;
    return draw;
}
