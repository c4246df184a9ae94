#pragma once
// The editing operations on a report's sheet without a window: the selection, the
// structural and formatting operations, copy/cut/paste, splitting and aligning cells,
// moving column edges and line bottoms, and undo. The report grid control is a view over
// it; the default print layout calls it directly.

#include "ZrReportClass.h"

#include <QByteArray>
#include <QPoint>
#include <functional>
#include <vector>

// The six border records of the border dialog (outer left, outer top, inner horizontal,
// inner vertical, outer right, outer bottom) and the diagonals.
struct TZrBorderSetup
{
    TZrBorder Borders[6];
    qint32 DiagonalMask = 0;
    qint32 DiagonalColor = 0;
    quint8 DiagonalWidth = 1;
    quint8 DiagonalStyle = 0;
};

// Mask bits of SetBorders; 0 means all.
enum TZrBorderMask {
    bmOuterLeft = 1, bmOuterTop = 2, bmInnerHorz = 4, bmInnerVert = 8, bmOuterRight = 0x10, bmOuterBottom = 0x20,
    bmDiagonals = 0x40
};

// A column edge being dragged: the cells whose right edge moves and how far it may go.
struct TZrEdgeDrag
{
    int Edge = 0;
    int MinX = 0, MaxX = 0;
    std::vector<TZrReportCell *> Cells;
};

class TZrSheetEditor
{
public:
    explicit TZrSheetEditor(TZrReport *report = nullptr) : m_report(report) {}

    TZrReport *Report() const { return m_report; }
    // A new report: the selection, the clipboard and the undo steps are dropped.
    void SetReport(TZrReport *report);

    // Called after the document changed (to relayout and repaint the view) and after the
    // selection changed.
    std::function<void()> OnDocChanged;
    std::function<void(const std::vector<TZrReportCell *> &)> OnSelectChange;
    // The in-place editor must close before the document changes under it.
    std::function<void()> BeforeChange;

    // Selection (masters only, in the order selected).
    const std::vector<TZrReportCell *> &Selection() const { return m_selection; }
    bool SelectCell(TZrReportCell *cell);
    void UnselectCell(TZrReportCell *cell);
    void ClearSelection();
    bool IsSelected(const TZrReportCell *cell) const;
    bool HasSelection() const { return !m_selection.empty(); }
    bool ContainsCell(const TZrReportCell *cell) const;
    TZrReportCell *CellAtPoint(const QPoint &point) const;
    // Left and Right the smallest and largest cell index, Top and Bottom the line indexes.
    TZrRect GetSelectionBounds() const;
    // One step of tracking the mouse: the cells meeting rect join the selection; unless
    // keep, the selected cells that do not meet it leave.
    void SelectInRect(const QRect &rect, bool keep);
    // The first selected cell's font; false without a selection.
    bool GetSelectionFont(QFont &font) const;

    // Structure.
    void AddLine();
    void InsertLine();
    void DeleteSelectedLines();
    // False, with the warning, when the report already has lines.
    bool NewTable(int rows, int cols);
    void AddCell();
    void InsertCell();
    void DeleteCells();
    void InsertColumn();
    void AddColumn();
    void DeleteColumn();
    bool MergeSelection();
    bool CanUnmerge() const;
    void UnmergeCell();
    void SplitCell(int parts);
    int SplitCellByNeighbour();
    void AlignCellEdges(bool right);

    // Clipboard of cell references.
    void CopyCells();
    void CutCells();
    bool CanPaste() const { return !m_clipboard.empty(); }
    void PasteCells();

    // Formatting of the selected cells.
    void SetWrapMode(int mode);
    void SetIndent(int indent);
    void SetHorzAlign(int align);
    void SetVertAlign(int align);
    void SetTextColor(qint32 color);
    void SetFillColor(qint32 color);
    void SetLogFont(const TZrLogFont &font);
    void SetSideBorder(int side, const TZrBorder &border);
    void SetBorders(const TZrBorderSetup &setup, int mask);
    void ClearCells();
    // Line height in tenths of a millimetre (0 out of range); setting fixes the height of
    // every line holding a selected cell.
    int GetLineHeightMM(int index) const;
    void SetLineHeightMM(int tenths);

    // Typing into a cell: plain text is set (and evaluated); a formula is kept as typed
    // until FinishCellText evaluates it.
    void BeginCellText();
    void SetCellText(TZrReportCell *cell, const QString &text);
    void FinishCellText(TZrReportCell *cell, const QString &text);

    // Dragging: which cells move with the right edge of cell, and the end of the drag.
    TZrEdgeDrag BeginEdgeDrag(TZrReportCell *cell, int clientWidth) const;
    // False when the move would break merged neighbours (nothing changes).
    bool MoveEdge(const TZrEdgeDrag &drag, int x, bool previewMode);
    // The line under the bottom of cell (the lowest of a merged area) ends at y.
    void MoveLineBottom(TZrReportCell *cell, int y);
    static TZrReportLine *BottomLine(TZrReportCell *cell);
    // The width alone: the cells right of it shift when the line is laid out again.
    static void SetCellWidth(TZrReportCell *cell, int width);

    // Undo of the document changes made through this object.
    bool CanUndo() const { return !m_undo.empty(); }
    void Undo();

private:
    // Notes the document for undo before a change.
    void Checkpoint();
    void Changed();
    void SelectionChanged();
    // Drops cells that left the report from the selection and the clipboard.
    void ForgetRemovedCells();
    TZrReportCell *SingleSelected() const { return m_selection.size() == 1 ? m_selection.front() : nullptr; }
    template<typename F> void ForSelected(F &&apply);
    void InsertColumnAt(TZrReportCell *pattern, bool append);

    TZrReport *m_report;
    std::vector<TZrReportCell *> m_selection;
    std::vector<TZrReportCell *> m_clipboard;
    bool m_cut = false;
    std::vector<QByteArray> m_undo;
};
