#pragma once
// The grid that nearly every window shows: the grid core with a sparse cell store.
// Windows read and write cells by ColIndex (Cells), never by display position, so
// moving, hiding or locking columns never disturbs their code.

#include "DrawExGrid.h"
#include "ExEdit.h"
#include "GridCellStore.h"
#include "GridFilter.h"
#include "GridFind.h"
#include "GridSort.h"

#include <QPointer>
#include <optional>

class QAction;
class TInplaceEdit;
class QFontMetrics;
class TClientDataSet;
class TStringExGrid;

// A string-list view of one row of a grid (or, for the grid's own use, one column):
// items are the cells by display position, read and written through GetCellAt/SetCellAt.
class TStringExGridStrings {
public:
    TStringExGridStrings(TStringExGrid &grid, int index, bool isRow) : FGrid(grid), FIndex(index), FIsRow(isRow) {}
    int Count() const;
    QString Get(int i) const;
    void Put(int i, const QString &text);
    // Puts the text into the first empty cell: its position, or -1 when none is empty.
    int Add(const QString &text);
    // Empties every cell of the row.
    void Clear();
    // Rows are never inserted or deleted through the view: these throw EGridError.
    void Insert(int i, const QString &text);
    void Delete(int i);
    // Copies as many texts as both hold, repainting once at the end.
    void Assign(const QStringList &texts);
    QStringList ToList() const;
    void BeginUpdate();
    void EndUpdate();

private:
    TStringExGrid &FGrid;
    int FIndex;
    bool FIsRow;
};

class TStringExGrid : public TDrawExGrid {
    Q_OBJECT
public:
    explicit TStringExGrid(QWidget *parent = nullptr);
    // Saves the column layout when the user changed it (GridLayout.cpp).
    ~TStringExGrid() override;

    // Cells by ColIndex. A ColIndex that names no column reads empty, except in the
    // header row or a row that holds cells, where it fails like a write does.
    QString Cells(int colIndex, int row) const;
    void SetCells(int colIndex, int row, const QString &text);
    // A whole row at once, texts[i] into ColIndex i (what SetCells would do per cell, in
    // one write of the row); the row's other cells go.
    void SetRowCells(int row, const QStringList &texts);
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

    // Kept for the window: a data set attached for printing and three free numbers.
    TClientDataSet *DataSet = nullptr;
    int VersionTag = 0, GradingTag = 0, PositionTag = 0;

    // ---- rows and the companion grid (StringExGridRows.cpp) ----------------------------
    void SetRowCount(int count) override;
    TStringExGridStrings &Rows(int row);
    TStringExGridStrings &Cols(int pos);
    // Adds a row and moves it to `row` (row <= 0 or beyond the end: appends); the new
    // row becomes current. False when OnRowAdding refuses.
    bool InsertRow(int row);
    bool AddRow(int row) { return InsertRow(row); }
    // Clears and removes a data row; a grid keeps at least one row below the header,
    // which is only cleared (result False).
    bool DeleteRow(int row);
    // Empties a row (the header row of a grid with a fixed row: resets the columns).
    void ClearRow(int row);
    // Empties every row but row 0 and ends a filter.
    void ClearGrid();
    // First data row whose cell at the position equals the text exactly; -1 when none.
    int LocateRow(int pos, const QString &text) const;
    // Hidden per-row data (ids, flags) that follows the rows through moves, deletions,
    // sorting and filtering.
    TStringExGrid *LinkGrid() const { return FLinkGrid; }
    void SetLinkGrid(TStringExGrid *grid);
    bool CreateLinkGrid() const { return FOwnsLinkGrid; }
    void SetCreateLinkGrid(bool on);
    std::function<void(int row, bool &canAddDel)> OnRowAdding, OnRowDeleting;
    // The header popup: 查找, 过滤 and 导出 (built while CanHeaderMenu is on).
    bool CanHeaderMenu() const { return HeaderPopupMenu() != nullptr; }
    void SetCanHeaderMenu(bool on);
    std::function<void(QAction *item, bool &canEvent)> OnClickMenuEvent;
    // A row's cells and look as one value, to take rows out and put them back whole.
    struct TRowCopy {
        TGridCellStore::RowCopy Cells;
        TRowLook Look;
    };
    TRowCopy CopyRow(int row) const;
    void PutRow(int row, const TRowCopy &copy);
    // The text of a column (by its ColIndex) in a copied row.
    static QStringView TextIn(const TRowCopy &copy, int colIndex) { return TGridCellStore::TextIn(copy.Cells, colIndex); }

    // ---- sorting (GridSort.cpp) ---------------------------------------------------------
    TSortOptions &SortOptions() { return FSortOptions; }
    void SetSortOptions(const TSortOptions &options) { FSortOptions = options; }
    // Sorts the data rows by the column at the position, then by SecondaryIndex.
    void SortByCol(int pos);

    // ---- find and filter (GridFind.cpp, GridFilter.cpp) ----------------------------------
    void ShowFindDialog();
    // F3: the last find again, downward from the current row.
    void RepeatFind();
    // quick: keeps the rows in which any of the first twenty columns contains the text
    // (an empty text brings all rows back); otherwise opens the filter dialog.
    void FilterGrid(bool quick = false, const QString &text = QString());
    // Applies conditions to the rows kept from before the first filter.
    void ApplyFilter(const TFilterConditions &conditions);
    // Puts every kept row back at its place.
    void RestoreKeptRows();
    bool Filtered() const { return !FUnfiltered; }
    TFilterConditions FilterConditions;
    TLastFind LastFind;

    // ---- save file (GridSaveFile.cpp) ---------------------------------------------------
    QString FileNameSaved;
    // An empty name takes FileNameSaved; False when both are empty. Throws EGridError when
    // the grid does not fit the format or the file cannot be written or read.
    bool SaveToFile(const QString &fileName = QString());
    bool LoadFromFile(const QString &fileName = QString());

    // ---- column layouts in "WinGrid.Dat" (GridLayout.cpp) ----------------------------
    QString SetupName;          // empty until LoadColSetup
    int SetupStyle = 0;         // 0..4: 样式 一 .. 样式 五
    bool AutoColWidth = true;   // fit the columns when no layout applies
    int PrintFixCols = 1;       // first position listed in the set-up dialog
    // Builds SetupName from the window's caption, the grid's name and the suffix, and
    // applies the layout saved for it.
    void LoadColSetup(const QString &suffix = QString());
    // Nothing without SetupName or after the user reverted the layout in the dialog.
    void SaveColSetup();
    // The set-up dialog "自定义表格列".
    void ShowColCustom();
    bool ColSetupReverted() const { return FColSetupReverted; }

    // ---- in-place editor (InplaceEdit.cpp) ----------------------------------------------
    TInplaceEdit *InplaceEditor() const { return FInplaceEdit; }
    TButtonGlyphMode ButtonGlyphMode = bmDETAIL;
    void HideEditor() override;
    void ShowEditorChar(QChar ch) override;
    void UpdateEdit(bool force = false) override;
    // The column's EditMask as OnGetEditMask leaves it.
    QString GetEditMask(int col, int row) const;
    bool HasInplaceEditor() const override;
    bool InplaceEditorHidden() const override;
    // Loads the editor for the current cell.
    void UpdateEditor();
    // Stores the editor's text and takes the editor off its cell.
    void HideEdit();
    // Stores the editor's text into its cell.
    void UpdateText();
    // Makes the editor load its cell again.
    void InvalidateEditor();

    // ---- exports (GridExport.cpp) ------------------------------------------------------
    // Both names may be empty (the book is then named after the window); throws
    // EGridError when no spreadsheet program is installed.
    void ExportToExcel(const QString &bookName = QString(), const QString &sheetName = QString());
    // Throws EGridError when no word processor is installed.
    void ExportToWord(const QString &docName = QString());
    void ExportToHtml(const QString &fileName);


signals:
    // The button of a ctButton cell (and F2 on it).
    void OnButtonClick();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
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
    void RunHeaderMenuItem(QAction *item);
    void KeepRows();
    void ApplyRows(const std::vector<int> &kept, bool toOwnPlaces);

    TGridCellStore FStore;
    // Rows (StringExGridRows.cpp).
    std::vector<std::unique_ptr<TStringExGridStrings>> FRowViews, FColViews;
    QPointer<TStringExGrid> FLinkGrid;
    bool FOwnsLinkGrid = false;
    // Sorting: the column of a plain left press in the header, -1 for none.
    TSortOptions FSortOptions;
    int FSortPressCol = -1;
    // Filtering: the rows as they were before the first filter, and the companion's.
    bool FUnfiltered = true;
    struct TKeptRow {
        int Row;
        TRowCopy Own, Link;
    };
    std::vector<TKeptRow> FKeptRows;
    // While a filter shows kept rows: which kept row each shown row (1, 2, ...) came from.
    std::optional<std::vector<int>> FShownKept;
    void TakeBackShownRows();
    // Column layouts: set once the user reverted to the default layout.
    bool FColSetupReverted = false;
    TInplaceEdit *FInplaceEdit = nullptr;  // made on first need, a child of the viewport
};
