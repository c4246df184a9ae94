// The report document: construction, editing of lines and cells, merging, copying, layout,
// evaluation and sub-pages.

#include "ZrReportClass.h"

#include "ZrKit.h"
#include "ZrStyle.h"

#include <QBuffer>
#include <QTextDocument>
#include <climits>
#include <set>
#include <unordered_map>

// Starts with its own data list and variant list, which SetDataSets and SetVariants can later swap
// for outside ones. The parser callbacks capture this, so the parser must not call them after the
// report is destroyed. Loaded then applies the default page settings.
TZrReport::TZrReport(TZrReport *owner)
    : m_owner(owner), m_dataSets(nullptr), m_variants(nullptr), m_header(this), m_footer(this), m_paperInfo(this)
{
    m_ownDataSets = std::make_unique<TZrDataList>();
    m_ownVariants = std::make_unique<TZrVariants>();
    m_dataSets = m_ownDataSets.get();
    m_variants = m_ownVariants.get();
    m_style = std::make_unique<TZrStyleLabel>(this);
    m_pageName = QStringLiteral("主页面");
    // The lookup reads m_dataSets and m_variants when it runs, not at construction, so a later
    // SetDataSets or SetVariants also changes what the parser sees.
    m_parser.OnGetValue = [this](const QString &name, TZrVariant &value) { return ResolveName(name, value); };
    m_parser.OnFunction = [this](const QString &name, const QString &a1, const QString &a2, const QString &a3,
                                 TZrVariant &value) { CallFunction(name, value, a1, a2, a3); };
    Loaded();
}

TZrReport::~TZrReport()
{
    // Clear deletes the lines, and ClearSubPages deletes each sub-page; only after that does the
    // report unlink itself from its parent.
    Clear();
    m_style.reset();
    // Unlinking from the parent keeps the parent's m_subPages from holding a pointer to this
    // deleted report.
    if (m_parent)
        m_parent->RemoveSubPage(this);
}

void TZrReport::Loaded()
{
    Zoom = 100;
    MarginTenths = {200, 200, 200, 200};
    m_twoPass = false;
    m_adjustableGrid = true;
    AllowEditInPreview = false;
    PaperCode = 9;
    PaperWidth = 2100;
    PaperHeight = 2970;
    Orientation = 0;
    m_cancelPrepare = m_abortPrint = false;
    // Called last so it sees the paper, orientation and margin fields assigned just above.
    UpdatePageSize();
}

bool TZrReport::CellValue(int row, int column, TZrVariant &value)
{
    // If no cell exists at that position, this returns false and leaves value as it was.
    const TZrReportCell *cell = GetCell(row, column);
    if (!cell)
        return false;
    value = cell->GetValue();
    return true;
}

void TZrReport::SetDataSets(TZrDataList *list)
{
    // Passing the list already in use does nothing. Passing nullptr goes back to the owned list.
    // Passing an outside list destroys the owned one.
    if (list == m_dataSets)
        return;
    m_dataSets = list ? list : m_ownDataSets.get();
    if (list && list != m_ownDataSets.get())
        m_ownDataSets.reset();
}

void TZrReport::SetVariants(TZrVariants *list)
{
    if (list == m_variants)
        return;
    m_variants = list ? list : m_ownVariants.get();
    if (list && list != m_ownVariants.get())
        m_ownVariants.reset();
}

bool TZrReport::ResolveName(const QString &name, TZrVariant &result)
{
    return ZrResolveName(*m_dataSets, *m_variants, name, result);
}

void TZrReport::CallFunction(const QString &name, TZrVariant &result, const QString &a1, const QString &a2,
                             const QString &a3)
{
    ZrFunctionManager().Dispatch(*this, name, a1, a2, a3, result);
}

bool TZrReport::FindVariable(const QString &name, TZrVariant &result)
{
    // The report's own variants win over the common variables; the common set is searched only
    // when the name is not found here.
    if (const TZrVarItem *item = m_variants->FindItem(name)) {
        result = item->Value;
        return true;
    }
    return ZrCommonVariables().GetVariable(name, result);
}

void TZrReport::Clear()
{
    // Resets only content and style: pages, lines and sub-pages go, and the style becomes a fresh
    // label style. Paper, margins and zoom keep their values.
    ClearPages();
    for (TZrReportLine *line : m_lines)
        delete line;
    m_lines.clear();
    m_retiredLines.clear();
    ClearSubPages();
    m_style = std::make_unique<TZrStyleLabel>(this);
    PageColumns = 1;
    m_header.RichEdit().clear();
    m_footer.RichEdit().clear();
}

void TZrReport::NewTable(int columns, int rows)
{
    // Clear runs first, so a zero or negative size leaves an empty report.
    Clear();
    if (columns <= 0 || rows <= 0)
        return;
    auto *line = new TZrReportLine(this);
    // The first line fills the width between the left and right margins, split into columns cells.
    line->AddCells(MarginPixels.Left, columns, PageWidth - MarginPixels.Left - MarginPixels.Right);
    line->SetTop(MarginPixels.Top);
    m_lines.push_back(line);
    // The first line gets its index and top before AddLine uses it as the model. For example,
    // columns 3 and rows 4 gives one built line plus three AddLine clones.
    RelayoutAll();
    for (int i = 1; i < rows; ++i)
        AddLine();
    FileName.clear();
}

void TZrReport::CopyFrom(TZrReport &report)
{
    // Makes a deep copy by saving the other report into an in-memory buffer and reading it back.
    // Only what SaveToStream writes is copied.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    report.SaveToStream(buffer);
    // The buffer must be rewound, or LoadFromStream would start reading at the end of the written
    // data.
    buffer.seek(0);
    LoadFromStream(buffer);
}

void TZrReport::SetState(quint8 state)
{
    m_state = state;
    // The state passes down through the whole sub-page tree.
    for (TZrReport *page : m_subPages)
        page->SetState(state);
}

// Option 0 is the two-pass flag and option 1 is the adjustable-grid flag. Other numbers read as
// false, and SetOption ignores them.
bool TZrReport::GetOption(int n) const { return n == 0 ? m_twoPass : n == 1 ? m_adjustableGrid : false; }

void TZrReport::SetOption(int n, bool value)
{
    if (n == 0)
        m_twoPass = value;
    else if (n == 1)
        m_adjustableGrid = value;
}

TZrReportCell *TZrReport::GetCell(int lineIndex, int cellIndex) const
{
    const TZrReportLine *line = Line(lineIndex);
    return line ? line->Cell(cellIndex) : nullptr;
}

TZrReportCell *TZrReport::ChangeCellClass(int cellIndex, int lineIndex, const TZrReportCell &prototype)
{
    TZrReportLine *line = Line(lineIndex);
    return line ? line->ChangeCellClass(cellIndex, prototype) : nullptr;
}

void TZrReport::AddLine()
{
    // Does nothing on an empty report; NewTable or a load must create the first line.
    if (m_lines.empty())
        return;
    const TZrReportLine *last = m_lines.back();
    auto *line = new TZrReportLine(this);
    m_lines.push_back(line);
    line->m_index = int(m_lines.size()) - 1;
    // The new line copies the cell layout of the current last line. Its cells are plain
    // TZrReportCell objects; the source cell's class is not copied through Create().
    for (const TZrReportCell *from : last->Cells()) {
        auto *cell = new TZrReportCell;
        line->AppendCell(cell);
        cell->Assign(*from, false, false, false);
    }
    // Only the previous line and the new one are laid out again, since nothing follows the new
    // line.
    RelayoutLines(line->m_index - 1, line->m_index);
}

void TZrReport::InsertLine(int index)
{
    // The line currently at index is the model; an invalid index does nothing. The new line takes
    // its place, and every later line moves down one.
    const TZrReportLine *source = Line(index);
    if (!source)
        return;
    auto *line = new TZrReportLine(this);
    m_lines.insert(m_lines.begin() + index, line);
    for (const TZrReportCell *from : source->Cells()) {
        auto *cell = new TZrReportCell;
        line->AppendCell(cell);
        cell->Assign(*from, false, true, false);
    }
    RelayoutLines(index - 1, LineCount() - 1);
}

void TZrReport::InsertLines(int index, std::vector<TZrReportLine *> &lines)
{
    // The index is clamped, so 10 on a four-line report appends. The report takes ownership of the
    // lines and empties the caller's vector.
    index = qBound(0, index, LineCount());
    for (TZrReportLine *line : lines)
        line->SetReport(this);
    m_lines.insert(m_lines.begin() + index, lines.begin(), lines.end());
    lines.clear();
    RelayoutLines(index - 1, LineCount() - 1);
}

void TZrReport::AppendLines(std::vector<TZrReportLine *> &lines) { InsertLines(LineCount(), lines); }

// Dissolves every merge a cell of the line takes part in.
void TZrReport::FreeLine(TZrReportLine *line)
{
    for (TZrReportCell *cell : line->Cells()) {
        if (cell->m_master)
            cell->m_master->RemoveSlave(cell);
        if (!cell->m_slaves.empty())
            cell->ReleaseSlaves();
    }
    // Every merge touching the line is dissolved before the delete, so no remaining cell keeps a
    // master or slave pointer into freed cells.
    delete line;
}

void TZrReport::RetireLine(TZrReportLine *line)
{
    // A line not found in m_lines is ignored.
    const auto it = std::find(m_lines.begin(), m_lines.end(), line);
    if (it == m_lines.end())
        return;
    const int index = int(it - m_lines.begin());
    m_lines.erase(it);
    for (TZrReportCell *cell : line->Cells()) {
        if (cell->m_master)
            cell->m_master->RemoveSlave(cell);
        if (!cell->m_slaves.empty())
            cell->ReleaseSlaves();
    }
    // The line is taken out of the layout and its merges are dissolved, but the object is not
    // deleted here; it is parked in m_retiredLines.
    line->m_retired = true;
    m_retiredLines.emplace_back(line);
    RelayoutLines(index - 1, LineCount() - 1);
}

void TZrReport::DeleteLines(int first, int last)
{
    // first and last are inclusive line indexes; any range outside the report, or a reversed one,
    // is ignored.
    if (first < 0 || last >= LineCount() || first > last)
        return;
    std::vector<TZrReportLine *> gone(m_lines.begin() + first, m_lines.begin() + last + 1);
    m_lines.erase(m_lines.begin() + first, m_lines.begin() + last + 1);
    for (TZrReportLine *line : gone)
        FreeLine(line);
    RelayoutLines(first - 1, LineCount() - 1);
}

void TZrReport::DetachLines(int first, int last, std::vector<TZrReportLine *> *list)
{
    if (first < 0 || last >= LineCount() || first > last)
        return;
    // With list given, the lines go to the caller with their merges untouched. Without it, they
    // are freed just like in DeleteLines.
    std::vector<TZrReportLine *> taken(m_lines.begin() + first, m_lines.begin() + last + 1);
    m_lines.erase(m_lines.begin() + first, m_lines.begin() + last + 1);
    if (list)
        list->insert(list->end(), taken.begin(), taken.end());
    else
        for (TZrReportLine *line : taken)
            FreeLine(line);
    RelayoutLines(first - 1, LineCount() - 1);
}

void TZrReport::DeleteCells(std::vector<TZrReportCell *> &cells)
{
    for (TZrReportCell *cell : cells) {
        // Slave entries are not deleted on their own; deleting a master also deletes all its
        // slaves, from whatever lines they sit in.
        if (cell->m_master)
            continue;
        for (TZrReportCell *slave : cell->m_slaves) {
            if (TZrReportLine *line = slave->m_line)
                line->RemoveCell(slave);
            delete slave;
        }
        cell->m_slaves.clear();
        if (TZrReportLine *line = cell->m_line)
            line->RemoveCell(cell);
        delete cell;
    }
    // Any line left with no cells is deleted, walking backwards so that erasing does not shift
    // indexes still to be visited.
    for (int i = LineCount() - 1; i >= 0; --i)
        if (m_lines[i]->CellCount() == 0) {
            delete m_lines[i];
            m_lines.erase(m_lines.begin() + i);
        }
    RelayoutAll();
    // The caller's pointers now point at deleted cells, so the vector is emptied.
    cells.clear();
}

void TZrReport::ClearLineContents(int first, int last)
{
    // first is clamped to 0 and last to the final line. Only content is reset; lines, cells and
    // merges stay.
    for (int i = qMax(0, first); i <= last && i < LineCount(); ++i)
        for (TZrReportCell *cell : m_lines[i]->Cells()) {
            cell->SetSourceText(QString());
            cell->Clear();
        }
}

// Copies of lines first..last with text, geometry and format; merges inside the block are
// rebuilt among the copies, slaves of masters outside it join those masters.
std::vector<TZrReportLine *> TZrReport::CopyLineBlock(int first, int last, bool masterOverSource)
{
    const int count = last - first + 1;
    std::unordered_map<const TZrReportCell *, TZrReportCell *> copyOf;
    std::vector<TZrReportLine *> copies;
    copies.reserve(count);
    for (int i = first; i <= last; ++i) {
        auto *line = new TZrReportLine(this);
        // The copies keep the source heights and top, so they measure like the originals until
        // relayout.
        line->m_fixedHeight = m_lines[i]->m_fixedHeight;
        line->m_contentHeight = m_lines[i]->m_contentHeight;
        line->m_top = m_lines[i]->m_top;
        for (const TZrReportCell *from : m_lines[i]->Cells()) {
            // Create() gives the copy the same cell class as its source; copyOf maps each source
            // cell to its copy for rebuilding merges.
            TZrReportCell *cell = from->Create();
            line->AppendCell(cell);
            cell->Assign(*from, true, true, false);
            copyOf[from] = cell;
        }
        copies.push_back(line);
    }
    // Relies on the line indexes set by the last relayout.
    const auto inBlock = [first, last](const TZrReportCell *cell) {
        return cell && cell->m_line && cell->m_line->Index() >= first && cell->m_line->Index() <= last;
    };
    // When a source slave's master lies inside the block, its copy is detached from that source
    // master, so it can join the master's copy below instead.
    for (int i = first; i <= last; ++i)
        for (const TZrReportCell *from : m_lines[i]->Cells())
            if (inBlock(from->m_master))
                from->m_master->RemoveSlave(copyOf[from]);
    for (int i = first; i <= last; ++i)
        for (TZrReportCell *master : m_lines[i]->Cells()) {
            if (master->m_slaves.empty())
                continue;
            TZrReportCell *copy = copyOf[master];
            const int slaves = int(master->m_slaves.size());
            // Used only for copies placed above. Example: a 2-line block whose master has 3 slaves
            // gives 3+1-2 = 2 >= 2. The copy then becomes master of the copied in-block slaves and
            // of the original master. With 1 slave, 0 < 2, so the else branch runs.
            if (masterOverSource && slaves + 1 - count >= count) {
                for (const TZrReportCell *slave : std::vector<TZrReportCell *>(master->m_slaves))
                    if (inBlock(slave))
                        copy->AddSlave(copyOf[slave]);
                copy->AddSlave(master);
            } else {
                // The copy becomes master only of copies of in-block slaves, each first detached
                // from any master it already had.
                for (const TZrReportCell *slave : master->m_slaves)
                    if (inBlock(slave)) {
                        TZrReportCell *counterpart = copyOf[slave];
                        if (counterpart->m_master)
                            counterpart->m_master->RemoveSlave(counterpart);
                        copy->AddSlave(counterpart);
                    }
            }
        }
    return copies;
}

void TZrReport::CopyLinesAbove(int first, int last)
{
    if (first < 0 || first > last || last >= LineCount())
        return;
    std::vector<TZrReportLine *> copies = CopyLineBlock(first, last, true);
    // The copies go in at first, so the originals move down below them.
    m_lines.insert(m_lines.begin() + first, copies.begin(), copies.end());
    RelayoutLines(first - 1, LineCount() - 1);
}

void TZrReport::CopyLinesBelow(int first, int last)
{
    if (first < 0 || first > last || last >= LineCount())
        return;
    std::vector<TZrReportLine *> copies = CopyLineBlock(first, last, false);
    // The copies go after last. With masterOverSource false, merges among the copies stay separate
    // from the originals.
    m_lines.insert(m_lines.begin() + last + 1, copies.begin(), copies.end());
    RelayoutLines(first - 1, LineCount() - 1);
}

void TZrReport::GetRegionCells(std::vector<TZrReportCell *> &cells, const QRect &region, bool skipSlaves) const
{
    // The region's rows are line indexes and its columns are cell indexes. Only the two corner
    // cells are looked up by index.
    const TZrReportCell *firstCell = GetCell(region.top(), region.left());
    const TZrReportCell *lastCell = GetCell(region.bottom(), region.right());
    if (!firstCell || !lastCell)
        return;
    // The horizontal span comes from the corner cells' pixel positions. For example, corners
    // covering x 100 to 400 exclude a cell at 380 with width 40, since it ends at 420.
    const int left = firstCell->m_left, right = lastCell->m_left + lastCell->m_width;
    for (int i = region.top(); i <= region.bottom(); ++i)
        for (TZrReportCell *cell : m_lines[i]->Cells()) {
            // Scanning stops at the first cell that reaches past the right edge, which assumes
            // cells sit in left-to-right order. Results are appended; the vector is not cleared.
            if (cell->m_left + cell->m_width > right)
                break;
            if (cell->m_left >= left && !(skipSlaves && cell->m_master))
                cells.push_back(cell);
        }
}

TZrRect TZrReport::GetRegionRect(const QRect &region, int mode) const
{
    // If either corner cell is missing, an empty rect is returned.
    const TZrReportCell *a = GetCell(region.top(), region.left());
    const TZrReportCell *b = GetCell(region.bottom(), region.right());
    if (!a || !b)
        return TZrRect();
    // Mode 1 uses content rects, mode 2 uses outer rects, and any other mode uses plain cell
    // rects.
    const auto rectOf = [mode](const TZrReportCell *cell) {
        if (mode == 1)
            return cell->GetContentRect();
        if (mode == 2)
            return cell->GetOuterRect();
        return cell->CellRect().ToQRect();
    };
    const QRect ra = rectOf(a), rb = rectOf(b);
    // The four values run from a's left and top to b's right and bottom, each right or bottom
    // worked out as position plus size.
    return {ra.left(), ra.top(), rb.left() + rb.width(), rb.top() + rb.height()};
}

void TZrReport::CopyRegionBefore(const QRect &region)
{
    std::vector<TZrReportCell *> cells;
    GetRegionCells(cells, region, false);
    // Each copy goes in before the first region cell of its line.
    InsertCellCopies(cells, true);
}

void TZrReport::InsertCellCopies(std::vector<TZrReportCell *> cells, bool before,
                                 std::vector<TZrReportCell *> *copiesOut)
{
    // cells is taken by value, so adding the slaves of listed masters does not change the caller's
    // vector.
    std::set<TZrReportCell *> listed(cells.begin(), cells.end());
    for (TZrReportCell *cell : std::vector<TZrReportCell *>(cells))
        for (TZrReportCell *slave : cell->m_slaves)
            if (listed.insert(slave).second)
                cells.push_back(slave);
    // Copies per line, in creation order.
    std::vector<std::pair<TZrReportLine *, TZrReportCell *>> placed;
    for (TZrReportCell *cell : cells) {
        // Slaves are skipped here because their copies are made with their master below. Slave
        // copies take width but not left.
        if (cell->m_master || !cell->m_line)
            continue;
        TZrReportCell *copy = cell->Create();
        copy->Assign(*cell, true, false, true);
        copy->m_left = cell->m_left;
        copy->m_width = cell->m_width;
        placed.emplace_back(cell->m_line, copy);
        for (TZrReportCell *slave : cell->m_slaves) {
            TZrReportCell *slaveCopy = slave->Create();
            slaveCopy->Assign(*slave, true, false, true);
            slaveCopy->m_width = slave->m_width;
            copy->AddSlave(slaveCopy);
            placed.emplace_back(slave->m_line, slaveCopy);
        }
    }
    std::unordered_map<TZrReportLine *, int> insertAt;
    for (TZrReportCell *cell : cells) {
        TZrReportLine *line = cell->m_line;
        if (!line)
            continue;
        auto it = insertAt.find(line);
        // Per line, before uses the smallest listed cell index, and after uses the largest index
        // plus one. For example, listed cells 2 and 3 with before put the copies at 2 and 3, and
        // the originals move to 4 and 5.
        const int position = before ? cell->m_index : cell->m_index + 1;
        if (it == insertAt.end())
            insertAt[line] = position;
        else
            it->second = before ? qMin(it->second, position) : qMax(it->second, position);
    }
    for (auto &[line, copy] : placed) {
        int &position = insertAt[line];
        // The position moves forward after each insert, so copies keep their creation order within
        // a line.
        line->InsertCell(position++, copy);
        if (copiesOut)
            copiesOut->push_back(copy);
    }
    RelayoutAll();
}

TZrReportCell *TZrReport::MergeCells(std::vector<TZrReportCell *> cells)
{
    if (cells.size() < 2)
        return nullptr;
    std::set<TZrReportCell *> listed(cells.begin(), cells.end());
    for (TZrReportCell *cell : std::vector<TZrReportCell *>(cells))
        for (TZrReportCell *slave : cell->m_slaves)
            if (listed.insert(slave).second)
                cells.push_back(slave);
    // Every line that holds listed cells must cover the same pixel interval. For example, 0 to 200
    // on one line and 0 to 150 on the next returns nullptr with nothing changed.
    int left = -1, right = -1;
    std::vector<TZrReportLine *> lines;
    for (TZrReportLine *line : m_lines) {
        int l = INT_MAX, r = INT_MIN;
        for (TZrReportCell *cell : line->Cells())
            if (listed.count(cell)) {
                l = qMin(l, cell->m_left);
                r = qMax(r, cell->m_left + cell->m_width);
            }
        if (l == INT_MAX)
            continue;
        if (!lines.empty() && (l != left || r != right))
            return nullptr;
        left = l;
        right = r;
        lines.push_back(line);
    }
    TZrReportCell *master = nullptr;
    for (TZrReportLine *line : lines) {
        TZrReportCell *kept = nullptr;
        // Iterates a snapshot because cells are removed from the line inside the loop. Cells that
        // are already slaves are left in place.
        for (TZrReportCell *cell : std::vector<TZrReportCell *>(line->Cells())) {
            if (!listed.count(cell) || cell->m_master)
                continue;
            if (!kept) {
                kept = cell;
                continue;
            }
            // The first free listed cell of a line absorbs the widths of the line's other free
            // listed cells, which are deleted.
            kept->m_width += cell->m_width;
            line->RemoveCell(cell);
            delete cell;
        }
        if (!kept)
            continue;
        if (!master)
            master = kept;
        else
            master->AddSlave(kept);
    }
    if (master)
        master->Measure();
    RelayoutAll();
    return master;
}

void TZrReport::RelayoutLines(int first, int last)
{
    // The range is clamped to existing lines; an empty range does nothing, not even a style check.
    first = qMax(0, first);
    last = qMin(last, LineCount() - 1);
    if (first > last)
        return;
    for (int i = first; i <= last; ++i)
        for (TZrReportCell *cell : m_lines[i]->Cells())
            if (!cell->m_slaves.empty())
                cell->Measure();
    for (int i = first; i <= last; ++i)
        m_lines[i]->Recalc();
    // Tops move for every line below the range too.
    for (int i = first; i < LineCount(); ++i) {
        TZrReportLine *line = m_lines[i];
        line->m_index = i;
        // Lines stack with no gaps: the first starts at the top margin, and each later one starts
        // at the previous top plus its height, so 20 + 30 gives 50.
        line->m_top = i == 0 ? MarginPixels.Top : m_lines[i - 1]->m_top + m_lines[i - 1]->GetHeight();
        int width = 0;
        for (TZrReportCell *cell : line->Cells()) {
            cell->Layout();
            width += cell->m_width;
        }
        // The line rect starts at its first cell's left and spans the sum of its cell widths; an
        // empty line starts at the left margin.
        const int left = line->Cells().empty() ? MarginPixels.Left : line->Cells().front()->m_left;
        line->m_rect = {left, line->m_top, left + width, line->m_top + line->GetHeight()};
    }
    // Masters above the range span lines that may have moved.
    for (int i = 0; i < first; ++i)
        for (TZrReportCell *cell : m_lines[i]->Cells())
            if (!cell->m_slaves.empty())
                cell->Layout();
    // Band validation is skipped while the report is generating.
    if (!IsGenerating())
        m_style->ValidateBands();
}

int TZrReport::ZrLineSpanHeight(const TZrReportLine *first, const TZrReportLine *last) const
{
    if (!first || !last)
        return 0;
    // Counts inclusive pixels, so a top of 10 and a bottom of 39 give 30. A null line gives 0.
    return last->GetRect().Bottom - first->GetRect().Top + 1;
}

void TZrReport::EvaluateLines(int first, int last)
{
    first = qMax(0, first);
    last = qMin(last, LineCount() - 1);
    // Evaluation works on a snapshot of line pointers, so lines inserted while it runs are not
    // evaluated.
    std::vector<TZrReportLine *> lines;
    for (int i = first; i <= last; ++i)
        lines.push_back(m_lines[i]);
    for (TZrReportLine *line : lines)
        // A sub-report cell may remove its own line while the lines are evaluated.
        if (std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end())
            line->EvaluateCells();
}

void TZrReport::EvaluateCells(const std::vector<TZrReportCell *> &cells)
{
    for (TZrReportCell *cell : cells)
        cell->Evaluate();
}

void TZrReport::DoNewPage()
{
    // The number passed on is the current page count plus one.
    int pageNo = PageCount() + 1;
    if (OnNewPage)
        OnNewPage(*this, pageNo);
    // Only the top-level report sets the global page number, so sub-pages do not overwrite it.
    if (!m_parent)
        ZrGlobalVar().PageNo = pageNo;
}

void TZrReport::SetPageName(const QString &name)
{
    // Names must be unique among sibling sub-pages, ignoring case. A duplicate shows a warning and
    // keeps the old name. A report with no parent accepts any name.
    if (m_parent)
        for (const TZrReport *page : m_parent->m_subPages)
            if (page != this && page->m_pageName.compare(name, Qt::CaseInsensitive) == 0) {
                ZrShowWarning(QStringLiteral("已经存在一个名称为") + name + QStringLiteral("的页面!"));
                return;
            }
    m_pageName = name;
}

void TZrReport::AddSubPage(TZrReport *report)
{
    // Links the pages both ways. RemoveSubPage and ClearSubPages undo the link, and ClearSubPages
    // also deletes the page.
    m_subPages.push_back(report);
    report->m_parent = this;
}

void TZrReport::RemoveSubPage(TZrReport *report)
{
    const auto it = std::find(m_subPages.begin(), m_subPages.end(), report);
    if (it == m_subPages.end())
        return;
    m_subPages.erase(it);
    report->m_parent = nullptr;
}

TZrReport *TZrReport::GetSubPage(int index) const
{
    // An out-of-range index throws EZrError instead of returning null.
    if (index < 0 || index >= GetSubPageCount())
        throw EZrError(QStringLiteral("子报表下标超出范围!(下标:%1，上限:%2)").arg(index).arg(GetSubPageCount() - 1));
    return m_subPages[index];
}

TZrReport *TZrReport::SubPageByName(const QString &name) const
{
    // Returns the first page whose name matches, ignoring case, or nullptr.
    for (TZrReport *page : m_subPages)
        if (page->m_pageName.compare(name, Qt::CaseInsensitive) == 0)
            return page;
    return nullptr;
}

void TZrReport::ClearSubPages()
{
    std::vector<TZrReport *> pages;
    // m_subPages is empty before any delete, and each page's m_parent is cleared. The page
    // destructors therefore never call RemoveSubPage back into a list that is being walked.
    pages.swap(m_subPages);
    for (TZrReport *page : pages) {
        page->m_parent = nullptr;
        delete page;
    }
}

void TZrReport::GetAllPages(std::vector<TZrReport *> &list)
{
    // Appends in pre-order, this report first and then each sub-page tree; the list is not cleared
    // first.
    list.push_back(this);
    for (TZrReport *page : m_subPages)
        page->GetAllPages(list);
}

void TZrReport::SetStyle(std::unique_ptr<TZrStyle> style)
{
    // A null style falls back to a fresh label style, and the bands are checked against it at
    // once.
    m_style = style ? std::move(style) : std::make_unique<TZrStyleLabel>(this);
    m_style->ValidateBands();
}
