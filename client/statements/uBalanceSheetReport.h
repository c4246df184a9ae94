#pragma once
// The statement window (资产负债表, 利润表, 现金流量表, 利润分配表, custom reports): the
// computed statement on the tab "报表", its definition on "计算公式" where formulas are edited
// cell by cell, rows inserted and deleted with their row references renumbered, the formulas
// saved and locked; the computation, the audit and the saved reports. The server decides
// every write. The class is one, its units four: the build and computation
// (uBalanceSheetReport.cpp), the definition (…Definition.cpp), the saved reports
// (…Saved.cpp) and the output (…Output.cpp).

#include "FormulaWizardForm.h"
#include "StatementSubjectForms.h"
#include "uBaseQueryForm.h"

#include <functional>
#include <optional>
#include <tuple>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabBar;
class QToolButton;

// One statement: its name, definition key and grid columns (title, width, money). A fixed
// statement has a negative kind; a custom report type's kind is its id.
struct TStatementKind {
    int Kind = 0;
    QString Name;
    QList<std::tuple<QString, int, bool>> Columns;   // data columns, A first
    QString Memo;                                    // a custom type's remark: its reports' footnote
    bool Custom() const { return Kind > 0; }
    qint64 DefinitionKey() const { return Custom() ? Kind : qint64(Kind) * 100; }
    int HeadTag() const { return Custom() ? Kind : Kind * 1000; }
};
// The fixed statements -1 to -4; null for any other kind.
const TStatementKind *FixedStatementKind(int Kind);
// The custom report type's name and column titles from its head; false when it is not there.
bool LoadCustomKind(int Id, TStatementKind &Kind);

class TfrmZcfz : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TfrmZcfz(int FunctionId, const TStatementKind &Kind, QWidget *parent = nullptr);

    QTabBar *TabControl1;
    QWidget *pnlFormula;
    TStringExGrid *FormulaGrid;
    QLabel *pnlCell;
    QLineEdit *FormulaEdit;
    QToolButton *btnInsert, *btnDelete, *btnReIndex, *btnAllowHand;
    QAction *tbLockFormula, *tbFormulaGuide;
    // 表内 and 表间关系: the check formulas inside this statement and between the statements.
    QAction *tbConversion, *tbCompare;
    // 检查: how the formulas use the chart (公式检测结果).
    QAction *tbCheckFormula;
    // The value grid's 舍位平衡, and the rounding marks it leaves per cell.
    QAction *acBalanceFormula;
    QList<QStringList> gdCarry;
    // What the printout carries above the figures: company, report date, period and unit.
    QLineEdit *TovEdit1, *TovEdit2, *edit_Print_Date;
    QDateEdit *DatePicker;
    // The grids' pop-up items: the report file exchange.
    QAction *acImport, *acExport;

    int FunctionId;
    TStatementKind Kind;
    // The definition as stored (subjects by tree id): one list of cells (A, B, ...) a row.
    // FormulaGrid shows it by subject code.
    QList<QStringList> Pool;
    // The definition differs from the saved one.
    bool Modified = false;
    // The chart, read when the window is built: the wizards' tree and the two forms.
    QList<TWizardSubject> Subjects;
    StatementSubjectNames SubjectNames;
    QString LockEID, AuditEID;
    qint64 OpenReportId = 0;   // the saved report shown, 0 when none
    QStringList LastErrors;    // "C5：reason" of the last computation
    int ReportMonth = 1;       // the month computed, 1 .. 12
    bool YearMode = false;     // the whole year up to the current period

    bool Build();
    void LoadSubjectList();
    bool LoadDefinitionRows();
    // A cell of the definition as FormulaGrid shows it: subjects by code, the fixed
    // statements' function names left out while manual editing is off.
    QString ShownCell(const QString &stored) const;
    // What the operator typed, in the stored form.
    QString StoredCell(const QString &shown) const;
    void LoadFormulaLock();
    bool Locked() const { return !LockEID.isEmpty(); }
    // 审核, 表内, 表间关系, 锁定, 检查, 向导, 计算 and 保存 together.
    void EnableCommands(bool enabled);
    bool EditAllowed() const { return btnAllowHand->isChecked() && !Locked(); }
    // Computes the shown definition for the chosen period and shows the figures.
    bool ComputeStatement();
    bool SaveFormulas();
    // The definition grid's rows below the letters and titles: the grid keeps at least 200
    // rows, so that rows can be added below the last line without inserting.
    static constexpr int kDefinitionRows = 198;
    // The rows of MainGrid or FormulaGrid below the titles, cells A, B, ...
    QList<QStringList> ShownRows(const TStringExGrid &grid) const;

    void tbRefreshClick();
    void tbSaveClick();
    void tbLockFormulaClick();
    void tbSelectClick();
    void tbOpenClick();
    void tbFormulaGuideClick();
    void acExportExecute();
    void acImportExecute();
    void tbConversionClick();
    void tbCompareClick();
    void tbCheckFormulaClick();
    void acBalanceFormulaExecute();
    // The columns whose figures the rounding balance scales (A = 1).
    bool IsAmountColumn(int col) const;
    void TovEdit1Exit();
    void btnInsertClick();
    void btnDeleteClick();
    void TabControl1Change(int index);
    void FormulaGridSelectCell(int col, int row);
    void FormulaEditChange(const QString &text);
    // Takes the selected cell's text into the definition when it changed, and computes.
    void CommitFormulaCell();
    // Esc in the formula box: the cell's text as it was when selected.
    void acEditCancelExecute();

    // Where the report file exchange asks for its file (save: export); tests answer without
    // a dialog. An empty name cancels.
    static inline std::function<QString(bool save)> AskReportFile;

protected:
    void closeEvent(QCloseEvent *event) override;
    // F2 in the formula grid is the grid's (to the formula box), not the calculator's.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillFormulaGrid();
    void PadDefinition();
    // The definition as saved: the empty rows the grid keeps below the last line are not.
    QList<QStringList> DefinitionToStore() const;
    // The first failing cell of the last computation, in a box.
    void ShowFirstError();
    QString ReportFootnote() const;
    // The shown figures saved through the server, head and rows together: after 计算 the
    // fixed statement's working head or a custom type's new saved report, when auditing the
    // open saved report or a new one. The head's id; 0 when the operator ignored a failure,
    // none when he aborted.
    std::optional<qint64> SaveReport(const QString &name, const QString &memo, bool audit);
    void ShowValues(const QList<QStringList> &values);
    void FillFormulaGrid(bool compact);
    QString ShownCell(const QString &stored, bool compact) const;
    // Selects the cell for editing: its name, its text in the formula box.
    void RememberCell(int col, int row);
    void Renumber(int fromRow, int firstCol, int lastCol, bool insert);
    // The columns (from 0) a row change moves: the balance sheet's half of the current
    // column, every column otherwise.
    std::pair<int, int> MovedColumns() const;
    void ApplyLockState();
    void SetAudited(const QString &auditor);
    bool LoadSavedReport(qint64 id);
    void SetReportTitle(const QString &title);
    void BuildPrintPanel();
    QString ReportFile(bool save);
    QString FCompanyName;
    // The footnote an opened saved report brought, kept for the reports computed after it;
    // empty while the company and the report date as shown make it, so that a changed date
    // reaches the next report.
    QString Footnote;
    // The selected formula cell and its text when selected (to see a change).
    int FEditCol = 0, FEditRow = 0;
    QString FEditText;
    bool FCommitting = false;
};

// Opens the statement of the kind (−1, −2, −4, or a custom type's id) for the function's
// right; null when it did not build.
TfrmZcfz *ShowFinancialStatement(int FunctionId, int Kind, QWidget *parent = nullptr);
// 自定义报表: the report type chosen from the list opens, a fixed one under its own right.
TfrmZcfz *ShowCustomReport(QWidget *parent = nullptr);
