#pragma once
// "公式向导": a statement formula edited as a table, one row per operand, subjects picked
// from a tree and amount types from lists; the formula built from the table below it. The
// fixed wizard (uReportFormulaWizard2) and the general one (uReportFormulaWizard1) differ in
// their functions and in the general one's calculation-type column.

#include "StatementFormulaWizard.h"
#include "uBaseEditForm.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TStringExGrid;

// A subject as the wizard lists it.
struct TWizardSubject {
    QString LongName, CodeName, SelfID, ParentID;
};

class TFormulaWizardForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TFormulaWizardForm(const TFormulaWizardStyle &style, const QList<TWizardSubject> &subjects, QWidget *parent = nullptr);

    TStringExGrid *gdMain;
    QTreeWidget *TView1;
    QLineEdit *ResultEdit;
    QPushButton *btnFinish, *btnCancel;
    QComboBox *cbJslx, *cbType, *cbType2;   // cbJslx and cbType2 in the general wizard only
    QAction *acAddRow, *acInsertRow, *acDeleteRow, *acChooseSubject, *acExpandAll, *acCollapseAll;

    // The table's rows (row 1 of the grid is Rows[0]).
    QList<TWizardRow> Rows;

    void ParseFormulaToGrid(const QString &formula);
    void BuildFormulaFromGrid();
    void BuildSubjectTree();
    // Puts the subject's code into the current row's operand.
    void ChooseSubject(QTreeWidgetItem *node);

    // Columns of the table.
    int CalcTypeCol() const { return FStyle.General ? 3 : -1; }
    int AmountTypeCol() const { return FStyle.General ? 4 : 3; }

    // A subject dropped on a row of the table: its code in the row's operand, "+" as the
    // operator of a row that has none.
    void DropSubject(const QString &code, int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Keys in an open list: Tab/Ctrl+Tab as Right/Left, Left to the code and Right to the
    // operator column, Up/Down a row, Ctrl+Up/Ctrl+Down through the entries.
    bool ListKey(QComboBox *list, QKeyEvent *key);
    // Writes the open list's entry into its cell and closes it.
    void WriteBackList();
    void ShowRow(int row);
    void ResizeRows(int count);
    void gdMainSelectCell(int col, int row);
    void HideLists();
    QComboBox *ListOf(int col, int row) const;
    void ListChosen(QComboBox *list, int index);
    void AddRow(bool atEnd);
    void DeleteRow();
    QString CodeOfSelfID(const QString &selfId) const;

    TFormulaWizardStyle FStyle;
    QList<TWizardSubject> FSubjects;
};

// The fixed wizard of a statement kind (-1, -2, -3).
class TfmFormulaWizard : public TFormulaWizardForm
{
    Q_OBJECT
public:
    TfmFormulaWizard(int kind, const QList<TWizardSubject> &subjects, QWidget *parent = nullptr)
        : TFormulaWizardForm(TFormulaWizardStyle::Fixed(kind), subjects, parent)
    {
    }
};

// The general wizard of the profit distribution and the custom reports.
class TfrmFormulaWizard : public TFormulaWizardForm
{
    Q_OBJECT
public:
    explicit TfrmFormulaWizard(const QList<TWizardSubject> &subjects, QWidget *parent = nullptr)
        : TFormulaWizardForm(TFormulaWizardStyle::GeneralStyle(), subjects, parent)
    {
    }
};

// For kinds -1, -2, -3 (False at once for another); True with the result on 完成(&F).
bool ShowFixedFormulaWizard(int Kind, const QList<TWizardSubject> &Subjects, QString &Formula, QWidget *parent = nullptr);
// For every kind; True with the result, blanks around it removed, on 完成(&F).
bool ShowGeneralFormulaWizard(int Kind, const QList<TWizardSubject> &Subjects, QString &Formula, QWidget *parent = nullptr);
