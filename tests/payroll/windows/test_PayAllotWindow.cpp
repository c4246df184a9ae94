// 工资费用分配 from the main window's menu on the demonstration set (March open), logged in as
// the login wizard does, with March's wages saved by 工资数据录入 and the ledger not opening
// payroll vouchers at once. By employee the window's figures are what the voucher the server
// writes debits: each employee's amount (his gross pay less a deduction that stays in wages
// payable), the lines by subject and the sums by department; 部门查看 and 科目查看 switch the
// debit view. By hand a line's subject, auxiliary department and quantity reach the voucher
// line, a line without an amount is dropped and a subject is taken once. What the window or
// the server refuses comes as a table of the texts shown; a refused reallocation leaves the
// month's voucher standing. The list window's
// export and column set-up act on the debit view on show, and a filter hides no line from
// the voucher.

#include "LoggedInTest.h"

#include "AnswerMonth.h"
#include "ChooseInPicker.h"
#include "ExEdit.h"
#include "ExportedSheet.h"
#include "GridColumnSetUp.h"
#include "InplaceEdit.h"
#include "QStringPrint.h"
#include "SetFileWrite.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uAsstAcnt.h"
#include "uLaborageEmployeeExtend.h"
#include "uMessageForm.h"
#include "uPayAllot.h"

#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <functional>

namespace {

const int kYear = QDate::currentDate().year();
const QString kMarch = QDate(kYear, 3, 1).toString(Qt::ISODate);

Decimal Amount(const QString &text)
{
    return Decimal::parse(text.trimmed()).value_or(Decimal(-1, 0));
}

class PayAllotWindow : public LoggedInTest {
public:
    PayAllotWindow() : LoggedInTest(LoginOnOwnServer(LoginSet::DemoBooks)) {}

protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        // The allocation then only says it is done, instead of opening the voucher.
        ExecAsServer(QStringLiteral("update AAAAAHK set Stats = 0 where ConID = 86"));
        LoadSystemOptions();
        payable = Scalar(QStringLiteral("select AccountID from AAAAAGF where ProjectNameEn = 'ACCOUNT_SHOULD_WAGE_ID'"));
    }
    void TearDown() override
    {
        SelectDateScript = nullptr;
        LoggedInTest::TearDown();
    }
    // March's wages computed and saved as the salary sheet has them.
    void SaveMarch()
    {
        AnswerMonth(3);
        mainWindow().RunCommand(QStringLiteral("工资数据录入"));
        auto *sheet = activeWindow<TfrmInputPay>();
        ASSERT_NE(sheet, nullptr);
        TMessageFormScript script({QStringLiteral("myok")});
        sheet->tbQuery->trigger();
        sheet->tbSave->trigger();
        ASSERT_EQ(script.Shown.value(0).Text, QStringLiteral("工资数据保存成功."));
        sheet->close();
    }
    TfmPayAllot *Open()
    {
        AnswerMonth(3);
        mainWindow().RunCommand(QStringLiteral("工资费用分配"));
        return activeWindow<TfmPayAllot>();
    }
    static void ChooseHandler(TfmPayAllot &w)
    {
        ChooseInPicker(QStringLiteral("001"));
        QTest::keyClick(w.OpEdit, Qt::Key_Return);
    }
    // 凭证 clicked: the texts shown (every question answered as `answer`).
    static QStringList Make(TfmPayAllot &w, const QString &answer = QStringLiteral("myok"))
    {
        TMessageFormScript script({answer, answer, answer});
        w.tbBillMode->trigger();
        QStringList texts;
        for (const TShownMessage &m : script.Shown)
            texts << m.Text;
        return texts;
    }
    // 期间 answered with March again: the month read anew.
    static void Reload(TfmPayAllot &w)
    {
        AnswerMonth(3);
        w.tbDate->trigger();
    }
    qint64 LedgerVoucher(const TfmPayAllot &w)
    {
        return Scalar(QStringLiteral("select BillID from AAAAAHR where ModeNo = 3 and OriginVchcode = %1").arg(w.VoucherId)).toLongLong();
    }
    // The voucher's debits on the lines the condition picks.
    Decimal Debit(qint64 bill, const QString &where)
    {
        const QString sum = Scalar(QStringLiteral("select sum(DEBITTOTAL) from AAAAAHO l where BillID = %1 and %2").arg(bill).arg(where));
        return sum.isEmpty() ? Decimal() : Amount(sum);
    }
    // The grids' data rows begin at row 1.
    static Decimal Column(const TStringExGrid &grid, int col, int subjectCol)
    {
        Decimal sum;
        for (int row = 1; row < grid.RowCount() && !grid.Cells(subjectCol, row).isEmpty(); ++row)
            sum = sum + Amount(grid.Cells(col, row));
        return sum;
    }
    static QString Text(const TStringExGrid &grid, int row, int col) { return grid.Cells(col, row); }
    // March's allocation vouchers.
    int MarchVouchers() { return Scalar(QStringLiteral("select count(*) from PayrollVoucher where Date = '%1'").arg(kMarch)).toInt(); }
    QString MarchVoucher() { return Scalar(QStringLiteral("select Origin from PayrollVoucher where Date = '%1'").arg(kMarch)); }
    // A subject for the manual grid: an expense leaf without auxiliary items.
    QStringList PlainExpenses()
    {
        const QString plain = QStringLiteral("from AAAAAGE where SelfID like '00004%' and NodeSum = 0 and Deleted = 0 and CHECKDEP = 0 "
                                             "and CHECKETYPE = 0 and CHECKCLIENT = 0 and CHECKBTYPE = 0 and CHECKQTY = 0 "
                                             "and CheckMtype = 0");
        return {Scalar(QStringLiteral("select min(SelfID) ") + plain), Scalar(QStringLiteral("select max(SelfID) ") + plain),
                Scalar(QStringLiteral("select min(SelfID) ") + plain + QStringLiteral(" and SelfID > (select min(SelfID) ") + plain
                       + QStringLiteral(")"))};
    }
    // The subject chosen on the manual line with Enter, as the operator does.
    static void Choose(TfmPayAllot &w, int row, const QString &subject)
    {
        w.MainGrid2->setFocus();
        w.MainGrid2->FocusCell(TfmPayAllot::sSubject, row, true);
        ChooseSubjectInSelector(subject);
        QTest::keyClick(w.MainGrid2, Qt::Key_Return);
    }
    // An amount typed over the manual line's amount cell (its first key opens the editor) and
    // left with Enter.
    static void TypeAmount(TfmPayAllot &w, int row, const QString &amount)
    {
        TStringExGrid &grid = *w.MainGrid2;
        // A dialog closed before may have left no window active.
        grid.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.window()));
        grid.setFocus();
        grid.FocusCell(TfmPayAllot::sAmount, row, true);
        QTest::keyClicks(&grid, amount.left(1));
        TInplaceEdit *editor = grid.InplaceEditor();
        ASSERT_TRUE(editor && editor->isVisible()) << "the amount cell opens no editor";
        editor->selectAll();
        QTest::keyClicks(editor, amount);
        QTest::keyClick(editor, Qt::Key_Return);
        // The cell shows it at two places once the event loop has run the editor's close.
        const QString shown = Amount(amount).rescaled(2).toString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.Cells(TfmPayAllot::sAmount, row) == shown; }))
            << grid.Cells(TfmPayAllot::sAmount, row).toStdString() << " for " << amount.toStdString();
    }
    QString payable;
};

TEST_F(PayAllotWindow, ByEmployeeTheGridsShowWhatTheVoucherDebits)
{
    // 医疗保险 stays in wages payable: it lowers the cost of the employees who pay it. Each
    // employee's wages make a line of their own (he is the line's employee).
    ExecAsServer(QStringLiteral("update AAAAAIR set AccountID = '%1', state = 'Enabled' where Id = 4").arg(payable));
    ExecAsServer(QStringLiteral("insert into AAAAAIP (ETypeRec, SalaryID, Date, SumTo) values (1, 4, '%1', %2), (2, 4, '%1', %3)")
                     .arg(kMarch, exactLiteral("123.45", 4), exactLiteral("67.8", 4)));
    ExecAsServer(QStringLiteral("update AAAAAIU set EType = PersonID"));
    SaveMarch();
    ASSERT_EQ(Amount(Scalar(QStringLiteral("select SumTo from AAAAAIP where ETypeRec = 1 and SalaryID = 4 and Date = '%1'").arg(kMarch))),
              Decimal(12345, 2));

    TfmPayAllot *w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ByEmployee);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("工资费用分配"));
    EXPECT_EQ(w->DebitGrid(), w->MainGrid1);
    EXPECT_TRUE(w->MainGrid1->isVisible());
    EXPECT_FALSE(w->MainGrid2->isVisible());
    EXPECT_EQ(Amount(Text(*w->MainGrid4, 1, TfmPayAllot::cAmount)),
              Amount(Scalar(QStringLiteral("select SumTo from AAAAAIP where ETypeRec = -100 and Date = '%1'").arg(kMarch))));
    EXPECT_EQ(Text(*w->MainGrid4, 1, TfmPayAllot::cSubjectID), payable);
    const Decimal credit = Column(*w->MainGrid4, TfmPayAllot::cAmount, TfmPayAllot::cSubjectID);
    EXPECT_EQ(Column(*w->MainGrid2, TfmPayAllot::sAmount, TfmPayAllot::sSubjectID), credit);
    EXPECT_EQ(Column(*w->MainGrid1, TfmPayAllot::eAmount, TfmPayAllot::eSelfID), credit);

    // 张伟's cost from his saved wages: base wage, income items and piece wages less 医疗保险.
    const Decimal incomes = Amount(Scalar(QStringLiteral("select coalesce(sum(p.SumTo), 0) from AAAAAIP p join AAAAAIR i on i.Id = p.SalaryID "
                                                         "where p.ETypeRec = 1 and i.type = 'I' and i.state = 'Enabled' and p.Date = '%1'")
                                              .arg(kMarch)));
    const Decimal piece = Amount(Scalar(QStringLiteral("select coalesce(sum(SumTo), 0) from AAAAAIT where PersonID = '00001' "
                                                       "and date >= '%1' and date <= '%2'")
                                            .arg(kMarch, QDate(kYear, 3, 31).toString(Qt::ISODate))));
    ASSERT_EQ(Text(*w->MainGrid1, 1, TfmPayAllot::eSelfID), QStringLiteral("00001"));
    EXPECT_EQ(Amount(Text(*w->MainGrid1, 1, TfmPayAllot::eAmount)),
              (Amount(Scalar(QStringLiteral("select Emolument from AAAAADG where SelfID = '00001'"))) + incomes + piece).rescaled(2)
                  - Decimal(12345, 2));

    // The views: departments, back, subjects, and departments from subjects.
    const struct {
        QAction *TfmPayAllot::*button;
        TStringExGrid *TfmPayAllot::*shown;
        const char *stock, *job;
    } views[] = {
        {&TfmPayAllot::tbStock, &TfmPayAllot::MainGrid3, "按人员查看", "按科目查看"},
        {&TfmPayAllot::tbStock, &TfmPayAllot::MainGrid1, "按部门查看", "按科目查看"},
        {&TfmPayAllot::tbJob, &TfmPayAllot::MainGrid2, "按部门查看", "按人员查看"},
        {&TfmPayAllot::tbStock, &TfmPayAllot::MainGrid3, "按人员查看", "按科目查看"},
        {&TfmPayAllot::tbStock, &TfmPayAllot::MainGrid1, "按部门查看", "按科目查看"},
    };
    EXPECT_EQ(w->tbStock->text(), QStringLiteral("部门查看"));
    EXPECT_EQ(w->tbJob->text(), QStringLiteral("科目查看"));
    for (const auto &v : views) {
        (w->*v.button)->trigger();
        EXPECT_EQ(w->DebitGrid(), w->*v.shown);
        for (TStringExGrid *grid : {w->MainGrid1, w->MainGrid2, w->MainGrid3})
            EXPECT_EQ(grid->isVisible(), grid == w->*v.shown) << v.stock << v.job;
        EXPECT_EQ(w->tbStock->text(), QString::fromUtf8(v.stock));
        EXPECT_EQ(w->tbJob->text(), QString::fromUtf8(v.job));
    }

    ChooseHandler(*w);
    EXPECT_EQ(Make(*w), QStringList{QStringLiteral("工资已分配成功！")});
    const qint64 bill = LedgerVoucher(*w);
    ASSERT_GT(bill, 0);
    int employees = 0;
    for (int row = 1; row < w->MainGrid1->RowCount() && !Text(*w->MainGrid1, row, TfmPayAllot::eSelfID).isEmpty(); ++row, ++employees) {
        const QString person = Text(*w->MainGrid1, row, TfmPayAllot::eSelfID);
        EXPECT_EQ(Debit(bill, QStringLiteral("PersonID = '%1' and AccountID = '%2'")
                                  .arg(person, Text(*w->MainGrid1, row, TfmPayAllot::eSubjectID))),
                  Amount(Text(*w->MainGrid1, row, TfmPayAllot::eAmount)))
            << person.toStdString();
    }
    EXPECT_EQ(employees, Scalar(QStringLiteral("select count(*) from AAAAADG where NodeSum = 0 and Deleted = 0 and Incumbency = 1 "
                                               "and SelfID <> '00000'")).toInt());
    for (int row = 1; row < w->MainGrid2->RowCount(); ++row)
        EXPECT_EQ(Debit(bill, QStringLiteral("AccountID = '%1' and PersonID = '%2' and PROJECTID = '%3'")
                                  .arg(Text(*w->MainGrid2, row, TfmPayAllot::sSubjectID), Text(*w->MainGrid2, row, TfmPayAllot::sEType),
                                       Text(*w->MainGrid2, row, TfmPayAllot::sProjectID))),
                  Amount(Text(*w->MainGrid2, row, TfmPayAllot::sAmount)))
            << row;
    Decimal departments;
    for (int row = 1; row < w->MainGrid3->RowCount(); ++row) {
        const QString department = Text(*w->MainGrid3, row, TfmPayAllot::dSelfID);
        departments = departments + Amount(Text(*w->MainGrid3, row, TfmPayAllot::dAmount));
        if (department.isEmpty())
            continue;
        EXPECT_EQ(Debit(bill, QStringLiteral("exists (select 1 from AAAAADG e where e.SelfID = l.PersonID and e.BranchID = '%1')")
                                  .arg(department)),
                  Amount(Text(*w->MainGrid3, row, TfmPayAllot::dAmount)))
            << Text(*w->MainGrid3, row, TfmPayAllot::dName).toStdString();
    }
    EXPECT_EQ(Text(*w->MainGrid3, w->MainGrid3->RowCount() - 1, TfmPayAllot::dName), QStringLiteral("其他"));
    EXPECT_EQ(departments, credit);
    EXPECT_EQ(Debit(bill, QStringLiteral("1 = 1")), credit);
    EXPECT_FALSE(w->tbBillMode->isEnabled());
}

TEST_F(PayAllotWindow, ByHandALineKeepsItsDepartmentAndQuantityOnTheVoucher)
{
    const QStringList expenses = PlainExpenses();
    ASSERT_EQ(QSet<QString>(expenses.cbegin(), expenses.cend()).size(), 3);
    // The first one asks for a department and a quantity.
    ExecAsServer(QStringLiteral("update AAAAAGE set CHECKDEP = 1, CHECKQTY = 1 where SelfID = '%1'").arg(expenses[0]));
    ExecAsServer(QStringLiteral("update AAAAAHJ set Value = '0' where Name = 'PayAllotSetup'"));
    SaveMarch();
    TfmPayAllot *w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->ByEmployee);
    EXPECT_TRUE(w->MainGrid2->isVisible());
    EXPECT_FALSE(w->MainGrid1->isVisible());
    EXPECT_FALSE(w->tbStock->isVisible());
    EXPECT_FALSE(w->tbJob->isVisible());
    EXPECT_EQ(w->MainGrid2->RowCount() - 1, 14);
    const Decimal credit = Column(*w->MainGrid4, TfmPayAllot::cAmount, TfmPayAllot::cSubjectID);

    // Line 1: the department 02, 12.5 at 80.00 in the auxiliary dialog.
    WhenModalShows<TfrmAsstAcnt>([](TfrmAsstAcnt &dialog) {
        QPointer<TfrmAsstAcnt> open(&dialog);
        QApplication::setActiveWindow(&dialog);
        dialog.edtDept->setFocus();
        QTest::keyClicks(dialog.edtDept, QStringLiteral("02"));
        QTest::keyClick(dialog.edtDept, Qt::Key_Return);
        for (const auto &[edit, text] : {std::pair{dialog.edtQty, "12.5"}, {dialog.edtPrice, "80"}}) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(text));
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        dialog.btnOK->click();
        if (open && open->isVisible()) {
            ADD_FAILURE() << "the auxiliary dialog refused its values";
            open->reject();
        }
    });
    Choose(*w, 1, expenses[0]);
    EXPECT_EQ(Text(*w->MainGrid2, 1, TfmPayAllot::sSubjectID), expenses[0]);
    EXPECT_EQ(Text(*w->MainGrid2, 1, TfmPayAllot::sProjectID), QStringLiteral("00002"));
    EXPECT_EQ(Text(*w->MainGrid2, 1, TfmPayAllot::sCreditQty), QStringLiteral("0"));
    EXPECT_EQ(Amount(Text(*w->MainGrid2, 1, TfmPayAllot::sDebitQty)), Decimal(125, 1));
    TypeAmount(*w, 1, QStringLiteral("1000"));
    EXPECT_EQ(Text(*w->MainGrid2, 1, TfmPayAllot::sAmount), QStringLiteral("1000.00"));
    // Line 2 gets no amount; line 3 the rest.
    Choose(*w, 2, expenses[1]);
    Choose(*w, 3, expenses[2]);
    TypeAmount(*w, 3, (credit - Decimal(1000, 0)).toString());
    {
        TMessageFormScript script({QStringLiteral("myok")});
        Choose(*w, 4, expenses[0]);
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("选择的科目已经存在。"));
    }
    EXPECT_TRUE(Text(*w->MainGrid2, 4, TfmPayAllot::sSubjectID).isEmpty());

    ChooseHandler(*w);
    EXPECT_EQ(Make(*w), QStringList{QStringLiteral("工资已分配成功！")});
    // The lines closed up: the one without an amount is gone.
    EXPECT_EQ(Text(*w->MainGrid2, 2, TfmPayAllot::sSubjectID), expenses[2]);
    EXPECT_TRUE(Text(*w->MainGrid2, 3, TfmPayAllot::sSubjectID).isEmpty());
    const qint64 bill = LedgerVoucher(*w);
    ASSERT_GT(bill, 0);
    EXPECT_EQ(Scalar(QStringLiteral("select PROJECTID from AAAAAHO where BillID = %1 and AccountID = '%2'").arg(bill).arg(expenses[0])),
              QStringLiteral("00002"));
    EXPECT_EQ(Amount(Scalar(QStringLiteral("select DEBITQTY from AAAAAHO where BillID = %1 and AccountID = '%2'").arg(bill).arg(expenses[0]))),
              Decimal(125, 1));
    EXPECT_EQ(Debit(bill, QStringLiteral("AccountID = '%1'").arg(expenses[0])), Decimal(1000, 0));
    EXPECT_EQ(Debit(bill, QStringLiteral("AccountID = '%1'").arg(expenses[2])), credit - Decimal(1000, 0));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAHO where BillID = %1 and AccountID = '%2'").arg(bill).arg(expenses[1])),
              QStringLiteral("0"));
}

// Each case changes the month (or the window), reads it anew and makes the voucher: the text
// shown, and nothing written.
TEST_F(PayAllotWindow, WhatDoesNotAddUpIsRefusedAndWritesNothing)
{
    TfmPayAllot *w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Make(*w), QStringList{QStringLiteral("请先在[工资数据录入]模块录入保存本周期工资数据。")});
    // 期间 asks the month again: April has no wages either.
    AnswerMonth(4);
    w->tbDate->trigger();
    EXPECT_EQ(w->lblYM->text(), QStringLiteral("工资年月:%1年4月").arg(kYear));
    EXPECT_EQ(w->BeginDate, QDate(kYear, 4, 1).toString(Qt::ISODate));
    EXPECT_EQ(Make(*w), QStringList{QStringLiteral("请先在[工资数据录入]模块录入保存本周期工资数据。")});
    SaveMarch();
    const Decimal saved = Amount(Scalar(QStringLiteral("select SumTo from AAAAAIP where ETypeRec = -100 and Date = '%1'").arg(kMarch)));
    const struct Case {
        const char *what;
        std::function<void()> change;
        QString shown;
    } cases[] = {
        {"no handler", [] {}, QStringLiteral("请选择经办人。")},
        {"a base wage changed after the save",
         [&] {
             ChooseHandler(*w);
             ExecAsServer(QStringLiteral("update AAAAADG set Emolument = Emolument + 1 where SelfID = '00002'"));
         },
         QStringLiteral("合计值[%1]与实际工资值[%2]不符，你可能在录入工资后:\r1、修改了基本工资;\r2、修改了工资项目设置\r请进入工资录入模块重新保存。")
             .arg(saved.rescaled(2).toString(), (saved + Decimal(1, 0)).rescaled(2).toString())},
        {"an employee without a subject",
         [&] {
             ExecAsServer(QStringLiteral("update AAAAADG set Emolument = Emolument - 1 where SelfID = '00002'"));
             ExecAsServer(QStringLiteral("delete from AAAAAIU where PersonID = '00007'"));
         },
         QString()},
    };
    for (const Case &c : cases) {
        c.change();
        Reload(*w);
        QString expected = c.shown;
        if (expected.isEmpty()) {
            // The debit side misses 赵敏's wages.
            const Decimal credit = Column(*w->MainGrid4, TfmPayAllot::cAmount, TfmPayAllot::cSubjectID);
            const Decimal debit = Column(*w->MainGrid2, TfmPayAllot::sAmount, TfmPayAllot::sSubjectID);
            ASSERT_LT(debit, credit);
            expected = QStringLiteral("合计值[%1]与总金额[%2]不符，\r\r请在费用分配设置中为每个员工设置对应会计科目。")
                           .arg(debit.rescaled(2).toString(), credit.rescaled(2).toString());
        }
        EXPECT_EQ(Make(*w), QStringList{expected}) << c.what;
        EXPECT_EQ(MarchVouchers(), 0) << c.what;
    }

    // Allocated once, the month asks before it is allocated again; No leaves the voucher.
    ExecAsServer(QStringLiteral("insert into AAAAAIU (PersonID, AccountID, AccountNAME) values ('00007', '0000400006', '销售费用')"));
    Reload(*w);
    ASSERT_EQ(Make(*w), QStringList{QStringLiteral("工资已分配成功！")});
    const QString first = MarchVoucher();
    Reload(*w);
    EXPECT_EQ(Make(*w, QStringLiteral("mycancel")), QStringList{QStringLiteral("本月工资已经分配过了，是否重新分配？")});
    EXPECT_EQ(MarchVoucher(), first);
    EXPECT_EQ(Make(*w), (QStringList{QStringLiteral("本月工资已经分配过了，是否重新分配？"), QStringLiteral("工资已分配成功！")}));
    EXPECT_EQ(MarchVouchers(), 1);
    EXPECT_NE(MarchVoucher(), first);
    const QString second = MarchVoucher();

    // By hand: a wages-payable debit, then lines that do not balance.
    ExecAsServer(QStringLiteral("update AAAAAHJ set Value = '0' where Name = 'PayAllotSetup'"));
    w->close();
    TfmPayAllot *manual = Open();
    ASSERT_NE(manual, nullptr);
    ASSERT_FALSE(manual->ByEmployee);
    ChooseHandler(*manual);
    Choose(*manual, 1, payable);
    TypeAmount(*manual, 1, QStringLiteral("10"));
    EXPECT_EQ(Make(*manual), QStringList{QStringLiteral("你设置了重复的科目,请修改。")});
    const Decimal credit = Column(*manual->MainGrid4, TfmPayAllot::cAmount, TfmPayAllot::cSubjectID);
    Choose(*manual, 1, PlainExpenses()[0]);
    EXPECT_EQ(Make(*manual, QStringLiteral("myok")).value(1),
              QStringLiteral("合计值[10.00]与总金额[%1]不符，请修改。").arg(credit.rescaled(2).toString()));
    EXPECT_EQ(MarchVouchers(), 1);
    EXPECT_EQ(MarchVoucher(), second) << "the refused reallocation took nothing back";
}

TEST_F(PayAllotWindow, ExportAndColumnSetUpActOnTheViewShown)
{
    const TTestGridLayoutFile layouts(files().filePath(QStringLiteral("WinGrid.Dat")));
    SaveMarch();
    TfmPayAllot *w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ByEmployee);

    // 导出Excel from the department view writes the departments, not the employees.
    w->tbStock->trigger();
    ASSERT_EQ(w->MainGrid, w->MainGrid3);
    const QMap<QPair<int, int>, QString> cells = ExportedSheetCells(w->mSaveToExcel);
    EXPECT_EQ(cells.value({0, TfmPayAllot::dName}), QStringLiteral("部门名称"));
    EXPECT_EQ(cells.value({0, TfmPayAllot::dAmount}), QStringLiteral("金额"));
    const int last = w->MainGrid3->RowCount() - 1;
    ASSERT_GT(last, 1);
    for (int row = 1; row <= last; ++row) {
        EXPECT_EQ(cells.value({row, TfmPayAllot::dName}), Text(*w->MainGrid3, row, TfmPayAllot::dName)) << row;
        EXPECT_EQ(Amount(cells.value({row, TfmPayAllot::dAmount})), Amount(Text(*w->MainGrid3, row, TfmPayAllot::dAmount))) << row;
    }
    EXPECT_EQ(cells.value({last, TfmPayAllot::dName}), QStringLiteral("其他"));

    // 列配置 on the employees' view: 分配科目 hidden, kept for that view only.
    w->tbStock->trigger();
    ASSERT_EQ(w->MainGrid, w->MainGrid1);
    const auto shown = ColumnShown;
    ASSERT_TRUE(shown(*w->MainGrid1, TfmPayAllot::eSubject));
    ASSERT_TRUE(HideColumnInSetUp(*w->sb_qz_Setup, QStringLiteral("分配科目")));
    EXPECT_FALSE(shown(*w->MainGrid1, TfmPayAllot::eSubject));
    QPointer<TfmPayAllot> open(w);
    w->close();
    QTRY_VERIFY(!open);

    w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MainGrid1->SetupName, QStringLiteral("工资费用分配_MainGrid1_"));
    EXPECT_FALSE(shown(*w->MainGrid1, TfmPayAllot::eSubject));
    EXPECT_TRUE(shown(*w->MainGrid1, TfmPayAllot::eName));
    EXPECT_TRUE(shown(*w->MainGrid1, TfmPayAllot::eAmount));
    EXPECT_FALSE(shown(*w->MainGrid1, TfmPayAllot::eSubjectID));
    EXPECT_FALSE(Text(*w->MainGrid1, 1, TfmPayAllot::eSubject).isEmpty()) << "hidden, not emptied";
    EXPECT_TRUE(shown(*w->MainGrid2, TfmPayAllot::sSubject)) << "the subjects' view keeps its own layout";
    w->close();
}

TEST_F(PayAllotWindow, ALineTheQuickFilterHidesStillReachesTheVoucher)
{
    const QStringList expenses = PlainExpenses();
    ExecAsServer(QStringLiteral("update AAAAAHJ set Value = '0' where Name = 'PayAllotSetup'"));
    SaveMarch();
    TfmPayAllot *w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->ByEmployee);
    ASSERT_EQ(w->MainGrid, w->MainGrid2);
    const Decimal credit = Column(*w->MainGrid4, TfmPayAllot::cAmount, TfmPayAllot::cSubjectID);
    Choose(*w, 1, expenses[0]);
    TypeAmount(*w, 1, QStringLiteral("100"));
    Choose(*w, 2, expenses[1]);
    TypeAmount(*w, 2, (credit - Decimal(100, 0)).toString());
    // 快速过滤 on the first line's subject leaves the second out of sight.
    const QString first = Text(*w->MainGrid2, 1, TfmPayAllot::sSubject);
    ASSERT_NE(first, Text(*w->MainGrid2, 2, TfmPayAllot::sSubject));
    w->edtSpeedFind->setText(first);
    w->edtSpeedFindButtonClick();
    ASSERT_TRUE(w->MainGrid2->Filtered());
    ASSERT_TRUE(Text(*w->MainGrid2, 2, TfmPayAllot::sSubjectID).isEmpty());

    ChooseHandler(*w);
    EXPECT_EQ(Make(*w), QStringList{QStringLiteral("工资已分配成功！")});
    const qint64 bill = LedgerVoucher(*w);
    ASSERT_GT(bill, 0);
    EXPECT_EQ(Debit(bill, QStringLiteral("AccountID = '%1'").arg(expenses[0])), Decimal(100, 0));
    EXPECT_EQ(Debit(bill, QStringLiteral("AccountID = '%1'").arg(expenses[1])), credit - Decimal(100, 0));
    EXPECT_EQ(Text(*w->MainGrid2, 2, TfmPayAllot::sSubjectID), expenses[1]);
}

} // namespace

// Wages of the month accrued by hand (a voucher not the payroll's crediting wages payable)
// are named before the allocation accrues them again; 否 makes no voucher.
TEST_F(PayAllotWindow, WagesAccruedByHandAreNamedBeforeTheAllocation)
{
    SaveMarch();
    ExecAsServer(QStringLiteral("insert into AAAAAHR (BillID, VoucherNo, DATE, Period, COUNTTYPE, SUMMARY) values (900, 9, '%1', 3, 4, '计提本月工资');"
                                "insert into AAAAAHO (BillID, Period, DATE, AccountID, COMMENT, LENDTOTAL) values (900, 3, '%1', '%2', '计提本月工资', %3)")
                     .arg(QDate(kYear, 3, 31).toString(Qt::ISODate), payable, exactLiteral("38000", 4)));
    TfmPayAllot *w = Open();
    ASSERT_NE(w, nullptr);
    ChooseHandler(*w);
    const QString warning = QStringLiteral("本月已有手工计提的应付工资：\r9号凭证“计提本月工资” 38000.00\r再分配工资费用将重复计提。是否继续分配？");
    EXPECT_EQ(Make(*w, QStringLiteral("mycancel")), QStringList{warning});
    EXPECT_EQ(MarchVouchers(), 0);
    EXPECT_EQ(Make(*w), (QStringList{warning, QStringLiteral("工资已分配成功！")}));
    EXPECT_EQ(MarchVouchers(), 1);
}
