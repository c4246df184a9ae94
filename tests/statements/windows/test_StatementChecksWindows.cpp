// The statement window's check formulas (表内, 表间关系), its rounding balance (舍位平衡) and the
// ratio analyses under 财务常用指标分析, from the main window on the demonstration set with its
// books, logged in as the login wizard does: the shipped checks balance and a broken one turns
// its row red; the rounded statement keeps its pairs; each ratio shown equals the ratio
// computed here from the statements' figures.

#include "LoggedInTest.h"
#include "StatementComputeCalls.h"

#include "NumberRoutines.h"
#include "Rights.h"
#include "StoredParameter.h"
#include "StringExGrid.h"
#include "uAbandonBalanceFormula.h"
#include "uFormulaReportCheckResult.h"
#include "uBalanceSheetReport.h"
#include "uMessageForm.h"
#include "uReportRelationFormula.h"
#include "uUserFinanceReportAnalyse.h"
#include "WhenModalShows.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <functional>

namespace {

class StatementChecksWindows : public LoggedInTest {
public:
    StatementChecksWindows() : LoggedInTest(LoginOn(LoginSet::DemoBooks)) {}

protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        ASSERT_TRUE(seeded::logIn(client, server().port(), setName(), QStringLiteral("00000")));
    }

    template <typename T> T *open(const QString &command)
    {
        mainWindow().RunCommand(command);
        return activeWindow<T>();
    }
    // The check window that the action opens, handed to `look` while it shows; the message
    // it opens with.
    QList<TShownMessage> withCheckWindow(QAction *action, const std::function<void(TfmReportRelationFormula &)> &look)
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        bool shown = false;
        WhenModalShows<TfmReportRelationFormula>([&](TfmReportRelationFormula &w) {
            shown = true;
            look(w);
            QTest::keyClick(w.btnClose, Qt::Key_Space);
        });
        action->trigger();
        EXPECT_TRUE(shown);
        return script.Shown;
    }
    static QStringList column(const TStringExGrid &grid, int col)
    {
        QStringList texts;
        for (int row = 1; row < grid.RowCount(); ++row)
            texts << grid.Cells(col, row);
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        return texts;
    }
    static QList<int> redRows(const TStringExGrid &grid)
    {
        QList<int> rows;
        for (int row = 1; row < grid.RowCount(); ++row)
            if (grid.RowColor(row) == QColor(Qt::red))
                rows << row;
        return rows;
    }

    wire::WireClient client;
};

// Rounded to the amount decimals as the analysis rounds each step.
double r2(double v)
{
    return std::round(v * 100) / 100;
}

} // namespace

TEST_F(StatementChecksWindows, TheShippedChecksOfTheBalanceSheetBalance)
{
    TfrmZcfz *w = open<TfrmZcfz>(QStringLiteral("资产负债表"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->tbConversion->isVisible());
    QStringList left, right;
    QList<int> red{-1};
    const QList<TShownMessage> shown = withCheckWindow(w->tbConversion, [&](TfmReportRelationFormula &c) {
        EXPECT_EQ(c.windowTitle(), QStringLiteral("表内勾稽关系"));
        left = column(*c.gdLeft, 2);
        right = column(*c.gdRight, 2);
        red = redRows(*c.gdLeft);
        EXPECT_EQ(column(*c.gdLeft, 3), column(*c.gdRight, 3));
        EXPECT_NE(c.gdLeft->Cells(3, 2), QStringLiteral("0")) << "computed over the saved balance sheet";
    });
    EXPECT_EQ(left, (QStringList{"=C32", "=D32", "=D16+D31", "=H19+H31"}));
    EXPECT_EQ(right, (QStringList{"=G32", "=H32", "=D32", "=H32"}));
    EXPECT_TRUE(red.isEmpty());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Text, QStringLiteral("等式平衡！"));
    w->close();

    // The cash-flow statement has no checks of its own.
    TfrmZcfz *cash = open<TfrmZcfz>(QStringLiteral("现金流量表"));
    ASSERT_NE(cash, nullptr);
    EXPECT_FALSE(cash->tbConversion->isVisible());
    cash->close();
}

// 检查 lists how the shown formulas use the chart: cash (1001) once for each type is in
// order; a formula that also reads it at the close lists it with its cells; a code that
// names nothing is listed with its cell; the cash-flow statement counts inflows and outflows.
TEST_F(StatementChecksWindows, TheFormulaCheckListsSubjectsNotUsedOnce)
{
    TfrmZcfz *w = open<TfrmZcfz>(QStringLiteral("资产负债表"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->tbCheckFormula->isVisible());
    const auto listed = [&](std::function<void(TfmFormulaCheckReport &)> look) {
        bool shown = false;
        WhenModalShows<TfmFormulaCheckReport>([&](TfmFormulaCheckReport &r) {
            shown = true;
            look(r);
            QTest::keyClick(r.btnClose, Qt::Key_Space);
        });
        w->tbCheckFormula->trigger();
        EXPECT_TRUE(shown);
    };
    const auto codes = [](const TStringExGrid &grid) { return column(grid, 0); };
    listed([&](TfmFormulaCheckReport &r) {
        EXPECT_EQ(r.windowTitle(), QStringLiteral("公式检测结果"));
        EXPECT_FALSE(codes(*r.gd1).contains(QStringLiteral("1001")));
        EXPECT_TRUE(codes(*r.gd3).isEmpty());
        // Esc in the list closes the report.
        r.gd1->setFocus();
        QTest::keyClick(r.gd1, Qt::Key_Escape);
        EXPECT_FALSE(r.isVisible()) << "Esc left the report open";
    });
    // 短期投资 (row 3, column D) also reads cash at the close, and a subject that is not there.
    w->TabControl1->setCurrentIndex(1);
    w->FormulaGrid->SetCol(4);
    w->FormulaGrid->SetRow(3);
    w->FormulaEdit->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("=ZCFZ(1001,期末借方)+ZCFZ(9999,期末借方)"));
    QApplication::sendEvent(w->FormulaEdit, &commit);
    {
        // Enter takes the formula and computes: the subject that is not there reads 0 and no
        // box interrupts the typing; 检查 lists it.
        TMessageFormScript script;
        QTest::keyClick(w->FormulaEdit, Qt::Key_Return);
        EXPECT_TRUE(script.Shown.isEmpty());
    }
    listed([&](TfmFormulaCheckReport &r) {
        const int cash = int(codes(*r.gd1).indexOf(QStringLiteral("1001")));
        ASSERT_GE(cash, 0);
        EXPECT_EQ(r.gd1->Cells(4, cash + 1), QStringLiteral("2")) << "期末借方 twice";
        EXPECT_EQ(r.gd1->Cells(2, cash + 1), QStringLiteral("1")) << "期初借方 once";
        EXPECT_EQ(r.gd1->Cells(6, cash + 1), QStringLiteral("C2,D2,D3"));
        EXPECT_EQ(codes(*r.gd3), QStringList{QStringLiteral("9999")});
        EXPECT_EQ(r.gd3->Cells(1, 1), QStringLiteral("D3"));
    });
    {
        TMessageFormScript unsaved;   // the changed formula is not saved
        w->close();
    }

    TfrmZcfz *cash = open<TfrmZcfz>(QStringLiteral("现金流量表"));
    ASSERT_NE(cash, nullptr);
    bool shown = false;
    WhenModalShows<TfmFormulaCheckReport>([&](TfmFormulaCheckReport &r) {
        shown = true;
        EXPECT_EQ(r.gd1->ColCount(), 5);
        EXPECT_EQ(r.gd1->GridCols()[2]->Caption(), QStringLiteral("流入"));
        EXPECT_EQ(r.gd1->GridCols()[4]->Caption(), QStringLiteral("引用单元格"));
        QTest::keyClick(r.btnClose, Qt::Key_Space);
    });
    cash->tbCheckFormula->trigger();
    EXPECT_TRUE(shown);
    cash->close();
}

// Between the statements: a check changed to a wrong side turns its row red and says so; the
// set saved comes back as saved, with the statement picked from the list.
TEST_F(StatementChecksWindows, ABrokenCheckBetweenStatementsIsRedAndTheSetIsSaved)
{
    TfrmZcfz *w = open<TfrmZcfz>(QStringLiteral("利润表"));
    ASSERT_NE(w, nullptr);
    QList<TShownMessage> shown = withCheckWindow(w->tbCompare, [&](TfmReportRelationFormula &c) {
        EXPECT_EQ(c.windowTitle(), QStringLiteral("表间勾稽关系"));
        EXPECT_EQ(column(*c.gdLeft, 1).mid(0, 3), (QStringList{"利润表", "现金流量表", "现金流量表"}));
        EXPECT_TRUE(redRows(*c.gdLeft).isEmpty());
        // Row 4: the profit statement's net profit of the month against the balance sheet's
        // total assets: the statement chosen from the list by keyboard.
        c.gdLeft->SetCells(2, 4, QStringLiteral("=C32"));
        c.gdRight->SetCells(2, 4, QStringLiteral("=D32"));
        c.gdLeft->SetRow(4);
        c.gdLeft->setFocus();
        QTest::keyClick(c.gdLeft, Qt::Key_Left);
        ASSERT_TRUE(c.cbRepName->isVisible());
        QTest::keyClick(c.cbRepName, Qt::Key_Down, Qt::ControlModifier);   // 利润表
        QTest::keyClick(c.cbRepName, Qt::Key_Return);
        EXPECT_EQ(c.gdLeft->Cells(1, 4), QStringLiteral("利润表"));
        // Back on the cell: Ctrl+Down and Ctrl+Up step through the list, Right returns to
        // the formula with the entry chosen; Up moves to the row above with the list.
        QTest::keyClick(c.gdLeft, Qt::Key_Right);
        QTest::keyClick(c.gdLeft, Qt::Key_Left);
        ASSERT_TRUE(c.cbRepName->isVisible());
        QTest::keyClick(c.cbRepName, Qt::Key_Up);
        EXPECT_EQ(c.gdLeft->Row(), 3);
        EXPECT_EQ(c.cbRepName->currentItem()->text(), QStringLiteral("现金流量表")) << "row 3's statement";
        QTest::keyClick(c.cbRepName, Qt::Key_Down);
        EXPECT_EQ(c.gdLeft->Row(), 4);
        QTest::keyClick(c.cbRepName, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(c.cbRepName, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(c.cbRepName, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(c.cbRepName, Qt::Key_Right);
        EXPECT_FALSE(c.cbRepName->isVisible());
        EXPECT_EQ(c.gdLeft->Col(), 2);
        EXPECT_EQ(c.gdLeft->Cells(1, 4), QStringLiteral("利润分配表"));
        EXPECT_EQ(c.gdLeft->Cells(1, 3), QStringLiteral("现金流量表")) << "moving through a row leaves it as it was";
        QTest::keyClick(c.gdLeft, Qt::Key_Left);
        ASSERT_TRUE(c.cbRepName->isVisible());
        QTest::keyClick(c.cbRepName, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(c.cbRepName, Qt::Key_Return);
        EXPECT_EQ(c.gdLeft->Cells(1, 4), QStringLiteral("利润表"));
        QTest::keyClick(c.btnCheck, Qt::Key_Space);
        EXPECT_EQ(redRows(*c.gdLeft), QList<int>{4});
        EXPECT_EQ(redRows(*c.gdRight), QList<int>{4});
        QTest::keyClick(c.btnSave, Qt::Key_Space);
    });
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].Text, QStringLiteral("等式不平，请检查报表公式及单元格计算式!"));
    EXPECT_EQ(shown[1].Caption, QStringLiteral("警告"));

    const wire::DataPacket saved = seeded::queryRows(client, QStringLiteral("Select LTypeID, LFormula, RTypeID, RFormula from AAAAAGL "
                                                                            "where Tag=0 Order by ID"));
    ASSERT_EQ(saved.rows.size(), 4);
    EXPECT_EQ(saved.rows[3], (QVariantList{1, QStringLiteral("=C32"), 0, QStringLiteral("=D32")}));
    // Reopened, the row comes back and is red at once.
    shown = withCheckWindow(w->tbCompare, [&](TfmReportRelationFormula &c) {
        EXPECT_EQ(c.gdLeft->Cells(2, 4), QStringLiteral("=C32"));
        EXPECT_EQ(redRows(*c.gdLeft), QList<int>{4});
        // Ctrl+Delete deletes the row of one side; both sides' rows go, the save keeps three.
        for (TStringExGrid *side : {c.gdLeft, c.gdRight}) {
            side->SetRow(4);
            side->setFocus();
            QTest::keyClick(side, Qt::Key_Delete, Qt::ControlModifier);
        }
        EXPECT_EQ(c.gdLeft->RowCount(), c.gdRight->RowCount());
        EXPECT_EQ(c.gdLeft->Cells(2, 4), QString());
        QTest::keyClick(c.btnSave, Qt::Key_Space);
    });
    EXPECT_EQ(seeded::queryRows(client, QStringLiteral("Select ID from AAAAAGL where Tag=0")).rows.size(), 3);
    w->close();
}

// 舍位平衡 in thousands: every figure within one unit (0.01 thousand) of its exact value and
// the pairs given balanced; the pairs and places saved come back.
TEST_F(StatementChecksWindows, TheRoundedBalanceSheetKeepsItsTotals)
{
    TfrmZcfz *w = open<TfrmZcfz>(QStringLiteral("资产负债表"));
    ASSERT_NE(w, nullptr);
    const QList<QStringList> exact = w->ShownRows(*w->MainGrid);
    ASSERT_GE(exact.size(), 32);
    ASSERT_GT(StrToFloatKind(3, exact[31][3]), 1000) << "the saved balance sheet shows its figures";
    bool asked = false;
    WhenModalShows<TfmBalanceFormula>([&](TfmBalanceFormula &d) {
        asked = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("舍位平衡公式"));
        d.Edit1->setValue(3);
        const QStringList pairs{"D32", "D16+D31", "H32", "H19+H31", "D16", "D2+D3+D4+D5+D6+D7+D8+D9+D10+D15"};
        for (int i = 0; 2 * i < pairs.size(); ++i) {
            d.gdData->SetCells(1, i + 1, pairs[2 * i]);
            d.gdData->SetCells(3, i + 1, pairs[2 * i + 1]);
        }
        QTest::keyClick(d.bthSave, Qt::Key_Space);
        QTest::keyClick(d.btnCheck, Qt::Key_Space);
    });
    w->acBalanceFormula->trigger();
    ASSERT_TRUE(asked);
    const QList<QStringList> rounded = w->ShownRows(*w->MainGrid);
    const auto at = [&](QChar col, int row) { return StrToFloatKind(3, rounded[row - 1][col.unicode() - 'A']); };
    for (int r = 0; r < exact.size(); ++r)
        for (int c : {2, 3, 6, 7}) {
            const double v = StrToFloatKind(3, exact[r][c]);
            if (exact[r][c].isEmpty() || v < 0)
                continue;
            EXPECT_LE(std::abs(StrToFloatKind(3, rounded[r][c]) - v / 1000), 0.01 + 1e-9) << "row " << r + 1 << " col " << c;
        }
    EXPECT_NEAR(at(u'D', 32), at(u'D', 16) + at(u'D', 31), 0.00001);
    EXPECT_NEAR(at(u'H', 32), at(u'H', 19) + at(u'H', 31), 0.00001);
    EXPECT_EQ(rounded[1][0], exact[1][0]) << "captions stay";
    EXPECT_EQ(w->gdCarry.size(), exact.size());

    const wire::DataPacket saved = seeded::queryRows(client, QStringLiteral("Select Digital, Memo from AAAAAGQ where SelfID=-1"));
    ASSERT_EQ(saved.rows.size(), 1);
    EXPECT_EQ(saved.rows[0][0].toInt(), 3);
    EXPECT_TRUE(saved.rows[0][1].toString().startsWith(QStringLiteral("D32\nD16+D31\nH32")));
    w->close();
}

// Each ratio of a sheet, month by month from the books' opening period to the current one and
// for the year, equals the ratio computed here from the computed statements.
TEST_F(StatementChecksWindows, EachRatioEqualsTheRatioOfTheStatementsFigures)
{
    const int first = std::max(1, StrToIntLead(StoredParameter(QStringLiteral("OpenPeriod")))), current = GetPeriodSetting();
    ASSERT_GE(current, first);
    QHash<int, ComputedStatement> sheets, profits, cash;
    for (int m = 1; m <= current; ++m) {
        sheets.insert(m, computeStoredStatement(client, -100, m));
        profits.insert(m, computeStoredStatement(client, -200, m));
        cash.insert(m, computeStoredStatement(client, -300, m));
    }
    const auto v = [](const ComputedStatement &s, QChar col, int row) { return s.amount(col, row).toDouble(); };
    const auto bs = [&](int m, const char *cell) { return v(sheets[m], QChar(cell[0]), atoi(cell + 1)); };
    // The opening balance of a month: the month before's closing, January's the year's opening.
    const auto opening = [&](int m, const char *cell) {
        return m == 1 ? v(sheets[1], QChar(cell[0] - 1), atoi(cell + 1)) : bs(m - 1, cell);
    };
    const auto pl = [&](int m, int row) { return v(profits[m], u'C', row); };
    const auto cf = [&](int m, int row) { return v(cash[m], u'C', row); };
    const auto quotient = [](double a, double b) { return std::abs(b) < 0.001 ? kZeroDenominator : r2(a / b); };
    struct Ratio {
        const char *command;
        int row;
        bool percent;
        std::function<double(int m)> value;
    };
    const Ratio ratios[] = {
        {"变现能力比率", 2, false, [&](int m) { return quotient(bs(m, "D16"), bs(m, "H12")); }},
        {"变现能力比率", 3, false,
         [&](int m) { return quotient(r2(bs(m, "D2") + bs(m, "D3") + bs(m, "D4") + bs(m, "D5") + bs(m, "D9")), bs(m, "H12")); }},
        {"变现能力比率", 5, false, [&](int m) { return r2(bs(m, "D16") - bs(m, "H12")); }},
        {"资产负债比率", 2, true, [&](int m) { return quotient(bs(m, "H19"), bs(m, "D32")); }},
        {"资产负债比率", 4, false, [&](int m) { return r2(quotient(bs(m, "H19"), bs(m, "H31")) + 1); }},   // 1 + 产权比率
        {"资产负债比率", 7, false, [&](int m) { return quotient(r2(pl(m, 30) + pl(m, 18)), pl(m, 18)); }},   // 利息保障倍数
        {"资产管理比率", 2, false,
         [&](int m) { return quotient(pl(m, 1), r2(r2(opening(m, "D5") + bs(m, "D5")) / 2)); }},
        {"盈利能力比率", 2, true, [&](int m) { return quotient(r2(pl(m, 1) - pl(m, 2)), pl(m, 1)); }},
        {"盈利能力比率", 5, true,
         [&](int m) { return quotient(pl(m, 32), r2(r2(opening(m, "H31") + bs(m, "H31")) / 2)); }},
        {"现金流量比率", 2, false, [&](int m) { return quotient(cf(m, 8), bs(m, "H12")); }},
        {"利润表指标分析", 2, false, [&](int m) { return pl(m, 1); }},
    };
    int nonZero = 0;
    for (const Ratio &r : ratios) {
        auto *w = open<TfrmFAReport>(QString::fromUtf8(r.command));
        ASSERT_NE(w, nullptr) << r.command;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(r.command));
        bool infinite = false;
        for (int m = first; m <= current; ++m) {
            const double expected = r.value(m);
            infinite = infinite || expected == kZeroDenominator;
            const QString text = expected == kZeroDenominator ? QStringLiteral("+∞")
                                 : r.percent                  ? FloatToStrKind(3, expected * 100) + QStringLiteral("%")
                                                              : FloatToStrKind(3, expected);
            EXPECT_EQ(w->MainGrid->Cells(m + 1, r.row), text) << r.command << " row " << r.row << " month " << m;
            nonZero += expected != 0 && expected != kZeroDenominator;
        }
        for (int m = current + 1; m <= 12; ++m)
            EXPECT_EQ(w->MainGrid->Cells(m + 1, r.row), QString()) << "no books after the current period";
        if (infinite)
            EXPECT_EQ(w->lblNotice->text(), QStringLiteral("[+∞]表示计算公式中分母的计算结果为0")) << r.command;
        w->close();
    }
    EXPECT_GT(nonZero, 10) << "the demonstration books give figures";
}

// The year and the quarters: a closing balance is the current period's, a month's amount the
// statement's year total; the first quarter shows March's balance and the three months' sum.
TEST_F(StatementChecksWindows, TheYearAndTheQuartersTakeTheirOwnFigures)
{
    const int current = GetPeriodSetting();
    ASSERT_EQ(current, 3) << "the demonstration set works in March";
    auto *w = open<TfrmFAReport>(QStringLiteral("变现能力比率"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MainGrid->Cells(14, 2), w->MainGrid->Cells(current + 1, 2)) << "流动比率 of the year is March's";
    EXPECT_EQ(w->tbQuarter->shortcut(), QKeySequence(Qt::ALT | Qt::Key_J));
    w->tbQuarter->trigger();
    EXPECT_FALSE(w->grdMain2->isHidden());
    EXPECT_EQ(w->tbQuarter->text(), QStringLiteral("月报表(&M)"));
    EXPECT_EQ(w->tbQuarter->shortcut(), QKeySequence(Qt::ALT | Qt::Key_M));
    EXPECT_EQ(w->grdMain2->Cells(2, 2), w->MainGrid->Cells(4, 2));
    EXPECT_EQ(w->grdMain2->Cells(3, 2), QString()) << "the second quarter has no books";
    w->tbQuarter->trigger();
    EXPECT_TRUE(w->grdMain2->isHidden());
    w->close();

    auto *income = open<TfrmFAReport>(QStringLiteral("利润表指标分析"));
    ASSERT_NE(income, nullptr);
    const ComputedStatement march = computeStoredStatement(client, -200, 3);
    EXPECT_EQ(income->MainGrid->Cells(14, 2), FloatToStrKind(3, march.amount(u'D', 1).toDouble())) << "营业收入 本年累计";
    double quarter = 0;
    for (int m = 1; m <= 3; ++m)
        quarter += StrToFloatKind(3, income->MainGrid->Cells(m + 1, 2));
    income->tbQuarter->trigger();
    EXPECT_EQ(income->grdMain2->Cells(2, 2), FloatToStrKind(3, quarter));
    income->close();
}
