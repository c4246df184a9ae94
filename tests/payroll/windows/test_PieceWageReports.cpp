// The piece-wage reports from the main window's menu on the demonstration set, logged in as
// the login wizard does. 计件工资查询: every cell of the cross table is the sum of the
// month's records of its employee and procedure, the rows follow the department chosen, a
// month without records shows zeros. 工种工序统计表 and its 工序明细表: a class's count and
// amount, a procedure's quantity and amount are the sums of the records. One report is
// printed to a PDF and one exported to a workbook, both read back.

#include "LoggedInTest.h"

#include "ExportedSheet.h"
#include "AnswerMonth.h"
#include "PdfOutput.h"
#include "QueryDataSet.h"
#include "StringExGrid.h"
#include "TestPaths.h"
#include "uBasicInfoBranchSelect.h"
#include "uLaboragePieceRateLaborageQuery.h"
#include "uLaborageQueryWorkOrderDetail.h"
#include "uLaborageQueryWorkOrderStatistic.h"
#include "uSelectDate.h"

#include <QComboBox>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QSpinBox>
#include <QTest>

namespace {

// Read once when the test program starts; InMonth and the 统计期间 label check both format this year,
// so the compared records must carry dates in it.
const int kYear = QDate::currentDate().year();

// One AAAAAIT record. Person holds the PersonID text and Date the date text, which is matched by
// prefix. Procedure holds the workoid that the cross table's column captions stand for.
struct TRecordRow {
    QString Person, Date;
    qint64 Procedure = 0;
    Decimal Quantity, Amount;
};

// The picker's row whose name reads so, chosen by Enter-free double click semantics (确定).
void AnswerDepartment(const QString &name)
{
    // The picker runs this script when it opens. Setting it replaces any earlier script, and
    // TearDown clears it so no later test inherits it.
    DepSelectScript = [name](TDepSelect &d) {
        // Row 0 is skipped as the heading. Column 2 holds the department name, compared exactly,
        // so "其 他" must keep its space.
        for (int row = 1; row < d.MainGrid->RowCount(); ++row)
            if (d.MainGrid->Cells(2, row) == name) {
                d.MainGrid->SetRow(row);
                // The choice is returned by clicking 确定 with the matching row selected.
                d.btnOk->click();
                return;
            }
        // Reaching here means no row carried the name. The failure is recorded and no button is
        // clicked.
        ADD_FAILURE() << "no department " << name.toStdString();
    };
}

Decimal Amount(const QString &text)
{
    // Surrounding spaces are trimmed first. Text that does not parse, such as an empty cell,
    // becomes a default Decimal, the same value every sum in this file starts from.
    return Decimal::parse(text.trimmed()).value_or(Decimal());
}

class PieceWageReports : public LoggedInTest {
public:
    // Passing true gives each test its own set, as PieceWageReportsChanged does for the tests that
    // write to the tables.
    PieceWageReports(bool serverPerTest = false) : LoggedInTest(Options(serverPerTest)) {}
    static LoginOptions Options(bool serverPerTest)
    {
        // Starts from the demonstration-books login and changes only serverPerTest.
        LoginOptions options = LoginOn(LoginSet::DemoBooks);
        options.serverPerTest = serverPerTest;
        return options;
    }

protected:
    void TearDown() override
    {
        // Both picker scripts are global. Clearing them before the base teardown keeps one test's
        // scripted answers from reaching the next.
        SelectDateScript = nullptr;
        DepSelectScript = nullptr;
        LoggedInTest::TearDown();
    }
    // Every piece-wage record of the set.
    QList<TRecordRow> Records()
    {
        TClientDataSet rows;
        rows.ProviderName = QStringLiteral("QueryProvider");
        rows.RemoteServer = dm().ComConnect;
        // No filtering happens in SQL; callers pick records by person, procedure and month
        // themselves. Because EXPECT is used, a failed query still returns and leaves the list
        // empty.
        EXPECT_TRUE(OpenSqlIntoDataSet(QStringLiteral("select PersonID, workoid, date, Quantity, SumTo from AAAAAIT"), &rows));
        QList<TRecordRow> list;
        for (rows.First(); !rows.Eof(); rows.Next())
            list.append({rows.FieldByName(QStringLiteral("PersonID")).AsString(), rows.FieldByName(QStringLiteral("date")).AsString(),
                         rows.FieldByName(QStringLiteral("workoid")).AsInteger(),
                         Amount(rows.FieldByName(QStringLiteral("Quantity")).AsString()),
                         Amount(rows.FieldByName(QStringLiteral("SumTo")).AsString())});
        // With an empty list every expected sum would stay at its starting value, so this check is
        // what catches a query that returned nothing.
        EXPECT_FALSE(list.isEmpty());
        return list;
    }
    static bool InMonth(const TRecordRow &r, int month)
    {
        // For month 3 the prefix is kYear followed by "-03-". A date stored in any other form
        // never matches, so its record counts in no month.
        return r.Date.startsWith(QStringLiteral("%1-%2-").arg(kYear).arg(month, 2, 10, QLatin1Char('0')));
    }
    TWorkOIdQuery *OpenQuery(int month)
    {
        // The month answer must be scripted before the command runs, because the command asks for
        // the month while opening.
        AnswerMonth(month);
        mainWindow().RunCommand(QStringLiteral("计件工资查询"));
        // Yields null when the command opened no window, which the tests assert against.
        return activeWindow<TWorkOIdQuery>();
    }
    TWorksCount *OpenStatistic(int month)
    {
        AnswerMonth(month);
        mainWindow().RunCommand(QStringLiteral("工种工序统计表"));
        return activeWindow<TWorksCount>();
    }
    // Counts rows from 1 down to the first empty cell in column 0, or to the grid's end. For
    // example, 18 rows with rows 1–2 filled gives 2, since grids can keep blank spare rows.
    static int FilledRows(const TStringExGrid &grid)
    {
        int n = 0;
        while (n + 1 < grid.RowCount() && !grid.Cells(0, n + 1).isEmpty())
            ++n;
        return n;
    }
    // Returns the first column whose caption matches exactly, or -1; the changed-set test relies
    // on -1 to prove a column is absent.
    static int ColumnOf(const TStringExGrid &grid, const QString &caption)
    {
        for (int c = 0; c < grid.ColCount(); ++c)
            if (grid.GridCols()[c]->Caption() == caption)
                return c;
        return -1;
    }
};

TEST_F(PieceWageReports, CrossTableCellsAreTheSumsOfTheMonthsRecords)
{
    TWorkOIdQuery *w = OpenQuery(3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("计件工资查询"));
    EXPECT_EQ(w->labDate->text(), QStringLiteral("统计期间:%1年3月").arg(kYear));
    // Maps each column caption to the workoid its records carry.
    const QMap<QString, qint64> procedures{{QStringLiteral("装卸_装车"), 1}, {QStringLiteral("装卸_卸货"), 2},
                                           {QStringLiteral("包装_打包"), 3}, {QStringLiteral("包装_贴标"), 4}};
    const TStringExGrid &grid = *w->MainGrid;
    EXPECT_EQ(grid.GridCols()[w->TotalCol()]->Caption(), QStringLiteral("计件工资合计"));
    ASSERT_EQ(FilledRows(grid), 7);   // the demo's employees, all directly under the root
    const QList<TRecordRow> records = Records();
    Decimal all;
    for (int row = 1; row <= FilledRows(grid); ++row) {
        // The id comes from the linked grid's column 2, because the displayed grid shows the
        // employee's name there and records hold PersonID.
        const QString person = w->MainGrid->LinkGrid()->Cells(2, row);
        Decimal rowTotal;
        for (auto p = procedures.cbegin(); p != procedures.cend(); ++p) {
            const int col = ColumnOf(grid, p.key());
            ASSERT_GE(col, 0) << p.key().toStdString();
            Decimal expected;
            for (const TRecordRow &r : records)
                if (r.Person == person && r.Procedure == p.value() && InMonth(r, 3))
                    expected = expected + r.Amount;
            // The cell must equal the sum of this employee's March records for this procedure. A
            // pair without records expects the starting value.
            EXPECT_EQ(Amount(grid.Cells(col, row)), expected) << person.toStdString() << " " << p.key().toStdString();
            rowTotal = rowTotal + expected;
        }
        // The total column must equal the sum of the row's four procedure cells.
        EXPECT_EQ(Amount(grid.Cells(w->TotalCol(), row)), rowTotal) << person.toStdString();
        all = all + rowTotal;
    }
    Decimal march;
    for (const TRecordRow &r : records)
        if (InMonth(r, 3))
            march = march + r.Amount;
    // Together the row totals must cover every March record, so a record of an unlisted employee
    // or of a procedure without a column makes this fail.
    EXPECT_EQ(all, march);
    // Rules out every check passing on zeros alone.
    EXPECT_FALSE(march.isZero());
}

TEST_F(PieceWageReports, DepartmentChoiceNarrowsTheRows)
{
    TWorkOIdQuery *w = OpenQuery(3);
    ASSERT_NE(w, nullptr);
    struct Case {
        const char *department;   // nullptr: the picker is cancelled
        QStringList names;
    };
    // The cases run in order on one window, and each query replaces the rows. The cancel case
    // follows 仓储部, so it expects 赵敏's row to remain.
    const Case cases[] = {
        {"采购部", {QStringLiteral("杨磊")}},
        {"其 他", {}},
        {"全 部", {QStringLiteral("张伟"), QStringLiteral("李娜"), QStringLiteral("王芳"), QStringLiteral("刘洋"),
                   QStringLiteral("陈静"), QStringLiteral("杨磊"), QStringLiteral("赵敏")}},
        {"仓储部", {QStringLiteral("赵敏")}},
        {nullptr, {QStringLiteral("赵敏")}},   // cancelling keeps the table
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.department ? c.department : "cancel");
        if (c.department)
            AnswerDepartment(QString::fromUtf8(c.department));
        else
            DepSelectScript = [](TDepSelect &d) { d.btnCancel->click(); };
        // The query opens the department picker, which answers with the script just installed.
        w->tbQuery->trigger();
        QStringList names;
        for (int row = 1; row <= FilledRows(*w->MainGrid); ++row)
            names << w->MainGrid->Cells(2, row);
        EXPECT_EQ(names, c.names);
    }
    // 赵敏's row still carries her month.
    Decimal hers;
    // After the cancel case only 赵敏's row remains, and her records carry PersonID 00007.
    for (const TRecordRow &r : Records())
        if (r.Person == QLatin1String("00007") && InMonth(r, 3))
            hers = hers + r.Amount;
    EXPECT_EQ(Amount(w->MainGrid->Cells(w->TotalCol(), 1)), hers);
}

TEST_F(PieceWageReports, MonthWithoutRecordsShowsZeros)
{
    TWorkOIdQuery *w = OpenQuery(2);   // February: the range ends at its "31st"
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(FilledRows(*w->MainGrid), 7);
    // Every employee still gets a row, but columns 4 through the total column must all parse to
    // zero.
    for (int row = 1; row <= 7; ++row)
        for (int col = 4; col <= w->TotalCol(); ++col)
            EXPECT_TRUE(Amount(w->MainGrid->Cells(col, row)).isZero()) << row << "," << col;
}

TEST_F(PieceWageReports, CancellingTheMonthOpensNothing)
{
    // Cancels the month dialog and hands back its result, so the command sees a cancel.
    SelectDateScript = [](TdlgSelectDate &d) {
        d.btnCancel->click();
        return d.result();
    };
    mainWindow().RunCommand(QStringLiteral("工种工序统计表"));
    EXPECT_EQ(activeWindow<TWorksCount>(), nullptr);
    mainWindow().RunCommand(QStringLiteral("计件工资查询"));
    EXPECT_EQ(activeWindow<TWorkOIdQuery>(), nullptr);
}

// Tests that change the procedures get a set of their own.
class PieceWageReportsChanged : public PieceWageReports {
public:
    // The tests below insert into or update AAAAAIQ and AAAAAIS, so each gets its own server.
    PieceWageReportsChanged() : PieceWageReports(true) {}
};

TEST_F(PieceWageReportsChanged, ClassStatisticAndProcedureDetailAreTheRecordSums)
{
    // A class without procedures is not listed; a procedure out of use still counts here.
    ExecAsServer(QStringLiteral("insert into AAAAAIQ (id, ShortName, memo) values (3, '质检', '')"));
    // Procedure 4 (包装_贴标) gets display = 1. The statistic still counts it, while the cross table
    // later drops its column.
    ExecAsServer(QStringLiteral("update AAAAAIS set display = 1 where id = 4"));
    TWorksCount *w = OpenStatistic(3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("工种-工序统计表"));
    const TStringExGrid &grid = *w->MainGrid;
    // Only classes 1 and 2 are listed; the inserted class 3 has no procedures.
    ASSERT_EQ(FilledRows(grid), 2);
    EXPECT_GE(grid.RowCount(), 18);
    const QList<TRecordRow> records = Records();
    // Statistic row n is class n: 装卸 with procedures 1 and 2, 包装 with 3 and 4.
    const QMap<qint64, QList<qint64>> classes{{1, {1, 2}}, {2, {3, 4}}};
    const QStringList names{QStringLiteral("装卸"), QStringLiteral("包装")};
    for (int row = 1; row <= 2; ++row) {
        const QList<qint64> procedures = classes.value(row);
        EXPECT_EQ(grid.Cells(1, row), names[row - 1]);
        // Column 2 shows how many procedures the class has, column 3 its March amount.
        EXPECT_EQ(grid.Cells(2, row), QString::number(procedures.size()));
        Decimal expected;
        for (const TRecordRow &r : records)
            if (procedures.contains(r.Procedure) && InMonth(r, 3))
                expected = expected + r.Amount;
        EXPECT_EQ(Amount(grid.Cells(3, row)), expected) << row;
    }

    // The selected row decides which class tbDetail opens, here 包装.
    w->MainGrid->SetRow(2);
    w->tbDetail->trigger();
    TWorkODetail *detail = activeWindow<TWorkODetail>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->labName->text(), QStringLiteral("工种名称:包装"));
    // The cross table leaves the procedure out of use out of its columns and totals.
    TWorkOIdQuery *query = OpenQuery(3);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(ColumnOf(*query->MainGrid, QStringLiteral("包装_贴标")), -1);
    Decimal packing;
    for (const TRecordRow &r : records)
        if (r.Person == QLatin1String("00007") && r.Procedure == 3 && InMonth(r, 3))
            packing = packing + r.Amount;
    // 赵敏 is the seventh row. Her total must equal her March amount for procedure 3 alone, because
    // procedure 4's column and amounts are left out.
    EXPECT_EQ(query->MainGrid->Cells(2, 7), QStringLiteral("赵敏"));
    EXPECT_EQ(Amount(query->MainGrid->Cells(query->TotalCol(), 7)), packing);
    ASSERT_EQ(FilledRows(*detail->MainGrid), 2);
    for (int row = 1; row <= 2; ++row) {
        // Detail row n is the class's nth procedure: 3, then 4.
        const qint64 procedure = classes.value(2)[row - 1];
        Decimal quantity, amount;
        for (const TRecordRow &r : records)
            if (r.Procedure == procedure && InMonth(r, 3)) {
                quantity = quantity + r.Quantity;
                amount = amount + r.Amount;
            }
        // Column 2 holds the summed quantity and column 4 the summed amount.
        EXPECT_EQ(Amount(detail->MainGrid->Cells(2, row)), quantity) << procedure;
        EXPECT_EQ(Amount(detail->MainGrid->Cells(4, row)), amount) << procedure;
    }
}

TEST_F(PieceWageReportsChanged, DetailHidesProceduresWithoutWages)
{
    // Adds procedure 5 under class 2. It has no records, so its March amount is zero.
    ExecAsServer(QStringLiteral("insert into AAAAAIS (id, ParentID, ShortName, cost, display) values (5, 2, '装箱', 1, 0)"));
    TWorksCount *w = OpenStatistic(3);
    ASSERT_NE(w, nullptr);
    w->MainGrid->SetRow(2);
    w->tbDetail->trigger();
    TWorkODetail *detail = activeWindow<TWorkODetail>();
    ASSERT_NE(detail, nullptr);
    // The procedure without wages is still listed, as the third row.
    ASSERT_EQ(FilledRows(*detail->MainGrid), 3);
    EXPECT_EQ(detail->MainGrid->Cells(1, 3), QStringLiteral("装箱"));
    EXPECT_TRUE(Amount(detail->MainGrid->Cells(4, 3)).isZero());
    // With chbAll toggled, the zero-wage row gets a negative height, i.e. hidden, while row 1
    // stays visible. Clicking again shows it.
    detail->chbAll->click();
    EXPECT_LT(detail->MainGrid->RowHeights(3), 0);
    EXPECT_GT(detail->MainGrid->RowHeights(1), 0);
    detail->chbAll->click();
    EXPECT_GT(detail->MainGrid->RowHeights(3), 0);
}

TEST_F(PieceWageReports, CrossTablePrintsToPdf)
{
    TWorkOIdQuery *w = OpenQuery(3);
    ASSERT_NE(w, nullptr);
    PdfOutput pdf;
    w->tbPrint->trigger();
    // The print must have written the file that PdfOutput names.
    ASSERT_TRUE(QFileInfo::exists(pdf.file));
    QString text;
    for (int page = 1; page <= PdfPages(pdf.file); ++page)
        text += PdfText(pdf.file, page);
    // Spaces are removed so headings and cells printed apart compare as one run, as in "006杨磊采购部".
    text.remove(QLatin1Char(' '));
    // The printout groups thousands; its footer line ends with the month's total.
    Decimal march;
    for (const TRecordRow &r : Records())
        if (InMonth(r, 3))
            march = march + r.Amount;
    // Formats with English grouping and two decimals, e.g. 12345.6 becomes "12,345.60". The
    // newline checks that it ends the footer line.
    const QString total = QLocale(QLocale::English).toString(march.toDouble(), 'f', 2);
    for (const QString &expected : {QStringLiteral("职员编号职员姓名所属部门"), QStringLiteral("006杨磊采购部"),
                                    QStringLiteral("007赵敏仓储部"), total + QLatin1Char('\n')})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
}

TEST_F(PieceWageReports, ClassStatisticExportsToAWorkbook)
{
    TWorksCount *w = OpenStatistic(3);
    ASSERT_NE(w, nullptr);
    // Cells are keyed by (row, column) from 0, with row 0 holding the headings.
    const QMap<QPair<int, int>, QString> cells = ExportedSheetCells(w->mSaveToExcel);
    EXPECT_EQ(cells.value({0, 1}), QStringLiteral("工种名称"));
    for (int row = 1; row <= 2; ++row) {
        EXPECT_EQ(cells.value({row, 1}), w->MainGrid->Cells(1, row));
        // Amounts are compared after parsing, so the export may format numbers differently from
        // the grid.
        EXPECT_EQ(Amount(cells.value({row, 3})), Amount(w->MainGrid->Cells(3, row))) << row;
    }
}

} // namespace
