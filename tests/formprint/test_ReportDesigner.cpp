// The report designer from a window's print menu: editing a style with the mouse, the tool
// bars and the formula pickers, undo and redo, saving, printing what was saved, and the
// styles that cannot be saved or loaded.

#include "DesignerTest.h"

#include "IniFile.h"
#include "ZrKit.h"
#include "PdfOutput.h"
#include "PrintButton.h"
#include "UFromPrint.h"
#include "WhenModalShows.h"
#include "ZrCells.h"
#include "ZrColorBox.h"
#include "ZrDesignel.h"
#include "ZrKitWidgets.h"
#include "ZrPageDialogs.h"
#include "ZrPickers.h"
#include "ZrReportClass.h"
#include "ZrReportCtrl.h"
#include "uAccBasicInfoList.h"
#include "uMessageForm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMenu>
#include <QTabBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <csignal>
#include <sys/resource.h>

namespace {

QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s+"))); }

// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Exact-text match only. A failed ASSERT here ends just this helper, as gtest does for void
// functions, and the caller goes on.
void ChooseListItem(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->setCurrentItem(found.first());
}

void WhenFieldPick(const QString &binding, const QString &field)
{
    // Registers a handler for the next field picker, so it has to be called before the action that
    // opens the picker. The handler chooses the binding first, then the field, then clicks OK.
    WhenModalShows<TZrDataFieldsForm>([=](TZrDataFieldsForm &form) {
        ChooseListItem(form.CategoryLB, binding);
        ChooseListItem(form.FieldLB, field);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
}

// The function picker: Upper of a quoted word, typed into its argument box.
void PickUpperOf(const QString &word)
{
    WhenModalShows<TZrGetFuncForm>([word](TZrGetFuncForm &form) {
        const QList<QTreeWidgetItem *> found = form.Tree1->findItems(QStringLiteral("字符串"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        form.Tree1->setCurrentItem(found.first());
        ChooseListItem(form.FuncLB, QStringLiteral("Upper"));
        EXPECT_EQ(form.FuncLabel->text(), QStringLiteral("Upper(字符串)"));
        // Registered before the picker's OK is clicked below, because that click opens the
        // argument form modally.
        WhenModalShows<TZrFuncArgForm>([word](TZrFuncArgForm &args) {
            EXPECT_EQ(args.Labels[0]->text(), QStringLiteral("字符串"));
            // Upper takes one argument, so the second argument box is hidden.
            EXPECT_FALSE(args.ArgEdits[1]->isVisibleTo(&args));
            // The word is wrapped in single quotes, so the formula gets a string literal:
            // "designed" gives "'designed'".
            args.ArgEdits[0]->setText(QLatin1Char('\'') + word + QLatin1Char('\''));
            QTest::mouseClick(args.Button1, Qt::LeftButton);
        });
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
}

class ReportDesigner : public DesignerTest
{
};

TEST_F(ReportDesigner, EditsSavedFromTheDesignerPrintAndAreThereOnReopening)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    const QString company = Scalar(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = 'CO_LongName'"));
    ASSERT_FALSE(company.isEmpty());
    const QString styleFile = StyleFile(*list);
    // With no style file, the designer opens on the default layout, whose line and cell positions
    // the edits below rely on.
    ASSERT_FALSE(QFileInfo::exists(styleFile));

    int titleHeight = 0, headerRight = 0;
    Design(*list, [&](TfrmDesignel &designer) {
        TZrReport &report = *designer.MainReport();
        ASSERT_GE(report.LineCount(), 8);
        EXPECT_TRUE(designer.windowTitle().contains(styleFile)) << designer.windowTitle().toStdString();

        // The right edge of the first header cell dragged 40 pixels to the right.
        TZrReportCell *header = report.GetCell(3, 0);
        const int right = header->CellRect().Right, middle = (header->CellRect().Top + header->CellRect().Bottom) / 2;
        // Pressed one pixel inside the cell's right edge, at its vertical middle, to grab the
        // border rather than select the cell.
        QTest::mousePress(designer.ZrReportCtrl1, Qt::LeftButton, {}, QPoint(right - 1, middle));
        QTest::mouseMove(designer.ZrReportCtrl1, QPoint(right + 40, middle));
        QTest::mouseRelease(designer.ZrReportCtrl1, Qt::LeftButton, {}, QPoint(right + 40, middle));
        headerRight = report.GetCell(3, 0)->CellRect().Right;
        EXPECT_EQ(headerRight, right + 40);
        EXPECT_EQ(designer.MenuUndo->text(), QStringLiteral("撤消-改变单元格大小"));

        // The title in 20 points, italic.
        ClickCell(designer, 0, 0);
        EXPECT_EQ(designer.PanelPos->text(), QStringLiteral("第1行第1格"));
        // The size is typed into the combo's edit and applied with Return; the italic button then
        // acts on the same selected cell.
        designer.SizeSelector->setFocus();
        designer.SizeSelector->lineEdit()->selectAll();
        QTest::keyClicks(designer.SizeSelector, QStringLiteral("20"));
        QTest::keyClick(designer.SizeSelector, Qt::Key_Return);
        designer.BItalic->trigger();
        titleHeight = report.GetCell(0, 0)->LogFont().Height;
        EXPECT_EQ(titleHeight, -27);
        EXPECT_TRUE(report.GetCell(0, 0)->LogFont().Italic);

        // The second header cell loses its borders.
        ClickCell(designer, 3, 1);
        ASSERT_TRUE(report.GetCell(3, 1)->HasBorder(bsTop));
        designer.BRemoveBorders->trigger();
        for (int side : {bsLeft, bsTop, bsRight, bsBottom})
            EXPECT_FALSE(report.GetCell(3, 1)->HasBorder(side)) << side;
        // The top-border button follows the current cell, so it unchecks once the cell loses its
        // borders.
        EXPECT_FALSE(designer.BTopBorder->isChecked());

        // A field through the field picker into the empty line under the path.
        ClickCell(designer, 7, 0);
        WhenFieldPick(QStringLiteral("公司信息"), QStringLiteral("公司全名"));
        designer.SpeedButton2->trigger();
        // A field inserted through the picker is stored with a leading quote rather than "=".
        EXPECT_EQ(report.GetCell(7, 0)->SourceText(), QStringLiteral("'公司信息.公司全名"));
        EXPECT_EQ(designer.TextEd->text(), QStringLiteral("'公司信息.公司全名"));

        // A function through the function picker into the sum line.
        ClickCell(designer, 5, 1);
        PickUpperOf(QStringLiteral("designed"));
        designer.SpeedButton3->trigger();
        EXPECT_EQ(report.GetCell(5, 1)->SourceText(), QStringLiteral("=Upper('designed')"));

        // Undo and redo of the function.
        EXPECT_EQ(designer.MenuUndo->text(), QStringLiteral("撤消-插入函数"));
        EXPECT_FALSE(designer.MenuRedo->isEnabled());
        designer.BUnDo->trigger();
        EXPECT_EQ(report.GetCell(5, 1)->SourceText(), QString());
        // After one undo, the undo label names the previous step, the field insertion, and redo
        // offers the function again.
        EXPECT_EQ(designer.MenuUndo->text(), QStringLiteral("撤消-插入数据字段"));
        EXPECT_EQ(designer.MenuRedo->text(), QStringLiteral("重复-插入函数"));
        designer.MenuRedo->trigger();
        EXPECT_EQ(report.GetCell(5, 1)->SourceText(), QStringLiteral("=Upper('designed')"));
        EXPECT_FALSE(designer.BReDo->isEnabled());
        // The title font set before survives the undo and redo of a later step.
        EXPECT_EQ(report.GetCell(0, 0)->LogFont().Height, titleHeight);

        designer.BSave->trigger();
        EXPECT_TRUE(QFileInfo::exists(styleFile));
        CloseWithoutSaving(designer);
    });

    {
        PdfOutput pdf;
        list->tbPrint->trigger();
        const QString text = Squeezed(PdfAll(pdf.file));
        // Upper is evaluated in print, so the lower-case word comes out as "DESIGNED".
        EXPECT_TRUE(text.contains(QStringLiteral("DESIGNED"))) << text.toStdString();
        EXPECT_EQ(text.count(Squeezed(company)), 2) << text.toStdString();
    }

    Design(*list, [&](TfrmDesignel &designer) {
        TZrReport &report = *designer.MainReport();
        EXPECT_EQ(report.GetCell(3, 0)->CellRect().Right, headerRight);
        EXPECT_EQ(report.GetCell(0, 0)->LogFont().Height, titleHeight);
        EXPECT_TRUE(report.GetCell(0, 0)->LogFont().Italic);
        EXPECT_FALSE(report.GetCell(3, 1)->HasBorder(bsTop));
        EXPECT_EQ(report.GetCell(7, 0)->SourceText(), QStringLiteral("'公司信息.公司全名"));
        EXPECT_EQ(report.GetCell(5, 1)->SourceText(), QStringLiteral("=Upper('designed')"));
        // A reopened style starts with an empty undo history.
        EXPECT_FALSE(designer.MenuUndo->isEnabled());
        CloseWithoutSaving(designer);
    });
    // Removed so that later tests again start without a style file.
    QFile::remove(styleFile);
}

TEST_F(ReportDesigner, OnlyTheLastTwelveChangesCanBeUndoneAndANewChangeEmptiesRedo)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    Design(*list, [&](TfrmDesignel &designer) {
        TZrReport &report = *designer.MainReport();
        const int lines = report.LineCount();
        ClickCell(designer, 0, 0);
        // Thirteen changes, one more than the designer keeps as undo snapshots.
        for (int i = 0; i < 13; ++i)
            designer.MenuAddLine->trigger();
        ASSERT_EQ(report.LineCount(), lines + 13);
        EXPECT_EQ(designer.UndoCount(), TfrmDesignel::MaxSnapshots);
        while (designer.MenuUndo->isEnabled())
            designer.MenuUndo->trigger();
        // After every possible undo, one added line remains: the first of the 13 changes fell out
        // of the history.
        EXPECT_EQ(report.LineCount(), lines + 1);
        EXPECT_EQ(designer.RedoCount(), TfrmDesignel::MaxSnapshots);
        designer.BReDo->trigger();
        EXPECT_EQ(report.LineCount(), lines + 2);
        ClickCell(designer, 0, 0);
        designer.BAllBorders->trigger();
        // A new change after a redo empties the redo list.
        EXPECT_EQ(designer.RedoCount(), 0);
        EXPECT_FALSE(designer.BReDo->isEnabled());
        EXPECT_EQ(designer.BUnDo->toolTip(), QStringLiteral("撤消-设置边框"));
        CloseWithoutSaving(designer);
    });
}

// Writing the style file fails once it passes a few bytes: the old style stays whole and
// the message names the file.
TEST_F(ReportDesigner, AFailedSaveKeepsTheOldStyleAndSaysWhy)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    const QString styleFile = StyleFile(*list);
    // The default layout is saved first, so a known old file exists to be compared after the
    // failed save.
    Design(*list, [&](TfrmDesignel &designer) { EXPECT_TRUE(designer.SaveReport()); });
    const QByteArray saved = FileBytes(styleFile);
    // Over 256 bytes, so the 128-byte limit set below is reached in the middle of the write.
    ASSERT_GT(saved.size(), 256);

    Design(*list, [&](TfrmDesignel &designer) {
        ClickCell(designer, 0, 0);
        designer.BClear->trigger();
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // SIGXFSZ is ignored, so writing past the file size limit fails with an error instead of
        // ending the process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 128;
        setrlimit(RLIMIT_FSIZE, &small);
        TMessageFormScript script({QStringLiteral("myok")});
        designer.BSave->trigger();
        // The limit and the signal handler are restored before any ASSERT can return from the
        // handler, so later writes are not cut short.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_TRUE(script.Shown[0].Text.startsWith(QStringLiteral("不能保存打印样式：") + styleFile)) << script.Shown[0].Text.toStdString();
        CloseWithoutSaving(designer);
    });
    EXPECT_EQ(FileBytes(styleFile), saved);
    // Exactly one file in the style folder carries the window's stem, so the failed save left no
    // second file behind.
    EXPECT_EQ(QDir(FormPrintReportFolder()).entryList(QDir::Files).filter(StyleFileStem(FormPrintSection(list->windowTitle()))).size(), 1);
    QFile::remove(styleFile);
}

TEST_F(ReportDesigner, AStyleThatDoesNotLoadSaysWhyAndOffersTheDefaultLayout)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    const QString styleFile = StyleFile(*list);
    ASSERT_TRUE(QDir().mkpath(FormPrintReportFolder()));
    {
        QFile file(styleFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no style in here");
    }
    const QString offer = QStringLiteral("打印样式不能读取：%1\n是否使用默认打印样式？").arg(styleFile);
    {
        // Declined: nothing prints.
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("mycancel")});
        PdfOutput pdf;
        list->tbPrint->trigger();
        EXPECT_FALSE(QFileInfo::exists(pdf.file));
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("打开文档错误, 要打开的文档是不可识别的格式!"));
        EXPECT_EQ(script.Shown[1].Text, offer);
    }
    {
        // Taken: the designer opens on the default layout, and the damaged file is left
        // until a style is saved over it.
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        Design(*list, [&](TfrmDesignel &designer) {
            EXPECT_EQ(designer.MainReport()->GetCell(0, 0)->SourceText(), FormPrintSection(list->windowTitle()));
            // Closed as rejected without saving, so the damaged file must keep its bytes.
            designer.done(QDialog::Rejected);
        });
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[1].Text, offer);
    }
    EXPECT_EQ(FileBytes(styleFile), QByteArray("no style in here"));
    QFile::remove(styleFile);
}

TEST_F(ReportDesigner, KeysMoveTheSelectionAndTypeIntoTheFormulaBox)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    Design(*list, [&](TfrmDesignel &designer) {
        TZrReport &report = *designer.MainReport();
        TZrReportCtrl *ctrl = designer.ZrReportCtrl1;
        designer.activateWindow();
        // Key events below need the designer to be the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
        ClickCell(designer, 5, 0);
        // The pointer shows on the rulers and, in millimetres, in the status bar.
        const TZrRect &r = report.GetCell(5, 0)->CellRect();
        const QPointF middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        // A synthetic move with no buttons pressed, sent straight to the control, updates the
        // rulers' hair lines and the pointer position.
        QMouseEvent move(QEvent::MouseMove, middle, ctrl->mapToGlobal(middle), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(ctrl, &move);
        EXPECT_EQ(designer.TopRuler->HairLinePos(), (r.Left + r.Right) / 2);
        EXPECT_EQ(designer.LeftRuler->HairLinePos(), (r.Top + r.Bottom) / 2);
        // Pixels become millimetres as pixels / logical DPI * 25.4, rounded; for example, 96
        // pixels at 96 DPI gives 25.4, shown as 25.
        EXPECT_EQ(designer.PointerPos->text(), QStringLiteral("光标位置(mm):  X: %1, Y: %2")
                                                   .arg(qRound((r.Left + r.Right) / 2 / double(designer.logicalDpiX()) * 25.4))
                                                   .arg(qRound((r.Top + r.Bottom) / 2 / double(designer.logicalDpiY()) * 25.4)));
        ctrl->setFocus();
        QTest::keyClick(ctrl, Qt::Key_Right);
        EXPECT_EQ(designer.CurrentCell(), report.GetCell(5, 1));
        QTest::keyClick(ctrl, Qt::Key_Up);
        EXPECT_EQ(designer.CurrentCell(), report.GetCell(4, 1));
        QTest::keyClick(ctrl, Qt::Key_Down);
        QTest::keyClick(ctrl, Qt::Key_Left);
        QTest::keyClick(ctrl, Qt::Key_Left);
        EXPECT_EQ(designer.CurrentCell(), report.GetCell(4, 3));
        EXPECT_EQ(designer.PanelPos->text(), QStringLiteral("第5行第4格"));

        // Plain text changes the cell with every key; a formula only with Enter.
        ClickCell(designer, 5, 1);
        ctrl->setFocus();
        // A letter typed on the control moves focus to the formula box, carrying that letter in.
        QTest::keyClick(ctrl, Qt::Key_A);
        EXPECT_TRUE(designer.TextEd->hasFocus());
        QTest::keyClicks(designer.TextEd, QStringLiteral("b"));
        EXPECT_EQ(report.GetCell(5, 1)->SourceText(), QStringLiteral("ab"));
        designer.TextEd->clear();
        QTest::keyClicks(designer.TextEd, QStringLiteral("=1+1"));
        EXPECT_EQ(report.GetCell(5, 1)->SourceText(), QStringLiteral("ab"));
        QTest::keyClick(designer.TextEd, Qt::Key_Return);
        EXPECT_EQ(report.GetCell(5, 1)->SourceText(), QStringLiteral("=1+1"));
        EXPECT_EQ(report.GetCell(5, 1)->GetDisplayText(), QStringLiteral("2"));
        // Return applies the formula and hands focus back to the report control.
        EXPECT_TRUE(ctrl->hasFocus());
        CloseWithoutSaving(designer);
    });
}

TEST_F(ReportDesigner, SplitsChartsRegionsAndANewTableAreUndoable)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    Design(*list, [&](TfrmDesignel &designer) {
        TZrReport &report = *designer.MainReport();
        // Finds a designer action by its object name.
        const auto action = [&](const char *name) { return designer.findChild<QAction *>(QLatin1String(name)); };

        // A split into a count chosen in the split dialog.
        ClickCell(designer, 7, 0);
        // The split dialog is modal, so its handler is registered before the last split-menu
        // action opens it.
        WhenModalShows<TZrVSplitForm>([](TZrVSplitForm &form) {
            form.SlitCount->SetPosition(3);
            QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        });
        designer.BSplit->menu()->actions().last()->trigger();
        EXPECT_EQ(report.Line(7)->CellCount(), 3);
        EXPECT_EQ(designer.MenuUndo->text(), QStringLiteral("撤消-横向拆分单元格"));
        designer.MenuUndo->trigger();
        EXPECT_EQ(report.Line(7)->CellCount(), 1);

        // A chart in the current cell's place, selected in its stead.
        ClickCell(designer, 7, 0);
        action("MenuInsertChart")->trigger();
        EXPECT_NE(dynamic_cast<TZrChart *>(report.GetCell(7, 0)), nullptr);
        EXPECT_EQ(designer.CurrentCell(), report.GetCell(7, 0));
        designer.MenuUndo->trigger();
        EXPECT_EQ(dynamic_cast<TZrChart *>(report.GetCell(7, 0)), nullptr);

        // The region formats need a selection.
        {
            // After the chart's undo, no cell is selected, so the region action only shows its
            // message.
            TMessageFormScript script;
            action("MenuRegionAfter")->trigger();
            ASSERT_EQ(script.Shown.size(), 1);
            EXPECT_EQ(script.Shown[0].Text, QStringLiteral("当前没有选中的单元格!"));
        }
        ClickCell(designer, 8, 1);
        const int cells = report.Line(8)->CellCount();
        action("MenuRegionAfter")->trigger();
        EXPECT_EQ(report.Line(8)->CellCount(), cells + 1);
        // The region action appends a cell after the selected one, copying its source text.
        EXPECT_EQ(report.GetCell(8, 2)->SourceText(), report.GetCell(8, 1)->SourceText());

        // A new table only on an empty page: closing the document leaves the initial table.
        {
            // The one question on closing is answered with mycancel. The document still closes,
            // leaving the initial table of 6 lines with 8 cells each.
            TMessageFormScript script({QStringLiteral("mycancel")});
            action("MenuClose")->trigger();
            ASSERT_EQ(script.Shown.size(), 1);
        }
        EXPECT_EQ(report.LineCount(), 6);
        EXPECT_EQ(report.Line(0)->CellCount(), 8);
        EXPECT_EQ(designer.windowTitle(), QStringLiteral("报表样式设计器报表编辑器-[无标题]"));
        EXPECT_FALSE(designer.MenuUndo->isEnabled());
        TMessageFormScript script;
        // Refused, because the page still holds the initial table's cells.
        action("MenuNewTable")->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("新建表格前请关闭当前文档，或者删除当前页面的所有单元格!"));
        designer.done(QDialog::Rejected);
    });
}

TEST_F(ReportDesigner, SubPagesAreAddedShownSavedAndDeleted)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    const QString styleFile = StyleFile(*list);
    Design(*list, [&](TfrmDesignel &designer) {
        // The popup's first action adds a page and its second deletes the current one.
        const QList<QAction *> popup = designer.PagePopup->actions();
        ASSERT_EQ(designer.TabPages->count(), 1);
        EXPECT_EQ(designer.PageStatus->text(), QStringLiteral("当前为主页面"));
        WhenModalShows<TDlgPgNew>([](TDlgPgNew &dialog) { QTest::mouseClick(dialog.OkCmd, Qt::LeftButton); });
        popup[0]->trigger();
        ASSERT_EQ(designer.Pages().size(), 2u);
        TZrReport *page = designer.Pages()[1];
        EXPECT_EQ(designer.ZrReportCtrl1->Report(), page);
        EXPECT_EQ(designer.TabPages->tabText(1), QStringLiteral("子表1"));
        EXPECT_EQ(designer.TabPages->currentIndex(), 1);
        EXPECT_EQ(designer.PageStatus->text(), QStringLiteral("当前页从属于:主页面"));
        EXPECT_EQ(page->LineCount(), 5);
        // A change and its undo act on the page shown.
        ClickCell(designer, 0, 0);
        designer.MenuDeleteLine->trigger();
        EXPECT_EQ(page->LineCount(), 4);
        designer.MenuUndo->trigger();
        EXPECT_EQ(page->LineCount(), 5);
        // The page's fields come from the main report's data.
        ClickCell(designer, 0, 0);
        WhenFieldPick(QStringLiteral("公司信息"), QStringLiteral("公司全名"));
        designer.MenuInsertField->trigger();
        EXPECT_EQ(page->GetCell(0, 0)->SourceText(), QStringLiteral("'公司信息.公司全名"));
        // Saved while the sub-page is shown; the reopening below finds both pages in the file.
        EXPECT_TRUE(designer.SaveReport());

        designer.TabPages->setCurrentIndex(0);
        EXPECT_EQ(designer.ZrReportCtrl1->Report(), designer.MainReport());
        {
            TMessageFormScript script;
            // The main page is shown, so deleting is refused and both pages remain.
            popup[1]->trigger();
            ASSERT_EQ(script.Shown.size(), 1);
            EXPECT_EQ(script.Shown[0].Text, QStringLiteral("主页面不能删除!"));
        }
        EXPECT_EQ(designer.Pages().size(), 2u);
        designer.TabPages->setCurrentIndex(1);
        {
            TMessageFormScript script({QStringLiteral("myok")});
            popup[1]->trigger();
            ASSERT_EQ(script.Shown.size(), 1);
            EXPECT_EQ(script.Shown[0].Text, QStringLiteral("确定要删除页面子表1吗?"));
        }
        EXPECT_EQ(designer.Pages().size(), 1u);
        EXPECT_EQ(designer.TabPages->count(), 1);
        EXPECT_EQ(designer.ZrReportCtrl1->Report(), designer.MainReport());
        // Closed without saving, so the deletion is not written and the saved file keeps its page.
        designer.done(QDialog::Rejected);
    });
    // The saved style keeps its page.
    Design(*list, [&](TfrmDesignel &designer) {
        ASSERT_EQ(designer.Pages().size(), 2u);
        EXPECT_EQ(designer.TabPages->tabText(1), QStringLiteral("子表1"));
        EXPECT_EQ(designer.Pages()[1]->GetCell(0, 0)->SourceText(), QStringLiteral("'公司信息.公司全名"));
        designer.done(QDialog::Rejected);
    });
    QFile::remove(styleFile);
}

TEST_F(ReportDesigner, ColoursComeFromThePaletteUnderTheColourButtons)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    Design(*list, [&](TfrmDesignel &designer) {
        TZrReport &report = *designer.MainReport();
        ClickCell(designer, 7, 0);
        TZrColorToolButton *button = designer.BCellColor;
        // A click near the right edge opens the palette instead of applying the button's colour.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 3, button->height() / 2));
        ASSERT_TRUE(designer.ColorPanel->IsPopupOpen());
        QTest::mouseClick(designer.ColorBox, Qt::LeftButton, {}, designer.ColorBox->CellRect(5).center());
        EXPECT_FALSE(designer.ColorPanel->IsPopupOpen());
        EXPECT_EQ(report.GetCell(7, 0)->FillColor(), ZrPaletteColor(5));
        EXPECT_EQ(button->Color(), ZrPaletteColor(5));
        EXPECT_EQ(designer.MenuUndo->text(), QStringLiteral("撤消-设置填充颜色"));
        // The button itself gives its colour to the next cell.
        ClickCell(designer, 6, 0);
        const qint32 before = report.GetCell(6, 0)->FillColor();
        ASSERT_NE(before, ZrPaletteColor(5));
        button->SetColor(ZrPaletteColor(5));
        // A click on the left part applies the button's current colour to the selected cell.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        EXPECT_EQ(report.GetCell(6, 0)->FillColor(), ZrPaletteColor(5));
        designer.MenuUndo->trigger();
        EXPECT_EQ(report.GetCell(6, 0)->FillColor(), before);
        designer.done(QDialog::Rejected);
    });
}

TEST_F(ReportDesigner, SaveAsBeginsInTheWorkFolderOfTheKitSettings)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    QTemporaryDir work;
    const QString settings = ZrSettingsFileName();
    const bool hadSettings = QFileInfo::exists(settings);
    // The settings file's old bytes are kept so they can be written back at the end, or the file
    // removed if it did not exist.
    const QByteArray oldSettings = FileBytes(settings);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).absolutePath()));
    {
        TIniFile ini(settings);
        // The kit's WorkDir/Dir entry is where Save As is expected to begin.
        ini.WriteString(QStringLiteral("WorkDir"), QStringLiteral("Dir"), work.path());
    }
    const QString copy = QDir(work.path()).filePath(QStringLiteral("copy.zpt"));
    Design(*list, [&](TfrmDesignel &designer) {
        WhenModalShows<QFileDialog>([&](QFileDialog &dialog) {
            EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(work.path()).canonicalPath());
            // Typed as a whole path: a selection could wait for the folder to be read.
            dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(copy);
            static_cast<QDialog &>(dialog).accept();
        });
        designer.findChild<QAction *>(QStringLiteral("MenuSaveAs"))->trigger();
        EXPECT_EQ(designer.MainReport()->FileName, copy);
        EXPECT_TRUE(designer.windowTitle().endsWith(QLatin1Char('[') + copy + QLatin1Char(']')));
        designer.done(QDialog::Rejected);
    });
    EXPECT_TRUE(QFileInfo::exists(copy));
    TZrReport saved;
    // The copy is loaded into a fresh report, to show it is a complete style and not just a
    // written file.
    ASSERT_TRUE(saved.LoadFromFile(copy));
    EXPECT_EQ(saved.GetCell(0, 0)->SourceText(), FormPrintSection(list->windowTitle()));
    if (hadSettings) {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(oldSettings);
    } else {
        QFile::remove(settings);
    }
}

} // namespace
