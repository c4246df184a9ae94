#include "GridContentLook.h"

#include "StringExGrid.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

// A formatted amount, quantity or rate ("1,234.50", "-0.5", "12.00%"); digit runs alone are
// codes and stay left.
bool LooksLikeNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^[-+]?\d[\d,]*(\.\d+)?%?$)"));
    return number.match(text).hasMatch();
}

bool HasNumberMark(const QString &text)
{
    return text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('%'));
}

// The widest line of a header caption: the lower line of "upper|lower", each part of ";".
int CaptionWidth(const QFontMetrics &fm, const QString &caption)
{
    int widest = 0;
    for (const QString &part : caption.section(QLatin1Char('|'), -1).split(QLatin1Char(';')))
        widest = std::max(widest, fm.horizontalAdvance(part));
    return widest;
}

} // namespace

TGridContentLook::TGridContentLook(TStringExGrid *grid) : QObject(grid), m_grid(grid)
{
    grid->viewport()->installEventFilter(this);
}

TGridContentLook &TGridContentLook::Of(const TStringExGrid &grid)
{
    return *grid.findChild<TGridContentLook *>(QString(), Qt::FindDirectChildrenOnly);
}

bool TGridContentLook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_grid->viewport()) {
        AlignNumberColumns();
        if (m_fitPending && FitColsToContent())
            m_fitPending = false;
    }
    return false;
}

int TGridContentLook::LastSampleRow() const
{
    // The first screen of rows, or thirty before the grid is laid out.
    return std::min(m_grid->RowCount() - 1, m_grid->TopRow() + std::max(m_grid->VisibleRowCount(), 30));
}

void TGridContentLook::AlignNumberColumns()
{
    const int last = LastSampleRow();
    for (int pos = m_grid->FixedCols(); pos < m_grid->ColCount() && pos < m_grid->GridCols().Count(); ++pos) {
        TGridCol *c = m_grid->GridCols()[pos];
        if (c->DataTypePro() != dpString || c->ControlType() != ctDefault || m_grid->ColWidths(pos) <= 0)
            continue;
        const bool ours = m_numberAligned.contains(c->ColIndex);
        if (c->Alignment != taLeftJustify && !ours)
            continue;  // the window chose this column's alignment
        int texts = 0, marked = 0;
        bool numbers = true;
        for (int row = m_grid->FixedRows(); row <= last && numbers; ++row) {
            const QString text = m_grid->GetCellAt(pos, row).trimmed();
            if (text.isEmpty())
                continue;
            ++texts;
            numbers = LooksLikeNumber(text);
            marked += HasNumberMark(text);
        }
        const bool right = texts > 0 && numbers && marked > 0;
        if (texts == 0 || right == ours)
            continue;
        c->Alignment = right ? taRightJustify : taLeftJustify;
        if (right)
            m_numberAligned.insert(c->ColIndex);
        else
            m_numberAligned.remove(c->ColIndex);
    }
}

bool TGridContentLook::FitColsToContent()
{
    const int last = LastSampleRow();
    const QFontMetrics fm(m_grid->font());
    const int cap = std::max(200, m_grid->viewport()->width() / 3);
    bool hasData = false;
    std::vector<std::pair<int, int>> widths;  // (position, width)
    for (int pos = m_grid->FixedCols(); pos < m_grid->ColCount() && pos < m_grid->GridCols().Count(); ++pos) {
        const TGridCol *c = m_grid->GridCols()[pos];
        if (m_grid->ColWidths(pos) <= 0 || c->IsSystemID)
            continue;
        const bool number = IsNumericKind(c->DataTypePro());
        int widest = CaptionWidth(fm, c->Caption()) + 12;
        for (int row = m_grid->FixedRows(); row <= last; ++row) {
            const QString text = m_grid->GetCellAt(pos, row);
            if (text.isEmpty())
                continue;
            hasData = true;
            widest = std::max(widest, fm.horizontalAdvance(number ? m_grid->FormatNumberText(pos, text) : text) + 8);
        }
        if (!(c->ControlType() == ctCurrency && m_grid->DrawsMoney()))  // ledger money keeps its digit cells
            widths.emplace_back(pos, std::min(widest, cap));
    }
    if (!hasData)
        return false;
    // Free width stays empty after the last column: a stretched memo column reads as one
    // long field and moves the columns of a saved layout.
    for (const auto &[pos, width] : widths)
        m_grid->SetColWidths(pos, width);
    return true;
}
