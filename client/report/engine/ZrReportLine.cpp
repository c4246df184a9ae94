// A line of cells: its cells from the left margin, its height and its stored record.

#include "ZrReportClass.h"

#include "ZrStream.h"

// The line owns its cells and deletes them with itself.
TZrReportLine::~TZrReportLine()
{
    for (TZrReportCell *cell : m_cells)
        delete cell;
}

void TZrReportLine::AddCells(int left, int count, int width)
{
    // The width and count arguments are passed in a different order from the one AddCellsOfKinds
    // takes them in.
    AddCellsOfKinds({}, left, width, count);
}

void TZrReportLine::AddCellsOfKinds(const std::vector<const TZrReportCell *> &prototypes, int left, int width,
                                    int count)
{
    // A count of zero or less adds no cells.
    if (count <= 0)
        return;
    // The width is shared evenly and rounded, so the cells may not fill it exactly. Width 100 in 3
    // cells gives 33 each, at left, left+33 and left+66, covering 99.
    const int cellWidth = int(double(width) / count + 0.5);
    for (int i = 0; i < count; ++i) {
        // Cells past the end of prototypes are plain cells.
        const TZrReportCell *prototype = i < int(prototypes.size()) ? prototypes[i] : nullptr;
        TZrReportCell *cell = prototype ? prototype->Create() : new TZrReportCell;
        cell->m_left = left + i * cellWidth;
        cell->m_width = cellWidth;
        AppendCell(cell);
        cell->Measure();
    }
}

void TZrReportLine::AppendCell(TZrReportCell *cell) { InsertCell(int(m_cells.size()), cell); }

void TZrReportLine::InsertCell(int position, TZrReportCell *cell)
{
    // Positions out of range are clamped, so -1 inserts first and a large value appends; indexes
    // from the insert point on are renumbered.
    position = qBound(0, position, int(m_cells.size()));
    cell->m_line = this;
    m_cells.insert(m_cells.begin() + position, cell);
    for (int i = position; i < int(m_cells.size()); ++i)
        m_cells[i]->m_index = i;
}

// The cell is only unlinked, not deleted, and the caller then owns it. A cell not in the line is
// ignored.
void TZrReportLine::RemoveCell(TZrReportCell *cell)
{
    const auto it = std::find(m_cells.begin(), m_cells.end(), cell);
    if (it == m_cells.end())
        return;
    m_cells.erase(it);
    cell->m_line = nullptr;
    cell->m_index = -1;
    for (int i = 0; i < int(m_cells.size()); ++i)
        m_cells[i]->m_index = i;
}

void TZrReportLine::SetFixedHeight(int pixels) { m_fixedHeight = qMax(0, pixels); }

// The content height is the largest required height of the cells, or 0 with no cells. Cells are
// then placed edge to edge from the report's left margin; e.g. margin 20 and widths 30 and 40 put
// them at 20 and 50.
void TZrReportLine::Recalc()
{
    int height = 0;
    for (const TZrReportCell *cell : m_cells)
        height = qMax(height, cell->GetRequiredHeight());
    m_contentHeight = height;
    int left = m_report ? m_report->MarginPixels.Left : 0;
    for (int i = 0; i < int(m_cells.size()); ++i) {
        TZrReportCell *cell = m_cells[i];
        cell->m_index = i;
        cell->m_left = left;
        left += cell->m_width;
        cell->Layout();
    }
}

void TZrReportLine::EvaluateCells()
{
    // Cells are evaluated from the last to the first, stopping once the line is retired. The size
    // is checked again at each step, so an index past a list that got shorter is skipped.
    for (int i = int(m_cells.size()) - 1; i >= 0 && !m_retired; --i)
        if (i < int(m_cells.size()))
            m_cells[i]->Evaluate();
}

void TZrReportLine::ClearCells()
{
    for (TZrReportCell *cell : m_cells)
        delete cell;
    m_cells.clear();
}

// Swaps the cell at index for a new cell of the prototype's kind, keeping its content and merge
// links. A cell of the same kind is returned unchanged, and no cell at index gives nullptr.
TZrReportCell *TZrReportLine::ChangeCellClass(int index, const TZrReportCell &prototype)
{
    TZrReportCell *old = Cell(index);
    if (!old)
        return nullptr;
    if (typeid(*old) == typeid(prototype))
        return old;
    TZrReportCell *cell = prototype.Create();
    cell->m_line = this;
    cell->Assign(*old, true, false, false);
    // The slave list is taken over by identity (the master's text is already complete).
    cell->m_slaves.swap(old->m_slaves);
    for (TZrReportCell *slave : cell->m_slaves)
        slave->m_master = cell;
    // A slave changing its kind keeps its place in its master's list.
    if (TZrReportCell *master = old->m_master) {
        std::replace(master->m_slaves.begin(), master->m_slaves.end(), old, cell);
        cell->m_master = master;
    }
    cell->m_index = old->m_index;
    m_cells[index] = cell;
    // The old cell is deleted only after every link points at the new one.
    delete old;
    cell->Measure();
    cell->Layout();
    cell->Evaluate();
    return cell;
}

// Copies are appended after any cells the line already has; with sameKinds false every copy is a
// plain cell.
void TZrReportLine::Assign(const TZrReportLine &source, bool sameKinds, bool copyText, bool insertAtSameIndex)
{
    m_fixedHeight = source.m_fixedHeight;
    m_contentHeight = source.m_contentHeight;
    m_report = source.m_report;
    for (const TZrReportCell *from : source.m_cells) {
        TZrReportCell *cell = sameKinds ? from->Create() : new TZrReportCell;
        AppendCell(cell);
        cell->Assign(*from, copyText, insertAtSameIndex, false);
    }
}

// The record order must match LoadFromStream.
void TZrReportLine::SaveToStream(TZrWriter &w) const
{
    w.WriteInt(m_index);
    w.WriteInt(m_contentHeight);
    w.WriteInt(m_fixedHeight);
    w.WriteInt(m_top);
    for (int v : {m_rect.Left, m_rect.Top, m_rect.Right, m_rect.Bottom})
        w.WriteInt(v);
    for (const TZrReportCell *cell : m_cells)
        cell->SaveToStream(w);
}

void TZrReportLine::LoadFromStream(TZrReader &r, int version)
{
    m_index = r.ReadInt();
    m_contentHeight = r.ReadInt();
    // The fixed height is held between 0 and 100000.
    m_fixedHeight = qBound(0, int(r.ReadInt()), 100000);
    m_top = r.ReadInt();
    m_rect.Left = r.ReadInt();
    m_rect.Top = r.ReadInt();
    m_rect.Right = r.ReadInt();
    m_rect.Bottom = r.ReadInt();
    // Cells are loaded into the cells the line already has, so their number and kinds come from
    // the earlier kind list.
    for (TZrReportCell *cell : m_cells)
        cell->LoadFromStream(r, version);
}
