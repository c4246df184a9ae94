/*
 * Paints the voucher's account grid in three layers. First come the ruling rectangles, drawn so
 * that later shapes lie over earlier ones. Next come the summary and subject texts of each visible
 * row, word-wrapped in grey; the cell under an open editor is filled but left without text. Last
 * come the centred captions. The new format adds its own total box, frame lines and the labels
 * below the total row. Label positions are fixed pixel offsets, apart from the ticket and quantity
 * labels, which appear only when their flags are set.
 */
#include "VoucherGrid.h"

#include <QPainter>

// ---- TVNAccountGrid: painting ----------------------------------------------------------

void TVNAccountGrid::paintEvent(QPaintEvent *)
{
    const int H = FH, A = FA, S = FS, M = FM, F = ForeignWidth();
    const int W = DesignWidth(), T = DesignHeight();
    QPainter p(this);
    p.fillRect(rect(), FBKColor);
    p.setPen(FBorderColor);
    p.setBrush(FBKColor);
    // Each rectangle is drawn one pixel short in both sizes, because a one-pixel pen outlines out
    // to x+w and y+h; a call for w by h therefore covers exactly w by h pixels.
    auto shape = [&p](int x, int y, int w, int h) { p.drawRect(x, y, w - 1, h - 1); };
    // The ruling shapes in the order they lie over each other.
    shape(A + S + F + M - 2, 0, M, FNewFormat ? T - H : T - 1);
    shape(A + S + F - 2, 0, M + 1, H / 2 + 1);
    shape(A + S - 2, 0, F + 1, H);
    // Row k's box starts at k*H-1, so its top edge shares the bottom line of the box above it.
    for (int k = 1; k <= VisibleRows; ++k)
        shape(0, k * H - 1, A, H + 1);
    for (int k = 1; k <= VisibleRows; ++k)
        shape(A - 1, k * H - 1, S, H + 1);
    shape(0, T - 3, W - 3, 1);
    shape(0, 0, A, H);
    shape(A - 1, 0, S, H);
    if (FNewFormat)
        shape(420, 9 * H - 1, A + S + F - 421, H);
    else
        shape(0, 9 * H - 1, A + S - 1, H);

    // Text cells: grey text on the grid's colour; the edited cell hides under the editor.
    p.setFont(VoucherFont());
    p.setPen(QColor(0x6D, 0x6D, 0x6D));
    const bool editing = !FEditor->isHidden();
    for (int v = 1; v <= VisibleRows; ++v) {
        for (int c : {1, 2}) {
            const QRect r = TextCellRect(v, c);
            p.fillRect(r, FBKColor);
            if (editing && v == FEditedV && c == FEditedC)
                continue;
            p.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       c == 1 ? FRows[v].summary : FRows[v].subject);
        }
    }

    // Captions.
    p.setFont(font());
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    // Callers pass the top of the text; the ascent is added to get the baseline.
    auto textOut = [&](int x, int y, const QString &text) { p.drawText(x, y + fm.ascent(), text); };
    const int th = fm.height();
    auto tw = [&fm](const QString &t) { return fm.horizontalAdvance(t); };
    // Centres a caption vertically in the head row, e.g. H 30 and text height 16 give a top of 7.
    const int top = (H - th) / 2;
    textOut((A - tw(FAbstractText)) / 2, top, FAbstractText);
    textOut(A + (S - tw(FSubjectText)) / 2, top, FSubjectText);
    if (F > 0) {
        const QString foreign = QStringLiteral("外　币");
        textOut(A + S + (F - tw(foreign)) / 2, top, foreign);
    }
    // The money captions are centred in the top half of the head row only.
    const int moneyTop = (H / 2 - th + 1) / 2;
    textOut(A + S + F + (M - tw(FDebitText)) / 2, moneyTop, FDebitText);
    textOut(A + S + F + M + 2 + (M - tw(FLendText)) / 2, moneyTop, FLendText);
    if (FNewFormat)
        textOut(430, top + 9 * H, QStringLiteral("合计"));
    else
        textOut((A - tw(FTotalText)) / 2, top + 9 * H, FTotalText);

    if (!FNewFormat)
        return;
    // These lines follow the widget's real size, not the design size used above.
    const int w = width(), t = height();
    p.drawLine(0, 200, 0, t - 1);
    p.drawLine(0, t - 1, w - 1, t - 1);
    p.drawLine(w - 1, t - 1, w - 1, t - 42);
    p.drawLine(0, 10 * H - 2, 420, 10 * H - 2);
    p.drawLine(40, 10 * H - 2, 40, t - 1);
    const int y1 = 10 * H + 4, y3 = 9 * H + 5, y4 = 9 * H + 23;
    textOut(10, 10 * H + (H - 13) / 2 - 2, QStringLiteral("备注"));
    textOut(50, y1, QStringLiteral("项　目"));
    textOut(240, y1, QStringLiteral("部　门"));
    textOut(400, y1, QStringLiteral("个　人"));
    if (FNeedTicket) {
        textOut(10, y3, QStringLiteral("票号"));
        textOut(9, y4, QStringLiteral("日期"));
    }
    if (FNeedQty) {
        textOut(170, y3, QStringLiteral("数量"));
        textOut(170, y4, QStringLiteral("单价"));
    }
}
