#pragma once
// The statement window's tests: the demonstration set with its books, logged in as the login
// wizard does, with the window opened from the main window's menu.

#include "LoggedInTest.h"
#include "StatementComputeCalls.h"

#include "NumberRoutines.h"
#include "ProcedureWrappers.h"
#include "StringExGrid.h"
#include "uBalanceSheetReport.h"
#include "uCustomReportList.h"
#include "uReportPeriod.h"
#include "WhenModalShows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>


class StatementWindow : public LoggedInTest {
public:
    StatementWindow() : LoggedInTest(LoginOn(LoginSet::DemoBooks)) {}

protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        ASSERT_TRUE(seeded::logIn(client, server().port(), setName(), QStringLiteral("00000")));
    }
    void TearDown() override
    {
        TfrmZcfz::AskReportFile = nullptr;
        LoggedInTest::TearDown();
    }

    TfrmZcfz *open(const QString &command)
    {
        mainWindow().RunCommand(command);
        return activeWindow<TfrmZcfz>();
    }
    // 打开报表 with the saved report chosen from the list.
    static void openSavedReport(TfrmZcfz &w, qint64 report)
    {
        WhenModalShows<TAutoDefRepDlg>([report](TAutoDefRepDlg &list) {
            for (int r = 0; r < list.Listed.size(); ++r)
                if (list.Listed[r].SelfID == report)
                    list.MainGrid->SetRow(r + 1);
            list.btnOK->click();
        });
        w.tbOpen->trigger();
    }
    static QList<QStringList> shownDefinition(const TfrmZcfz &w) { return w.ShownRows(*w.FormulaGrid); }
    // The definition as the formula grid shows it: subjects by code.
    static QList<QStringList> shownForm(const TfrmZcfz &w, QList<QStringList> rows)
    {
        for (QStringList &row : rows)
            for (QString &cell : row)
                cell = w.ShownCell(cell);
        return rows;
    }
    // The statement's lines as shown, without the empty rows the grid keeps below them.
    static QList<QStringList> shownValues(const TfrmZcfz &w) { return filledLines(w.ShownRows(*w.MainGrid)); }
    // Types the formula into the cell (column letter from A, report row from 1) as the
    // operator does in the formula box, and takes it with Enter.
    static void typeFormula(TfrmZcfz &w, int col, int row, const QString &text)
    {
        w.FormulaGrid->SetCol(col + 1);
        w.FormulaGrid->SetRow(row);
        w.FormulaEdit->setFocus();
        w.FormulaEdit->selectAll();
        // Chinese arrives as the input method's commit.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(w.FormulaEdit, &commit);
        QTest::keyClick(w.FormulaEdit, Qt::Key_Return);
    }
    int month() { return dm().GetWorkingDate().month(); }
    // The whole year is computed up to the set's current period.
    static int currentPeriod() { return StrToIntLead(GetCurrentPeriodText()); }
    // The figures shown against the server's computation of the stored definition.
    void expectServerFigures(const TfrmZcfz &w, qint64 key, bool yearMode)
    {
        const ComputedStatement expected =
            computeStatement(client, storedDefinition(client, key, int(w.Kind.Columns.size())), w.Kind.Kind,
                             yearMode ? currentPeriod() : month(), yearMode);
        ASSERT_TRUE(expected.failure.isEmpty()) << expected.failure.toStdString();
        EXPECT_EQ(shownValues(w), filledLines(expected.values)) << w.Kind.Name.toStdString() << (yearMode ? " year" : " month");
    }
    // 计算 through 选择报表日期: the month, or 0 for 本年度.
    static void compute(TfrmZcfz &w, int month)
    {
        bool asked = false;
        WhenModalShows<TDlgAutoRepData>([&asked, month](TDlgAutoRepData &period) {
            asked = true;
            if (month == 0)
                period.rbYear->setChecked(true);
            else
                period.cbMonth->setCurrentIndex(month - 1);
            period.btnOK->click();
        });
        w.tbRefresh->trigger();
        EXPECT_TRUE(asked) << "计算 asks for the period";
    }

    wire::WireClient client;
};

// A picture of the statement window in a main window of 1280 × 800, for a look by eye,
// written only when LEDRA_SCREENSHOTS names a folder (run under a display such as Xvfb).
inline void Snapshot(TfrmMainWindow &main, TfrmZcfz &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    main.resize(1280, 800);
    // The tab area lays the window out to its own size once the main window has its size.
    (void)QTest::qWaitFor([&] { return window.width() >= 1000; }, 2000);
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}
