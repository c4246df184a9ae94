/*
 * Builds the cash and bank daily report in two forms. TSCNCashDateReportForm asks for a subject
 * code range, a level range and a day; its hidden grid holds the server's subject list, which the
 * code boxes' pick buttons choose from. TCNCashBankDateReportForm asks the server to prepare the
 * report for those conditions, then reads and shows the rows with a total. The flow runs
 * ShowCashBankDayReport → AskCashBankDayConditions (LoadSubjects with mode "A", then the dialog) →
 * RunReport (PrepareCashBankDailyReport with mode "D", Open) → FillCashBankDayReport. Each form
 * reads through its own TClientDataSet on "QueryProvider". Each server call prepares the rows on
 * the server, and Open then fetches them.
 */
#include "uCashBankDateReport.h"

#include "BookCommon.h"
#include "BookSubjects.h"
#include "CashierCommon.h"
#include "ClientDataSet.h"
#include "ExEdit.h"
#include "IVornServerAllDisp.h"
#include "LedgerAmounts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The dataset is a Qt child of owner, so it is deleted with its form; its RemoteServer stays null
// when DataModule1 does not exist.
TClientDataSet *QueryRows(QObject *owner)
{
    auto *rows = new TClientDataSet(owner);
    rows->ProviderName = QStringLiteral("QueryProvider");
    rows->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    return rows;
}

} // namespace

// Compares against zero at money scale; a positive balance is a debit. For example, -150.00 gives
// "贷" and 0.00 gives "平".
QString BalanceDirectionText(const Decimal &Balance)
{
    const Decimal zero(0, Decimal::kMoneyScale);
    return Balance > zero ? QStringLiteral("借") : Balance < zero ? QStringLiteral("贷") : QStringLiteral("平");
}

// QueryExDataSet is built in the initializer list, so it exists before LoadSubjects can be called.
TSCNCashDateReportForm::TSCNCashDateReportForm(QWidget *parent) : TfrmBaseEditForm(parent), QueryExDataSet(QueryRows(this))
{
    setWindowTitle(QStringLiteral("出纳-现金银行日报表查询条件选择"));
    auto *layout = new QVBoxLayout(this);
    auto *subjects = new QGroupBox(QStringLiteral("请选择会计科目"), this);
    auto *codes = new QHBoxLayout(subjects);
    StartAtype_Edit = new TExEdit(subjects);
    EndAtype_Edit = new TExEdit(subjects);
    codes->addWidget(new QLabel(QStringLiteral("请输入会计科目编号"), subjects));
    codes->addWidget(StartAtype_Edit);
    codes->addWidget(new QLabel(QStringLiteral("至"), subjects));
    codes->addWidget(EndAtype_Edit);
    layout->addWidget(subjects);
    auto *levels = new QGroupBox(QStringLiteral("请选择级别"), this);
    auto *levelRow = new QHBoxLayout(levels);
    StartClass_Edit = new QSpinBox(levels);
    EndClass_Edit = new QSpinBox(levels);
    // The spin boxes offer levels 1 to 4; btnOkClick stores each value plus one, so level 3 chosen
    // reaches the server as 4.
    for (QSpinBox *box : {StartClass_Edit, EndClass_Edit}) {
        box->setRange(1, 4);
        box->setValue(1);
    }
    levelRow->addWidget(new QLabel(QStringLiteral("会计科目级次"), levels));
    levelRow->addWidget(StartClass_Edit);
    levelRow->addWidget(new QLabel(QStringLiteral("至"), levels));
    levelRow->addWidget(EndClass_Edit);
    Cur_DateEdit = new QDateEdit(levels);
    Cur_DateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Cur_DateEdit->setCalendarPopup(true);
    levelRow->addWidget(new QLabel(QStringLiteral("请输入查询的时间"), levels));
    levelRow->addWidget(Cur_DateEdit);
    layout->addWidget(levels);
    Main_Grid = new TStringExGrid(this);
    // This grid is never shown; it only holds the subject list that SelectAccountSubject offers,
    // filled by LoadSubjects.
    Main_Grid->hide();
    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnCancel = new QPushButton(QStringLiteral("退出(&C)"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Both ends start on the same code, so the default range is a single subject.
    StartAtype_Edit->setText(QStringLiteral("1001"));
    EndAtype_Edit->setText(QStringLiteral("1001"));
    Cur_DateEdit->setDate(CashierWorkingDate());
    for (TExEdit *box : {StartAtype_Edit, EndAtype_Edit})
        connect(box, &TCustomExEdit::OnButtonClick, this, [this, box] {
            if (const int row = SelectAccountSubject(*Main_Grid, this))
                box->setText(Main_Grid->Cells(sgCode, row));
        });
    connect(btnOk, &QPushButton::clicked, this, &TSCNCashDateReportForm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        // Clearing Ok makes AskCashBankDayConditions return false when the user leaves.
        Ok = false;
        reject();
    });
    FormCreate();
}

bool TSCNCashDateReportForm::LoadSubjects()
{
    // The server call only prepares the subject rows; Open then reads them. The dataset is closed
    // first so that Open fetches the new result rather than the old rows. A failing result code
    // ends the load before any grid work.
    int result = 0;
    QueryExDataSet->Close();
    DataModule1->GetAppServer().PrepareCashBankDailyReport(QStringLiteral("A"), QStringLiteral("00000"), QStringLiteral("00000"),
                                                            QStringLiteral("00000"), 0, QStringLiteral("00000"), result);
    if (!CheckResultCode(result))
        return false;
    QueryExDataSet->Open();
    Main_Grid->SetColCount(sgSelfID + 1);
    // Keeps at least 8 rows, plus one for the header; for example, 3 subjects give 8 rows and 20
    // subjects give 21.
    Main_Grid->SetRowCount(std::max(8, QueryExDataSet->RecordCount() + 1));
    const QStringList titles{QStringLiteral("行号"), QStringLiteral("科目编号"), QStringLiteral("科目全名"), QStringLiteral("科目ID号")};
    for (int c = 0; c < titles.size(); ++c)
        Main_Grid->SetCells(c, 0, titles[c]);
    int row = 0;
    // Data rows start at 1 under the title row, and each row's number is written into the sgRow
    // column.
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next()) {
        ++row;
        Main_Grid->SetCells(sgRow, row, QString::number(row));
        Main_Grid->SetCells(sgCode, row, QueryExDataSet->FieldByName(QStringLiteral("CodeName")).AsString());
        Main_Grid->SetCells(sgName, row, QueryExDataSet->FieldByName(QStringLiteral("LongName")).AsString());
        Main_Grid->SetCells(sgSelfID, row, QueryExDataSet->FieldByName(QStringLiteral("SelfID")).AsString());
    }
    return true;
}

void TSCNCashDateReportForm::btnOkClick()
{
    const QString first = StartAtype_Edit->text(), last = EndAtype_Edit->text();
    // Rejects a blank code or one longer than 10 characters; the dialog stays open so the user can
    // correct it.
    if (IsBlankStr(first) || IsBlankStr(last) || first.size() > 10 || last.size() > 10) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("请输入合法的会计科目编号！"), QStringLiteral("myok"), QString(), QString());
        return;
    }
    // Cond is written only here, on a valid OK.
    Cond.FirstCode = first;
    Cond.LastCode = last;
    Cond.FirstLevel = StartClass_Edit->value() + 1;
    Cond.LastLevel = EndClass_Edit->value() + 1;
    Cond.ReportDate = Cur_DateEdit->date().toString(Qt::ISODate);
    Ok = true;
    accept();
}

// The wait cursor covers only the subject load and is restored on every path: an exception
// restores it before the error box appears. A failed or refused load returns false without ever
// showing the dialog.
bool AskCashBankDayConditions(TCNCashBankDate &Cond)
{
    TSCNCashDateReportForm dialog;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool loaded = false;
    try {
        loaded = dialog.LoadSubjects();
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        ShowCashierError(QString::fromUtf8(e.what()));
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (!loaded)
        return false;
    dialog.exec();
    // Overwrites the caller's Cond even after a cancel; the dialog's Cond keeps its defaults
    // unless btnOkClick ran. Callers must go by the returned Ok.
    Cond = dialog.Cond;
    return dialog.Ok;
}

TCNCashBankDateReportForm::TCNCashBankDateReportForm(QWidget *parent) : TfrmBaseQueryForm(parent), QueryExDataSet(QueryRows(this))
{
    setObjectName(QStringLiteral("CNCashBankDateReportForm"));
    setWindowTitle(QStringLiteral("现金、银行经营日报表"));
    lblCaption->setText(QStringLiteral("现金、银行经营日报表"));
    tbQuery = AddToolItem(TBToolbar1, QStringLiteral("查询"), "tbQuery");
    tbExit->setVisible(true);
    connect(tbQuery, &QAction::triggered, this, [this] {
        // Each query asks for new conditions and runs the report only when they are confirmed.
        if (AskCashBankDayConditions(Cond))
            RunReport();
    });
    SetupListGrid(*MainGrid, {{"行号", 40}, {"科目编号", 80}, {"科目全名", 160}, {"期初方向", 60}, {"期初余额", 100}, {"借方发生", 100},
                              {"贷方发生", 100}, {"当前方向", 60}, {"当前余额", 100}, {"借方笔数", 60}, {"贷方笔数", 60}});
    // Right-justifies the numeric columns from colBefore to the end, except colSide, which shows
    // direction text; colBeforeSide lies before colBefore and keeps its default.
    for (int c = colBefore; c < colCount; ++c)
        if (c != colSide)
            MainGrid->GridCols()[c]->Alignment = taRightJustify;
    MainGrid->SetRowCount(18);
    FormCreate();
}

void TCNCashBankDateReportForm::RunReport()
{
    // The cursor is restored right after the server call, before the result check, so a refusal
    // message appears with the normal cursor. On a refusal or exception, the grid keeps its
    // earlier contents.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        int result = 0;
        QueryExDataSet->Close();
        DataModule1->GetAppServer().PrepareCashBankDailyReport(QStringLiteral("D"), Cond.FirstCode, Cond.LastCode, Cond.FirstLevel,
                                                                Cond.LastLevel, Cond.ReportDate, result);
        QApplication::restoreOverrideCursor();
        if (!CheckResultCode(result))
            return;
        QueryExDataSet->Open();
        FillCashBankDayReport();
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        ShowCashierError(QString::fromUtf8(e.what()));
    }
}

// The opening balance is beforeDebit - beforeCredit, and the closing balance adds the day's debit
// and subtracts its credit. Each balance's sign becomes the direction text and its magnitude the
// amount. For example, 500 / 200 before with 100 debit and 600 credit gives opening 借 300.00;
// closing is 300 + 100 - 600 = -200, shown as 贷 200.00.
void TCNCashBankDateReportForm::WriteRow(int row, const Decimal &beforeDebit, const Decimal &beforeCredit, const Decimal &debit,
                                         const Decimal &credit, qint64 debitCount, qint64 creditCount)
{
    const Decimal before = beforeDebit - beforeCredit;
    const Decimal now = before + debit - credit;
    // Removes the sign using units(), since the direction column already carries it.
    const auto balance = [](const Decimal &d) { return AmountText(d.units() < 0 ? -d : d); };
    MainGrid->SetCells(colBeforeSide, row, BalanceDirectionText(before));
    MainGrid->SetCells(colBefore, row, balance(before));
    MainGrid->SetCells(colDebit, row, AmountFieldText(debit));
    MainGrid->SetCells(colCredit, row, AmountFieldText(credit));
    MainGrid->SetCells(colSide, row, BalanceDirectionText(now));
    MainGrid->SetCells(colBalance, row, balance(now));
    MainGrid->SetCells(colDebitCount, row, QString::number(debitCount));
    MainGrid->SetCells(colCreditCount, row, QString::number(creditCount));
}

void TCNCashBankDateReportForm::FillCashBankDayReport()
{
    // Totals start at money-scale zero, so the total row is written even when the query returned
    // no rows.
    MainGrid->ClearGrid();
    const Decimal zero(0, Decimal::kMoneyScale);
    Decimal totals[4] = {zero, zero, zero, zero};
    qint64 counts[2] = {0, 0};
    int row = 0;
    TClientDataSet &ds = *QueryExDataSet;
    // Makes room for the data rows, the header and the total; for example, 20 records give 23
    // rows, and the total lands on row 21.
    MainGrid->SetRowCount(std::max(18, ds.RecordCount() + 3));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ++row;
        // Amounts and voucher counts are read by field name from the current record on each pass.
        const auto amount = [&ds](const char *name) { return ds.FieldByName(QString::fromLatin1(name)).AsCurrency(); };
        const auto count = [&ds](const char *name) { return ds.FieldByName(QString::fromLatin1(name)).AsLargeInt(); };
        const Decimal figures[4] = {amount("BEFOREDEBIT"), amount("BEFORELEND"), amount("NOWDEBIT"), amount("NOWLEND")};
        MainGrid->SetCells(colRow, row, QString::number(row));
        MainGrid->SetCells(colCode, row, ds.FieldByName(QStringLiteral("CodeName")).AsString());
        MainGrid->SetCells(colName, row, ds.FieldByName(QStringLiteral("LongName")).AsString());
        WriteRow(row, figures[0], figures[1], figures[2], figures[3], count("DEBITVCH"), count("LENDVCH"));
        // Parents are shown, their leaves summed.
        if (ds.FieldByName(QStringLiteral("NodeSum")).AsInteger() == 0) {
            // totals keeps the same order as figures: before debit, before credit, day debit, day
            // credit.
            for (int i = 0; i < 4; ++i)
                totals[i] = totals[i] + figures[i];
            counts[0] += count("DEBITVCH");
            counts[1] += count("LENDVCH");
        }
    }
    // The total row comes right after the last data row and goes through WriteRow, so its
    // directions are derived the same way as each subject's.
    ++row;
    MainGrid->SetCells(colCode, row, QStringLiteral("合计"));
    WriteRow(row, totals[0], totals[1], totals[2], totals[3], counts[0], counts[1]);
    // Trims or pads the grid to the header, the rows and the total, never below 18; in the
    // 20-record example this gives max(18, 22) = 22.
    MainGrid->SetRowCount(std::max(18, row + 1));
}

void ShowCashBankDayReport(QWidget *parent)
{
    if (IsCashierNotStarted()) {
        ShowCashierError(QStringLiteral("出纳账还没有启用，不能使用该模块！"));
        return;
    }
    // The window deletes itself on close. It is shown before the conditions are asked, so after a
    // cancel it stays open and empty, and its 查询 button can ask again.
    auto *window = new TCNCashBankDateReportForm(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(window, parent);
    if (AskCashBankDayConditions(window->Cond)) {
        // Column setup is loaded only when the first conditions are confirmed. processEvents lets
        // the window paint before the report's wait.
        window->MainGrid->LoadColSetup();
        QApplication::processEvents();
        window->RunReport();
    }
}
