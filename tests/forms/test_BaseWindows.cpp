// The base query window against the demonstration set: bottom twins of the toolbar, the
// operation log of the editing items, the quick filter, the HTML export and help.

#include "FormsTest.h"
#include "TestPaths.h"

#include "BottomButtons.h"
#include "ClientLook.h"
#include "HelpFiles.h"
#include "HelpWindow.h"
#include "PrintButton.h"
#include "SharedLookups.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "DesktopFiles.h"
#include "ExEdit.h"
#include "GbkText.h"
#include "XpPrintButton.h"
#include "uBaseForm.h"
#include "uBaseQueryForm.h"
#include "uMessageForm.h"

#include <QFile>
#include <QTextBrowser>
#include <QToolButton>
#include <QFontMetrics>
#include <QTest>

namespace {

class BaseWindows : public FormsTest
{
protected:
    QPushButton *Twin(TfrmBaseQueryForm &f, const char *name)
    {
        return f.pnlButtomBar->findChild<QPushButton *>(QLatin1String(name));
    }
    // Width of a twin caption as the layout measures it.
    int WidthOf(TfrmBaseQueryForm &f, const QString &caption)
    {
        const QFontMetrics fm(f.font());
        const QString measured = caption.toLocal8Bit().size() < 7 ? QStringLiteral("　　(&A)") : caption;
        return fm.horizontalAdvance(measured) + (caption.contains(u'(') ? 3 : 6);
    }
};

} // namespace

TEST_F(BaseWindows, BottomTwinsRightToLeftWithTheirWidths)
{
    TfrmBaseQueryForm form;
    form.setWindowTitle(QStringLiteral("测试列表【2024年】"));
    form.tbAdd->setVisible(true);
    form.tbDel->setVisible(true);
    form.FormCreate();
    form.resize(900, 500);
    form.show();
    QApplication::processEvents();

    EXPECT_TRUE(form.TBToolbar1->isHidden());
    EXPECT_FALSE(form.pnlButtomBar->isHidden());
    EXPECT_FALSE(form.sb_qz_Find->isHidden());
    for (const char *hidden : {"bb_tbFind", "bb_tbFiltrate", "bb_tbSetup", "bb_tbExport"})
        EXPECT_TRUE(Twin(form, hidden)->isHidden()) << hidden;
    QPushButton *add = Twin(form, "bb_tbAdd"), *del = Twin(form, "bb_tbDel"), *print = Twin(form, "bb_tbPrint"),
                *help = Twin(form, "bb_tbHelp"), *exit = Twin(form, "bb_tbExit");
    ASSERT_TRUE(add && del && print && help && exit);
    EXPECT_EQ(add->text(), QStringLiteral("增加(&Z)"));
    EXPECT_EQ(form.tbAdd->text(), QStringLiteral("增加(&Z)"));
    EXPECT_EQ(exit->text(), QStringLiteral("退出(&T)"));
    EXPECT_NE(qobject_cast<TPrintButton *>(print), nullptr);
    EXPECT_EQ(static_cast<TPrintButton *>(print)->DropDownMenu(), form.PrintPopupMenu);
    for (QPushButton *b : {add, del, help, exit}) {
        EXPECT_EQ(b->width(), WidthOf(form, b->text())) << b->objectName().toStdString();
        EXPECT_EQ(b->height(), 21);
    }
    // From the right: 退出, 帮助, 打印 (with room for its arrow), ..., 删除, 增加.
    const int right = form.pnlButtomBar->width() - 5;
    EXPECT_EQ(exit->x(), right - exit->width() - 4);
    EXPECT_EQ(help->x(), exit->x() - help->width() - 4);
    EXPECT_EQ(print->x(), help->x() - print->width() - 4 - 12);
    EXPECT_LT(add->x(), del->x());
    EXPECT_LT(del->x(), print->x());

    // Hiding an item hides its twin and closes the gap.
    const int addBefore = add->x();
    form.tbDel->setVisible(false);
    EXPECT_TRUE(del->isHidden());
    EXPECT_EQ(add->x(), addBefore + del->width() + 4);

    // Renaming an item measures its twin again, so the longer caption is not cut.
    form.tbAdd->setText(QStringLiteral("调阅凭证"));
    EXPECT_EQ(add->text(), QStringLiteral("调阅凭证"));
    EXPECT_EQ(add->width(), WidthOf(form, add->text()));
    EXPECT_GE(add->width(), QFontMetrics(form.font()).horizontalAdvance(add->text()));
    form.close();
}

TEST_F(BaseWindows, EditingItemsWriteTheLogOnlyWhileOptionNinetyFiveIsOn)
{
    // Client SQL cannot clear the log: count from what it holds.
    const int before = Scalar(QStringLiteral("SELECT COUNT(*) FROM AAAAAHL")).toInt();
    WorkLogEnabled = false;
    auto *form = new TfrmBaseQueryForm;
    form->setWindowTitle(QStringLiteral("往来单位"));
    form->tbAdd->setVisible(true);
    form->FormCreate();
    form->show();
    QPushButton *twin = form->pnlButtomBar->findChild<QPushButton *>(QStringLiteral("bb_tbAdd"));
    ASSERT_NE(twin, nullptr);
    twin->click();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM AAAAAHL")).toInt(), before);

    WorkLogEnabled = true;
    twin->click();
    form->tbAdd->trigger();
    WorkLogEnabled = false;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM AAAAAHL")).toInt(), before + 2);
    const QString last = QStringLiteral(" FROM AAAAAHL WHERE Id = (SELECT MAX(Id) FROM AAAAAHL)");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ModuleEvent") + last), QStringLiteral("增加"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT WorkContent") + last), QStringLiteral("系统管理员增加往来单位"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT LoginDate") + last), QStringLiteral("2024-03-15"));

    // Refresh posts 1124 to the window itself; closing frees it.
    int refreshed = 0;
    QObject::connect(form, &TfrmBaseQueryForm::RefreshRequested, [&] { ++refreshed; });
    form->tbRefresh->trigger();
    EXPECT_EQ(refreshed, 0);
    QApplication::processEvents();
    EXPECT_EQ(refreshed, 1);
    QPointer<TfrmBaseQueryForm> alive(form);
    form->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(BaseWindows, QuickFilterAndHtmlExportOfTheMainGrid)
{
    TfrmBaseQueryForm form;
    form.setWindowTitle(QStringLiteral("部门资料"));
    form.FormCreate();
    form.MainGrid->SetColCount(3);
    form.MainGrid->GridCols()[1]->SetCaption(QStringLiteral("编号"));
    form.MainGrid->GridCols()[2]->SetCaption(QStringLiteral("名称"));
    // The demonstration set's departments.
    int result = -1;
    dm().GetAppServer().OpenQuery(QStringLiteral("SELECT CodeName, LongName FROM AAAAABS ORDER BY CodeName"), result);
    ASSERT_EQ(result, 0);
    TClientDataSet &rows = *dm().QueryDataSet2;
    rows.Open();
    form.MainGrid->SetRowCount(rows.RecordCount() + 1);
    int r = 0, withBu = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        withBu += rows.Fields(1).AsString().contains(QStringLiteral("部")) ? 1 : 0;
        ++r;
        form.MainGrid->SetCellAt(0, r, QString::number(r));
        form.MainGrid->SetCellAt(1, r, rows.Fields(0).AsString());
        form.MainGrid->SetCellAt(2, r, rows.Fields(1).AsString());
    }
    rows.Close();
    ASSERT_GT(withBu, 0);
    ASSERT_LT(withBu, r);
    form.show();

    form.edtSpeedFind->setText(QStringLiteral("部"));
    form.edtSpeedFind->setFocus();
    QTest::keyClick(form.edtSpeedFind, Qt::Key_Return);
    // The rows that match come first; the others are kept aside.
    const auto shown = [&] {
        int n = 0;
        for (int row = 1; row < form.MainGrid->RowCount(); ++row)
            n += form.MainGrid->GetCellAt(2, row).isEmpty() ? 0 : 1;
        return n;
    };
    EXPECT_TRUE(form.MainGrid->Filtered());
    EXPECT_EQ(shown(), withBu);
    EXPECT_EQ(form.edtSpeedFind->selectedText(), QStringLiteral("部"));
    form.edtSpeedFind->setText(QString());
    form.edtSpeedFindButtonClick();
    EXPECT_FALSE(form.MainGrid->Filtered());
    EXPECT_EQ(shown(), r);

    const QString file = files().filePath(QStringLiteral("部门.htm"));
    QString proposed;
    form.AskHtmlFileName = [&](const QString &p) { proposed = p; return file; };
    QStringList opened;
    const TDesktopOpener previous = SetDesktopOpener([&](const QString &f) { opened << f; return true; });
    form.mSaveToHTML->trigger();
    SetDesktopOpener(previous);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("导出表格.Htm")));
    QFile html(file);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QByteArray bytes = html.readAll();
    const QString name = QStringLiteral("总经理办公室");
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(name) || FromGbk(bytes).contains(name));
}

TEST_F(BaseWindows, HelpOpensThePageOfTheCaptionBeforeItsBracket)
{
    SetHelpFolder(LedraSourceDir() + QStringLiteral("/data/help"));
    QStringList opened;
    SetHelpOpener([&](const QString &page) { opened << page; return true; });
    TfrmBaseQueryForm form;
    form.setWindowTitle(QStringLiteral("凭证查询【2024年】"));
    form.FormCreate();
    form.tbHelp->trigger();
    ShowHelp(QString());
    {
        TMessageFormScript script;
        ShowHelp(QStringLiteral("没有这一页"));
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_TRUE(script.Shown[0].Text.contains(QStringLiteral("没有这一页.htm")));
    }
    SetHelpOpener(nullptr);
    SetHelpFolder(QString());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/vouchers.htm")));   // 凭证查询=vouchers in the link file
    EXPECT_TRUE(opened[1].endsWith(QStringLiteral("/index.htm")));
}

TEST_F(BaseWindows, ShownButtonsOfAWindowEachHaveTheirOwnLetter)
{
    TfrmBaseQueryForm form;
    form.tbDel->setVisible(true);
    QAction *clear = form.Item(QStringLiteral("tbClear"));
    clear->setText(QStringLiteral("删除密码"));
    clear->setVisible(true);
    form.FormCreate();
    EXPECT_EQ(form.tbDel->text(), QStringLiteral("删除(&S)"));
    EXPECT_EQ(clear->text(), QStringLiteral("删除密码(&C)"));
    EXPECT_EQ(form.tbExit->text(), QStringLiteral("退出(&T)"));
}

// A command shown after the window is built takes a letter no shown command has.
TEST_F(BaseWindows, ACommandShownLaterTakesAFreeLetter)
{
    TfrmBaseQueryForm form;
    QAction *later = form.Item(QStringLiteral("tbClear"));
    later->setText(QStringLiteral("退款"));   // its pinyin code TK: T is 退出's
    later->setVisible(false);
    form.FormCreate();
    ASSERT_EQ(form.tbExit->text(), QStringLiteral("退出(&T)"));
    later->setVisible(true);
    EXPECT_EQ(later->text(), QStringLiteral("退款(&K)"));
    QStringList letters;
    for (const QPushButton *twin : form.pnlButtomBar->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        if (!twin->isHidden() && twin->text().endsWith(u')'))
            letters << twin->text().right(2).left(1);
    EXPECT_EQ(Twin(form, "bb_tbClear")->text(), QStringLiteral("退款(&K)"));
    // An item the title panel stands for keeps its twin hidden when it changes.
    form.Item(QStringLiteral("tbSetup"))->setEnabled(false);
    form.Item(QStringLiteral("tbSetup"))->setEnabled(true);
    EXPECT_TRUE(Twin(form, "bb_tbSetup")->isHidden());
    EXPECT_EQ(QSet<QString>(letters.begin(), letters.end()).size(), letters.size()) << letters.join(u',').toStdString();
}

TEST_F(BaseWindows, HelpShowsInTheProgramsOwnWindowAndFollowsItsLinks)
{
    SetHelpFolder(LedraSourceDir() + QStringLiteral("/data/help"));
    ShowHelp(QStringLiteral("会计科目"));
    THelpWindow *help = THelpWindow::Current();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Browser->documentTitle(), QStringLiteral("基本资料"));
    EXPECT_TRUE(help->Browser->toPlainText().contains(QStringLiteral("选择框")));
    ShowHelp(QStringLiteral("凭证录入"));   // the same window, another page
    EXPECT_EQ(THelpWindow::Current(), help);
    EXPECT_EQ(help->Browser->documentTitle(), QStringLiteral("凭证处理"));
    help->btnBack->click();
    EXPECT_EQ(help->Browser->documentTitle(), QStringLiteral("基本资料"));
    help->btnContents->click();
    EXPECT_EQ(help->Browser->documentTitle(), QStringLiteral("帮助"));
    help->close();
    SetHelpFolder(QString());
}

TEST_F(BaseWindows, ADialogIsWideEnoughForItsTitleAndAModuleWindowKeepsItsSize)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QString title = QStringLiteral("基本信息--部门录入框");
    const int titleWidth = QFontMetrics(bold).horizontalAdvance(title);

    TfrmBaseForm card;
    card.setWindowTitle(title);
    card.resize(200, 150);
    card.FormCreate();
    EXPECT_GE(card.width(), titleWidth + 90);   // the title beside an icon and three buttons
    EXPECT_EQ(card.height(), 150);

    TfrmBaseForm wide;
    wide.setWindowTitle(title);
    wide.resize(600, 400);
    wide.FormCreate();
    EXPECT_EQ(wide.size(), QSize(600, 400));

    TfrmBaseForm module;
    module.SetMdiChild(true);
    module.setWindowTitle(title);
    module.resize(200, 150);
    module.FormCreate();
    EXPECT_EQ(module.width(), 200);   // the main window's tab shows its title
}
