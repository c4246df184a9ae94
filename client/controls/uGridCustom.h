#pragma once
// The column set-up dialog "自定义表格列": rename, hide and show a grid's columns and
// keep the layout as one of five styles in "WinGrid.Dat".

#include "uBaseForm.h"

class QComboBox;
class QPushButton;
class TStringExGrid;

class TfrmGridCustom : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmGridCustom(QWidget *parent = nullptr);

    // Columns of the list.
    enum { colNo, colDefault, colCaption, colShown, colIndex, colFixed, colCount };

    // Lists the grid's columns and selects its style.
    void LoadFor(TStringExGrid &grid);
    bool Reverted() const { return FReverted; }

    TStringExGrid *CustomGrid;
    QPushButton *sbRevert, *sbAllName, *sbAllVisible, *sbAllNoVisible, *sbSave, *sbClose, *sbUp, *sbDown;
    QComboBox *cbxColSetup;

    // The buttons' work, callable without a click.
    void AllName();
    void AllVisible();
    void AllNoVisible();
    void StyleChanged(int style);
    // False when nothing was saved (every column hidden).
    bool Save();
    void Revert();

private:
    void MoveListRow(int by);
    // Whether the 显示 cell of a row (-1: the current one) may change.
    void FollowStyleRules(int row = -1);
    int RowsUsed() const;

    TStringExGrid *FGrid = nullptr;
    bool FReverted = false;
};

// Opens the dialog for a grid; true when the user reverted to the default layout.
bool ShowGridCustom(TStringExGrid &grid);
