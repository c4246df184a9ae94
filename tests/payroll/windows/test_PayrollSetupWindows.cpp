// The payroll set-up windows from the main window's menu on the demonstration set, logged in
// as the login wizard does. 工资项目: the list shows the base wage row and the set's items,
// an item is added and changed through the dialog, the base wage and the income tax keep
// their rules, and an item in use is deleted only once suspended. 核算方法: a formula the
// engine cannot read is refused with its line, one it can is written to the formula file.
// 个人所得税: the threshold and the taxable wages are set by keyboard and read back; its
// bracket table refuses a table with a gap or a limited top with the reason, saves a good
// one whole, and its calculator shows the quick-deduction tax. 基本工资录入: base wages and
// pay flags are set by keyboard and read back.

#include "LoggedInTest.h"

#include "GbkText.h"
#include "GridColumnSetUp.h"
#include "InplaceEdit.h"
#include "SalaryFormulaItems.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "WhenModalShows.h"
#include "uCaleMode.h"
#include "uMessageForm.h"
#include "uPersonTaxRate.h"
#include "uPersonTaxSetup.h"
#include "uSalaryItems.h"
#include "uSetPay.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

namespace {

QString Cell(const QTableWidget &grid, int row, int col)
{
    const QTableWidgetItem *cell = grid.item(row, col);
    return cell ? cell->text() : QString();
}

QStringList Row(const QTableWidget &grid, int row, int columns)
{
    QStringList cells;
    for (int col = 0; col < columns; ++col)
        cells << Cell(grid, row, col);
    return cells;
}

// Closes an MDI child window and waits until it is deleted (a list grid saves its layout then).
void CloseWindow(QWidget *window)
{
    QPointer<QWidget> watched(window);
    window->close();
    QTRY_VERIFY(watched.isNull());
}

class SalaryItemWindow : public LoggedInTest {
protected:
    void TearDown() override
    {
        SalaryItemEditScript = nullptr;
        LoggedInTest::TearDown();
    }

    TESalaryIform *open()
    {
        mainWindow().RunCommand(QStringLiteral("工资项目"));
        return activeWindow<TESalaryIform>();
    }
    // A grid row's cells; the base wage is row 1, the items follow it.
    static QStringList row(const TESalaryIform &w, int r)
    {
        QStringList cells;
        for (int c = 0; c < TESalaryIform::cColumns; ++c)
            cells << w.MainGrid->Cells(c, r);
        return cells;
    }
    static int rowOf(const TESalaryIform &w, const QString &name)
    {
        for (int r = 1; r < w.MainGrid->RowCount(); ++r)
            if (w.MainGrid->Cells(TESalaryIform::cName, r) == name)
                return r;
        return -1;
    }
    static void select(TESalaryIform &w, int r) { w.MainGrid->FocusCell(TESalaryIform::cName, r, true); }
    // The dialog answered by `fill` (which changes its fields) and 确定.
    static void answerDialog(const std::function<void(TAddSalaryIform &)> &fill)
    {
        SalaryItemEditScript = [fill](TAddSalaryIform &d) {
            fill(d);
            d.btbyes->click();
            return d.result();
        };
    }
};

} // namespace

TEST_F(SalaryItemWindow, AddsChangesAndDeletesItemsUnderTheServersRules)
{
    TESalaryIform *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("工资项目"));
    EXPECT_EQ(row(*w, 1), (QStringList{"1", "基本工资", "", "", ""}));
    EXPECT_EQ(row(*w, 2), (QStringList{"2", "个人所得税", "减项", "正在使用", "应交个人所得税"}));
    EXPECT_EQ(row(*w, 3), (QStringList{"3", "岗位工资", "增项", "正在使用", "应付职工薪酬"}));

    // The base wage row is no item.
    {
        TMessageFormScript script({QStringLiteral("myok")});
        select(*w, TESalaryIform::kBaseWageRow);
        w->tbEditClick();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("基本项目，不能修改！"));
    }

    // Added: an empty name is refused by the dialog, then the item goes last.
    {
        TMessageFormScript script({QStringLiteral("myok")});
        int tries = 0;
        SalaryItemEditScript = [&tries](TAddSalaryIform &d) {
            d.btbyes->click();   // no name yet
            d.edtname1->setText(QStringLiteral("通讯补贴"));
            ++tries;
            d.btbyes->click();
            return d.result();
        };
        w->tbAddClick();
        EXPECT_EQ(tries, 1);
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请输入工资项目信息！"));
    }
    const int added = rowOf(*w, QStringLiteral("通讯补贴"));
    ASSERT_GT(added, 0);
    EXPECT_EQ(row(*w, added), (QStringList{QString::number(added), "通讯补贴", "增项", "正在使用", "应付职工薪酬"}));
    EXPECT_EQ(w->MainGrid->Cells(TESalaryIform::cName, added + 1), QString()) << "the new item is the last one";

    // Deleting it while in use is refused after the question; suspended, it goes.
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        select(*w, added);
        w->tbDelClick();
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[1].Text, QStringLiteral("数据正在使用，不能删除！"));
    }
    answerDialog([](TAddSalaryIform &d) {
        d.edtname1->setText(QStringLiteral("通讯费"));
        d.ckbstate->setChecked(false);
    });
    select(*w, added);
    w->tbEditClick();
    EXPECT_EQ(row(*w, added), (QStringList{QString::number(added), "通讯费", "增项", "暂停使用", "应付职工薪酬"}));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        select(*w, added);
        w->tbDelClick();
        EXPECT_EQ(script.Shown.size(), 1);
    }
    EXPECT_EQ(rowOf(*w, QStringLiteral("通讯费")), -1);

    // The income tax is renamed, but neither retyped nor suspended, nor deleted.
    {
        TMessageFormScript script({QStringLiteral("myok")});
        answerDialog([](TAddSalaryIform &d) {
            EXPECT_FALSE(d.rbIncome->isEnabled());
            EXPECT_FALSE(d.ckbstate->isEnabled());
            d.edtname1->setText(QStringLiteral("代扣个人所得税"));
        });
        select(*w, 2);
        w->tbEditClick();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("本项目涉及个人所得税计算，只能修改名称和分配科目。"));
        EXPECT_EQ(row(*w, 2)[1], QStringLiteral("代扣个人所得税"));
    }
    {
        TMessageFormScript script;
        select(*w, 2);
        w->tbDelClick();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("该记录涉及个人所得税计算,不能删除。"));
    }
    EXPECT_EQ(row(*w, 2)[1], QStringLiteral("代扣个人所得税"));
}

// Enter in a deduction's subject box opens the subject picker, as its button does.
TEST_F(SalaryItemWindow, EnterInTheSubjectBoxOpensThePicker)
{
    TESalaryIform *w = open();
    ASSERT_NE(w, nullptr);
    bool picked = false;
    SalaryItemEditScript = [&picked](TAddSalaryIform &d) {
        EXPECT_TRUE(d.AEdit1->isEnabled());
        WhenModalShows<TfrmSubjectSelect>([&picked](TfrmSubjectSelect &selector) {
            picked = true;
            selector.reject();
        });
        d.AEdit1->setFocus();
        QTest::keyClick(d.AEdit1, Qt::Key_Return);
        EXPECT_NE(d.focusWidget(), d.AEdit1) << "then on to the next control";
        d.btbno->click();
        return d.result();
    };
    select(*w, rowOf(*w, QStringLiteral("养老保险")));
    w->tbEditClick();
    EXPECT_TRUE(picked);
}

// The list keeps the column layout saved in 列配置, and its keys are the toolbar's commands.
TEST_F(SalaryItemWindow, KeepsItsColumnLayoutAndAnswersTheListKeys)
{
    const TTestGridLayoutFile layouts(files().filePath(QStringLiteral("WinGrid.Dat")));
    TESalaryIform *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ColumnShown(*w->MainGrid, TESalaryIform::cSubject));
    ASSERT_TRUE(HideColumnInSetUp(*w->sb_qz_Setup, QStringLiteral("分配科目")));
    EXPECT_FALSE(ColumnShown(*w->MainGrid, TESalaryIform::cSubject));
    CloseWindow(w);

    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MainGrid->SetupName, QStringLiteral("工资项目_MainGrid_"));
    EXPECT_FALSE(ColumnShown(*w->MainGrid, TESalaryIform::cSubject));
    EXPECT_TRUE(ColumnShown(*w->MainGrid, TESalaryIform::cName));
    EXPECT_EQ(row(*w, 3)[TESalaryIform::cSubject], QStringLiteral("应付职工薪酬")) << "hidden, not emptied";

    w->MainGrid->setFocus();
    const struct {
        int row;
        Qt::Key key;
        const char *shown;
    } keys[] = {
        {TESalaryIform::kBaseWageRow, Qt::Key_Return, "基本项目，不能修改！"},
        {2, Qt::Key_Delete, "该记录涉及个人所得税计算,不能删除。"},
    };
    for (const auto &k : keys) {
        TMessageFormScript script({QStringLiteral("myok")});
        select(*w, k.row);
        QTest::keyClick(w->MainGrid, k.key);
        ASSERT_EQ(script.Shown.size(), 1) << k.shown;
        EXPECT_EQ(script.Shown[0].Text, QString::fromUtf8(k.shown));
    }
    // Insert, and Enter on an empty row, open the dialog to add an item.
    QStringList titles;
    SalaryItemEditScript = [&titles](TAddSalaryIform &d) {
        titles << d.windowTitle();
        return int(QDialog::Rejected);
    };
    QTest::keyClick(w->MainGrid, Qt::Key_Insert);
    select(*w, w->MainGrid->RowCount() - 1);
    QTest::keyClick(w->MainGrid, Qt::Key_Return);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("增加工资项目"), QStringLiteral("增加工资项目")}));
    // Esc closes the list.
    QPointer<TESalaryIform> open(w);
    QTest::keyClick(w->MainGrid, Qt::Key_Escape);
    QTRY_VERIFY(open.isNull());
}

namespace {

class FormulaEditor : public LoggedInTest {
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        QFile::remove(CaleFormulaPath());
    }
    void TearDown() override
    {
        QFile::remove(CaleFormulaPath());
        LoggedInTest::TearDown();
    }
    // Runs 核算方法 from the menu with `drive` acting on the modal editor.
    void runEditor(const std::function<void(TCaleModeForm &)> &drive)
    {
        QTimer::singleShot(0, [drive] {
            auto *editor = qobject_cast<TCaleModeForm *>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            drive(*editor);
            if (editor->isVisible())
                editor->reject();
        });
        mainWindow().RunCommand(QStringLiteral("核算方法"));
    }
};

} // namespace

TEST_F(FormulaEditor, RefusesAFormulaTheEngineCannotReadAndSavesOneItCan)
{
    TMessageFormScript script({QStringLiteral("myok")});
    runEditor([](TCaleModeForm &editor) {
        EXPECT_EQ(editor.Memo1->toPlainText(), QString()) << "no file yet";
        editor.Memo1->setPlainText(QStringLiteral("岗位工资 = 基本工资 * 0.2\n奖金 = 岗位工资 * (2"));
        editor.btbyes->click();
        EXPECT_TRUE(editor.isVisible()) << "a refused formula keeps the editor open";
        EXPECT_EQ(editor.Memo1->textCursor().block().blockNumber(), 1);
    });
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("第2行：") + kCaleSyntaxError);
    EXPECT_FALSE(QFile::exists(CaleFormulaPath()));

    runEditor([](TCaleModeForm &editor) {
        editor.Memo1->setPlainText(QStringLiteral("岗位工资 = 基本工资 * 0.2\n"));
        editor.Memo1->moveCursor(QTextCursor::End);
        editor.OperatorButtons[12]->click();   // 如果...
        editor.Memo1->insertPlainText(QStringLiteral("基本工资 > 5000\n奖金 = 100\n"));
        editor.OperatorButtons[14]->click();   // 如果完
        editor.btbyes->click();
        EXPECT_FALSE(editor.isVisible());
    });
    QFile file(CaleFormulaPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(FromGbk(file.readAll()), QStringLiteral("岗位工资 = 基本工资 * 0.2\r\nIF 基本工资 > 5000\r\n奖金 = 100\r\nEND"));
}

// A write that stops part way (here at the file size limit) leaves the formula as it was.
TEST_F(FormulaEditor, AFailedWriteLeavesTheFormulaAsItWas)
{
    const QString before = QStringLiteral("岗位工资 = 基本工资 * 0.2");
    runEditor([&](TCaleModeForm &editor) {
        editor.Memo1->setPlainText(before);
        editor.btbyes->click();
    });
    TMessageFormScript script({QStringLiteral("myok")});
    runEditor([&](TCaleModeForm &editor) {
        editor.Memo1->setPlainText(before + QStringLiteral("\n奖金 = 100").repeated(50));
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit small{16, limit.rlim_max};
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        editor.btbyes->click();
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, oldHandler);
        EXPECT_TRUE(editor.isVisible()) << "the editor stays open";
    });
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_TRUE(script.Shown[0].Text.startsWith(QStringLiteral("核算方法保存失败"))) << script.Shown[0].Text.toStdString();
    QFile file(CaleFormulaPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(FromGbk(file.readAll()), before);
}

namespace {

class TaxSetupWindow : public LoggedInTest {
protected:
    TfrmPersonTaxSetup *open()
    {
        mainWindow().RunCommand(QStringLiteral("个人所得税"));
        return activeWindow<TfrmPersonTaxSetup>();
    }
};

} // namespace

TEST_F(TaxSetupWindow, SetsTheThresholdAndTheTaxableWagesByKeyboard)
{
    TfrmPersonTaxSetup *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("个人所得税设置"));
    EXPECT_EQ(w->edtTotal->text(), QStringLiteral("5000.00"));
    // The piece-rate wage first, then the deductions before the incomes; not the tax itself.
    const QStringList names{"计件工资", "养老保险", "医疗保险", "失业保险", "住房公积金", "岗位工资", "奖金", ""};
    for (int i = 0; i < names.size(); ++i) {
        const int row = TfrmPersonTaxSetup::kPieceWageRow + i;
        EXPECT_EQ(w->MainGrid->Cells(TfrmPersonTaxSetup::cName, row), names[i]) << row;
        EXPECT_EQ(w->Taxed(row), i < 7) << row << " piece-rate pay is taxed in a new set";
    }

    w->edtTotal->setFocus();
    w->edtTotal->selectAll();
    QTest::keyClicks(w->edtTotal, QStringLiteral("6000"));
    QTest::keyClick(w->edtTotal, Qt::Key_Return);
    EXPECT_EQ(w->edtTotal->text(), QStringLiteral("6000.00"));
    w->MainGrid->setFocus();
    w->MainGrid->FocusCell(w->MainGrid->ColIndexToPos(TfrmPersonTaxSetup::cTaxed), TfrmPersonTaxSetup::kPieceWageRow, true);
    QTest::keyClick(w->MainGrid, Qt::Key_Space);   // the piece-rate wage untaxed
    QTest::keyClick(w->MainGrid, Qt::Key_Down);
    QTest::keyClick(w->MainGrid, Qt::Key_Space);   // 养老保险 no longer deducted
    EXPECT_FALSE(w->Taxed(1));
    EXPECT_FALSE(w->Taxed(2));

    // Closing asks; 取消 stays, 是 saves.
    {
        TMessageFormScript script({QStringLiteral("myignore")});
        w->close();
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("数据已经修改,是否保存?"));
        EXPECT_TRUE(w->isVisible());
    }
    {
        TMessageFormScript script({QStringLiteral("myok")});
        CloseWindow(w);
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("数据已经修改,是否保存?"));
    }
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->edtTotal->text(), QStringLiteral("6000.00"));
    EXPECT_FALSE(w->Taxed(1));
    EXPECT_FALSE(w->Taxed(2));
    EXPECT_TRUE(w->Taxed(3));
    // The question comes on every close, also without a change; 否 closes without saving.
    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        CloseWindow(w);
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("数据已经修改,是否保存?"));
    }
    w = open();
    ASSERT_NE(w, nullptr);

    // A threshold the server cannot keep is refused with the reason; the window stays.
    w->edtTotal->setFocus();
    w->edtTotal->selectAll();
    QTest::keyClicks(w->edtTotal, QStringLiteral("-100"));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        EXPECT_FALSE(w->tbSaveClick());
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("个人所得税数据保存失败.\n起征金额不能为负数。"));
    }
    EXPECT_TRUE(w->Changed());
}

// The grid keeps the layout saved in 列配置; a row without an item has no check to tick.
TEST_F(TaxSetupWindow, KeepsItsColumnLayoutAndTicksOnlyItemRows)
{
    const TTestGridLayoutFile layouts(files().filePath(QStringLiteral("WinGrid.Dat")));
    TfrmPersonTaxSetup *w = open();
    ASSERT_NE(w, nullptr);
    const int empty = TfrmPersonTaxSetup::kPieceWageRow + 7;
    ASSERT_EQ(w->MainGrid->Cells(TfrmPersonTaxSetup::cName, empty), QString());
    w->MainGrid->setFocus();
    w->MainGrid->FocusCell(w->MainGrid->ColIndexToPos(TfrmPersonTaxSetup::cTaxed), empty, true);
    QTest::keyClick(w->MainGrid, Qt::Key_Space);
    EXPECT_EQ(w->MainGrid->Cells(TfrmPersonTaxSetup::cTaxed, empty), QString());
    EXPECT_FALSE(w->Changed());

    ASSERT_TRUE(HideColumnInSetUp(*w->sb_qz_Setup, QStringLiteral("工资项目")));
    EXPECT_FALSE(ColumnShown(*w->MainGrid, TfrmPersonTaxSetup::cName));
    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        CloseWindow(w);
    }
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MainGrid->SetupName, QStringLiteral("个人所得税设置_MainGrid_"));
    EXPECT_FALSE(ColumnShown(*w->MainGrid, TfrmPersonTaxSetup::cName));
    EXPECT_TRUE(ColumnShown(*w->MainGrid, TfrmPersonTaxSetup::cTaxed));
    EXPECT_EQ(w->MainGrid->Cells(TfrmPersonTaxSetup::cName, TfrmPersonTaxSetup::kPieceWageRow), QStringLiteral("计件工资"))
        << "hidden, not emptied";
    // The check column, wherever the layout put it, still ticks.
    const bool taxed = w->Taxed(TfrmPersonTaxSetup::kPieceWageRow);
    w->MainGrid->setFocus();
    w->MainGrid->FocusCell(w->MainGrid->ColIndexToPos(TfrmPersonTaxSetup::cTaxed), TfrmPersonTaxSetup::kPieceWageRow, true);
    QTest::keyClick(w->MainGrid, Qt::Key_Space);
    EXPECT_NE(w->Taxed(TfrmPersonTaxSetup::kPieceWageRow), taxed);
    TMessageFormScript script({QStringLiteral("mycancel")});
    CloseWindow(w);
}

namespace {

class TaxRateWindow : public LoggedInTest {
protected:
    // Opens the bracket window from the set-up window's 税率 with `drive` acting on it.
    void runRates(const std::function<void(TfrmPersonTaxRate &)> &drive)
    {
        mainWindow().RunCommand(QStringLiteral("个人所得税"));
        auto *setup = activeWindow<TfrmPersonTaxSetup>();
        ASSERT_NE(setup, nullptr);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *rates = qobject_cast<TfrmPersonTaxRate *>(QApplication::activeModalWidget());
            ASSERT_NE(rates, nullptr);
            ran = true;
            drive(*rates);
            if (rates->isVisible())
                rates->reject();
        });
        setup->tbRate->trigger();
        EXPECT_TRUE(ran);
    }
    static void setCell(TfrmPersonTaxRate &w, int row, int col, const QString &text)
    {
        w.MainGrid->item(row, col)->setText(text);
    }
};

} // namespace

TEST_F(TaxRateWindow, RefusesABadTableSavesAGoodOneAndCalculatesTheTax)
{
    runRates([](TfrmPersonTaxRate &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("个人所得税税率"));
        EXPECT_EQ(w.edtTotal->text(), QStringLiteral("5000.00"));
        EXPECT_EQ(Row(*w.MainGrid, 0, 5), (QStringList{"1", "0.00", "3000.00", "3.00%", "0.00"}));
        EXPECT_EQ(Row(*w.MainGrid, 1, 5), (QStringList{"2", "3000.00", "12000.00", "10.00%", "210.00"}));
        EXPECT_EQ(Row(*w.MainGrid, 6, 5), (QStringList{"7", "80000.00", "+∞", "45.00%", "15160.00"}));

        // The calculator: typed amount, Enter; the next amount is typed over the working.
        const struct {
            const char *amount, *shown;
        } cases[] = {
            {"10000", "个人所得税:((10000.00-5000.00)×10.00%)-210.00=290.00  [10000.00]"},
            {"5000", "个人所得税: 0.00  [5000.00]"},
            {"8000", "个人所得税:((8000.00-5000.00)×3.00%)-0.00=90.00  [8000.00]"},
            {"8000.01", "个人所得税:((8000.01-5000.00)×10.00%)-210.00=90.00  [8000.01]"},
            {"100000", "个人所得税:((100000.00-5000.00)×45.00%)-15160.00=27590.00  [100000.00]"},
        };
        w.edtTax->setFocus();
        for (const auto &c : cases) {
            QTest::keyClicks(w.edtTax, QString::fromUtf8(c.amount));
            QTest::keyClick(w.edtTax, Qt::Key_Return);
            EXPECT_EQ(w.edtTax->text(), QString::fromUtf8(c.shown));
            EXPECT_EQ(w.edtTax->selectedText(), w.edtTax->text()) << "typed over next";
        }

        // A gap, then a top bracket with a limit: refused with the reason, the window stays.
        const struct {
            int row, col;
            const char *text, *reason;
        } bad[] = {
            {1, 1, "3500", "第2级税率的最小值应等于第1级税率的最大值（税率表不能有间隔或重叠）。"},
            {6, 2, "100000", "最高一级税率的最大值应为不限（+∞）。"},
        };
        for (const auto &b : bad) {
            const QString kept = w.MainGrid->item(b.row, b.col)->text();
            setCell(w, b.row, b.col, QString::fromUtf8(b.text));
            TMessageFormScript script({QStringLiteral("myok")});
            w.bbSave->click();
            ASSERT_EQ(script.Shown.size(), 1);
            EXPECT_EQ(script.Shown[0].Text, QStringLiteral("税率表没有保存，原来的税率表不变。\n") + QString::fromUtf8(b.reason));
            EXPECT_TRUE(w.isVisible());
            setCell(w, b.row, b.col, kept);
        }

        // A good table: the top bracket split in two, a rate with a fraction of a percent. A
        // quick deduction that does not follow from the bracket below is named first; 否 saves
        // nothing.
        setCell(w, 6, 2, QStringLiteral("100000"));
        setCell(w, 7, 1, QStringLiteral("100000"));
        setCell(w, 7, 2, QStringLiteral("+∞"));
        setCell(w, 7, 3, QStringLiteral("47.5%"));
        setCell(w, 7, 4, QStringLiteral("17160"));
        w.edtTotal->setText(QStringLiteral("5500"));
        {
            TMessageFormScript script({QStringLiteral("mycancel")});
            w.bbSave->click();
            ASSERT_EQ(script.Shown.size(), 1);
            EXPECT_EQ(script.Shown[0].Text, QStringLiteral("第8级税率（100000以上）的速算扣除数应为17660，表中为17160。\r是否仍然保存？"));
            EXPECT_TRUE(w.isVisible());
        }
        setCell(w, 7, 4, QStringLiteral("17660"));
        TMessageFormScript script({QStringLiteral("myok")});
        w.bbSave->click();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("个人所得税设置保存成功！"));
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(activeWindow<TfrmPersonTaxSetup>()->edtTotal->text(), QStringLiteral("5500.00"))
        << "the set-up window shows the threshold saved with the table";
    runRates([](TfrmPersonTaxRate &w) {
        EXPECT_EQ(w.edtTotal->text(), QStringLiteral("5500.00"));
        EXPECT_EQ(Row(*w.MainGrid, 6, 5), (QStringList{"7", "80000.00", "100000.00", "45.00%", "15160.00"}));
        EXPECT_EQ(Row(*w.MainGrid, 7, 5), (QStringList{"8", "100000.00", "+∞", "47.50%", "17660.00"}));
        w.edtTax->setFocus();
        QTest::keyClicks(w.edtTax, QStringLiteral("110000"));
        QTest::keyClick(w.edtTax, Qt::Key_Return);
        EXPECT_EQ(w.edtTax->text(), QStringLiteral("个人所得税:((110000.00-5500.00)×47.50%)-17660.00=31977.50  [110000.00]"));
    });

    // Figures stored with more places than shown go back as stored when their cells are left
    // alone.
    const auto storedTax = [this] {
        server::Database db = openServerDatabase(server(), QStringLiteral("Demo"));
        return server::exactValue(db.query(QStringLiteral("SELECT Tax FROM AAAAAIO ORDER BY Min DESC")).rows.value(0).value(0), 4);
    };
    ExecOnSet(server(), QStringLiteral("Demo"),
              QStringLiteral("UPDATE AAAAAIO SET Tax = %1 WHERE Tax = %2").arg(exactLiteral("17660.0049", 4), exactLiteral("17660", 4)));
    ASSERT_EQ(storedTax(), *Decimal::parse(QStringLiteral("17660.0049")));
    runRates([](TfrmPersonTaxRate &w) {
        EXPECT_EQ(Row(*w.MainGrid, 7, 5), (QStringList{"8", "100000.00", "+∞", "47.50%", "17660.00"}));
        TMessageFormScript script({QStringLiteral("myok")});
        w.bbSave->click();
        EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("个人所得税设置保存成功！"));
    });
    EXPECT_EQ(storedTax(), *Decimal::parse(QStringLiteral("17660.0049")));
}

namespace {

class BaseWageWindow : public LoggedInTest {
protected:
    TfrmSetPay *open()
    {
        mainWindow().RunCommand(QStringLiteral("基本工资录入"));
        return activeWindow<TfrmSetPay>();
    }
    static QStringList row(const TfrmSetPay &w, int r)
    {
        QStringList cells;
        for (int c = TfrmSetPay::cNo; c <= TfrmSetPay::cWage; ++c)
            cells << w.MainGrid->Cells(c, r);
        return cells;
    }
    static bool paid(const TfrmSetPay &w, int r) { return w.MainGrid->Cells(TfrmSetPay::cPaid, r) == QLatin1String("1"); }
    static QString wage(const TfrmSetPay &w, int r) { return w.MainGrid->Cells(TfrmSetPay::cWage, r); }
    static void goTo(TfrmSetPay &w, int r, int col) { w.MainGrid->FocusCell(w.MainGrid->ColIndexToPos(col), r, true); }
    // Types over the current wage cell by keyboard as the operator does: the first key opens
    // the editor (F2 is the main window's calculator), then the whole text replaces the
    // cell's, and Enter leaves it.
    static void typeWage(TfrmSetPay &w, const QString &text)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.MainGrid->window()));
        w.MainGrid->setFocus();
        QTest::keyClick(w.MainGrid, Qt::Key_Backspace);
        TInplaceEdit *editor = w.MainGrid->InplaceEditor();
        ASSERT_TRUE(editor && editor->isVisible());
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

} // namespace

TEST_F(BaseWageWindow, SetsBaseWagesAndPayFlagsByKeyboard)
{
    TfrmSetPay *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("员工基本工资"));
    EXPECT_EQ(row(*w, 1), (QStringList{"1", "001", "张伟", "12000.00"}));
    EXPECT_EQ(row(*w, 7), (QStringList{"7", "007", "赵敏", "4500.00"}));
    EXPECT_TRUE(paid(*w, 7));
    EXPECT_EQ(row(*w, 8), (QStringList{"", "", "", ""}));

    // 王芳: a wage with blanks around it; Enter goes on to the flag, Space clears it.
    w->MainGrid->setFocus();
    goTo(*w, 3, TfrmSetPay::cWage);
    typeWage(*w, QStringLiteral("  8800.5 "));
    EXPECT_EQ(w->MainGrid->Col(), w->MainGrid->ColIndexToPos(TfrmSetPay::cPaid));
    QTest::keyClick(w->MainGrid, Qt::Key_Space);
    EXPECT_EQ(wage(*w, 3), QStringLiteral("8800.50"));
    EXPECT_FALSE(paid(*w, 3));
    // 刘洋: emptied, the wage is 0; 陈静: no amount, refused and kept.
    goTo(*w, 4, TfrmSetPay::cWage);
    typeWage(*w, QString());
    EXPECT_EQ(wage(*w, 4), QStringLiteral("0.00"));
    goTo(*w, 5, TfrmSetPay::cWage);
    {
        TMessageFormScript script({QStringLiteral("myok")});
        typeWage(*w, QStringLiteral("abc"));
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("“abc”不是有效的基本工资，请输入不小于0的金额。"));
    }
    EXPECT_EQ(wage(*w, 5), QStringLiteral("6800.00"));
    ASSERT_TRUE(w->tbSaveClick());
    for (const TBaseWageRow &row : w->Rows())
        EXPECT_FALSE(row.Changed()) << row.Name.toStdString();
    {
        TMessageFormScript script;   // nothing changed since: no question
        CloseWindow(w);
        EXPECT_TRUE(script.Shown.isEmpty());
    }

    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(wage(*w, 3), QStringLiteral("8800.50"));
    EXPECT_FALSE(paid(*w, 3));
    EXPECT_EQ(wage(*w, 4), QStringLiteral("0.00"));
    EXPECT_EQ(wage(*w, 5), QStringLiteral("6800.00"));
    EXPECT_TRUE(paid(*w, 4));

    // A change still open when the window closes: asked, and 是 saves it.
    w->MainGrid->setFocus();
    goTo(*w, 1, TfrmSetPay::cWage);
    typeWage(*w, QStringLiteral("12500"));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        CloseWindow(w);
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_TRUE(script.Shown[0].Text.startsWith(QStringLiteral("数据已经被更改，请选择在退出前是否保存数据？\r")));
    }
    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(wage(*w, 1), QStringLiteral("12500.00"));
}

// 是 on closing saves first; a save the server refuses keeps the window open with what was
// typed, and the next close saves it.
TEST_F(BaseWageWindow, ASaveRefusedOnClosingKeepsTheWindowOpen)
{
    TfrmSetPay *w = open();
    ASSERT_NE(w, nullptr);
    const TBaseWageRow second = w->Rows().value(1);
    ASSERT_GT(second.IndexID, 0);
    w->MainGrid->setFocus();
    goTo(*w, 2, TfrmSetPay::cWage);
    typeWage(*w, QStringLiteral("9100"));
    ExecAsServer(QStringLiteral("update AAAAADG set Deleted = 1 where IndexID = %1").arg(second.IndexID));
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        w->close();
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_TRUE(script.Shown[0].Text.startsWith(QStringLiteral("数据已经被更改，请选择在退出前是否保存数据？\r")));
        EXPECT_TRUE(script.Shown[1].Text.contains(second.Name)) << script.Shown[1].Text.toStdString();
    }
    ASSERT_TRUE(w->isVisible()) << "kept open";
    EXPECT_EQ(wage(*w, 2), QStringLiteral("9100.00"));

    ExecAsServer(QStringLiteral("update AAAAADG set Deleted = 0 where IndexID = %1").arg(second.IndexID));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        CloseWindow(w);
        EXPECT_EQ(script.Shown.size(), 1);
    }
    EXPECT_EQ(Scalar(QStringLiteral("select Emolument from AAAAADG where IndexID = %1").arg(second.IndexID)).toDouble(), 9100);
}

// The grid keeps the layout saved in 列配置; the keys find the wage and the flag wherever it
// put them.
TEST_F(BaseWageWindow, KeepsItsColumnLayout)
{
    const TTestGridLayoutFile layouts(files().filePath(QStringLiteral("WinGrid.Dat")));
    TfrmSetPay *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(HideColumnInSetUp(*w->sb_qz_Setup, QStringLiteral("职员编号")));
    EXPECT_FALSE(ColumnShown(*w->MainGrid, TfrmSetPay::cCode));
    CloseWindow(w);

    w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MainGrid->SetupName, QStringLiteral("员工基本工资_MainGrid_"));
    EXPECT_FALSE(ColumnShown(*w->MainGrid, TfrmSetPay::cCode));
    EXPECT_EQ(row(*w, 1)[TfrmSetPay::cCode], QStringLiteral("001")) << "hidden, not emptied";
    w->MainGrid->setFocus();
    goTo(*w, 1, TfrmSetPay::cWage);
    typeWage(*w, QStringLiteral("12100"));
    EXPECT_EQ(w->MainGrid->Col(), w->MainGrid->ColIndexToPos(TfrmSetPay::cPaid));
    QTest::keyClick(w->MainGrid, Qt::Key_Space);
    EXPECT_FALSE(paid(*w, 1));
    EXPECT_EQ(wage(*w, 1), QStringLiteral("12100.00"));
    // A row without an employee takes no wage.
    goTo(*w, 9, TfrmSetPay::cWage);
    typeWage(*w, QStringLiteral("100"));
    goTo(*w, 1, TfrmSetPay::cWage);
    EXPECT_EQ(wage(*w, 9), QString());
    TMessageFormScript script({QStringLiteral("mycancel")});
    CloseWindow(w);
    EXPECT_EQ(script.Shown.size(), 1);
}
