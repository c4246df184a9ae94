#pragma once
// The grid core with its cell events: selecting, drawing, moving and sizing cells
// are reported to the window that owns the grid.

#include "CustomExGrid.h"

class TDrawExGrid : public TCustomExGrid {
    Q_OBJECT
public:
    explicit TDrawExGrid(QWidget *parent = nullptr) : TCustomExGrid(parent) {}

    // The cell under a viewport point, -1 for none; remembers the column for OnColumnSize.
    TGridCoord MouseToCell(int x, int y);

    // Set when the user moved or resized a column with the mouse.
    bool LayoutChanged = false;

    // Events that answer: the handler gives the mask or text, or refuses the cell.
    std::function<void(int col, int row, QString &value)> OnGetEditMask, OnGetEditText;
    std::function<void(int col, int row, bool &canSelect)> OnSelectCell;

signals:
    void OnColumnMoved(int from, int to);
    void OnRowMoved(int from, int to);
    void OnColumnSize(int col);
    void OnDrawCell(int col, int row, const QRect &rect, TGridDrawState state);
    void OnSetEditText(int col, int row, const QString &value);
    void OnTopLeftChanged();

public:

protected:
    void DrawCell(QPainter &p, int col, int row, const QRect &rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    void ColumnMoved(int from, int to) override;
    void RowMoved(int from, int to) override;
    void TopLeftChanged() override;
    void ColWidthsChanged() override;
    void mousePressEvent(QMouseEvent *e) override;

    int FMouseCol = -1;  // the column last found under the mouse
};
