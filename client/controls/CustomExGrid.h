#pragma once
// The core of the program's grid: settings, column widths and row heights, fixed,
// locked and hidden columns, the current cell and the selection, the geometry that
// maps cells to pixels, scrolling, column operations, keys, mouse and painting.
// Descendants draw a cell's content (DrawCell) and keep the cell texts.

#include "ExComCtrls.h"
#include "MoneyStyle.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class TGridHeaderControl;

// A failing grid operation; the grid's state is left as it was.
class EGridError : public std::runtime_error {
public:
    explicit EGridError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0, goFixedHorzLine = 1u << 1, goVertLine = 1u << 2,
    goHorzLine = 1u << 3, goRangeSelect = 1u << 4, goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6, goColSizing = 1u << 7, goRowMoving = 1u << 8,
    goColMoving = 1u << 9, goEditing = 1u << 10, goTabs = 1u << 11, goRowSelect = 1u << 12,
    goMoreRowSelect = 1u << 13, goAlwaysShowEditor = 1u << 14, goThumbTracking = 1u << 15
};
using TGridOptions = unsigned;

enum TGridDrawStateFlag : unsigned { gdSelected = 1u, gdFocused = 2u, gdFixed = 4u };
using TGridDrawState = unsigned;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNone, bsSingle };

struct TGridCoord {
    int X = 0, Y = 0;
    bool operator==(const TGridCoord &o) const { return X == o.X && Y == o.Y; }
};
struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(int c, int r) const { return c >= Left && c <= Right && r >= Top && r <= Bottom; }
};

class TCustomExGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TCustomExGrid(QWidget *parent = nullptr);
    ~TCustomExGrid() override;

    // ---- sizes -------------------------------------------------------------------
    int ColCount() const { return FColCount; }
    void SetColCount(int count);
    int RowCount() const { return FRowCount; }
    virtual void SetRowCount(int count);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int count);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    // Row 0 of a grid with a fixed row is HeaderHeight high.
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int GridWidth() const;
    int ColCountV() const;
    int VisibleColCount() const;
    int VisibleRowCount() const;

    // ---- current cell, selection, scrolling ----------------------------------------
    int Col() const { return FCurrent.X; }
    void SetCol(int col);
    int Row() const { return FCurrent.Y; }
    void SetRow(int row);
    int LeftCol() const { return FTopLeft.X; }
    void SetLeftCol(int col);
    int TopRow() const { return FTopLeft.Y; }
    void SetTopRow(int row);
    TGridCoord Anchor() const { return FAnchor; }
    TGridRect Selection() const;
    void FocusCell(int col, int row, bool moveAnchor);
    void MoveCurrent(int col, int row, bool moveAnchor, bool show);
    void MoveAnchor(TGridCoord cell);
    void ClampInView(TGridCoord cell);
    void MoveTopLeft(int col, int row);
    // The cell under a viewport point; (-1, -1) outside the cells.
    TGridCoord MouseCoord(int x, int y) const;
    QRect CellRect(int col, int row) const;
    QRect BoxRect(const TGridRect &cells) const;
    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateGrid();
    // Largest top-left that still shows the last column and row completely.
    TGridCoord MaxTopLeft() const;
    // Top of the footer in viewport pixels (the bottom when there is no footer).
    int FooterTop() const;

    // ---- settings -------------------------------------------------------------------
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions options);
    bool HasOption(TGridOption o) const { return (FOptions & o) != 0; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // Editing follows the current column: on for a writable one (never on a read-only grid).
    void SetColumnEditing(bool on);
    int HeaderHeight() const { return FHeaderHeight; }
    void SetHeaderHeight(int v);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int v);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle v);
    // Single: a sunken edge when three-dimensional, else a one-pixel line.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &c);
    QColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(const QColor &c);
    QColor HeaderColor() const { return FHeaderColor; }
    void SetHeaderColor(const QColor &c);
    QColor LineColor() const { return FLineColor; }
    void SetLineColor(const QColor &c);
    QColor BKColor() const { return FBKColor; }
    void SetBKColor(const QColor &c);
    Qt::PenStyle LineStyle() const { return FLineStyle; }
    void SetLineStyle(Qt::PenStyle s);
    int Ctl3DThickNess() const { return FCtl3DThickNess; }
    // 0 to 3; larger values are refused.
    void SetCtl3DThickNess(int v);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool v);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool v);
    bool DrawFooter() const { return FDrawFooter; }
    void SetDrawFooter(bool v);
    int FooterHeight() const { return FFooterHeight; }
    void SetFooterHeight(int v);
    QColor FooterColor() const { return FFooterColor; }
    void SetFooterColor(const QColor &c);
    int CaptionSumCol() const { return FCaptionSumCol; }
    void SetCaptionSumCol(int v);
    bool DrawZebra() const { return FDrawZebra; }
    void SetDrawZebra(bool v);
    QColor ZebraColor() const { return FZebraColor; }
    void SetZebraColor(const QColor &c);
    QColor EditFocusColor() const { return FEditFocusColor; }
    void SetEditFocusColor(const QColor &c);
    TMoneyStyle *CurrencyStyle() const { return FCurrencyStyle; }
    // True when ctCurrency columns are drawn as ledger money.
    bool DrawsMoney() const;
    bool FixedRadixPoint() const { return FFixedRadixPoint; }
    void SetFixedRadixPoint(bool v);
    // Fixed decimals (trailing zeros kept) for quantity, price and amount columns;
    // FixTotal2Decimal shows currency columns with two fixed decimals when no ledger money is drawn.
    bool FixQuantityDecimal() const { return FFixQuantityDecimal; }
    void SetFixQuantityDecimal(bool v);
    bool FixPriceDecimal() const { return FFixPriceDecimal; }
    void SetFixPriceDecimal(bool v);
    bool FixTotalDecimal() const { return FFixTotalDecimal; }
    void SetFixTotalDecimal(bool v);
    bool FixTotal2Decimal() const { return FFixTotal2Decimal; }
    void SetFixTotal2Decimal(bool v);
    // Grid-wide decimals per kind (-1 = each column's own); kept in GridCols too.
    void SetDefaultDecimal(int v) { FCols.DefaultDecimal = v; viewport()->update(); }
    void SetDecimalQTY(int v) { FCols.DecimalQTY = v; viewport()->update(); }
    void SetDecimalPRI(int v) { FCols.DecimalPRI = v; viewport()->update(); }
    void SetDecimalSUM(int v) { FCols.DecimalSUM = v; viewport()->update(); }
    void SetDecimalDIS(int v) { FCols.DecimalDIS = v; viewport()->update(); }
    void SetDecimalTAX(int v) { FCols.DecimalTAX = v; viewport()->update(); }
    int PrintFlag = 0;
    bool ShowLock() const { return FShowLock; }
    void SetShowLock(bool v);
    bool CtrlFixCol = false;
    bool AutoNext = false;
    // The header control that owns the columns (never shown).
    TGridHeaderControl *HeaderControl() const { return FHeaderControl.get(); }
    TGridCols &GridCols() { return FCols; }
    const TGridCols &GridCols() const { return FCols; }

    // ---- per-row and per-column stores ------------------------------------------------
    QColor ColColor(int col) const;
    void SetColColor(int col, const QColor &c);
    QColor RowColor(int row) const;
    void SetRowColor(int row, const QColor &c);
    // A row's own text colour (invalid: the palette's), as a red-reversal voucher's row.
    QColor RowTextColor(int row) const { return FRowTextColors.value(row); }
    void SetRowTextColor(int row, const QColor &c);
    bool RowSelected(int row) const { return FRowMarks.contains(row); }
    void SetRowSelected(int row, bool marked);
    // Created on first read as a copy of the grid's font; change it in place.
    QFont &RowFont(int row);
    void SetRowFont(int row, const QFont &font);
    QFont &ColFont(int col);
    // A row's own colour and text colour (invalid: the grid's), font (none: the grid's)
    // and selection mark, carried with the row's texts when rows are sorted or filtered.
    struct TRowLook {
        QColor Color, TextColor;
        std::optional<QFont> Font;
        bool Marked = false;
    };
    TRowLook RowLook(int row) const;
    void SetRowLook(int row, const TRowLook &look);
    // Row first + i takes the look of old row first + order[i].
    void PermuteRowLooks(int first, const std::vector<int> &order);
    // Rows from `first` on lose their own looks.
    void ClearRowLooks(int first);

    // ---- columns -----------------------------------------------------------------------
    int ColByName(const QString &name) const;
    int ColByCaption(const QString &caption) const;
    int ColIndexToPos(int colIndex) const;
    void MoveColumn(int from, int to, bool keepBands);
    void MoveRow(int from, int to);
    void HideCol(int pos);
    void HideColByName(const QString &name) { HideCol(ColByName(name)); }
    void ShowCol(int pos);
    int LockedColCount() const { return FLockedColCount; }
    void LockCols(int count);
    void FixColumn(int pos);
    void UnfixColumn(int pos);
    virtual void AutoSizeCol(int col) { Q_UNUSED(col); }

    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdating; }

    // ---- in-place editor seams (the editor itself comes with the string grid) --------
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool on);
    virtual void ShowEditor();
    virtual void HideEditor();
    virtual void ShowEditorChar(QChar ch);
    // Forced, the editor is placed under goAlwaysShowEditor even while editing is off.
    virtual void UpdateEdit(bool force = false) { Q_UNUSED(force); }
    // True once an in-place editor exists to cover the current cell while editing.
    virtual bool HasInplaceEditor() const { return false; }
    // True when an in-place editor was made but is not on screen.
    virtual bool InplaceEditorHidden() const { return false; }
    // The longest text the editor takes; 0 for no limit.
    virtual int GetEditLimit() const { return 0; }
    virtual bool CanEditShow() const;

    // ---- keys (the editor hands its navigation keys and characters here) -----------
    virtual void KeyDown(int key, Qt::KeyboardModifiers shift);
    // Enter, AutoNext and the data-kind filter; a refused character comes back as 0.
    virtual void KeyPress(QChar &key);
    // A key release: OnKeyUp may consume it (key := 0).
    void KeyUp(int &key, Qt::KeyboardModifiers shift);
    // Whether the editor may take a typed character.
    virtual bool CanEditAcceptKey(QChar key) const { Q_UNUSED(key); return true; }

    // The folder of the running program, with a trailing separator.
    static QString ModulePath();
    // Opens a file with the desktop's program for it; a failure is shown to the user
    // and answers false.
    static bool OpenDocument(const QString &fileName);

    // ---- painting helpers ---------------------------------------------------------------
    // A numeric column's display form of a text (other columns keep their text).
    QString FormatNumberText(int col, const QString &text) const;
    QString ColumnSumText(int col) const;
    static void DrawCheckBox(QPainter &p, const QRect &rect, int state, bool enabled);
    // Paints the whole grid as the viewport shows it.
    void Paint(QPainter &p);

    // ---- overridable texts ------------------------------------------------------------------
    virtual QString GetEditText(int col, int row) const { Q_UNUSED(col); Q_UNUSED(row); return QString(); }
    virtual void SetEditText(int col, int row, const QString &text) { Q_UNUSED(col); Q_UNUSED(row); Q_UNUSED(text); }

    // ---- events that answer: the handler may change the key, refuse or take the event -----
    std::function<void(int &key, Qt::KeyboardModifiers)> OnKeyDown, OnKeyUp;
    std::function<void(QChar &key)> OnKeyPress;
    std::function<void(int col, bool &allowLock)> OnSizeLineDblClick, OnHeaderDblClick;
    std::function<bool(QWheelEvent *)> OnMouseWheel;

signals:
    void OnClick();
    void OnDblClick();
    void OnDrawHeader();
    void OnEditing();
    void OnEdited();
    void OnMouseDown(QMouseEvent *e);
    void OnMouseUp(QMouseEvent *e);
    void OnMouseMove(QMouseEvent *e);

public:
    // Shown on a right click in the header row (the string grid builds it).
    QMenu *HeaderPopupMenu() const { return FHeaderMenu; }

protected:
    // Descendants draw a cell's content; the painter carries the chosen background
    // brush, text pen and font.
    virtual void DrawCell(QPainter &p, int col, int row, const QRect &rect, TGridDrawState state) = 0;
    virtual bool SelectCell(int col, int row);
    virtual bool CanGridAcceptKey(int key, Qt::KeyboardModifiers shift) const { Q_UNUSED(key); Q_UNUSED(shift); return true; }
    virtual QString EditorText() const { return GetEditText(FCurrent.X, FCurrent.Y); }
    virtual void ColumnMoved(int from, int to) { Q_UNUSED(from); Q_UNUSED(to); }
    virtual void RowMoved(int from, int to) { Q_UNUSED(from); Q_UNUSED(to); }
    virtual void RowMovedData(int from, int to) { Q_UNUSED(from); Q_UNUSED(to); }
    virtual void SizeChanged(int oldColCount, int oldRowCount) { Q_UNUSED(oldColCount); Q_UNUSED(oldRowCount); }
    virtual void TopLeftChanged();
    virtual void TimedScroll(unsigned directions);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    // Drawn after everything else (money head words).
    virtual void PaintOver(QPainter &p) { Q_UNUSED(p); }
    // Calls fn(text) for every non-empty data text of a column (rows 1 on).
    virtual void ForEachColumnText(int col, const std::function<void(const QString &)> &fn) const;
    // Cached footer sums go stale when cell texts change.
    void DataChanged() { FSumCache.clear(); }
    bool IsActiveControl() const;
    void SetHeaderPopupMenu(QMenu *menu) { FHeaderMenu = menu; }
    void ChangeSize(int newColCount, int newRowCount);
    void EnsureColObjects();
    void SyncColLayout();
    void DrawHeader(QPainter &p);
    void DrawFooterStrip(QPainter &p);
    bool ButtonDown() const { return FButtonDown; }

    // Sort display, set by the sorting of the string grid: the column of the last plain
    // left press, the column last sorted and the direction of that sort.
    int FSortClickCol = -1, FSortedCol = -1;
    bool FSortAscending = true;

    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *e) override;

private:
    struct TAxisInfo {
        int LineWidth = 0, FixedBoundary = 0, GridBoundary = 0, GridExtent = 0,
            LastFullVisibleCell = 0, FullVisBoundary = 0, FixedCellCount = 0,
            FirstGridCell = 0, GridCellCount = 0;
    };
    struct TDrawInfo { TAxisInfo Horz, Vert; };
    TDrawInfo CalcDrawInfo() const;
    TAxisInfo CalcAxis(bool horizontal, int extent, int first) const;
    int Extent(bool horizontal, int i) const;
    int CellAt(const TAxisInfo &a, bool horizontal, int pos) const;
    void HoldAndFocus(TGridCoord cell, TGridCoord topLeft, bool moveAnchor);
    void MouseDown(QMouseEvent *e, bool dblClick);
    int SizingLineAt(QPoint pt, bool &isColumn, int &lineStart) const;
    void DrawLines(QPainter &p, const TDrawInfo &info, bool fixedPart);
    void DrawCells(QPainter &p, const TDrawInfo &info, int firstCol, int firstRow, int startX,
                   int stopX, const QColor &background, TGridDrawState extra);
    void DrawHeaderCell(QPainter &p, int x, int y, int right, int bottom, const QString &text,
                        int thickness, const QFont &font);
    void DrawFrames(QPainter &p, QRect r, int thickness);
    void TopLeftMoved();
    void UpdateScrollRange();
    void MarkSelectionRows();
    void ResetToFixed();
    void ApplyBorder();
    void NormaliseDateCell(int col, int row);
    void RegroupBands(bool movedLeft);
    void MoveColumnPlain(int from, int to);
    void OnTimer();
    void MovePosFollowMouse(QPoint pt);
    QString PatternDecimals(int col, int &decimals, bool &fixed) const;

    int FColCount = 0, FRowCount = 5, FFixedCols = 1, FFixedRows = 1;
    int FDefaultColWidth = 64, FDefaultRowHeight = 18, FHeaderHeight = 18, FGridLineWidth = 1;
    std::vector<int> FColWidths, FRowHeights;  // empty until a size differs from the default
    TGridOptions FOptions;
    TScrollStyle FScrollBars = ssBoth;
    TBorderStyle FBorderStyle = bsSingle;
    QColor FColor, FFixedColor, FHeaderColor, FLineColor{192, 192, 192}, FBKColor{Qt::white};
    Qt::PenStyle FLineStyle = Qt::SolidLine;
    int FCtl3DThickNess = 1;
    bool FCtl3D = true, FDefaultDrawing = true, FDrawFooter = false;
    int FFooterHeight = 30, FCaptionSumCol = 1;
    QColor FFooterColor{217, 238, 238};
    bool FDrawZebra = true;
    QColor FZebraColor{232, 255, 236}, FEditFocusColor{230, 242, 255};
    TMoneyStyle *FCurrencyStyle;
    bool FFixedRadixPoint = false, FShowLock = false, FReadOnly = false;
    bool FFixQuantityDecimal = false, FFixPriceDecimal = false, FFixTotalDecimal = false,
         FFixTotal2Decimal = false;
    // Owner of the columns; never given a window.
    std::unique_ptr<TGridHeaderControl> FHeaderControl;
    TGridCols &FCols;

    TGridCoord FCurrent, FAnchor, FTopLeft;
    int FLockedColCount = 0;
    bool FShifting = false, FMouseFlag = false, FLeftKey = false, FUpdating = false,
         FEditorMode = false, FButtonDown = false, FSettingScroll = false;
    int FRememberedLeftCol = -1;

    std::vector<QColor> FColColors;              // by display position; invalid = unset
    std::vector<std::unique_ptr<QFont>> FColFonts;
    QHash<int, QColor> FRowColors;
    QHash<int, QColor> FRowTextColors;
    QHash<int, QFont> FRowFonts;
    QSet<int> FRowMarks;
    mutable QHash<int, QString> FSumCache;       // by ColIndex

    TGridState FGridState = gsNormal;
    int FSizingIndex = -1, FSizingPos = 0, FSizingStart = 0;
    int FMoveIndex = -1, FMovePos = -1;
    QTimer FTimer;
    QMenu *FHeaderMenu = nullptr;

};
