// The statement window from the main window's menu on the demonstration set with its books,
// logged in as the login wizard does: it shows the figures the server computes, edits and
// saves formulas with their row references renumbered, keeps another operator from locked
// formulas, and audits and reopens a report without computing over it.

#include "LoggedInTest.h"
#include "StatementComputeCalls.h"

#include "StatementFormula.h"
#include "StringExGrid.h"
#include "uBalanceSheetReport.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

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
        TfrmZcfz::AskReportName = nullptr;
        TfrmZcfz::ChooseSavedReport = nullptr;
        LoggedInTest::TearDown();
    }

    TfrmZcfz *open(const QString &command)
    {
        mainWindow().RunCommand(command);
        return activeWindow<TfrmZcfz>();
    }
    static QList<QStringList> shownDefinition(const TfrmZcfz &w) { return w.ShownRows(*w.FormulaGrid); }
    static QList<QStringList> shownValues(const TfrmZcfz &w) { return w.ShownRows(*w.MainGrid); }
    // Types the formula into the cell (column letter from A, report row from 1) as the
    // operator does in the formula box.
    static void typeFormula(TfrmZcfz &w, int col, int row, const QString &text)
    {
        w.FormulaGrid->SetCol(col + 1);
        w.FormulaGrid->SetRow(row);
        w.FormulaEdit->selectAll();
        QTest::keyClicks(w.FormulaEdit, text);
    }
    int month() { return dm().GetWorkingDate().month(); }

    wire::WireClient client;
};

// A picture of the statement window in a main window of 1280 × 800, for a look by eye,
// written only when LEDRA_SCREENSHOTS names a folder (run under a display such as Xvfb).
void Snapshot(TfrmMainWindow &main, TfrmZcfz &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    main.resize(1280, 800);
    // The tab area lays the window out to its own size once the main window has its size.
    (void)QTest::qWaitFor([&] { return window.width() >= 1000; }, 2000);
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

} // namespace

TEST_F(StatementWindow, ShowsTheFiguresTheServerComputesForTheChosenMonth)
{
    for (const auto &[command, key] : {std::pair{QStringLiteral("资产负债表"), -100}, std::pair{QStringLiteral("利润表"), -200}}) {
        TfrmZcfz *w = open(command);
        ASSERT_NE(w, nullptr) << command.toStdString();
        w->cbxPeriod->setCurrentIndex(month() - 1);
        w->tbRefresh->trigger();
        const ComputedStatement expected = computeStoredStatement(client, key, month());
        ASSERT_TRUE(expected.failure.isEmpty()) << expected.failure.toStdString();
        EXPECT_EQ(shownValues(*w), expected.values) << command.toStdString();
        EXPECT_TRUE(w->LastErrors.isEmpty()) << w->LastErrors.join(u'\n').toStdString();
        EXPECT_EQ(w->TabControl1->tabText(0), QStringLiteral("%1年%2月报表").arg(dm().GetWorkingDate().year()).arg(month()));
        // The books move the figures: some money cell is not zero, and money is right-aligned.
        bool moved = false;
        for (const QStringList &row : expected.values)
            for (int c = 2; c < row.size(); ++c)
                moved = moved || (!row[c].isEmpty() && seeded::exact(row[c]) != Decimal(0, 2));
        EXPECT_TRUE(moved) << command.toStdString();
        EXPECT_EQ(w->MainGrid->GridCols()[3]->ControlType(), ctCurrency);
        EXPECT_EQ(w->MainGrid->Cells(0, 2), QStringLiteral("2"));
        Snapshot(mainWindow(), *w, QStringLiteral("statement") + QString::number(-key / 100));
        w->TabControl1->setCurrentIndex(1);
        Snapshot(mainWindow(), *w, QStringLiteral("formulas") + QString::number(-key / 100));
        w->close();
    }
}

TEST_F(StatementWindow, InsertedAndDeletedRowsRenumberTheReferencesBelowAndTheSaveKeepsThem)
{
    TfrmZcfz *w = open(QStringLiteral("利润表"));
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    EXPECT_FALSE(w->pnlFormula->isHidden());
    EXPECT_TRUE(w->MainGrid->isHidden());
    typeFormula(*w, 2, 8, QStringLiteral("=C5+C6"));
    typeFormula(*w, 3, 9, QStringLiteral("=C3"));
    EXPECT_EQ(w->pnlCell->text(), QStringLiteral("D9"));
    EXPECT_EQ(w->Pool[7][2], QStringLiteral("=C5+C6"));
    const QList<QStringList> before = w->Pool;

    w->FormulaGrid->SetRow(5);
    w->btnInsertClick();
    ASSERT_EQ(w->Pool.size(), before.size() + 1);
    EXPECT_EQ(w->Pool[4], QStringList(QList<QString>(4))) << "an empty row at report row 5";
    EXPECT_EQ(w->Pool[8][2], QStringLiteral("=C6+C7"));
    EXPECT_EQ(w->Pool[9][3], QStringLiteral("=C3"));
    EXPECT_EQ(shownDefinition(*w), w->Pool);

    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        w->btnDeleteClick();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("确定要删除当前行吗？删除后不能恢复。"));
        EXPECT_EQ(w->Pool.size(), before.size() + 1) << "Cancel deletes nothing";
    }
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->btnDeleteClick();
    }
    EXPECT_EQ(w->Pool, before) << "deleting the inserted row puts every reference back";

    w->tbSave->trigger();
    EXPECT_EQ(storedDefinition(client, -200, 4), before);
    EXPECT_FALSE(w->Modified);
}

TEST_F(StatementWindow, TheBalanceSheetMovesOnlyTheHalfOfTheCurrentColumn)
{
    TfrmZcfz *w = open(QStringLiteral("资产负债表"));
    ASSERT_NE(w, nullptr);
    w->TabControl1->setCurrentIndex(1);
    const QList<QStringList> before = w->Pool;
    w->FormulaGrid->SetCol(2);
    w->FormulaGrid->SetRow(3);
    w->btnInsertClick();
    // The totals row is in use in both halves: a row goes in before it, so it moves down whole.
    const qsizetype last = before.size() - 1;
    ASSERT_EQ(w->Pool.size(), before.size() + 1);
    for (int c = 4; c < 8; ++c) {
        for (int r = 0; r < last; ++r)
            EXPECT_EQ(w->Pool[r][c], before[r][c]) << "the right half stays, row " << r + 1;
        EXPECT_TRUE(w->Pool[last][c].isEmpty());
        EXPECT_EQ(w->Pool[last + 1][c], before[last][c]);
    }
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(w->Pool[2][c].isEmpty());
        EXPECT_EQ(w->Pool[3][c], ShiftFormulaRows(before[2][c], 3, true));
    }
    w->Modified = false;
}

TEST_F(StatementWindow, FormulasLockedByOneOperatorStayClosedToAnother)
{
    TfrmZcfz *w = open(QStringLiteral("利润分配表"));
    ASSERT_NE(w, nullptr);
    w->tbLockFormula->trigger();
    EXPECT_EQ(w->LockEID, QStringLiteral("00000"));
    EXPECT_TRUE(w->FormulaEdit->isReadOnly());
    w->close();

    changeOperator(QStringLiteral("王芳"));
    w = open(QStringLiteral("利润分配表"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LockEID, QStringLiteral("00000"));
    EXPECT_FALSE(w->tbLockFormula->isEnabled());
    EXPECT_TRUE(w->FormulaEdit->isReadOnly());
    EXPECT_FALSE(w->btnInsert->isEnabled());
    w->tbLockFormula->trigger();
    EXPECT_EQ(w->LockEID, QStringLiteral("00000")) << "another operator's lock stays";
    // Not even the save's own road gets past the lock.
    const QList<QStringList> stored = storedDefinition(client, -400, 4);
    w->Pool[0][0] = QStringLiteral("改");
    {
        TMessageFormScript script;
        EXPECT_FALSE(w->SaveFormulas());
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_TRUE(script.Shown[0].Text.contains(QStringLiteral("锁定"))) << script.Shown[0].Text.toStdString();
    }
    EXPECT_EQ(storedDefinition(client, -400, 4), stored);
    w->Modified = false;
}

TEST_F(StatementWindow, AnAuditedReportIsKeptWhenRecomputedAndReopensAsAudited)
{
    TfrmZcfz *w = open(QStringLiteral("资产负债表"));
    ASSERT_NE(w, nullptr);
    w->cbxPeriod->setCurrentIndex(month() - 1);
    w->tbRefresh->trigger();
    const QList<QStringList> audited = shownValues(*w);
    TfrmZcfz::AskReportName = [](QString &name, QString &) {
        name = QStringLiteral("审核的'报表");
        return true;
    };
    w->tbSelect->trigger();
    ASSERT_GT(w->OpenReportId, 0);
    const qint64 report = w->OpenReportId;
    EXPECT_EQ(w->AuditEID, QStringLiteral("00000"));
    EXPECT_TRUE(w->tbSelect->isChecked());
    EXPECT_EQ(Scalar(QStringLiteral("select AuditEID from AAAAAGN where SelfID = %1").arg(report)), QStringLiteral("00000"));

    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        w->tbRefresh->trigger();
        ASSERT_EQ(script.Shown.size(), 1) << "computing an audited report asks first";
        EXPECT_EQ(w->AuditEID, QStringLiteral("00000"));
    }
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->tbRefresh->trigger();
        EXPECT_TRUE(w->AuditEID.isEmpty());
        EXPECT_EQ(w->OpenReportId, 0);
    }
    EXPECT_EQ(Scalar(QStringLiteral("select AuditEID from AAAAAGN where SelfID = %1").arg(report)), QStringLiteral("00000"))
        << "the audited copy stays";

    TfrmZcfz::ChooseSavedReport = [report](int kind) { return kind == -1 ? report : 0; };
    w->tbOpen->trigger();
    EXPECT_EQ(w->OpenReportId, report);
    EXPECT_EQ(shownValues(*w), audited);
    EXPECT_TRUE(w->tbSelect->isChecked());
    EXPECT_EQ(w->TabControl1->tabText(0), QStringLiteral("审核的'报表"));
}
