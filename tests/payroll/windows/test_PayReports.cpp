// 职员工资报表 from the main window's menu on the demonstration set with monthly wage data
// written into it, logged in as the login wizard does. Every cell is the sum of the wage
// rows and piece-wage records of its employee, item and months; the totals follow the
// items' kinds and 含税合计 adds back the income tax; the conditions narrow the rows; a
// category sums everybody below it, opens on a double click and 退出 goes back up; 个人明细
// has a row per month and a totals row.

#include "LoggedInTest.h"

#include "ChooseInPicker.h"
#include "PayrollAmount.h"
#include "QueryDataSet.h"
#include "SetFileWrite.h"
#include "StringExGrid.h"
#include "uLaborageEmployeePayReport.h"
#include "uLaboragePayReportCondition.h"
#include "uLaboragePayReportDetail.h"
#include "uLaboragePayReportList.h"
#include "WhenModalShows.h"
#include "uAccSelBasicInfo.h"
#include "uMessageForm.h"

#include <QComboBox>
#include <QPointer>
#include <QLineEdit>
#include <QTest>

namespace {

const int kYear = QDate::currentDate().year();

// One wage row: employee IndexID, item (-1 the base wage), month, amount.
struct TWage {
    int Index;
    int Item;
    int Month;
    const char *Amount;
};
// Items of every new set: 1 岗位工资 and 2 奖金 add, 0 个人所得税 and 3 养老保险 deduct.
const TWage kWages[] = {
    {1, -1, 3, "12000.00"}, {1, 1, 3, "800.00"}, {1, 0, 3, "1255.50"}, {1, 3, 3, "960.00"},
    {4, -1, 3, "7200.00"},  {4, 2, 3, "300.25"}, {4, 0, 3, "45.10"},   {6, -1, 3, "5500.00"},
    {6, -1, 4, "5500.00"},  {6, 2, 4, "1000.00"}, {6, 0, 4, "30.00"},  {7, -1, 4, "4500.00"},
    {9, -1, 3, "3000.00"},  {9, 3, 3, "240.00"},  {2, -1, 6, "9000.00"},
};
const char *const kEmployeeOf[] = {"", "00001", "00002", "00003", "00004", "00005", "00006", "00007", "", "0000800001"};

Decimal Amount(const QString &text)
{
    return Decimal::parse(text.trimmed()).value_or(Decimal());
}

class PayReports : public LoggedInTest {
public:
    PayReports() : LoggedInTest(LoginOnOwnServer(LoginSet::DemoBooks)) {}

protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        // A category of temporary staff with one employee under it.
        ExecAsServer(QStringLiteral("insert into AAAAADG (SelfID, ParentID, IndexID, CodeName, LongName, BranchID, NodeSum) "
                                    "values ('00008', '00000', 8, '008', '临时工', '', 1)"));
        ExecAsServer(QStringLiteral("insert into AAAAADG (SelfID, ParentID, IndexID, CodeName, LongName, BranchID, NodeSum) "
                                    "values ('0000800001', '00008', 9, '00801', '孙强', '00005', 0)"));
        for (const TWage &w : kWages)
            ExecAsServer(QStringLiteral("insert into AAAAAIP (ETypeRec, SalaryID, Date, SumTo) values (%1, %2, '%3', %4)")
                             .arg(w.Index)
                             .arg(w.Item)
                             .arg(QDate(kYear, w.Month, 1).toString(Qt::ISODate))
                             .arg(exactLiteral(w.Amount, 4)));
    }
    void TearDown() override
    {
        PayReportQueryScript = nullptr;
        LoggedInTest::TearDown();
    }
    // The conditions answered: months and, optionally, a department or an employee.
    static void AnswerConditions(int first, int last, const QString &department = {}, const QString &employee = {})
    {
        PayReportQueryScript = [=](TfrmPayReportQuery &d) {
            d.cbMonth1->setCurrentIndex(first - 1);
            d.cbMonth2->setCurrentIndex(last - 1);
            d.DepartmentId = department;
            d.edtD->setText(department);
            d.EmployeeId = employee;
            d.edtE->setText(employee);
            d.btnOK->click();
            return d.result();
        };
    }
    TfrmPayReport *Open(int first, int last)
    {
        AnswerConditions(first, last);
        mainWindow().RunCommand(QStringLiteral("职员工资报表"));
        return activeWindow<TfrmPayReport>();
    }
    // Piece wages of an employee (tree id prefix) in the months.
    Decimal Piece(const QString &prefix, int first, int last)
    {
        Decimal sum;
        TClientDataSet rows;
        rows.ProviderName = QStringLiteral("QueryProvider");
        rows.RemoteServer = dm().ComConnect;
        EXPECT_TRUE(OpenSqlIntoDataSet(QStringLiteral("select PersonID, date, SumTo from AAAAAIT"), &rows));
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const QDate day = QDate::fromString(rows.FieldByName(QStringLiteral("date")).AsString(), Qt::ISODate);
            if (rows.FieldByName(QStringLiteral("PersonID")).AsString().startsWith(prefix) && day.month() >= first && day.month() <= last)
                sum = sum + Amount(rows.FieldByName(QStringLiteral("SumTo")).AsString());
        }
        return sum;
    }
    // The wage rows of an employee (tree id prefix) and item in the months.
    static Decimal Wage(const QString &prefix, int item, int first, int last)
    {
        Decimal sum;
        for (const TWage &w : kWages)
            if (QString::fromLatin1(kEmployeeOf[w.Index]).startsWith(prefix) && w.Item == item && w.Month >= first && w.Month <= last)
                sum = sum + Amount(QString::fromLatin1(w.Amount));
        return sum;
    }
    static int Col(const TStringExGrid &grid, const QString &caption)
    {
        for (int c = 0; c < grid.ColCount(); ++c)
            if (grid.GridCols()[c]->Caption() == caption)
                return c;
        ADD_FAILURE() << "no column " << caption.toStdString();
        return 0;
    }
    static QStringList Names(const TfrmPayReport &w)
    {
        QStringList names;
        for (int row = 1; w.RowHolds(row); ++row)
            names << w.MainGrid->Cells(3, row);
        return names;
    }
    // Every amount of a row against the rows it sums.
    void ExpectRow(const TStringExGrid &grid, int row, const QString &prefix, int first, int last)
    {
        SCOPED_TRACE(prefix.toStdString());
        auto cell = [&](const char *caption) { return Amount(grid.Cells(Col(grid, QString::fromUtf8(caption)), row)); };
        const Decimal base = Wage(prefix, -1, first, last), piece = Piece(prefix, first, last);
        const Decimal post = Wage(prefix, 1, first, last), bonus = Wage(prefix, 2, first, last);
        const Decimal tax = Wage(prefix, 0, first, last), pension = Wage(prefix, 3, first, last);
        EXPECT_EQ(cell("基本工资"), base);
        EXPECT_EQ(cell("计件工资"), piece);
        EXPECT_EQ(cell("岗位工资"), post);
        EXPECT_EQ(cell("奖金"), bonus);
        EXPECT_EQ(cell("个人所得税"), tax);
        EXPECT_EQ(cell("养老保险"), pension);
        const Decimal gross = base + piece + post + bonus, deductions = tax + pension;
        EXPECT_EQ(cell("应发合计"), gross);
        EXPECT_EQ(cell("应扣合计"), deductions);
        EXPECT_EQ(cell("实发合计"), gross - deductions);
        EXPECT_EQ(cell("含税合计"), gross - deductions + tax);
    }
};

TEST_F(PayReports, RowsAreTheSumsOfTheWageRowsAndPieceWages)
{
    TfrmPayReport *w = Open(3, 4);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblDate->text(), QStringLiteral("统计时间从:%1年3月 到 %1年4月").arg(kYear));
    EXPECT_EQ(w->lblPar->text(), QStringLiteral("职员分类:全部"));
    ASSERT_EQ(Names(*w), (QStringList{QStringLiteral("张伟"), QStringLiteral("李娜"), QStringLiteral("王芳"), QStringLiteral("刘洋"),
                                      QStringLiteral("陈静"), QStringLiteral("杨磊"), QStringLiteral("赵敏"), QStringLiteral("临时工")}));
    EXPECT_EQ(w->MainGrid->Cells(0, 8), QStringLiteral("8 ↓"));
    for (int row = 1; w->RowHolds(row); ++row)
        ExpectRow(*w->MainGrid, row, w->MainGrid->Cells(w->EmployeeIdCol(), row), 3, 4);
    // June's row lies outside the months.
    EXPECT_TRUE(Amount(w->MainGrid->Cells(Col(*w->MainGrid, QStringLiteral("基本工资")), 2)).isZero());
}

TEST_F(PayReports, CategoryOpensOnDoubleClickAndExitGoesBackUp)
{
    TfrmPayReport *w = Open(3, 4);
    ASSERT_NE(w, nullptr);
    w->MainGrid->SetRow(8);
    emit w->MainGrid->OnDblClick();
    EXPECT_EQ(Names(*w), QStringList{QStringLiteral("孙强")});
    EXPECT_EQ(w->lblPar->text(), QStringLiteral("职员分类:临时工"));
    ExpectRow(*w->MainGrid, 1, QStringLiteral("0000800001"), 3, 4);
    QTest::keyClick(w->MainGrid, Qt::Key_Escape);
    EXPECT_EQ(Names(*w).size(), 8);
    EXPECT_EQ(w->lblPar->text(), QStringLiteral("职员分类:全部"));
    // A right click on the header does nothing; on a row it goes back up as 退出 does.
    w->MainGrid->SetRow(8);
    emit w->MainGrid->OnDblClick();
    QTest::mouseClick(w->MainGrid->viewport(), Qt::RightButton, {}, w->MainGrid->CellRect(1, 0).center());
    EXPECT_EQ(Names(*w), QStringList{QStringLiteral("孙强")});
    QTest::mouseClick(w->MainGrid->viewport(), Qt::RightButton, {}, w->MainGrid->CellRect(1, 1).center());
    EXPECT_EQ(Names(*w).size(), 8);
    w->tbExit->trigger();
    QTRY_COMPARE(activeWindow<TfrmPayReport>(), nullptr);
}

TEST_F(PayReports, ConditionsNarrowTheRows)
{
    TfrmPayReport *w = Open(3, 4);
    ASSERT_NE(w, nullptr);
    struct Case {
        const char *department, *employee;
        int first, last;
        QStringList names;
    };
    const Case cases[] = {
        {"00003", "", 3, 4, {QStringLiteral("刘洋"), QStringLiteral("陈静")}},
        {"", "00006", 4, 4, {QStringLiteral("杨磊")}},
        {"", "0000800001", 3, 3, {QStringLiteral("孙强")}},
        // Without an employee the level stays: 临时工's warehouse staff only.
        {"00005", "", 7, 8, {QStringLiteral("孙强")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.department) + "/" + c.employee);
        AnswerConditions(c.first, c.last, QString::fromLatin1(c.department), QString::fromLatin1(c.employee));
        w->tbQuery->trigger();
        ASSERT_EQ(Names(*w), c.names);
        for (int row = 1; w->RowHolds(row); ++row)
            ExpectRow(*w->MainGrid, row, w->MainGrid->Cells(w->EmployeeIdCol(), row), c.first, c.last);
    }
    // An empty range: every amount of the row is 0.
    EXPECT_TRUE(Amount(w->MainGrid->Cells(Col(*w->MainGrid, QStringLiteral("含税合计")), 1)).isZero());
}

TEST_F(PayReports, PersonalDetailHasAMonthRowEachAndTotals)
{
    TfrmPayReport *w = Open(3, 5);
    ASSERT_NE(w, nullptr);
    w->MainGrid->SetRow(6);   // 杨磊
    w->tbDetail->trigger();
    TfrmPayReportDetail *d = activeWindow<TfrmPayReportDetail>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->lblE->text(), QStringLiteral("职员:杨磊"));
    const TStringExGrid &grid = *d->MainGrid;
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("三月"));
    EXPECT_EQ(grid.Cells(1, 3), QStringLiteral("五月"));
    EXPECT_EQ(grid.Cells(1, 4), QStringLiteral("合计:"));
    for (int m = 3; m <= 5; ++m)
        ExpectRow(grid, m - 2, QStringLiteral("00006"), m, m);
    ExpectRow(grid, 4, QStringLiteral("00006"), 3, 5);
    // May has no data.
    EXPECT_TRUE(Amount(grid.Cells(Col(grid, QStringLiteral("含税合计")), 3)).isZero());
}

TEST_F(PayReports, ConditionDialogByKeyboard)
{
    TfrmPayReport *w = Open(3, 4);
    ASSERT_NE(w, nullptr);
    TMessageFormScript messages({QStringLiteral("myok")});
    PayReportQueryScript = [](TfrmPayReportQuery &d) {
        d.show();
        QApplication::setActiveWindow(&d);
        d.edtD->setFocus();
        ChooseInPicker(QStringLiteral("02"));
        QTest::keyClick(d.edtD, Qt::Key_Return);
        EXPECT_EQ(d.edtD->text(), QStringLiteral("财务部"));
        EXPECT_EQ(d.focusWidget(), d.edtE);
        ChooseInPicker(QStringLiteral("003"));
        QTest::keyClick(d.edtE, Qt::Key_Return);
        EXPECT_EQ(d.edtE->text(), QStringLiteral("王芳"));
        // The last month before the first is refused.
        d.cbMonth1->setCurrentIndex(4);
        d.cbMonth2->setCurrentIndex(3);
        d.btnOK->click();
        EXPECT_FALSE(d.result() == QDialog::Accepted);
        d.cbMonth1->setCurrentIndex(2);
        d.btnOK->click();
        return d.result();
    };
    w->tbQuery->trigger();
    ASSERT_EQ(messages.Shown.size(), 1);
    EXPECT_EQ(messages.Shown[0].Text, QStringLiteral("开始时间大于结束时间，请修改。"));
    // An employee clears the department: 王芳 alone, her level the root.
    EXPECT_EQ(Names(*w), QStringList{QStringLiteral("王芳")});
    EXPECT_EQ(w->lblD->text(), QStringLiteral("部门:全部"));
    EXPECT_EQ(w->lblE->text(), QStringLiteral("职员:王芳"));
    EXPECT_EQ(w->lblDate->text(), QStringLiteral("统计时间从:%1年3月 到 %1年4月").arg(kYear));
}

TEST_F(PayReports, DisabledItemsHaveNoColumnAndNoShareInTheTotals)
{
    // 奖金 out of use, and the income tax too: 含税合计 is then 实发合计.
    ExecAsServer(QStringLiteral("update AAAAAIR set state = 'UnEnabled' where Id in (0, 2)"));
    TfrmPayReport *w = Open(3, 4);
    ASSERT_NE(w, nullptr);
    const TStringExGrid &grid = *w->MainGrid;
    QStringList captions;
    for (int c = 0; c < grid.ColCount(); ++c)
        captions << grid.GridCols()[c]->Caption();
    EXPECT_FALSE(captions.contains(QStringLiteral("奖金")));
    EXPECT_FALSE(captions.contains(QStringLiteral("个人所得税")));
    const int row = 6;   // 杨磊: a bonus and a tax in April
    ASSERT_EQ(grid.Cells(3, row), QStringLiteral("杨磊"));
    const QString id = QStringLiteral("00006");
    const Decimal gross = Wage(id, -1, 3, 4) + Piece(id, 3, 4) + Wage(id, 1, 3, 4);
    const Decimal net = gross - Wage(id, 3, 3, 4);
    EXPECT_EQ(Amount(grid.Cells(Col(grid, QStringLiteral("应发合计")), row)), gross);
    EXPECT_EQ(Amount(grid.Cells(Col(grid, QStringLiteral("实发合计")), row)), net);
    EXPECT_EQ(Amount(grid.Cells(Col(grid, QStringLiteral("含税合计")), row)), net);
    EXPECT_FALSE(Wage(id, 2, 3, 4).isZero());
}

TEST_F(PayReports, DepartmentViewSumsTheRowsOfEachDepartment)
{
    TfrmPayReport *w = Open(3, 4);
    ASSERT_NE(w, nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        w->tbDistribution->trigger();
        ASSERT_TRUE(w->DepGrid->isVisible());
        EXPECT_EQ(w->tbDistribution->text(), QStringLiteral("职员统计"));
        EXPECT_FALSE(w->tbQuery->isEnabled());
        const TStringExGrid &view = *w->DepGrid;
        // 财务部 holds 李娜 and 王芳; 其他 the category 临时工; the last row totals them all.
        QStringList names;
        for (int row = 1; !view.Cells(1, row).isEmpty(); ++row)
            names << view.Cells(1, row);
        EXPECT_EQ(names, (QStringList{QStringLiteral("总经理办公室"), QStringLiteral("财务部"), QStringLiteral("销售一部"),
                                      QStringLiteral("销售二部"), QStringLiteral("采购部"), QStringLiteral("仓储部"),
                                      QStringLiteral("其他"), QStringLiteral("合计:")}));
        const int net = Col(view, QStringLiteral("实发合计"));
        const int reportNet = Col(*w->MainGrid, QStringLiteral("实发合计"));
        Decimal all;
        for (int row = 1; w->RowHolds(row); ++row)
            all = all + Amount(w->MainGrid->Cells(reportNet, row));
        EXPECT_EQ(Amount(view.Cells(net, 8)), all);
        EXPECT_EQ(Amount(view.Cells(net, 2)), Amount(w->MainGrid->Cells(reportNet, 2)) + Amount(w->MainGrid->Cells(reportNet, 3)));
        w->tbExit->trigger();   // back to the employees
        EXPECT_FALSE(w->DepGrid->isVisible());
        EXPECT_EQ(w->tbDistribution->text(), QStringLiteral("部门统计"));
        // A new query before the second view: April alone.
        AnswerConditions(4, 4);
        w->tbQuery->trigger();
    }
}

TEST_F(PayReports, ListShowsEveryEmployeeBelowTheLevelWithTotals)
{
    TfrmPayReport *w = Open(3, 4);
    ASSERT_NE(w, nullptr);
    w->tbList->trigger();
    TfrmPayReportList *list = activeWindow<TfrmPayReportList>();
    ASSERT_NE(list, nullptr);
    const TStringExGrid &grid = *list->MainGrid;
    ASSERT_EQ(list->Employees, 8);   // the seven and 孙强, never the category
    EXPECT_EQ(grid.Cells(3, 8), QStringLiteral("孙强"));
    EXPECT_EQ(grid.Cells(1, 9), QStringLiteral("合计:"));
    EXPECT_EQ(grid.Cells(2, 9), QStringLiteral("8条记录"));
    for (int row = 1; row <= 8; ++row)
        ExpectRow(grid, row, grid.Cells(list->Columns.End() + 1, row), 3, 4);
    ExpectRow(grid, 9, QString(), 3, 4);
    list->tbDistribution->trigger();
    EXPECT_TRUE(list->DepGrid->isVisible());
    EXPECT_FALSE(list->tbDetail->isEnabled());
    list->tbExit->trigger();
    EXPECT_FALSE(list->DepGrid->isVisible());
    EXPECT_TRUE(list->tbDetail->isEnabled());
}

TEST_F(PayReports, ListOnALevelWithoutCategoriesOpensNothing)
{
    TfrmPayReport *w = Open(3, 4);
    ASSERT_NE(w, nullptr);
    w->MainGrid->SetRow(8);
    emit w->MainGrid->OnDblClick();   // into 临时工: plain employees only
    TMessageFormScript script({QStringLiteral("myok")});
    w->tbList->trigger();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("当前统计结果没有分级，不需要显示列表(列表数据与当前数据一致)。"));
    EXPECT_EQ(activeWindow<TfrmPayReport>(), w);
}

} // namespace
