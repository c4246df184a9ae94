// The statement window's output: the panel printing shows above the figures, the rounding
// balance of the figures, and the report file exchange.

#include "uBalanceSheetReport.h"

#include "NumberRoutines.h"
#include "Rights.h"
#include "SetState.h"
#include "StatementReportFile.h"
#include "StatementSheet.h"
#include "StatementWindowParts.h"
#include "StringExGrid.h"
#include "uAbandonBalanceFormula.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

using namespace StatementWindow;

// Chooses the columns the rounding balance may change, by statement kind: kind -1 allows columns
// 3, 4, 7 and 8, kinds -2 and -4 allow 3 and 4, kind -3 allows only 3, and any other kind lets
// every column through.
bool TfrmZcfz::IsAmountColumn(int col) const
{
    switch (Kind.Kind) {
    case -1: return col == 3 || col == 4 || col == 7 || col == 8;
    case -2:
    case -4: return col == 3 || col == 4;
    case -3: return col == 3;
    default: return true;
    }
}

// 舍位平衡: the shown figures in a larger unit, the balance pairs' cents moved back; only the
// grid changes (nothing is saved, the unit label stays).
void TfrmZcfz::acBalanceFormulaExecute()
{
    if (!HasRight(kRoundingRight, true))
        return;
    QString formulas;
    int places = 0;
    // A cancelled prompt or zero places leaves the grid as it was; only a positive number of
    // places goes on.
    if (!AskRoundingFormulas(Kind.Kind, formulas, places, this) || places <= 0)
        return;
    // The sheet is a copy of the rows the grid shows, so the balance works on the copy and the
    // grid changes only when the copy is written back below.
    TStatementSheet sheet;
    sheet.Columns = int(Kind.Columns.size());
    sheet.Decimals = KindDecimals(dkAmount);
    sheet.Rows = ShownRows(*MainGrid);
    TRoundingBalance balance(sheet);
    TStatementFormula evaluator;
    try {
        // Each line of the prompt's text is one formula, and the lambda keeps the balance to the
        // amount columns of this kind.
        balance.Run(evaluator, places, formulas.split(u'\n'), [this](int col) { return IsAmountColumn(col); });
    } catch (const ECalculate &e) {
        // After a calculation error the message shows, and the steps below still run: the marks
        // and the sheet are taken as Run left them.
        Say(QStringLiteral("错误"), e.Message(), QStringLiteral("error"));
    }
    gdCarry = balance.Marks;
    // Sheet cell (r, c) goes to grid cell (c + 1, r + 1), so the grid's column 0 and row 0 are
    // never written; sheet row 0, column 0 lands in grid cell (1, 1).
    for (int r = 0; r < sheet.Rows.size(); ++r)
        for (int c = 0; c < sheet.Rows[r].size(); ++c)
            MainGrid->SetCells(c + 1, r + 1, sheet.Rows[r][c]);
}

// Builds the strip that holds company, report date, period and unit, and places it above the tree
// splitter; each field is a caption label followed by its control with the given stretch.
void TfrmZcfz::BuildPrintPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlReportInfo"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    auto field = [&](const char *name, const QString &caption, QWidget *control, int stretch) {
        auto *label = new QLabel(caption, panel);
        label->setObjectName(QString::fromLatin1(name));
        row->addWidget(label);
        row->addWidget(control, stretch);
    };
    TovEdit1 = new QLineEdit(panel);
    TovEdit1->setObjectName(QStringLiteral("TovEdit1"));
    // The company name is kept in FCompanyName as well as shown in TovEdit1.
    FCompanyName = SetState::CompanyName();
    TovEdit1->setText(FCompanyName);
    // The report's date: the login date, as the books' period is that of the login.
    DatePicker = new QDateEdit(DataModule1->GetWorkingDate(), panel);
    DatePicker->setObjectName(QStringLiteral("DatePicker"));
    DatePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DatePicker->setCalendarPopup(true);
    // Read-only, so the operator can't type a period here.
    edit_Print_Date = new QLineEdit(panel);
    edit_Print_Date->setObjectName(QStringLiteral("edit_Print_Date"));
    edit_Print_Date->setReadOnly(true);
    // The unit is fixed at 元 and read-only, which is why the rounding balance leaves this label as
    // it is.
    TovEdit2 = new QLineEdit(QStringLiteral("元"), panel);
    TovEdit2->setObjectName(QStringLiteral("TovEdit2"));
    TovEdit2->setReadOnly(true);
    TovEdit2->setMaximumWidth(40);
    field("lblCompany1", QStringLiteral("制表单位："), TovEdit1, 3);
    field("lblDate", QStringLiteral("制表日期："), DatePicker, 0);
    field("lblPeriod", QStringLiteral("报表期间："), edit_Print_Date, 1);
    field("lblUnit", QStringLiteral("单位："), TovEdit2, 0);
    // Needs a vertical box layout on the window that holds SplitterTree; the panel goes in at the
    // splitter's index, directly above it.
    auto *lines = static_cast<QVBoxLayout *>(layout());
    lines->insertWidget(lines->indexOf(SplitterTree), panel);
    // editingFinished fires on Enter or when the field loses focus.
    connect(TovEdit1, &QLineEdit::editingFinished, this, &TfrmZcfz::TovEdit1Exit);
}

// Returns the chosen path, or an empty string on cancel; when the AskReportFile hook is set it
// answers instead of the dialog.
QString TfrmZcfz::ReportFile(bool save)
{
    if (AskReportFile)
        return AskReportFile(save);
    QFileDialog dialog(this, save ? QStringLiteral("导出到文件") : QStringLiteral("从文件导入"), QString(),
                       QStringLiteral("报表文件(*.REP)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a new name, but opening needs a file that exists; the default suffix adds REP
    // when none is typed.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("REP"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void TfrmZcfz::acExportExecute()
{
    if (!HasRight(kReportFileRight, true))
        return;
    // A formula cell still being edited is committed first, so the export includes it.
    CommitFormulaCell();
    const QString file = ReportFile(true);
    if (file.isEmpty())
        return;
    // Formulas go out whole in the shown form, also while the grid shows them compact.
    const bool formulas = TabControl1->currentIndex() == 1;
    // On the formula tab (index 1) the grid is refilled in its whole form for the file, then
    // refilled again in its usual form, both after a failure and after success.
    if (formulas)
        FillFormulaGrid(false);
    try {
        (formulas ? FormulaGrid : MainGrid)->SaveToFile(file);
    } catch (const std::exception &e) {
        if (formulas)
            FillFormulaGrid();
        Say(QStringLiteral("错误"), QString::fromUtf8(e.what()), QStringLiteral("error"));
        return;
    }
    if (formulas)
        FillFormulaGrid();
    Say(QStringLiteral("提示"), QStringLiteral("导出到文件[") + file + QStringLiteral("]成功."), QStringLiteral("info"));
}

void TfrmZcfz::acImportExecute()
{
    if (!HasRight(kReportFileRight, true))
        return;
    // Import reads into formulas on tab 1 and into figures on any other tab.
    const bool formulas = TabControl1->currentIndex() == 1;
    // Locked formulas take no file.
    if (formulas && !EditAllowed())
        return;
    const QString file = ReportFile(false);
    if (file.isEmpty())
        return;
    QStringList names;
    for (const auto &column : Kind.Columns)
        names << std::get<0>(column);
    QList<QStringList> rows;
    try {
        // The file is checked against this kind's column names, and ReadReportFile throws when the
        // file doesn't fit, so a file from another report changes nothing.
        rows = ReadReportFile(file, names);
    } catch (const std::exception &e) {
        Say(QStringLiteral("错误"), QStringLiteral("文件[") + file + QStringLiteral("]不是本报表的报表文件（") +
                                        QString::fromUtf8(e.what()) + QStringLiteral("），未导入。"),
            QStringLiteral("error"));
        return;
    }
    if (formulas) {
        // The formula pool is replaced whole, with each cell turned into its stored form before
        // the definition is padded and the statement computed.
        Pool = rows;
        for (QStringList &row : Pool)
            for (QString &cell : row)
                cell = StoredCell(cell);
        PadDefinition();
        Modified = true;
        FillFormulaGrid();
        // A failed computation, or one that leaves errors, returns without the success message.
        if (!ComputeStatement())
            return;
        // Formulas that do not compute leave a fixed statement without its commands until
        // good ones come in.
        const bool failed = !LastErrors.isEmpty();
        ShowFirstError();
        // Only a fixed statement loses its commands on errors; a custom type keeps them.
        if (!Kind.Custom())
            EnableCommands(!failed);
        if (failed)
            return;
    } else {
        // Imported figures belong to no saved report: the audit mark is cleared and OpenReportId
        // becomes 0, so a later SaveReport never writes over the report that was open.
        LastErrors.clear();
        ShowValues(rows);
        SetAudited(QString());
        OpenReportId = 0;
    }
    Say(QStringLiteral("提示"), QStringLiteral("导入文件[") + file + QStringLiteral("]成功."), QStringLiteral("info"));
}
