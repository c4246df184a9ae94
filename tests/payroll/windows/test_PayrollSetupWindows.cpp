// The payroll set-up windows from the main window's menu on the demonstration set, logged in
// as the login wizard does. 工资项目: the list shows the base wage row and the set's items,
// an item is added and changed through the dialog, the base wage and the income tax keep
// their rules, and an item in use is deleted only once suspended. 核算方法: a formula the
// engine cannot read is refused with its line, one it can is written to the formula file.

#include "LoggedInTest.h"

#include "GbkText.h"
#include "SalaryFormulaItems.h"
#include "uCaleMode.h"
#include "uMessageForm.h"
#include "uSalaryItems.h"

#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>

namespace {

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
    static QStringList row(const TESalaryIform &w, int r)
    {
        QStringList cells;
        for (int c = 0; c < w.MainGrid->columnCount(); ++c)
            cells << (w.MainGrid->item(r, c) ? w.MainGrid->item(r, c)->text() : QString());
        return cells;
    }
    static int rowOf(const TESalaryIform &w, const QString &name)
    {
        for (int r = 0; r < w.MainGrid->rowCount(); ++r)
            if (w.MainGrid->item(r, 1) && w.MainGrid->item(r, 1)->text() == name)
                return r;
        return -1;
    }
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
    EXPECT_EQ(row(*w, 0), (QStringList{"1", "基本工资", "", "", ""}));
    EXPECT_EQ(row(*w, 1), (QStringList{"2", "个人所得税", "减项", "正在使用", "应交个人所得税"}));
    EXPECT_EQ(row(*w, 2), (QStringList{"3", "岗位工资", "增项", "正在使用", "应付职工薪酬"}));

    // The base wage row is no item.
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->MainGrid->setCurrentCell(0, 1);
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
    EXPECT_EQ(row(*w, added), (QStringList{QString::number(added + 1), "通讯补贴", "增项", "正在使用", "应付职工薪酬"}));
    EXPECT_EQ(w->MainGrid->item(added + 1, 1), nullptr) << "the new item is the last one";

    // Deleting it while in use is refused after the question; suspended, it goes.
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        w->MainGrid->setCurrentCell(added, 1);
        w->tbDelClick();
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[1].Text, QStringLiteral("数据正在使用，不能删除！"));
    }
    answerDialog([](TAddSalaryIform &d) {
        d.edtname1->setText(QStringLiteral("通讯费"));
        d.ckbstate->setChecked(false);
    });
    w->MainGrid->setCurrentCell(added, 1);
    w->tbEditClick();
    EXPECT_EQ(row(*w, added), (QStringList{QString::number(added + 1), "通讯费", "增项", "暂停使用", "应付职工薪酬"}));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->MainGrid->setCurrentCell(added, 1);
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
        w->MainGrid->setCurrentCell(1, 1);
        w->tbEditClick();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("本项目涉及个人所得税计算，只能修改名称和分配科目。"));
        EXPECT_EQ(row(*w, 1)[1], QStringLiteral("代扣个人所得税"));
    }
    {
        TMessageFormScript script;
        w->MainGrid->setCurrentCell(1, 1);
        w->tbDelClick();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("该记录涉及个人所得税计算,不能删除。"));
    }
    EXPECT_EQ(row(*w, 1)[1], QStringLiteral("代扣个人所得税"));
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
