// The statement window's definition: the formula grid in its shown form, cell edits taken
// into the stored definition, rows inserted and deleted with their references renumbered,
// the wizard, the formula lock and the save of the formulas.

#include "uBalanceSheetReport.h"

#include "FormulaWizardForm.h"
#include "IVornServerAllDisp.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "StatementFormula.h"
#include "StatementWindowParts.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <utility>

using namespace StatementWindow;

QString TfrmZcfz::ShownCell(const QString &stored) const
{
    return ShownCell(stored, !btnAllowHand->isChecked());
}

QString TfrmZcfz::ShownCell(const QString &stored, bool compact) const
{
    // Custom reports show their formulas as stored while they are edited by hand.
    if (!RemoveSpaces(stored).startsWith(QLatin1Char('=')) || (Kind.Custom() && !compact))
        return stored;
    return SubjectNames.Shown(stored, compact ? CompactStatementFunction(Kind.Kind) : QString());
}

QString TfrmZcfz::StoredCell(const QString &shown) const
{
    return RemoveSpaces(shown).startsWith(QLatin1Char('=')) ? SubjectNames.Stored(shown) : shown;
}

bool TfrmZcfz::LoadDefinitionRows()
{
    int result = 0;
    DataModule1->GetAppServer().PrepareStatementRows(Kind.DefinitionKey(), result);
    // A definition that did not load is never shown as an empty one, which a save would
    // then store over the real one.
    if (result < 0 && result != resultcode::kStatementNoRows) {
        Say(QStringLiteral("错误"), QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("error"));
        return false;
    }
    // Older sets keep some formulas by subject code: they are read in either form.
    Pool = result > 0 ? ProviderRows(int(Kind.Columns.size())) : QList<QStringList>();
    for (QStringList &row : Pool)
        for (QString &cell : row)
            cell = StoredCell(cell);
    PadDefinition();
    FillFormulaGrid();
    return true;
}

void TfrmZcfz::PadDefinition()
{
    while (Pool.size() < kDefinitionRows)
        Pool << QStringList(QList<QString>(Kind.Columns.size()));
}

QList<QStringList> TfrmZcfz::DefinitionToStore() const
{
    QList<QStringList> rows = Pool;
    while (!rows.isEmpty() && std::all_of(rows.last().cbegin(), rows.last().cend(), [](const QString &c) { return c.isEmpty(); }))
        rows.removeLast();
    return rows;
}

void TfrmZcfz::FillFormulaGrid()
{
    FillFormulaGrid(!btnAllowHand->isChecked());
}

void TfrmZcfz::FillFormulaGrid(bool compact)
{
    // The grid moves its cell while it is refilled: that is no edit to take.
    const bool committing = std::exchange(FCommitting, true);
    FormulaGrid->ClearGrid();
    FormulaGrid->SetRowCount(int(Pool.size()) + 1);
    for (int r = 0; r < Pool.size(); ++r) {
        FormulaGrid->SetCells(0, r + 1, QString::number(r + 1));
        for (int c = 0; c < Pool[r].size(); ++c)
            FormulaGrid->SetCells(c + 1, r + 1, ShownCell(Pool[r][c], compact));
    }
    FCommitting = committing;
    RememberCell(std::max(1, FormulaGrid->Col()), std::clamp(FormulaGrid->Row(), 1, int(Pool.size())));
}

void TfrmZcfz::RememberCell(int col, int row)
{
    FEditCol = col;
    FEditRow = row;
    FEditText = FormulaGrid->Cells(col, row);
    pnlCell->setText(Letter(col - 1) + QString::number(row));
    FormulaEdit->setText(FEditText);
}

void TfrmZcfz::LoadFormulaLock()
{
    // A custom type keeps its lock on its own head; a fixed statement on its working head.
    LockEID = QueryScalarText(Kind.Custom() ? QStringLiteral("Select LockEID from AAAAAGN Where SelfID =%1").arg(Kind.Kind)
                                            : QStringLiteral("Set Nocount on\r\nSelect LockEID from AAAAAGN Where Tag =%1")
                                                  .arg(Kind.HeadTag()))
                  .trimmed();
    ApplyLockState();
}

void TfrmZcfz::ApplyLockState()
{
    const QString self = DataModule1->GetOperatorID();
    tbLockFormula->setChecked(Locked());
    tbLockFormula->setEnabled(LockEID.isEmpty() || LockEID == self || self == QLatin1String("00000"));
    FormulaEdit->setReadOnly(!EditAllowed());
    FormulaGrid->SetReadOnly(!EditAllowed());
    btnInsert->setEnabled(EditAllowed());
    btnDelete->setEnabled(EditAllowed());
}

bool TfrmZcfz::SaveFormulas()
{
    if (!HasRight(kSaveFormulasRight, true))
        return false;
    CommitFormulaCell();
    QStringList rows;
    for (const QStringList &row : DefinitionToStore())
        rows << row.join(QLatin1Char('\t'));
    try {
        if (DataModule1->GetAppServer().SaveStatementDefinition(Kind.DefinitionKey(), rows.join(QLatin1Char('\n'))) < 0) {
            Say(QStringLiteral("错误"), QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("error"));
            return false;
        }
    } catch (const std::exception &e) {
        Say(QStringLiteral("错误"), QString::fromUtf8(e.what()), QStringLiteral("error"));
        return false;
    }
    Modified = false;
    return true;
}

void TfrmZcfz::tbSaveClick()
{
    SaveFormulas();
}

void TfrmZcfz::tbLockFormulaClick()
{
    if (!HasRight(kAuditRight, true)) {
        ApplyLockState();
        return;
    }
    // The server records the lock for this login's operator, or refuses when another holds it.
    DataModule1->GetAppServer().LockStatementFormulas(Kind.DefinitionKey(), Locked() ? 0 : 1);
    LoadFormulaLock();
}

void TfrmZcfz::tbFormulaGuideClick()
{
    const int col = FormulaGrid->Col(), row = FormulaGrid->Row();
    if (!EditAllowed() || TabControl1->currentIndex() != 1 || col < 1 || row < 1 || row > Pool.size())
        return;
    CommitFormulaCell();
    // The subjects by code, each under its parent; the wizard reads either form.
    QString formula = Pool[row - 1][col - 1];
    const bool done = Kind.Kind >= -3 && Kind.Kind <= -1 ? ShowFixedFormulaWizard(Kind.Kind, Subjects, formula, this)
                                                         : ShowGeneralFormulaWizard(Kind.Kind, Subjects, formula, this);
    if (!done)
        return;
    RememberCell(col, row);
    FormulaGrid->SetCells(col, row, formula);
    FormulaEdit->setText(formula);
    CommitFormulaCell();
}

void TfrmZcfz::FormulaGridSelectCell(int col, int row)
{
    if (col < 1 || row < 1)
        return;
    CommitFormulaCell();
    RememberCell(col, row);
}

void TfrmZcfz::FormulaEditChange(const QString &text)
{
    if (!EditAllowed() || FEditCol < 1 || FEditRow < 1)
        return;
    FormulaGrid->SetCells(FEditCol, FEditRow, text);
}

void TfrmZcfz::CommitFormulaCell()
{
    if (FCommitting || !EditAllowed() || FEditRow < 1 || FEditRow > Pool.size() || FEditCol < 1
        || FEditCol > Pool[FEditRow - 1].size())
        return;
    const QString text = FormulaGrid->Cells(FEditCol, FEditRow);
    if (text == FEditText)
        return;
    FCommitting = true;
    Pool[FEditRow - 1][FEditCol - 1] = StoredCell(text);
    Modified = true;
    // Shown again from what is stored: a subject typed by tree id reads by its code.
    FEditText = ShownCell(Pool[FEditRow - 1][FEditCol - 1]);
    FormulaGrid->SetCells(FEditCol, FEditRow, FEditText);
    if (!FormulaEdit->hasFocus())
        FormulaEdit->setText(FEditText);
    // An audited report is not computed over.
    if (AuditEID.isEmpty() && ComputeStatement())
        ShowFirstError();
    if (pnlFormula->isVisible())
        FormulaGrid->setFocus();
    FCommitting = false;
}

void TfrmZcfz::acEditCancelExecute()
{
    if (!EditAllowed() || FEditRow < 1)
        return;
    FormulaEdit->setText(FEditText);
    FormulaGrid->SetCells(FEditCol, FEditRow, FEditText);
    if (TabControl1->currentIndex() == 0)
        MainGrid->setFocus();
}

std::pair<int, int> TfrmZcfz::MovedColumns() const
{
    const int columns = int(Kind.Columns.size());
    if (Kind.Kind != -1)
        return {0, columns - 1};
    return FormulaGrid->Col() <= columns / 2 ? std::pair{0, columns / 2 - 1} : std::pair{columns / 2, columns - 1};
}

void TfrmZcfz::Renumber(int fromRow, int firstCol, int lastCol, bool insert)
{
    if (!btnReIndex->isChecked())
        return;
    for (int r = fromRow; r < Pool.size(); ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            Pool[r][c] = ShiftFormulaRows(Pool[r][c], fromRow + 1, insert);
}

void TfrmZcfz::btnInsertClick()
{
    if (!EditAllowed() || TabControl1->currentIndex() != 1)
        return;
    const int at = std::clamp(FormulaGrid->Row(), 1, int(Pool.size())) - 1;
    const auto [first, last] = MovedColumns();
    const QStringList empty(QList<QString>(Kind.Columns.size()));
    if (Kind.Kind != -1) {
        Pool.insert(at, empty);
    } else {
        // The balance sheet moves one half down; the last row (the totals of both halves)
        // moves down a row when the half's cells there are in use.
        bool lastInUse = false;
        for (int c = first; c <= last; ++c)
            lastInUse = lastInUse || !Pool.last()[c].isEmpty();
        if (lastInUse)
            Pool.insert(Pool.size() - 1, empty);
        const int target = int(Pool.size()) - (lastInUse ? 2 : 1);
        for (int r = target; r > at; --r)
            for (int c = first; c <= last; ++c)
                Pool[r][c] = Pool[r - 1][c];
        for (int c = first; c <= last; ++c)
            Pool[at][c].clear();
    }
    Renumber(at, first, last, true);
    Modified = true;
    FillFormulaGrid();
}

void TfrmZcfz::btnDeleteClick()
{
    if (!EditAllowed() || TabControl1->currentIndex() != 1 || Pool.size() < 2)
        return;
    if (ShowMessageForm(QStringLiteral("删除"), QStringLiteral("确定要删除当前行吗？删除后不能恢复。"), QStringLiteral("myokcancel"),
                        QString(), QStringLiteral("warning"))
        == QLatin1String("myok")) {
        const int at = std::clamp(FormulaGrid->Row(), 1, int(Pool.size())) - 1;
        const auto [first, last] = MovedColumns();
        if (Kind.Kind != -1) {
            Pool.removeAt(at);
        } else {
            for (int r = at; r + 1 < Pool.size(); ++r)
                for (int c = first; c <= last; ++c)
                    Pool[r][c] = Pool[r + 1][c];
            for (int c = first; c <= last; ++c)
                Pool.last()[c].clear();
        }
        Renumber(at, first, last, false);
        FillFormulaGrid();
    }
    Modified = true;
}
