// The operation log viewer and the SQL tool against a real server with the demonstration
// set: what they show, what they send, and the server's refusals as the windows report them.

#include "LoggedInTest.h"

#include "ClientDataSet.h"
#include "GbkText.h"
#include "ServerParams.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uSqlQuery.h"
#include "uSystemWorkLog.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LogAndQueryWindows : public LoggedInTest
{
public:
    LogAndQueryWindows()
        : LoggedInTest([] {
              LoginOptions options;
              // The working date matches the WorkingDate that WriteEntry sends.
              options.workingDate = QDate(2024, 3, 15);
              return options;
          }())
    {
    }

protected:
    void TearDown() override
    {
        // Collected first: deleting a window deletes its menus, which are top-level too.
        QList<QPointer<TfrmSystemWorkLog>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TfrmSystemWorkLog *>(w))
                windows << form;
        // QPointer turns a window already destroyed by an earlier delete into null, and deleting
        // null does nothing.
        for (const QPointer<TfrmSystemWorkLog> &form : windows)
            delete form.data();
        LoggedInTest::TearDown();
    }

    void WriteEntry(const QString &event)
    {
        // Starts at -1, so a request that never sets the result fails the assertion.
        int result = -1;
        // Designated initializers set only the named fields; the rest keep their defaults.
        dm().GetAppServer().WorkLogRequest({.OperatorID = dm().GetOperatorID(),
                                            .Mode = QStringLiteral("I"),
                                            .ComputerName = QStringLiteral("PC"),
                                            .ComputerIP = QStringLiteral("10.0.0.1"),
                                            .WorkingDate = QStringLiteral("2024-03-15"),
                                            .Module = QStringLiteral("部门资料"),
                                            .Event = event,
                                            .Content = QStringLiteral("内容")},
                                           result);
        ASSERT_EQ(result, 0);
    }
    void ClearLog()
    {
        int result = -1;
        // Mode D alone, with no other field, clears the log.
        dm().GetAppServer().WorkLogRequest({.Mode = QStringLiteral("D")}, result);
        ASSERT_EQ(result, 0);
    }
    // A query that counts the entries up to the newest one now: the click that follows is
    // recorded too while the log is on, and every earlier entry must stay.
    QString EntriesUpToNow()
    {
        // The newest Id is taken before the action runs. Fixing the count to that Id keeps entries
        // written afterwards out of the comparison.
        const QString last = Scalar(QStringLiteral("select max(Id) from AAAAAHL"));
        return QStringLiteral("select count(*) from AAAAAHL where Id <= %1").arg(last);
    }
    static TfrmSystemWorkLog *OpenLogWindow()
    {
        // Only a visible log window is returned, so one that was closed but not yet deleted is
        // skipped.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TfrmSystemWorkLog *>(w); form && form->isVisible())
                return form;
        return nullptr;
    }
    static void DeliverPosted()
    {
        // Posted events are delivered and then pending events processed, so the work queued by a
        // triggered action, its message boxes included, runs before the test checks.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(LogAndQueryWindows, TheLogViewerShowsEveryEntryInItsRows)
{
    // A log that holds nothing but the clearing entry is not empty; a log of 30 entries
    // gives 32 grid rows, one of three 28.
    ClearLog();
    // Twenty-nine writes after the clearing entry make 30 entries. Rows 1 to 30 hold them below
    // the captions, and row 31 is left blank.
    for (int i = 0; i < 29; ++i)
        WriteEntry(QStringLiteral("增加"));
    TMessageFormScript script;
    // The window stays open after the call, so it is then looked up among the top-level widgets.
    ASSERT_EQ(ShowSystemWorkLog(224), 1);
    TfrmSystemWorkLog *form = OpenLogWindow();
    ASSERT_NE(form, nullptr);
    // Opening the viewer raises no message box.
    EXPECT_TRUE(script.Shown.isEmpty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("系统日志查询"));
    EXPECT_TRUE(form->tbDel->text().startsWith(QStringLiteral("全部删除")));
    TStringExGrid &grid = *form->MainGrid;
    const QStringList captions{"行号", "操作员", "公司", "计算机", "计算机IP", "登陆日期", "操作时间", "功能", "事件", "工作内容"};
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(grid.GetCellAt(c, 0), captions[c]);
    EXPECT_EQ(grid.RowCount(), 32);
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.Cells(8, 1), QStringLiteral("全部删除"));
    EXPECT_EQ(grid.Cells(0, 30), QStringLiteral("30"));
    EXPECT_EQ(grid.Cells(1, 30), QStringLiteral("系统管理员"));
    EXPECT_EQ(grid.Cells(4, 30), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(grid.Cells(7, 30), QStringLiteral("部门资料"));
    EXPECT_EQ(grid.Cells(9, 30), QStringLiteral("内容"));
    EXPECT_EQ(grid.Cells(0, 31), QString());
    // Closing hides the window; TearDown deletes it.
    form->close();

    // The clearing entry plus two writes make three entries for the reopened window.
    ClearLog();
    WriteEntry(QStringLiteral("修改"));
    WriteEntry(QStringLiteral("删除"));
    ASSERT_EQ(ShowSystemWorkLog(224), 1);
    EXPECT_EQ(OpenLogWindow()->MainGrid->RowCount(), 28);
}

TEST_F(LogAndQueryWindows, TheAdministratorClearsTheLogAfterTheQuestion)
{
    WriteEntry(QStringLiteral("增加"));
    ASSERT_EQ(ShowSystemWorkLog(224), 1);
    TfrmSystemWorkLog *form = OpenLogWindow();
    ASSERT_NE(form, nullptr);
    // Captured before the click, so the entry recorded for the click itself is not counted.
    const QString earlier = EntriesUpToNow();
    const QString before = Scalar(earlier);
    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        form->tbDel->trigger();
        // The question appears only once posted events are delivered.
        DeliverPosted();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("询问"));
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("您确定要删除全部日志吗？"));
        EXPECT_EQ(script.Shown[0].Buttons, QStringLiteral("myokcancel"));
        EXPECT_EQ(script.Shown[0].Icon, QStringLiteral("question"));
    }
    // A cancelled question leaves every earlier entry in place.
    EXPECT_EQ(Scalar(earlier), before);

    TMessageFormScript script({QStringLiteral("myok")});
    form->tbDel->trigger();
    DeliverPosted();
    EXPECT_EQ(script.Shown.size(), 1);
    // After confirming, the table holds only the entry that records the clearing.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAHL")), QStringLiteral("1"));
    // The refresh shows the entry that records the clearing, and nothing below it.
    EXPECT_EQ(form->MainGrid->Cells(8, 1), QStringLiteral("全部删除"));
    EXPECT_EQ(form->MainGrid->Cells(1, 1), QStringLiteral("系统管理员"));
    EXPECT_EQ(form->MainGrid->Cells(0, 2), QString());
}

TEST_F(LogAndQueryWindows, AnOperatorOtherThanTheAdministratorIsToldHeCannotClearTheLog)
{
    // He holds every right of the catalogue, the log's among them.
    addOperatorInOwnGroup(QStringLiteral("00001"), kWideRights);
    changeOperator(QStringLiteral("张伟"));
    WriteEntry(QStringLiteral("增加"));
    ASSERT_EQ(ShowSystemWorkLog(224), 1);
    TfrmSystemWorkLog *form = OpenLogWindow();
    ASSERT_NE(form, nullptr);
    const QString earlier = EntriesUpToNow();
    const QString before = Scalar(earlier);
    // The first box is answered before the refusal appears as the second.
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    form->tbDel->trigger();
    DeliverPosted();
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[1].Caption, QStringLiteral("提示信息"));
    EXPECT_EQ(script.Shown[1].Text, QStringLiteral("此项功能只有系统管理员才能使用！"));
    // The refusal leaves every earlier entry in place.
    EXPECT_EQ(Scalar(earlier), before);
}

TEST_F(LogAndQueryWindows, TheSqlToolShowsTheRowsOfTheSelectedText)
{
    TfrmQuery form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("查询调试器"));
    EXPECT_TRUE(form.DBGrid1->isHidden());
    // The first line with its newline is 15 characters long, so the selection from position 15 to
    // the end covers only the select statement, and only that text runs.
    form.Memo1->setPlainText(QStringLiteral("this is no SQL\nselect SelfID, LongName from AAAAADG where SelfID in ('00002', '00003') order by SelfID"));
    QTextCursor cursor = form.Memo1->textCursor();
    cursor.setPosition(15);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    form.Memo1->setTextCursor(cursor);
    TMessageFormScript script;
    form.acRun->trigger();
    EXPECT_TRUE(script.Shown.isEmpty());
    ASSERT_FALSE(form.DBGrid1->isHidden());
    EXPECT_FALSE(form.Splitter1->handle(1)->isHidden());
    // The data columns start at 1 in the grid.
    EXPECT_EQ(form.DBGrid1->GetCellAt(1, 0), QStringLiteral("SelfID"));
    EXPECT_EQ(form.DBGrid1->GetCellAt(2, 0), QStringLiteral("LongName"));
    EXPECT_EQ(form.DBGrid1->ColWidths(2), 80);
    // The rows come in SelfID order, so the lower id is row 1.
    EXPECT_EQ(form.DBGrid1->Cells(2, 1), QStringLiteral("李娜"));
    EXPECT_EQ(form.DBGrid1->Cells(2, 2), QStringLiteral("王芳"));

    // An update runs; no rows follow it, so the grid goes.
    form.Memo1->setPlainText(QStringLiteral("update AAAAADG set Telephone = '010-88' where SelfID = '00003'"));
    form.acRun->trigger();
    EXPECT_TRUE(script.Shown.isEmpty());
    EXPECT_TRUE(form.DBGrid1->isHidden());
    EXPECT_TRUE(form.Splitter1->handle(1)->isHidden());
    EXPECT_EQ(Scalar(QStringLiteral("select Telephone from AAAAADG where SelfID = '00003'")), QStringLiteral("010-88"));

    // What the server refuses is shown, and the grid stays hidden.
    form.Memo1->setPlainText(QStringLiteral("delete from AAAAAHL"));
    form.acRun->trigger();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("查询调试器"));
    EXPECT_TRUE(form.DBGrid1->isHidden());
}

TEST_F(LogAndQueryWindows, TheSqlToolIsRefusedToAnyoneButTheAdministrator)
{
    // A non-administrator is refused; the NE check below shows the update did not reach the table.
    changeOperator(QStringLiteral("王芳"));
    TfrmQuery form;
    form.Memo1->setPlainText(QStringLiteral("update AAAAADG set Telephone = 'x' where SelfID = '00003'"));
    TMessageFormScript script;
    form.acRun->trigger();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("此项功能只有系统管理员才能使用！"));
    EXPECT_TRUE(form.DBGrid1->isHidden());
    EXPECT_NE(Scalar(QStringLiteral("select Telephone from AAAAADG where SelfID = '00003'")), QStringLiteral("x"));
}

TEST_F(LogAndQueryWindows, TheSqlToolsEditorFindsReplacesAndKeepsItsFilesInGbk)
{
    TfrmQuery form;
    TMessageFormScript script;
    // At most 8,000 characters, however they arrive.
    form.Memo1->setPlainText(QString(7990, u'a'));
    form.Memo1->moveCursor(QTextCursor::End);
    form.Memo1->insertPlainText(QString(20, u'b'));
    EXPECT_EQ(form.Memo1->toPlainText().size(), TfrmQuery::kMaxText);
    EXPECT_TRUE(form.Memo1->toPlainText().endsWith(QString(10, u'b')));

    form.Memo1->setPlainText(QStringLiteral("select 1\nselect Name from T where Name = 'Abc'"));
    QTextCursor cursor = form.Memo1->textCursor();
    cursor.setPosition(12);
    form.Memo1->setTextCursor(cursor);
    EXPECT_EQ(form.sbFoot->findChild<QLabel *>()->text(), QStringLiteral("行：2,列：4"));

    // Finding starts from the end of the selection, or the start when there is none.
    EXPECT_TRUE(form.FindNext(QStringLiteral("select")));
    EXPECT_EQ(form.Memo1->textCursor().selectionStart(), 0);
    EXPECT_TRUE(form.FindNext(QStringLiteral("select")));
    EXPECT_EQ(form.Memo1->textCursor().selectionStart(), 9);
    EXPECT_FALSE(form.FindNext(QStringLiteral("select")));   // nothing after the selection
    EXPECT_EQ(form.Memo1->textCursor().selectionStart(), 9);
    EXPECT_FALSE(form.FindNext(QStringLiteral("abc")));       // case counts
    // A failed FindNext raises no box.
    EXPECT_TRUE(script.Shown.isEmpty());
    // The last text searched was not found, so the selection stays where it was.
    form.acReFind->trigger();                                  // again: the last text
    EXPECT_EQ(form.Memo1->textCursor().selectionStart(), 9);

    form.Memo1->moveCursor(QTextCursor::Start);
    // Replacing starts from the cursor at the start of the text.
    EXPECT_TRUE(form.ReplaceDialogReplace(QStringLiteral("Abc"), QStringLiteral("甲乙")));
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("select 1\nselect Name from T where Name = '甲乙'"));
    EXPECT_FALSE(form.ReplaceDialogReplace(QStringLiteral("Abc"), QStringLiteral("x")));
    EXPECT_FALSE(form.ReplaceDialogFind(QStringLiteral("zzz")));
    // Both the failed replace and the failed find show the not-found box.
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("没有找到相匹配的字符串。"));
    EXPECT_EQ(script.Shown[0].Caption, QString());

    // Saving without a name asks for one; the file is GBK; opening reads it back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("查询.SQL"));
    int asked = 0;
    // The hook stands in for the save dialog and counts how often a name is requested.
    form.AskSaveFileName = [&] { ++asked; return path; };
    form.acSave->trigger();
    EXPECT_EQ(asked, 1);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved bytes are the editor text converted to GBK.
    EXPECT_EQ(saved.readAll(), ToGbk(form.Memo1->toPlainText()));
    form.Memo1->setPlainText(QStringLiteral("select 2"));
    form.acSave->trigger();
    EXPECT_EQ(asked, 1);   // the remembered name

    QFile other(dir.filePath(QStringLiteral("other.sql")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(ToGbk(QStringLiteral("select '借方' from AAAAAGE")));
    other.close();
    // The open hook returns the file just written, which is read back from GBK.
    form.AskOpenFileName = [&] { return other.fileName(); };
    form.acOpen->trigger();
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("select '借方' from AAAAAGE"));
    // The opened path becomes the remembered file name.
    EXPECT_EQ(form.FileName, other.fileName());

    // 另存为 does nothing for an empty editor.
    form.Memo1->clear();
    // With an empty editor, no name is requested.
    form.acSaveAs->trigger();
    EXPECT_EQ(asked, 1);
}
