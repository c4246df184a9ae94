// The piece-wage windows from the main window's menu on the demonstration set with its books
// (March open), logged in as the login wizard does, driven by keyboard. 计件工种 and 计件工序:
// classes and procedures are entered one after another, a procedure in use stays. 计件数据录入:
// the month is asked first, a record is entered at its procedure's price with the amount
// following the quantity, a day outside the month is refused before anything is sent, and a
// record is deleted. 计件工资模板: a type and a line are added, a second line of the same
// employee and procedure is refused; 模板增加 writes the day's records of a template's lines.
// 重算 pays each record at its day's price.

#include "LoggedInTest.h"

#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "StringExGrid.h"
#include "WhenModalShows.h"
#include "uAccSelBasicInfo.h"
#include "uLaborageAddPieceRateSalary.h"
#include "uLaborageAddSalaryWorkClass.h"
#include "uLaborageAddSalaryWorkProcedure.h"
#include "uLaborageAddWorkOrderTemplateDetail.h"
#include "uLaborageAddWorkOrderTemplateMaster.h"
#include "uLaborageEmployeeWorkClassInfo.h"
#include "uLaborageEmployeeWorkOrderInfo.h"
#include "uLaboragePieceRateSalaryInfo.h"
#include "uLaboragePieceRateTemplateManage.h"
#include "uLaborageQueryWorkOrderTemplateTable.h"
#include "uMessageForm.h"
#include "uSelectDate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTest>

namespace {

const int kYear = QDate::currentDate().year();

QString March(int day)
{
    return QDate(kYear, 3, day).toString(Qt::ISODate);
}

// A dialog handed to a test seam, shown and made the active window as its modal loop would.
void Activate(QWidget &dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTRY_VERIFY(dialog.isActiveWindow());
}

void Press(QWidget *widget, Qt::Key key)
{
    QTest::keyClick(widget, key);
}

// The employee of that code chosen in the basic-information picker.
void ChooseEmployee(const QString &code)
{
    WhenModalShows<TfrmSelectBasicInfo>([code](TfrmSelectBasicInfo &picker) {
        QPointer<TfrmSelectBasicInfo> open(&picker);
        int row = 1;
        while (row < picker.MainGrid->RowCount() && picker.MainGrid->Cells(1, row) != code)
            ++row;
        if (row == picker.MainGrid->RowCount()) {
            ADD_FAILURE() << "no employee " << code.toStdString();
            picker.reject();
            return;
        }
        picker.MainGrid->SetRow(row);
        QTest::keyClick(picker.MainGrid, Qt::Key_Return);
        if (open && open->isVisible())
            open->reject();
    });
}

// In an entry dialog: the employee picked by Enter, the procedure chosen by its position in
// the class's list, the quantity typed and left by Tab.
void EnterLine(TPieceWageEntry &d, const QString &employeeCode, int procedureIndex, const char *quantity)
{
    Activate(d);
    d.EmployeeId.clear();   // so that Enter opens the picker
    d.cobname->setFocus();
    ChooseEmployee(employeeCode);
    Press(d.cobname, Qt::Key_Return);
    EXPECT_FALSE(d.EmployeeId.isEmpty());
    Activate(d);   // back from the picker
    d.cobworko->setCurrentIndex(procedureIndex);
    d.cobworkoChange();
    d.edtqty->setFocus();
    d.edtqty->clear();
    QTest::keyClicks(d.edtqty, QString::fromLatin1(quantity));
    Press(d.edtqty, Qt::Key_Tab);
}

class PieceWageWindows : public LoggedInTest {
public:
    PieceWageWindows() : LoggedInTest(LoginOn(LoginSet::DemoBooks)) {}

protected:
    void TearDown() override
    {
        WorkClassEditScript = nullptr;
        WorkProcedureEditScript = nullptr;
        PieceWageEditScript = nullptr;
        SelectDateScript = nullptr;
        TemplateTypeEditScript = nullptr;
        TemplateLineEditScript = nullptr;
        TemplateEntryScript = nullptr;
        LoggedInTest::TearDown();
    }
    // The first column of the rows of a query.
    QStringList Values(const QString &sql)
    {
        TClientDataSet rows;
        Attach(rows);
        EXPECT_TRUE(OpenSqlIntoDataSet(sql, &rows)) << sql.toStdString();
        return rows.Active() && rows.FieldCount() > 0 ? Column(&rows, rows.Fields(0).FieldName) : QStringList();
    }
    void Attach(TClientDataSet &rows)
    {
        rows.ProviderName = QStringLiteral("QueryProvider");
        rows.RemoteServer = dm().ComConnect;
    }
    static int Rows(const TPieceWageList &w)
    {
        int n = 0;
        while (w.RowHolds(n))
            ++n;
        return n;
    }
    static int RowOf(const TPieceWageList &w, int column, const QString &text)
    {
        for (int row = 0; w.RowHolds(row); ++row)
            if (w.Cell(row, column) == text)
                return row;
        return -1;
    }
    TESalaryPform *OpenMarch()
    {
        SelectDateScript = [](TdlgSelectDate &d) {
            d.udYear->setValue(kYear);
            d.cbMonth->setCurrentIndex(2);
            d.btnOk->click();
            return d.result();
        };
        mainWindow().RunCommand(QStringLiteral("计件数据录入"));
        return activeWindow<TESalaryPform>();
    }
};

} // namespace

TEST_F(PieceWageWindows, ClassesAndProceduresAreEnteredOneAfterAnother)
{
    mainWindow().RunCommand(QStringLiteral("计件工种"));
    auto *classes = activeWindow<TEWorkKform>();
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(classes->Cell(0, 1), QStringLiteral("装卸"));
    EXPECT_EQ(classes->Cell(1, 1), QStringLiteral("包装"));
    // Insert opens the dialog; an empty name is refused; after a save it opens again.
    int opened = 0;
    WorkClassEditScript = [&opened](TAddWorkKform &d) {
        if (++opened > 1)
            return int(QDialog::Rejected);
        TMessageFormScript refusal({QStringLiteral("myok")});
        d.btbyes->click();
        EXPECT_EQ(refusal.Shown.value(0).Text, QStringLiteral("请输入工种信息和工种简介！"));
        d.edtname->setText(QStringLiteral("质检"));
        d.edtmemo->setText(QStringLiteral("成品检验"));
        d.btbyes->click();
        return d.result();
    };
    classes->MainGrid->setCurrentCell(5, 1);
    Press(classes->MainGrid, Qt::Key_Insert);
    EXPECT_EQ(opened, 2);
    ASSERT_EQ(Rows(*classes), 3);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAHL where ModuleName = '工种信息' and ModuleEvent = '增加'")),
              QStringLiteral("1"))
        << "the command's line of the operation log";
    EXPECT_EQ(classes->Cell(2, 2), QStringLiteral("成品检验"));

    mainWindow().RunCommand(QStringLiteral("计件工序"));
    auto *procedures = activeWindow<TEWorkOform>();
    ASSERT_NE(procedures, nullptr);
    const int before = Rows(*procedures);
    opened = 0;
    WorkProcedureEditScript = [&opened](TAddWorkOform &d) {
        if (++opened > 1)
            return int(QDialog::Rejected);
        Activate(d);
        d.cobWorkK->setFocus();
        d.cobWorkK->setCurrentIndex(d.cobWorkK->findText(QStringLiteral("质检")));
        Press(d.cobWorkK, Qt::Key_Return);   // on to the price
        EXPECT_EQ(d.focusWidget(), d.edtcost);
        QTest::keyClicks(d.edtcost, QStringLiteral("1.2a.5"));   // a letter and a second point are dropped
        EXPECT_EQ(d.edtcost->text(), QStringLiteral("1.25"));
        d.edtname->setText(QStringLiteral("抽检"));
        d.btbyes->click();
        return d.result();
    };
    procedures->MainGrid->setCurrentCell(before + 1, 1);
    Press(procedures->MainGrid, Qt::Key_Return);   // Enter on an empty row adds
    ASSERT_EQ(Rows(*procedures), before + 1);
    const int added = RowOf(*procedures, 1, QStringLiteral("抽检"));
    ASSERT_GE(added, 0);
    EXPECT_EQ(procedures->Cell(added, 2), QStringLiteral("质检"));
    EXPECT_EQ(procedures->Cell(added, 3), QStringLiteral("1.25"));

    // The demo's 装车 has records: it stays.
    procedures->MainGrid->setCurrentCell(RowOf(*procedures, 1, QStringLiteral("装车")), 1);
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        Press(procedures->MainGrid, Qt::Key_Delete);
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[1].Text, QStringLiteral("数据已使用，不能删除！"));
    }
    EXPECT_EQ(Rows(*procedures), before + 1);
}

TEST_F(PieceWageWindows, RecordsOfTheMonthAreEnteredAtTheProceduresPrice)
{
    TESalaryPform *w = OpenMarch();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblDate->text(), QStringLiteral("%1年3月").arg(kYear));
    EXPECT_EQ(w->FirstDay, March(1));
    const int march = Rows(*w);
    EXPECT_EQ(march, Values(QStringLiteral("select ID from AAAAAIT where date >= '%1' and date <= '%2'").arg(March(1), March(31))).size());
    ASSERT_GT(march, 0);

    // 打包 at 1.20: 15 pieces make 18; a day outside March is refused first.
    PieceWageEditScript = [](TAddSalaryPform &d) {
        d.ChooseClass(2);
        EnterLine(d, QStringLiteral("006"), 0, "15");
        EXPECT_EQ(d.edtcost->text(), QStringLiteral("1.2"));
        EXPECT_EQ(StrToFloatKind(3, d.edttotal->text()), 18);
        // Enter in the date moves on once the employee is chosen.
        d.dtdate->setFocus();
        Press(d.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.cobworkk);
        d.dtdate->setDate(QDate(kYear, 4, 1));
        {
            TMessageFormScript refusal({QStringLiteral("myok")});
            d.btbyes->click();
            EXPECT_EQ(refusal.Shown.value(0).Text,
                      QStringLiteral("生产日期应该在本会计周期内,起始时间为从[%1]到[%2]。").arg(March(1), March(31)));
        }
        EXPECT_EQ(d.result(), int(QDialog::Rejected));
        d.dtdate->setDate(QDate(kYear, 3, 31));
        d.btbyes->click();
        return d.result();
    };
    w->MainGrid->setCurrentCell(march + 2, 0);
    Press(w->MainGrid, Qt::Key_Insert);
    ASSERT_EQ(Rows(*w), march + 1);
    const int row = RowOf(*w, 2, March(31));
    ASSERT_GE(row, 0);
    EXPECT_EQ(w->Cell(row, 1), QStringLiteral("杨磊"));
    EXPECT_EQ(w->Cell(row, 4), QStringLiteral("打包"));
    EXPECT_EQ(w->Cell(row, 7), QStringLiteral("18"));

    // Deleted after the question.
    w->MainGrid->setCurrentCell(row, 0);
    {
        TMessageFormScript script({QStringLiteral("myok")});
        Press(w->MainGrid, Qt::Key_Delete);
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("删除当前数据？"));
    }
    EXPECT_EQ(Rows(*w), march);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAIT where date = '%1'").arg(March(31))), QStringLiteral("0"));

    // Every month's records once the box is unchecked.
    w->ckbCurrent->click();
    EXPECT_EQ(Rows(*w), Values(QStringLiteral("select ID from AAAAAIT")).size());
}

TEST_F(PieceWageWindows, ATemplatesLinesBecomeTheDaysRecords)
{
    mainWindow().RunCommand(QStringLiteral("计件工资模板"));
    auto *t = activeWindow<TfrmWorkOrderTemplate>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->NdxGrid->item(0, 1)->text(), QStringLiteral("仓储日常"));
    EXPECT_EQ(Rows(*t), 3);

    TemplateTypeEditScript = [](TfrmAddNdx &d) {
        Activate(d);
        d.edtUserCode->setFocus();
        QTest::keyClicks(d.edtUserCode, QStringLiteral("02"));
        Press(d.edtUserCode, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.edtName);
        d.edtName->setText(QStringLiteral("夜班"));
        Press(d.edtName, Qt::Key_Return);
        Press(d.btnOk, Qt::Key_Space);
        return d.result();
    };
    t->btnAddT->click();
    EXPECT_EQ(t->ChosenTypeName(), QStringLiteral("夜班"));
    EXPECT_EQ(Rows(*t), 0);
    // 赵敏 on 卸货, 40 pieces.
    TemplateLineEditScript = [](TfrmAddDetail &d) {
        EXPECT_EQ(d.lblNdx->text(), QStringLiteral("模板:夜班"));
        EXPECT_TRUE(d.chkUse->isVisibleTo(&d));
        EnterLine(d, QStringLiteral("007"), 1, "40");
        d.btbyes->click();
        return d.result();
    };
    Press(t->MainGrid, Qt::Key_Insert);
    ASSERT_EQ(Rows(*t), 1);
    EXPECT_EQ(t->Cell(0, 2), QStringLiteral("赵敏"));
    EXPECT_EQ(t->Cell(0, 4), QStringLiteral("卸货"));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        Press(t->MainGrid, Qt::Key_Insert);
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("你录入了重复的数据，如果需要改变数量，请选择更改。"));
    }
    EXPECT_EQ(Rows(*t), 1);

    // 模板增加 on the first type in use (仓储日常): its three lines on the 18th.
    TESalaryPform *w = OpenMarch();
    ASSERT_NE(w, nullptr);
    const int before = Rows(*w);
    QStringList shown;
    TemplateEntryScript = [&shown](TfrmWorkOrderTemplateQuery &q) {
        EXPECT_EQ(q.ChosenTypeName(), QStringLiteral("仓储日常"));
        for (int row = 0; q.LineRow(row); ++row)
            shown << q.Hidden(row, 2).toString() + u'/' + q.Hidden(row, 4).toString() + u'/' + q.Cell(row, 6);
        q.dtDate->setDate(QDate(kYear, 3, 18));
        q.tbSave->click();
        return q.result();
    };
    w->tbClass->click();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(Rows(*w), before + 3);
    QStringList written;
    TClientDataSet rows;
    Attach(rows);
    ASSERT_TRUE(OpenSqlIntoDataSet(
        QStringLiteral("select PersonID, workoid, Quantity from AAAAAIT where date = '%1' order by ID").arg(March(18)), &rows));
    for (rows.First(); !rows.Eof(); rows.Next())
        written << rows.FieldByName(QStringLiteral("PersonID")).AsString() + u'/'
                       + rows.FieldByName(QStringLiteral("workoid")).AsString() + u'/'
                       + FloatToStrKind(1, rows.FieldByName(QStringLiteral("Quantity")).AsFloat());
    EXPECT_EQ(written, shown);
}

TEST_F(PieceWageWindows, TheDaysLinesChangeForThatDayOnly)
{
    TESalaryPform *w = OpenMarch();
    ASSERT_NE(w, nullptr);
    TemplateEntryScript = [](TfrmWorkOrderTemplateQuery &q) -> int {
        Activate(q);
        EXPECT_EQ(Rows(q), 3);
        // A quantity typed as 0 becomes 1, and its amount follows.
        q.MainGrid->setFocus();
        q.MainGrid->setCurrentCell(0, 6);
        {
            TMessageFormScript script({QStringLiteral("myok")});
            QTest::keyClicks(q.MainGrid, QStringLiteral("0"));
            Press(q.MainGrid->focusWidget(), Qt::Key_Return);
            Press(q.MainGrid, Qt::Key_Down);
            EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("数量不能为0!"));
        }
        EXPECT_EQ(StrToFloatKind(1, q.Cell(0, 6)), 1);
        EXPECT_EQ(StrToFloatKind(3, q.Cell(0, 7)), 2.5);
        // The second line dropped for the day: the rest numbered again.
        q.MainGrid->setCurrentCell(1, 0);
        Press(q.MainGrid, Qt::Key_Delete);
        EXPECT_EQ(Rows(q), 2);
        EXPECT_EQ(q.Cell(1, 0), QStringLiteral("2"));
        EXPECT_EQ(q.Cell(1, 4), QStringLiteral("贴标"));
        // A day outside March is refused before anything is written.
        q.dtDate->setDate(QDate(kYear, 2, 28));
        {
            TMessageFormScript script({QStringLiteral("myok")});
            q.tbSave->click();
            EXPECT_EQ(script.Shown.value(0).Text,
                      QStringLiteral("生产日期应该在本会计周期内,起始时间为从[%1]到[%2]。").arg(March(1), March(31)));
        }
        EXPECT_FALSE(q.Saved);
        q.dtDate->setDate(QDate(kYear, 3, 19));
        q.tbSave->click();
        return q.result();
    };
    const int before = Scalar(QStringLiteral("select count(*) from AAAAAIT")).toInt();
    w->tbClass->click();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAIT")).toInt(), before + 2);
    EXPECT_EQ(Values(QStringLiteral("select Quantity from AAAAAIT where date = '%1' and ID > %2 order by ID").arg(March(19)).arg(before))
                  .size(),
              2);
    EXPECT_EQ(StrToFloatKind(3, Scalar(QStringLiteral("select SumTo from AAAAAIT where date = '%1' and workoid = 1 and PersonID = '00006'")
                                           .arg(March(19)))),
              2.5);
    // The template keeps its lines and quantities.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from WorkOrderTemplateLine where ID = 1")), QStringLiteral("3"));
    EXPECT_EQ(StrToFloatKind(1, Scalar(QStringLiteral("select Quantity from WorkOrderTemplateLine where IndexID = 1"))), 120);
}

// Earned wages keep the price of their day: a price from today on leaves March's records
// alone, also through 重算, which sets right an amount that disagrees with its day's price.
TEST_F(PieceWageWindows, RecomputePaysEachRecordAtItsDaysPrice)
{
    // 贴标 is paid 0.40 from today on (the procedure window's 修改).
    mainWindow().RunCommand(QStringLiteral("计件工序"));
    auto *procedures = activeWindow<TEWorkOform>();
    ASSERT_NE(procedures, nullptr);
    procedures->MainGrid->setCurrentCell(RowOf(*procedures, 1, QStringLiteral("贴标")), 1);
    WorkProcedureEditScript = [](TAddWorkOform &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改工序信息"));
        EXPECT_EQ(d.cobWorkK->currentText(), QStringLiteral("包装"));
        d.edtcost->setText(QStringLiteral("0.4"));
        d.btbyes->click();
        return d.result();
    };
    Press(procedures->MainGrid, Qt::Key_Return);
    EXPECT_EQ(procedures->Cell(RowOf(*procedures, 1, QStringLiteral("贴标")), 3), QStringLiteral("0.4"));

    TESalaryPform *w = OpenMarch();
    ASSERT_NE(w, nullptr);
    const int row = RowOf(*w, 2, March(5)) + 1;   // 赵敏's 500 贴标 on the 5th
    ASSERT_EQ(w->Cell(row, 4), QStringLiteral("贴标"));
    EXPECT_EQ(w->Cell(row, 6), QStringLiteral("0.4"));
    EXPECT_EQ(w->Cell(row, 7), QStringLiteral("150"));
    // An amount written before the server kept the rule: 赵敏's 450 贴标 of the 19th.
    const QString stale =
        Scalar(QStringLiteral("select min(ID) from AAAAAIT where PersonID = '00007' and workoid = 4 and date = '%1'").arg(March(19)));
    ExecOnSet(server(), QStringLiteral("Demo"), QStringLiteral("UPDATE AAAAAIT SET SumTo = %1 WHERE ID = %2").arg(exactLiteral("1", 8), stale));
    w->LoadList();
    int staleRow = 0;
    while (w->RowHolds(staleRow) && w->Hidden(staleRow, 1).toString() != stale)
        ++staleRow;
    ASSERT_TRUE(w->RowHolds(staleRow));
    EXPECT_EQ(w->Cell(staleRow, 7), QStringLiteral("1"));
    w->tbAll->click();
    EXPECT_EQ(w->Cell(row, 7), QStringLiteral("150")) << "paid at the price of the 5th";
    EXPECT_EQ(w->Cell(staleRow, 7), QStringLiteral("135")) << "450 at the price of the 19th";
}

TEST_F(PieceWageWindows, TheMonthPickerOpensOnTheMonthGivenOrTodayAndCanFixTheYear)
{
    const QDate today = QDate::currentDate();
    struct Case {
        int year;
        bool yearEditable;
    };
    for (const Case c : {Case{2001, true}, Case{21930, false}}) {
        SCOPED_TRACE(c.year);
        SelectDateScript = [&](TdlgSelectDate &d) {
            Activate(d);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("选择日期"));
            EXPECT_EQ(d.udYear->value(), today.year());
            EXPECT_EQ(d.cbMonth->currentText(), QString::number(today.month()));
            EXPECT_EQ(d.udYear->isEnabled(), c.yearEditable);
            // Enter goes from the month to 确定; a month chosen by keyboard.
            d.cbMonth->setFocus();
            Press(d.cbMonth, Qt::Key_Home);
            Press(d.cbMonth, Qt::Key_Down);
            Press(d.cbMonth, Qt::Key_Return);
            EXPECT_EQ(d.focusWidget(), d.btnOk);
            Press(d.btnOk, Qt::Key_Space);
            return d.result();
        };
        int year = c.year, month = 0;
        EXPECT_TRUE(SelectYearMonth(year, month));
        EXPECT_EQ(year, today.year());
        EXPECT_EQ(month, 2);
    }
    // The payroll's months open on the login's period (March, the books' current period, while
    // today lies later); cancelled, nothing is chosen and the list does not open.
    for (const char *command : {"计件数据录入", "工资数据录入", "计件工资查询"}) {
        SCOPED_TRACE(command);
        QString shown;
        SelectDateScript = [&shown](TdlgSelectDate &d) {
            shown = QStringLiteral("%1-%2").arg(d.udYear->value()).arg(d.cbMonth->currentText());
            d.btnCancel->click();
            return d.result();
        };
        mainWindow().RunCommand(QString::fromUtf8(command));
        EXPECT_EQ(shown, QStringLiteral("%1-3").arg(kYear));
    }
    EXPECT_EQ(activeWindow<TESalaryPform>(), nullptr);
}

TEST_F(PieceWageWindows, TheQuantityFollowsATypedAmountAndAZeroPriceGivesNothing)
{
    ASSERT_EQ(FloatToStrKind(3, 1.0 / 3), QStringLiteral("0.33")) << "the set keeps two amount decimals";
    for (const auto &[name, price] : {std::pair{QStringLiteral("计数"), 3.0}, std::pair{QStringLiteral("试工"), 0.0}}) {
        int result = 0;
        dm().GetAppServer().SaveWorkProcedure(
            {.ClassName = QStringLiteral("装卸"), .Name = name, .Price = Decimal::fromDouble(price), .Mode = QStringLiteral("A")}, result);
        ASSERT_GT(result, 0);
    }
    TESalaryPform *w = OpenMarch();
    ASSERT_NE(w, nullptr);
    // At 3, an amount of 10 is 3.33 pieces, and 3.33 pieces are paid 9.99.
    PieceWageEditScript = [](TAddSalaryPform &d) {
        d.ChooseClass(1);
        EnterLine(d, QStringLiteral("004"), d.cobworko->findText(QStringLiteral("计数")), "1");
        d.edttotal->setFocus();
        d.edttotal->clear();
        QTest::keyClicks(d.edttotal, QStringLiteral("10"));
        Press(d.edttotal, Qt::Key_Tab);
        EXPECT_EQ(d.edtqty->text(), FloatToStrKind(1, 3.33));
        d.dtdate->setDate(QDate(kYear, 3, 20));
        d.btbyes->click();
        return d.result();
    };
    w->tbAdd->click();
    EXPECT_EQ(StrToFloatKind(3, Scalar(QStringLiteral("select SumTo from AAAAAIT where date = '%1' and PersonID = '00004'").arg(March(20)))),
              9.99);
    // At 0, leaving the quantity says so and the amount is 0; the record still saves.
    PieceWageEditScript = [](TAddSalaryPform &d) {
        d.ChooseClass(1);
        TMessageFormScript script({QStringLiteral("myok")});
        EnterLine(d, QStringLiteral("004"), d.cobworko->findText(QStringLiteral("试工")), "7");
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("单件工价为0，总价为0"));
        EXPECT_EQ(d.edttotal->text(), QStringLiteral("0"));
        EXPECT_EQ(d.focusWidget(), d.btbno);
        d.dtdate->setDate(QDate(kYear, 3, 21));
        d.btbyes->click();
        return d.result();
    };
    w->tbAdd->click();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAIT where date = '%1' and SumTo = 0").arg(March(21))), QStringLiteral("1"));
}

// The amount is figured exactly: 1.9 pieces at 1.05 are 1.995, shown as 2 at the set's two
// places; the server pays the exact product, which the list shows.
TEST_F(PieceWageWindows, TheAmountIsThePriceTimesTheQuantityExactly)
{
    int result = 0;
    dm().GetAppServer().SaveWorkProcedure(
        {.ClassName = QStringLiteral("装卸"), .Name = QStringLiteral("精装"), .Price = *Decimal::parse(u"1.05"), .Mode = QStringLiteral("A")},
        result);
    ASSERT_GT(result, 0);
    TESalaryPform *w = OpenMarch();
    ASSERT_NE(w, nullptr);
    QString shown;
    PieceWageEditScript = [&](TAddSalaryPform &d) {
        d.ChooseClass(1);
        EnterLine(d, QStringLiteral("004"), d.cobworko->findText(QStringLiteral("精装")), "1.9");
        shown = d.edttotal->text();
        d.dtdate->setDate(QDate(kYear, 3, 22));
        d.btbyes->click();
        return d.result();
    };
    w->tbAdd->click();
    EXPECT_EQ(shown, QStringLiteral("2"));
    const int row = RowOf(*w, 2, March(22));
    ASSERT_GE(row, 0);
    EXPECT_EQ(Decimal::parse(w->Cell(row, 7)), Decimal(1995, 3));
    EXPECT_EQ(Decimal::parse(Scalar(QStringLiteral("select SumTo from AAAAAIT where date = '%1'").arg(March(22)))), Decimal(1995, 3));
}

TEST_F(PieceWageWindows, ARecordIsChangedInItsDialog)
{
    TESalaryPform *w = OpenMarch();
    ASSERT_NE(w, nullptr);
    const int row = RowOf(*w, 2, March(2));   // 杨磊's 120 装车 on the 2nd
    ASSERT_EQ(w->Cell(row, 4), QStringLiteral("装车"));
    const qint64 id = w->Hidden(row, 1).toLongLong();
    PieceWageEditScript = [](TAddSalaryPform &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改计件工资信息"));
        EXPECT_EQ(d.cobname->text(), QStringLiteral("杨磊"));
        EXPECT_EQ(d.dtdate->date(), QDate(kYear, 3, 2));
        EXPECT_EQ(d.cobworkk->currentText(), QStringLiteral("装卸"));
        EXPECT_EQ(d.cobworko->currentText(), QStringLiteral("装车"));
        EXPECT_EQ(d.edtcost->text(), QStringLiteral("2.5"));
        Activate(d);
        d.edtqty->setFocus();
        d.edtqty->selectAll();
        QTest::keyClicks(d.edtqty, QStringLiteral("100"));
        Press(d.edtqty, Qt::Key_Return);   // on to the amount
        EXPECT_EQ(StrToFloatKind(3, d.edttotal->text()), 250);
        d.btbyes->click();
        return d.result();
    };
    w->MainGrid->setCurrentCell(row, 1);
    Press(w->MainGrid, Qt::Key_Return);
    const int changed = RowOf(*w, 2, March(2));
    EXPECT_EQ(w->Hidden(changed, 1).toLongLong(), id);
    EXPECT_EQ(StrToFloatKind(1, w->Cell(changed, 5)), 100);
    EXPECT_EQ(w->Cell(changed, 7), QStringLiteral("250"));
}

namespace {

// The demonstration set with its master data alone: no classes, procedures or templates.
class EmptyPieceWageWindows : public LoggedInTest {
protected:
    void TearDown() override
    {
        SelectDateScript = nullptr;
        LoggedInTest::TearDown();
    }
};

} // namespace

TEST_F(EmptyPieceWageWindows, WithoutProceduresOrTypesTheWindowsSaySoAndSaveNothing)
{
    mainWindow().RunCommand(QStringLiteral("计件工资模板"));
    auto *t = activeWindow<TfrmWorkOrderTemplate>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ChosenType(), 0);
    EXPECT_FALSE(t->LineRow(0));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        Press(t->MainGrid, Qt::Key_Insert);
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("请先选择一种类型，如果没有，请先添加类型。"));
    }
    SelectDateScript = [](TdlgSelectDate &d) {
        d.btnOk->click();
        return d.result();
    };
    mainWindow().RunCommand(QStringLiteral("计件数据录入"));
    auto *w = activeWindow<TESalaryPform>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->RowHolds(0));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        Press(w->MainGrid, Qt::Key_Return);   // Enter on an empty row adds
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("没有工序信息,请在工序基本信息中增加。"));
    }
    EXPECT_FALSE(w->RowHolds(0));
}
