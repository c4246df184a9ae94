#pragma once
// The grid that nearly every window shows: the grid core with a sparse cell store.
// Windows read and write cells by ColIndex (Cells), never by display position, so
// moving, hiding or locking columns never disturbs their code.

#include "DrawExGrid.h"
#include "GridCellStore.h"

class QFontMetrics;

class TStringExGrid : public TDrawExGrid {
    Q_OBJECT
public:
    explicit TStringExGrid(QWidget *parent = nullptr);

    // Cells by ColIndex. A ColIndex that names no column reads empty, except in the
    // header row or a row that holds cells, where it fails like a write does.
    QString Cells(int colIndex, int row) const;
    void SetCells(int colIndex, int row, const QString &text);
    // Cells by display position; row 0 of a grid with a fixed row is the header:
    // reading gives the lower caption line, writing sets the caption (growing ColCount).
    QString GetCellAt(int pos, int row) const;
    void SetCellAt(int pos, int row, const QString &text);
    int GetCurColIndex() const;

    QString GetEditText(int col, int row) const override;
    void SetEditText(int col, int row, const QString &text) override;

    // Fits a column to its caption and contents (-1: every column).
    void AutoSizeCol(int col) override;
    // Fits every user column, then shares the spare width among the text-like ones.
    void AutoFitCols();
    // Column count and per-position names, captions, widths and flags (1 = on);
    // columns whose visible and fixed-visible entries are both 0 are hidden.
    bool InitCols(int count, const QStringList &names, const QStringList &captions,
                  const std::vector<int> &widths, const std::vector<int> &systemFlags,
                  const std::vector<int> &readOnlyFlags, const std::vector<int> &fixedVisibleFlags,
                  const std::vector<int> &visibleFlags);

protected:
    void DrawCell(QPainter &p, int col, int row, const QRect &rect, TGridDrawState state) override;
    void RowMoved(int from, int to) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void ForEachColumnText(int col, const std::function<void(const QString &)> &fn) const override;
    void PaintOver(QPainter &p) override;

private:
    int KeyOf(int pos) const;
    void DrawCellText(QPainter &p, int col, int row, const QRect &rect);
    void DrawWrappedText(QPainter &p, int row, const QRect &rect, const QString &text);
    static int TextWidth(const QFontMetrics &fm, const QString &text);
    int ContentChars(int col) const;

    TGridCellStore FStore;
};
