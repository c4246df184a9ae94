#pragma once
// The subject grid of the book dialogs: filled from a subject data set, searched by id,
// code or full name, and offered in the picker "请选择会计科目" sorted into the six classes.

#include "uBaseForm.h"

class QTabBar;
class QTreeWidget;
class TClientDataSet;
class TStringExGrid;

// Columns of the subject grid.
enum TSubjectGridCol {
    sgRow = 0, sgCode, sgName, sgSelfID, sgDirection, sgCheckQty, sgCheckWaiBi, sgWaiBiID, sgMtypeID, sgWaiBiName
};

// Empties the grid and writes one row per record (10 columns, titles in row 0).
void LoadSubjectGrid(TClientDataSet &DataSet, TStringExGrid &Grid);
// Mode 0: the first row whose SelfID equals SelfID; mode 1: whose code or full name equals
// Text. 0 when none.
int FindSubjectRow(int Mode, const QString &SelfID, const QString &Text, const TStringExGrid &Grid);
// The picker on the grid: the chosen row, 0 when cancelled.
int SelectAccountSubject(const TStringExGrid &Grid, QWidget *parent = nullptr);
// The class roots by default-subject name, read from the server once per picker.
struct TSubjectClassRoots {
    QString Capital, Debt, Income, Outlay, Power, Cost, Common;
    static TSubjectClassRoots Load();
};
// The page key of a subject: its class root, "9999399994" for income and expenses, else itself.
QString SubjectClassKey(const QString &SelfID, const TSubjectClassRoots &Roots);

class TfrmSelectAccountSubject : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmSelectAccountSubject(const TStringExGrid &Grid, QWidget *parent = nullptr);

    QTabBar *PageClass;
    QTreeWidget *TreeSubject;
    int Result = 0;

    void FillTree();
    void btnOKClick();

private:
    const TStringExGrid &m_grid;
    TSubjectClassRoots m_roots;
};
