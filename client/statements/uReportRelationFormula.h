#pragma once
// "表内勾稽关系" and "表间勾稽关系": the check formulas of one statement or between the
// statements, a left and a right formula a row, computed over the statements' stored cells
// (the working reports); rows whose sides differ turn red. The set is saved whole by the
// server (SaveCheckFormulas).

#include "StatementSheet.h"
#include "uBaseForm.h"

#include <QHash>

class QLabel;
class QListWidget;
class QPushButton;
class TStringExGrid;

class TfmReportRelationFormula : public TfrmBaseForm
{
    Q_OBJECT
public:
    // Kind -1, -2 or -4 with InSheet: the checks inside that statement (set = kind);
    // otherwise the checks between the statements (set 0).
    TfmReportRelationFormula(int Kind, bool InSheet, QWidget *parent = nullptr);

    TStringExGrid *gdLeft, *gdRight;
    QListWidget *cbRepName;   // the statement of a side, between statements only
    QPushButton *btnCheck, *btnSave, *btnClose;
    // The stored cells of the balance sheet, profit statement, profit distribution and
    // cash-flow statement, by check type 0 .. 3.
    QHash<int, TStatementSheet> Statements;

    // Reads the statements and the set; false when the set could not be read.
    bool Load();
    bool LoadStatementCells(int type);
    bool LoadCheckFormulas();
    bool SaveCheckFormulas();
    // Computes both sides, colours the rows that differ and says whether all agree.
    void CheckClick();
    // Computes column 3 of one side.
    void EvaluateCheckSide(TStringExGrid &side);

    int SetTag() const { return FTag; }
    bool InSheet() const { return FTag != 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SelectStatementCell(TStringExGrid &grid, int row);
    void ChooseStatement();
    void KeepRowCounts();
    void SideKey(TStringExGrid &grid, int &key, Qt::KeyboardModifiers modifiers);
    int TypeOfRow(const TStringExGrid &grid, int row) const;

    int FTag;
    TStringExGrid *FListGrid = nullptr;   // the grid cbRepName edits
};

// Opens the check formulas modally: with InSheet those of the statement of the kind (the
// cash-flow statement and custom reports have none: nothing opens), else those between
// the statements.
void ShowCheckFormulas(int Kind, bool InSheet, QWidget *parent = nullptr);
