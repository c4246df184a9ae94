#pragma once
// The kit's line drawer: the line kinds of cell borders and diagonals.
//   0 solid, 1 dash "1111111000", 2 dot "1010101010", 3 dash-dot "1111100100",
//   4 dash-dot-dot "1111101010", 5 none, 6 double line, 7 and above none.
// In a pattern each character covers a step of 3 pixels along the line; "1" draws it.
// Lines end before their end point, as the printer's lines do, so that joined cells do not
// draw a corner twice.
//
// Callers set Canvas and the painter's pen colour and width, choose the kind, draw each line
// by MoveTo and LineTo, and clear Canvas afterwards.

#include <QPen>
#include <QPoint>

class QPainter;

class TZrDraw
{
public:
    QPainter *Canvas = nullptr;

    QPen GetPen() const;
    // Kinds 0 to 4 also set the canvas pen's style; the kind is kept in any case.
    void SetPenStyle(int kind);
    void SetLineStyle(int kind) { SetPenStyle(kind); }
    int LineKind() const { return m_kind; }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    static const char *Pattern(int kind);

private:
    void DashedWalk();
    void Segment(QPoint a, QPoint b);

    int m_kind = 0;
    QPoint m_start, m_end;
    int m_step = 1;
};

TZrDraw &ZrDraw();
