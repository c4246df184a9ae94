#pragma once
// The list windows of the fixed-asset classes, ways of addition and decrease and states of use
// (固定资产类别, 固定资产增减方式, 固定资产使用状况): add, change and delete on the server at once.

#include "uBaseForm.h"

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

class TClientDataSet;

class TfrmFixBasic : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmFixBasic(int FunctionId, QChar Kind, QWidget *parent = nullptr);

    virtual void LoadRows();
    void tbAddClick();
    void tbEditClick();
    void tbDelClick();
    void RefreshToolbar();

    // Hidden per row: the IndexID, the subject's tree id, ntype.
    qint64 RowIndexId(int row) const;
    QString RowSubjectId(int row) const;
    int RowNType(int row) const;
    int RowCount() const { return m_rows; }

    QLabel *lblCaption;
    QTableWidget *MainGrid;
    QToolButton *tbAdd, *tbEdit, *tbDel, *tbSelect, *tbExit;

protected:
    // Enter and a double click on a row: the list edits it, the picker chooses it.
    virtual void GridEnter() { tbEditClick(); }
    // Makes the grid's rows: the row count kept, row 1 current.
    void StartRows(int count);
    void FinishRows();
    void FillRow(int row, qint64 id, const QString &name, int ntype, const QString &subjectName, const QString &subjectId);
    QString Cell(int row, int col) const;

    QChar m_kind;
    int m_rows = 0;
    // Kind 'A' in the picker: the ntype of the rows shown (0 additions, 1 decreases), -1 all.
    int m_ntypeShown = -1;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    int m_functionId;
    TClientDataSet *CW_FixbasicDataSet;
};

// Opens the list of the kind ('C', 'A', 'U') as a window of the main window.
void ShowFixBasic(int FunctionId, QChar Kind, QWidget *parent);
