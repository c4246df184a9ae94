// Editing a report's sheet: selection, structure, formats, clipboard, dragging and undo.

#include "ZrSheetEditor.h"

#include "ZrKit.h"

#include <QBuffer>
#include <algorithm>
#include <map>
#include <set>

namespace {

// Number of snapshots Checkpoint keeps; when a 51st is pushed, the oldest is dropped, so at most
// 50 steps can be undone.
constexpr int UndoDepth = 50;

// Right edge in the same units as Left(): a cell at 100 with width 40 ends at 140, where its right
// neighbour normally starts.
int RightOf(const TZrReportCell *cell) { return cell->Left() + cell->Width(); }

// The next cell by index in the same line; a cell that is not in a line has no neighbour and gets
// null.
TZrReportCell *RightNeighbour(const TZrReportCell *cell)
{
    return cell->Line() ? cell->Line()->Cell(cell->Index() + 1) : nullptr;
}

// Maps a cell joined into a merge onto the cell that owns the merge, so selection and hit tests
// always name the master; null stays null.
TZrReportCell *MasterOf(TZrReportCell *cell) { return cell && cell->Master() ? cell->Master() : cell; }

} // namespace

// Clears the selection, clipboard and undo list without resetting the old cells' Selected flags or
// sending SelectionChanged, so the caller refreshes views itself.
void TZrSheetEditor::SetReport(TZrReport *report)
{
    m_report = report;
    m_selection.clear();
    m_clipboard.clear();
    m_undo.clear();
}

// ---- selection

bool TZrSheetEditor::SelectCell(TZrReportCell *cell)
{
    // A null or already selected cell changes nothing and sends no notification; the false result
    // lets callers tell the two cases apart.
    if (!cell || IsSelected(cell))
        return false;
    m_selection.push_back(cell);
    cell->Selected = true;
    SelectionChanged();
    return true;
}

void TZrSheetEditor::UnselectCell(TZrReportCell *cell)
{
    // Only cells that are in the selection are unselected and reported; others are ignored
    // silently.
    const auto it = std::find(m_selection.begin(), m_selection.end(), cell);
    if (it == m_selection.end())
        return;
    m_selection.erase(it);
    cell->Selected = false;
    SelectionChanged();
}

void TZrSheetEditor::ClearSelection()
{
    if (m_selection.empty())
        return;
    // Flags are reset before the list is emptied, because the list is the only record of which
    // cells carry Selected.
    for (TZrReportCell *cell : m_selection)
        cell->Selected = false;
    m_selection.clear();
    SelectionChanged();
}

bool TZrSheetEditor::IsSelected(const TZrReportCell *cell) const
{
    return std::find(m_selection.begin(), m_selection.end(), cell) != m_selection.end();
}

// Searches every line, so a pointer kept from before a delete or undo can be checked before it is
// used.
bool TZrSheetEditor::ContainsCell(const TZrReportCell *cell) const
{
    if (!m_report || !cell)
        return false;
    for (const TZrReportLine *line : m_report->Lines())
        if (std::find(line->Cells().begin(), line->Cells().end(), cell) != line->Cells().end())
            return true;
    return false;
}

TZrReportCell *TZrSheetEditor::CellAtPoint(const QPoint &point) const
{
    if (!m_report)
        return nullptr;
    TZrReportCell *found = nullptr;
    // The inner break only leaves the current line, so when the point lies on the shared border of
    // two lines the lower line's cell wins.
    for (TZrReportLine *line : m_report->Lines()) {
        if (point.y() < line->Top() || point.y() > line->Top() + line->GetHeight())
            continue;
        for (TZrReportCell *cell : line->Cells())
            if (point.x() >= cell->Left() && point.x() <= RightOf(cell)) {
                found = MasterOf(cell);
                break;
            }
    }
    return found;
}

TZrRect TZrSheetEditor::GetSelectionBounds() const
{
    // Left and Right are cell indices and Top and Bottom line indices. An empty selection returns
    // the starting values unchanged, with Left above Right.
    TZrRect bounds{999999, 9999999, 0, 0};
    for (const TZrReportCell *cell : m_selection) {
        bounds.Left = qMin(bounds.Left, cell->Index());
        bounds.Right = qMax(bounds.Right, cell->Index());
        const int line = cell->Line() ? cell->Line()->Index() : 0;
        bounds.Top = qMin(bounds.Top, line);
        bounds.Bottom = qMax(bounds.Bottom, line);
    }
    return bounds;
}

void TZrSheetEditor::SelectInRect(const QRect &rect, bool keep)
{
    if (!m_report)
        return;
    bool changed = false;
    // Iterates over a copy because cells outside the rectangle are erased from m_selection inside
    // the loop.
    if (!keep)
        for (TZrReportCell *cell : std::vector<TZrReportCell *>(m_selection))
            if (!cell->CellRect().ToQRect().intersects(rect)) {
                m_selection.erase(std::find(m_selection.begin(), m_selection.end(), cell));
                cell->Selected = false;
                changed = true;
            }
    for (TZrReportLine *line : m_report->Lines()) {
        // The line rectangle is grown by one pixel downwards, so a rectangle touching only the
        // line's lower border still reaches its cells.
        if (!line->GetRect().ToQRect().adjusted(0, 0, 0, 1).intersects(rect))
            continue;
        for (TZrReportCell *cell : line->Cells()) {
            TZrReportCell *master = MasterOf(cell);
            // A hit on a cell joined into a merge selects its master, and IsSelected keeps that
            // master from being added twice when several of its pieces are hit.
            if (cell->CellRect().ToQRect().intersects(rect) && !IsSelected(master)) {
                m_selection.push_back(master);
                master->Selected = true;
                changed = true;
            }
        }
    }
    // One notification per call, however many cells were added or dropped.
    if (changed)
        SelectionChanged();
}

bool TZrSheetEditor::GetSelectionFont(QFont &font) const
{
    if (m_selection.empty())
        return false;
    // Only the first selected cell is asked; a mixed selection reports that cell's font.
    font = m_selection.front()->CreateFont();
    return true;
}

void TZrSheetEditor::SelectionChanged()
{
    if (OnSelectChange)
        OnSelectChange(m_selection);
}

// ---- document changes and undo

void TZrSheetEditor::Checkpoint()
{
    // Snapshots the whole report through SaveToStream before a change. Undo reloads it with
    // LoadFromStream, so everything the stream holds is restored, and all cell pointers are
    // renewed on undo.
    if (!m_report)
        return;
    // BeforeChange runs before the snapshot, so listeners can push pending edits into the report
    // and have them saved with it.
    if (BeforeChange)
        BeforeChange();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    m_report->SaveToStream(buffer);
    m_undo.push_back(buffer.data());
    if (int(m_undo.size()) > UndoDepth)
        m_undo.erase(m_undo.begin());
}

void TZrSheetEditor::Changed()
{
    // Every change ends here: the layout is rebuilt first, so OnDocChanged listeners see the new
    // positions.
    if (m_report)
        m_report->RelayoutAll();
    if (OnDocChanged)
        OnDocChanged();
}

void TZrSheetEditor::Undo()
{
    // The state being replaced is not saved anywhere, so an undone step cannot be redone.
    if (!m_report || m_undo.empty())
        return;
    if (BeforeChange)
        BeforeChange();
    // The cells are replaced: forget the old ones without touching them.
    m_selection.clear();
    m_clipboard.clear();
    QByteArray bytes = m_undo.back();
    m_undo.pop_back();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // LoadFromStream replaces the cells, which is why the selection and clipboard were dropped
    // above.
    m_report->LoadFromStream(buffer);
    Changed();
    SelectionChanged();
}

void TZrSheetEditor::ForgetRemovedCells()
{
    // Pointers are only compared, never dereferenced, so cells already freed by the report can be
    // weeded out of the selection and clipboard.
    std::set<const TZrReportCell *> present;
    if (m_report)
        for (const TZrReportLine *line : m_report->Lines())
            present.insert(line->Cells().begin(), line->Cells().end());
    const auto gone = [&](const TZrReportCell *cell) { return !present.count(cell); };
    m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(), gone), m_selection.end());
    m_clipboard.erase(std::remove_if(m_clipboard.begin(), m_clipboard.end(), gone), m_clipboard.end());
}

template<typename F> void TZrSheetEditor::ForSelected(F &&apply)
{
    // An empty selection neither changes anything nor leaves an undo snapshot.
    if (m_selection.empty())
        return;
    Checkpoint();
    for (TZrReportCell *cell : m_selection)
        apply(*cell);
    Changed();
}

// ---- structure

void TZrSheetEditor::AddLine()
{
    // A report without lines has no line to copy, so lines are added only to an existing table;
    // NewTable makes the first ones.
    if (!m_report || m_report->LineCount() == 0)
        return;
    Checkpoint();
    m_report->AddLine();
    Changed();
}

void TZrSheetEditor::InsertLine()
{
    if (m_selection.empty() || !m_selection.front()->Line())
        return;
    Checkpoint();
    // The new line takes the index of the first selected cell's line and so goes above it.
    m_report->InsertLine(m_selection.front()->Line()->Index());
    Changed();
}

void TZrSheetEditor::DeleteSelectedLines()
{
    if (m_selection.empty())
        return;
    Checkpoint();
    // Indices are sorted descending so each deletion removes a higher line first and leaves the
    // lower indices still to be deleted in place. Two cells of one line give one index.
    std::set<int, std::greater<int>> lines;
    for (const TZrReportCell *cell : m_selection)
        if (cell->Line())
            lines.insert(cell->Line()->Index());
    // Selected flags are reset while the cells still exist; deleting first would leave pointers to
    // freed cells in the list.
    ClearSelection();
    for (int index : lines)
        m_report->DeleteLines(index, index);
    ForgetRemovedCells();
    Changed();
}

bool TZrSheetEditor::NewTable(int rows, int cols)
{
    if (!m_report)
        return false;
    // Only an empty report can get a new table; any existing line blocks it with a warning.
    if (m_report->LineCount() > 0) {
        ZrShowWarning(QStringLiteral("请关闭正在编辑的文件后再新表格！"));
        return false;
    }
    Checkpoint();
    m_report->NewTable(cols, rows);
    Changed();
    return true;
}

void TZrSheetEditor::AddCell()
{
    TZrReportCell *selected = SingleSelected();
    if (!selected || !selected->Line())
        return;
    Checkpoint();
    TZrReportLine *line = selected->Line();
    // A line holding the selected cell has at least one cell, so the last cell exists; the new
    // cell copies its format and width and starts at its right edge.
    const TZrReportCell *last = line->Cell(line->CellCount() - 1);
    auto *cell = new TZrReportCell;
    cell->CopyFormat(*last, false);
    cell->m_width = last->Width();
    cell->m_left = RightOf(last);
    line->AppendCell(cell);
    cell->Measure();
    Changed();
}

void TZrSheetEditor::InsertCell()
{
    TZrReportCell *selected = SingleSelected();
    if (!selected || !selected->Line())
        return;
    Checkpoint();
    auto *cell = new TZrReportCell;
    cell->CopyFormat(*selected, false);
    cell->m_width = selected->Width();
    // Inserted at the selected cell's index, so the new cell goes before the selected one.
    selected->Line()->InsertCell(selected->Index(), cell);
    cell->Measure();
    Changed();
}

void TZrSheetEditor::DeleteCells()
{
    if (m_selection.empty())
        return;
    Checkpoint();
    std::vector<TZrReportCell *> cells;
    // Swapping empties the selection before DeleteCells frees the cells, so listeners told of the
    // change never see freed pointers.
    cells.swap(m_selection);
    SelectionChanged();
    m_report->DeleteCells(cells);
    ForgetRemovedCells();
    Changed();
}

void TZrSheetEditor::InsertColumnAt(TZrReportCell *pattern, bool append)
{
    Checkpoint();
    const int left = pattern->Left(), width = pattern->Width();
    for (TZrReportLine *line : m_report->Lines()) {
        if (line->CellCount() == 0)
            continue;
        auto *cell = new TZrReportCell;
        cell->CopyFormat(*pattern, false);
        cell->m_left = left;
        cell->m_width = width;
        // Appending puts the cell at the end of every line. Otherwise it goes before the first
        // cell starting at or right of the pattern's left edge; when no cell does, it goes before
        // the last cell. With cells at 0, 50 and 90 and a pattern at 50, the cell goes at index 1.
        int position = line->CellCount();
        if (!append) {
            position = line->CellCount() - 1;
            for (const TZrReportCell *c : line->Cells())
                if (c->Left() >= left) {
                    position = c->Index();
                    break;
                }
        }
        line->InsertCell(position, cell);
        cell->Measure();
    }
    Changed();
}

void TZrSheetEditor::InsertColumn()
{
    if (!m_selection.empty())
        InsertColumnAt(m_selection.front(), false);
}

void TZrSheetEditor::AddColumn()
{
    TZrReportCell *pattern = m_selection.empty() ? nullptr : m_selection.front();
    // With nothing selected, the last cell of the first line sets the new column's position, width
    // and format.
    if (!pattern && m_report && m_report->LineCount() > 0)
        pattern = m_report->Line(0)->Cell(m_report->Line(0)->CellCount() - 1);
    if (pattern)
        InsertColumnAt(pattern, true);
}

void TZrSheetEditor::DeleteColumn()
{
    if (m_selection.empty())
        return;
    Checkpoint();
    const TZrReportCell *first = m_selection.front();
    // Each line either loses the cell that matches the first selected cell's left edge and width,
    // or, when a wider cell covers that span, has that cell narrowed by the column's width.
    const int left = first->Left(), width = first->Width(), right = RightOf(first);
    std::vector<TZrReportCell *> removed;
    for (TZrReportLine *line : m_report->Lines())
        for (TZrReportCell *cell : line->Cells()) {
            // Cells joined into a merge are skipped; their master is handled, and its pieces
            // shrink with it.
            if (cell->IsSlave())
                continue;
            if (cell->Left() == left && cell->Width() == width) {
                removed.push_back(cell);
                break;
            }
            if (cell->Left() <= left && RightOf(cell) >= right) {
                cell->m_width -= width;
                for (TZrReportCell *slave : cell->Slaves())
                    slave->m_width -= width;
                cell->Measure();
                break;
            }
        }
    // The doomed cells are unselected and taken out of the selection before DeleteCells frees
    // them.
    for (TZrReportCell *cell : removed) {
        cell->Selected = false;
        m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), cell), m_selection.end());
    }
    m_report->DeleteCells(removed);
    ForgetRemovedCells();
    SelectionChanged();
    Changed();
}

bool TZrSheetEditor::MergeSelection()
{
    if (m_selection.size() < 2)
        return false;
    Checkpoint();
    // The merge frees the cells it joins into the master's width.
    for (TZrReportCell *cell : m_selection)
        cell->Selected = false;
    // MergeCells gets the selection list itself; on failure it returns null and the flags are
    // restored.
    TZrReportCell *master = m_report->MergeCells(m_selection);
    if (!master) {
        for (TZrReportCell *cell : m_selection)
            cell->Selected = true;
        // A failed merge removes the snapshot just taken, so Undo does not replay a step that
        // changed nothing.
        m_undo.pop_back();
        return false;
    }
    m_selection.clear();
    ForgetRemovedCells();
    SelectCell(master);
    Changed();
    return true;
}

bool TZrSheetEditor::CanUnmerge() const
{
    const TZrReportCell *cell = SingleSelected();
    // True only for a single selected master that has cells joined into it.
    return cell && cell->GetSlaveCount() > 0;
}

void TZrSheetEditor::UnmergeCell()
{
    if (!CanUnmerge())
        return;
    Checkpoint();
    m_selection.front()->ReleaseSlaves();
    Changed();
}

void TZrSheetEditor::SplitCell(int parts)
{
    TZrReportCell *cell = SingleSelected();
    if (!cell || !cell->Line())
        return;
    const int w = cell->Width();
    // Parts are capped at the width divided by 12, rounded, so each stays about 12 pixels or
    // wider. With width 50, 50 / 12 + 0.5 = 4.67, so 6 requested parts become 4 parts of 12 each,
    // and the original keeps 50 - 36 = 14.
    parts = qMin(parts, int(w / 12.0 + 0.5));
    if (parts < 2)
        return;
    Checkpoint();
    const int partWidth = w / parts;
    const auto newPart = [&](TZrReportCell *pattern) {
        auto *part = new TZrReportCell;
        part->CopyFormat(*pattern, false);
        part->m_width = partWidth;
        pattern->Line()->InsertCell(pattern->Index() + 1, part);
        return part;
    };
    // The merged pieces in other lines are split too, and each new piece is joined into the new
    // part beside it, so the merge's shape is kept in every column.
    const std::vector<TZrReportCell *> slaves = cell->Slaves();
    for (TZrReportCell *c : slaves)
        c->m_width = partWidth;
    // Inserted right after the cell, the parts end up in order when added last to first.
    for (int i = 1; i < parts; ++i) {
        TZrReportCell *part = newPart(cell);
        for (TZrReportCell *slave : slaves)
            part->AddSlave(newPart(slave));
    }
    // The original cell takes the remainder, so the parts add up to the old width exactly.
    cell->m_width = w - (parts - 1) * partWidth;
    for (TZrReportCell *c : slaves)
        c->m_width = cell->m_width;
    // Every cell is measured again because heights of merged cells can depend on other lines.
    for (TZrReportLine *line : m_report->Lines())
        for (TZrReportCell *c : line->Cells())
            c->Measure();
    Changed();
}

int TZrSheetEditor::SplitCellByNeighbour()
{
    TZrReportCell *cell = SingleSelected();
    if (!cell || !cell->Line() || m_report->LineCount() < 2)
        return 0;
    const int left = cell->Left(), right = RightOf(cell);
    const auto collect = [&](const TZrReportLine *line) {
        std::vector<const TZrReportCell *> found;
        if (!line)
            return found;
        for (const TZrReportCell *c : line->Cells()) {
            const int r = RightOf(c);
            // A cell counts when its right edge falls in (left, right] or its left edge in [left,
            // right); scanning stops at the first cell reaching the right edge. For a cell from
            // 100 to 200, neighbours 80-130, 130-170 and 170-220 are all found.
            if ((r > left && r <= right) || (c->Left() >= left && c->Left() < right))
                found.push_back(c);
            if (r >= right)
                break;
        }
        return found;
    };
    const int lineIndex = cell->Line()->Index();
    std::vector<const TZrReportCell *> found = collect(m_report->Line(lineIndex == 0 ? 1 : lineIndex - 1));
    if (found.size() <= 1 && lineIndex > 0 && m_report->Line(lineIndex + 1))
        found = collect(m_report->Line(lineIndex + 1));
    if (found.size() <= 1)
        return 0;
    // SplitCell takes its own snapshot, so this method adds no second one.
    SplitCell(int(found.size()));
    // The parts take the widths of the cells they line up with.
    TZrReportLine *line = cell->Line();
    const int first = cell->Index();
    for (int i = 0; i < int(found.size()); ++i) {
        TZrReportCell *part = line->Cell(first + i);
        if (!part)
            break;
        // The first part runs from the cell's left edge to the first neighbour's right edge, since
        // that neighbour may start further left. In the example the widths become 30, 40 and 50.
        part->m_width = i == 0 ? RightOf(found[0]) - left : found[i]->Width();
        for (TZrReportCell *slave : part->Slaves())
            slave->m_width = part->m_width;
        part->Measure();
    }
    Changed();
    return int(found.size());
}

void TZrSheetEditor::AlignCellEdges(bool right)
{
    if (m_selection.empty())
        return;
    const auto edgeOf = [right](const TZrReportCell *c) { return right ? RightOf(c) : c->Left(); };
    const auto moveEdge = [right](TZrReportCell *c, int x) {
        if (right)
            c->SetWidth(x - c->Left());
        else
            c->SetLeft(x);
    };
    if (TZrReportCell *cell = SingleSelected()) {
        const int lineIndex = cell->Line() ? cell->Line()->Index() : 0;
        // A single cell is aligned with the line above, or with the line below when it is the top
        // line; a report with one line is left unchanged.
        const TZrReportLine *other = m_report->Line(lineIndex - 1);
        if (!other)
            other = m_report->Line(lineIndex + 1);
        if (!other)
            return;
        const TZrReportCell *nearest = nullptr;
        for (const TZrReportCell *c : other->Cells())
            if (!nearest || qAbs(edgeOf(c) - edgeOf(cell)) < qAbs(edgeOf(nearest) - edgeOf(cell)))
                nearest = c;
        const int distance = nearest ? qAbs(edgeOf(nearest) - edgeOf(cell)) : 0;
        // The edge moves only when the nearest edge differs and lies within half the cell's width,
        // so a click far from any edge changes nothing.
        if (distance == 0 || distance > cell->Width() / 2)
            return;
        Checkpoint();
        moveEdge(cell, edgeOf(nearest));
        Changed();
        return;
    }
    // With several cells, the edge shared by the most selected cells wins, and the other cells
    // snap to it. Edges 100, 120 and 100 give 100; on a tie, the edge first met in selection order
    // wins.
    std::vector<std::pair<int, int>> counts;   // edge, how many
    for (const TZrReportCell *c : m_selection) {
        const auto it = std::find_if(counts.begin(), counts.end(), [&](auto &p) { return p.first == edgeOf(c); });
        if (it == counts.end())
            counts.emplace_back(edgeOf(c), 1);
        else
            ++it->second;
    }
    const auto best = std::max_element(counts.begin(), counts.end(),
                                       [](auto &a, auto &b) { return a.second < b.second; });
    Checkpoint();
    for (TZrReportCell *c : m_selection)
        if (edgeOf(c) != best->first)
            moveEdge(c, best->first);
    Changed();
}

// ---- clipboard

void TZrSheetEditor::CopyCells()
{
    if (m_selection.empty())
        return;
    // Only pointers are kept, so a paste copies the cells as they are at paste time; cells deleted
    // in between are removed from the list by ForgetRemovedCells.
    m_clipboard = m_selection;
    m_cut = false;
}

void TZrSheetEditor::CutCells()
{
    if (m_selection.empty())
        return;
    m_clipboard = m_selection;
    m_cut = true;
}

void TZrSheetEditor::PasteCells()
{
    if (m_clipboard.empty() || m_selection.empty())
        return;
    Checkpoint();
    // Clipboard cells keep their offsets from the clipboard's top-left cell, taken as the lowest
    // line and then the lowest index. With sources (2,3), (2,4) and (3,3) and the anchor at (5,0),
    // the targets are (5,0), (5,1) and (6,0).
    const TZrReportCell *anchor = m_selection.front();
    const int anchorLine = anchor->Line()->Index(), anchorCell = anchor->Index();
    int originLine = INT_MAX, originCell = INT_MAX;
    for (const TZrReportCell *c : m_clipboard)
        if (c->Line()->Index() < originLine || (c->Line()->Index() == originLine && c->Index() < originCell)) {
            originLine = c->Line()->Index();
            originCell = c->Index();
        }
    // With one selected cell the pasted block may spread beyond it; with several, only selected
    // targets are written.
    const bool single = m_selection.size() == 1;
    std::vector<TZrReportCell *> pasted;
    for (TZrReportCell *source : std::vector<TZrReportCell *>(m_clipboard)) {
        const int lineIndex = source->Line()->Index() + anchorLine - originLine;
        const int cellIndex = source->Index() + anchorCell - originCell;
        TZrReportCell *target = m_report->GetCell(lineIndex, cellIndex);
        // Targets that are themselves in the clipboard are skipped, so overlapping source and
        // target cells are not overwritten while still being read.
        if (!target || (!single && !IsSelected(target))
            || std::find(m_clipboard.begin(), m_clipboard.end(), target) != m_clipboard.end())
            continue;
        const bool wasSelected = IsSelected(target);
        m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), target), m_selection.end());
        // ChangeCellClass makes the target a cell of the source's class and returns it. The old
        // target is taken out of the selection first, since it may be replaced.
        TZrReportCell *cell = m_report->ChangeCellClass(cellIndex, lineIndex, *source);
        cell->Assign(*source, true, false, true);
        cell->Selected = wasSelected;
        cell->Measure();
        if (m_cut) {
            m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), source), m_selection.end());
            source->Selected = false;
            source->Clear();
            source->Measure();
            // A cut source is emptied and turned back into a plain cell; the clipboard is then
            // cleared, so a cut pastes only once.
            m_report->ChangeCellClass(source->Index(), source->Line()->Index(), TZrReportCell());
        }
        pasted.push_back(cell);
    }
    if (m_cut)
        m_clipboard.clear();
    for (TZrReportCell *cell : m_selection)
        cell->Selected = false;
    // After a paste, the pasted cells become the selection.
    m_selection = pasted;
    for (TZrReportCell *cell : m_selection)
        cell->Selected = true;
    ForgetRemovedCells();
    SelectionChanged();
    Changed();
}

// ---- formatting

void TZrSheetEditor::SetWrapMode(int mode) { ForSelected([&](TZrReportCell &c) { c.SetWrapMode(mode); }); }
void TZrSheetEditor::SetIndent(int indent) { ForSelected([&](TZrReportCell &c) { c.SetIndent(indent); }); }
void TZrSheetEditor::SetHorzAlign(int align) { ForSelected([&](TZrReportCell &c) { c.SetHorzAlign(align); }); }
void TZrSheetEditor::SetVertAlign(int align) { ForSelected([&](TZrReportCell &c) { c.SetVertAlign(align); }); }
void TZrSheetEditor::SetTextColor(qint32 color) { ForSelected([&](TZrReportCell &c) { c.SetTextColor(color); }); }
void TZrSheetEditor::SetFillColor(qint32 color) { ForSelected([&](TZrReportCell &c) { c.SetFillColor(color); }); }
void TZrSheetEditor::SetLogFont(const TZrLogFont &font) { ForSelected([&](TZrReportCell &c) { c.SetLogFont(font); }); }

void TZrSheetEditor::SetSideBorder(int side, const TZrBorder &border)
{
    ForSelected([&](TZrReportCell &c) { c.SetSideBorder(side, border); });
}

void TZrSheetEditor::ClearCells()
{
    ForSelected([](TZrReportCell &c) {
        c.Clear();
        c.Measure();
    });
}

void TZrSheetEditor::SetBorders(const TZrBorderSetup &setup, int mask)
{
    if (m_selection.empty())
        return;
    // A mask of 0 applies every part of the setup. Borders are indexed 0 outer left, 1 outer top,
    // 2 inner horizontal, 3 inner vertical, 4 outer right and 5 outer bottom.
    const auto allowed = [mask](int bit) { return mask == 0 || (mask & bit); };
    Checkpoint();
    // Diagonals are set on the first selected cell only.
    if (allowed(bmDiagonals)) {
        TZrReportCell *first = m_selection.front();
        first->DiagonalMask = setup.DiagonalMask;
        first->DiagonalColor = setup.DiagonalColor;
        first->DiagonalWidth = setup.DiagonalWidth;
        first->DiagonalStyle = setup.DiagonalStyle;
    }
    // Inner borders go on every side first; outer borders then overwrite the sides at the
    // selection's edge.
    for (TZrReportCell *cell : m_selection) {
        if (allowed(bmInnerHorz))
            cell->SetBorders((1 << bsTop) | (1 << bsBottom), setup.Borders[2]);
        if (allowed(bmInnerVert))
            cell->SetBorders((1 << bsLeft) | (1 << bsRight), setup.Borders[3]);
    }
    for (TZrReportCell *cell : m_selection) {
        const int line = cell->Line()->Index();
        // Left and right edges are decided within each line. Top and bottom are decided across the
        // whole selection: a cell is top only when no selected cell lies in an earlier line.
        bool leftOuter = true, rightOuter = true, topOuter = true, bottomOuter = true;
        for (const TZrReportCell *other : m_selection) {
            const int otherLine = other->Line()->Index();
            if (otherLine == line && other->Index() < cell->Index())
                leftOuter = false;
            if (otherLine == line && other->Index() > cell->Index())
                rightOuter = false;
            if (otherLine < line)
                topOuter = false;
            if (otherLine > line)
                bottomOuter = false;
        }
        if (leftOuter && allowed(bmOuterLeft))
            cell->SetSideBorder(bsLeft, setup.Borders[0]);
        if (topOuter && allowed(bmOuterTop))
            cell->SetSideBorder(bsTop, setup.Borders[1]);
        if (rightOuter && allowed(bmOuterRight))
            cell->SetSideBorder(bsRight, setup.Borders[4]);
        if (bottomOuter && allowed(bmOuterBottom))
            cell->SetSideBorder(bsBottom, setup.Borders[5]);
    }
    Changed();
}

int TZrSheetEditor::GetLineHeightMM(int index) const
{
    const TZrReportLine *line = m_report ? m_report->Line(index) : nullptr;
    // Height in tenths of a millimetre: 254 tenths per inch. At 96 dpi, 48 pixels give 48 * 254 /
    // 96 = 127, or 12.7 mm.
    return line ? int(line->GetHeight() * 254.0 / ZrScreenDpi + 0.5) : 0;
}

void TZrSheetEditor::SetLineHeightMM(int tenths)
{
    if (m_selection.empty())
        return;
    Checkpoint();
    for (TZrReportCell *cell : m_selection)
        if (cell->Line())
            cell->Line()->SetFixedHeight(int(tenths / 254.0 * ZrScreenDpi + 0.5));
    Changed();
}

// ---- typing into a cell

void TZrSheetEditor::BeginCellText() { Checkpoint(); }

// Takes no snapshot, so each keystroke is not an undo step; BeginCellText takes one before typing
// starts.
void TZrSheetEditor::SetCellText(TZrReportCell *cell, const QString &text)
{
    if (!cell)
        return;
    // Text is cut to 3000 characters. Text starting with '=' after trimming is stored as source
    // text, and everything else as plain text.
    const QString typed = text.left(3000);
    if (typed.trimmed().startsWith(QLatin1Char('=')))
        cell->SetSourceText(typed);
    else
        cell->SetText(typed);
    Changed();
}

void TZrSheetEditor::FinishCellText(TZrReportCell *cell, const QString &text)
{
    if (!cell)
        return;
    SetCellText(cell, text);
    // Only formulas are evaluated, and only when typing ends, not on each keystroke.
    if (text.trimmed().startsWith(QLatin1Char('='))) {
        cell->Evaluate();
        cell->Measure();
        Changed();
    }
}

// ---- dragging

TZrEdgeDrag TZrSheetEditor::BeginEdgeDrag(TZrReportCell *cell, int clientWidth) const
{
    TZrEdgeDrag drag;
    // The limits keep at least 10 pixels for the cell and for its right neighbour, or 10 pixels
    // before the client's right border when there is no neighbour.
    drag.Edge = RightOf(cell);
    drag.MinX = cell->Left() + 10;
    const TZrReportCell *next = RightNeighbour(cell);
    drag.MaxX = next ? RightOf(next) - 10 : clientWidth - 10;
    const bool anySelected = IsSelected(cell) || (next && (IsSelected(next) || IsSelected(next->Master())));
    // When neither the cell nor its neighbour is selected, or nothing is, every cell in every line
    // with the same right edge moves with it. Otherwise each line contributes its first cell at
    // that edge, and only when it or its neighbour belongs to a selected master.
    const bool whole = m_selection.empty() || !anySelected;
    for (TZrReportLine *line : m_report->Lines())
        for (TZrReportCell *c : line->Cells()) {
            if (RightOf(c) != drag.Edge)
                continue;
            TZrReportCell *cn = RightNeighbour(c);
            if (!whole && !IsSelected(MasterOf(c)) && !(cn && IsSelected(MasterOf(cn))))
                break;
            drag.Cells.push_back(c);
            drag.MinX = qMax(drag.MinX, c->Left() + 10);
            if (cn)
                drag.MaxX = qMin(drag.MaxX, RightOf(cn) - 10);
            if (!whole)
                break;
        }
    return drag;
}

bool TZrSheetEditor::MoveEdge(const TZrEdgeDrag &drag, int x, bool previewMode)
{
    // Returns false when nothing moves, so callers can tell a refused drag from an applied one.
    if (drag.Cells.empty() || x == drag.Edge)
        return false;
    std::vector<TZrReportCell *> moving = drag.Cells;
    int masters = 0;
    for (TZrReportCell *cell : drag.Cells)
        if (!cell->IsSlave()) {
            ++masters;
            for (TZrReportCell *slave : cell->Slaves())
                if (std::find(moving.begin(), moving.end(), slave) == moving.end())
                    moving.push_back(slave);
        }
    // A move is refused when the first cell's neighbour is a merged piece, or when any neighbour's
    // merge reaches below the lowest moving cell, because the shared edge cannot move in only part
    // of that merge.
    const TZrReportCell *firstNext = RightNeighbour(moving.front());
    if (firstNext && firstNext->IsSlave())
        return false;
    int lowest = 0;
    for (const TZrReportCell *cell : moving)
        lowest = qMax(lowest, cell->CellRect().Bottom);
    for (const TZrReportCell *cell : moving)
        if (const TZrReportCell *next = RightNeighbour(cell);
            next && (next->Master() ? next->Master() : next)->CellRect().Bottom > lowest)
            return false;
    // Each call that moves the edge takes its own snapshot.
    Checkpoint();
    // Neighbours normally absorb the change so their right edges stay put. In preview, or when
    // masters from every line move, the cells to the right only shift.
    const bool keepNeighbours = !previewMode && masters != m_report->LineCount();
    for (TZrReportCell *cell : moving) {
        const int delta = x - RightOf(cell);
        // Width never drops below 1, whatever x the caller passes.
        cell->m_width = qMax(1, x - cell->Left());
        cell->Measure();
        if (TZrReportCell *next = RightNeighbour(cell); next && keepNeighbours) {
            next->m_width -= delta;
            next->Measure();
        }
    }
    Changed();
    return true;
}

TZrReportLine *TZrSheetEditor::BottomLine(TZrReportCell *cell)
{
    // A merge's bottom is the line with the highest index among the cell and its joined pieces, so
    // dragging a merged cell's lower border resizes the lowest line.
    TZrReportLine *line = cell->Line();
    for (const TZrReportCell *slave : cell->Slaves())
        if (slave->Line() && (!line || slave->Line()->Index() > line->Index()))
            line = slave->Line();
    return line;
}

void TZrSheetEditor::MoveLineBottom(TZrReportCell *cell, int y)
{
    TZrReportLine *line = BottomLine(cell);
    // A drag that leaves the height unchanged takes no snapshot.
    if (!line || y - line->Top() == line->GetHeight())
        return;
    Checkpoint();
    line->SetFixedHeight(y - line->Top());
    Changed();
}

void TZrSheetEditor::SetCellWidth(TZrReportCell *cell, int width)
{
    // Takes no snapshot and sends no notification; the caller must take a Checkpoint and call
    // Changed.
    cell->m_width = qMax(1, width);
    cell->Measure();
}
