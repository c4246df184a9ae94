// The designer on a sub-page: every command changes the page on screen and leaves the main
// page alone, and undo gives the sub-page back as it was.

#include "DesignerTest.h"

#include "WhenModalShows.h"
#include "ZrCells.h"
#include "ZrColorBox.h"
#include "ZrFormatForm.h"
#include "ZrKitWidgets.h"
#include "ZrPageDialogs.h"
#include "ZrPickers.h"
#include "ZrStream.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// The page's own lines and cells, without its sub-pages.
QByteArray PageCells(const TZrReport &page)
{
    // The lines and cells are written one by one instead of through SaveToStream. That way a
    // change made on a sub-page does not show up as a change of the main page that owns it.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TZrWriter writer(buffer);
    for (const TZrReportLine *line : page.Lines()) {
        writer.WriteInt(line->GetHeight());
        for (const TZrReportCell *cell : line->Cells()) {
            // The class name goes before each cell's data, so changing a cell's class counts as a
            // change even when the data written stays the same.
            writer.WriteString(QLatin1String(cell->ClassName()));
            cell->SaveToStream(writer);
        }
    }
    return buffer.data();
}

// The whole page as SaveToStream writes it, used to find any change and to check that undo
// restores it.
QByteArray Document(TZrReport &page)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    page.SaveToStream(buffer);
    return buffer.data();
}

// Finds a command by its exact text among all the designer's actions. If none matches, the test is
// marked failed and null is returned, which the loop checks before triggering.
QAction *Command(TfrmDesignel &designer, const QString &caption)
{
    for (QAction *action : designer.findChildren<QAction *>())
        if (action->text() == caption)
            return action;
    ADD_FAILURE() << "no command " << caption.toStdString();
    return nullptr;
}

// Adds the cell to the selection, as a click with Shift held does.
void AddCell(TfrmDesignel &designer, int line, int cell)
{
    // The middle of the cell's rectangle, used as a point on the report control. For example, Left
    // 10 and Right 50 give x 30.
    const TZrRect &r = designer.ShownPage().GetCell(line, cell)->CellRect();
    const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QTest::mouseMove(designer.ZrReportCtrl1, middle);
    QTest::mouseClick(designer.ZrReportCtrl1, Qt::LeftButton, Qt::ShiftModifier, middle);
}

void Answer(const QString &caption, const std::function<void(QDialog &)> &act)
{
    WhenModalShows<QDialog>([caption, act](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), caption);
        act(dialog);
    });
}

// One designer command under test, with how to reach it and whether undo applies to it.
struct TCommandCase
{
    QString command;
    // Selects cells and answers the dialog the command opens.
    std::function<void(TfrmDesignel &)> prepare;
    // Commands without an undo step of their own.
    bool undoable = true;
    // Runs it another way than by its menu entry.
    std::function<void(TfrmDesignel &)> run = nullptr;
};

class DesignerShownPage : public DesignerTest
{
protected:
    // The designer with a second page of 8 by 5 cells shown, a few of them written.
    void OnSubPage(const std::function<void(TfrmDesignel &, TZrReport &)> &act)
    {
        TfrmAccBasicInfoList *list = OpenDepartments();
        ASSERT_NE(list, nullptr);
        Design(*list, [&](TfrmDesignel &designer) {
            // The new-page dialog is accepted with its defaults, so the new page becomes
            // Pages()[1] and is shown.
            WhenModalShows<TDlgPgNew>([](TDlgPgNew &dialog) { QTest::mouseClick(dialog.OkCmd, Qt::LeftButton); });
            designer.PagePopup->actions()[0]->trigger();
            ASSERT_EQ(designer.Pages().size(), 2u);
            TZrReport &page = *designer.Pages()[1];
            ASSERT_EQ(&designer.ShownPage(), &page);
            for (int line = 0; line < 3; ++line) {
                ClickCell(designer, line, 0);
                designer.TextEd->setFocus();
                QTest::keyClicks(designer.TextEd, QStringLiteral("L%1").arg(line + 1));
            }
            ASSERT_EQ(page.GetCell(2, 0)->SourceText(), QStringLiteral("L3"));
            act(designer, page);
            // Closes the designer as rejected, so none of the commands are kept.
            designer.done(QDialog::Rejected);
        });
        list->close();
    }
};

TEST_F(DesignerShownPage, EveryCommandChangesThePageShownAndUndoGivesItBack)
{
    QTemporaryDir dir;
    const QString pictureFile = dir.filePath(QStringLiteral("logo.png"));
    {
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(pictureFile));
    }
    // Makes a prepare step that selects the cell at the given line and cell.
    const auto click = [](int line, int cell) { return [line, cell](TfrmDesignel &d) { ClickCell(d, line, cell); }; };
    const auto two = [](TfrmDesignel &d) {
        ClickCell(d, 1, 1);
        AddCell(d, 1, 2);
    };
    const std::vector<TCommandCase> cases = {
        {QStringLiteral("添加行(&A)"), click(0, 0)},
        {QStringLiteral("插入行(&I)"), click(1, 0)},
        {QStringLiteral("删除行(&D)"), click(1, 0)},
        {QStringLiteral("添加单元格"), click(1, 1)},
        {QStringLiteral("插入单元格"), click(1, 1)},
        {QStringLiteral("删除单元格"), click(1, 1)},
        {QStringLiteral("添加一列"), click(1, 1)},
        {QStringLiteral("插入一列"), click(1, 1)},
        {QStringLiteral("删除一列"), click(1, 1)},
        {QStringLiteral("合并单元格(&C)"), two},
        {QStringLiteral("纵向拆分单元格"),
         [](TfrmDesignel &d) {
             // Cells merged downwards stay as the master's merged cells.
             ClickCell(d, 1, 1);
             // Merging (1,1) with (2,1) makes the lower cell a slave of the upper one, which gives
             // the vertical split something to undo.
             AddCell(d, 2, 1);
             Command(d, QStringLiteral("合并单元格(&C)"))->trigger();
             ASSERT_GT(d.ShownPage().GetCell(1, 1)->GetSlaveCount(), 0);
             ClickCell(d, 1, 1);
         }},
        {QStringLiteral("拆分单元格(&L)"),
         [](TfrmDesignel &d) {
             ClickCell(d, 1, 1);
             WhenModalShows<TZrVSplitForm>([](TZrVSplitForm &form) {
                 form.SlitCount->SetPosition(2);
                 QTest::mouseClick(form.OkBtn, Qt::LeftButton);
             });
         }},
        {QStringLiteral("一分为三"), click(1, 1)},
        {QStringLiteral("粘贴"),
         [](TfrmDesignel &d) {
             ClickCell(d, 0, 0);
             d.BCopy->trigger();
             ClickCell(d, 4, 3);
         }},
        {QStringLiteral("清除内容"), click(0, 0)},
        {QStringLiteral("向上套用所选行格式"), click(2, 0)},
        {QStringLiteral("向下套用所选行格式"), click(2, 0)},
        {QStringLiteral("向前套用所选区域格式"), click(1, 2)},
        {QStringLiteral("向后套用所选区域格式"), click(1, 2)},
        {QStringLiteral("加粗"), click(1, 1)},
        {QStringLiteral("斜体"), click(1, 1)},
        {QStringLiteral("下划线"), click(1, 1)},
        {QStringLiteral("水平居中"), click(1, 1)},
        {QStringLiteral("居下"), click(1, 1)},
        {QStringLiteral("自动调整字体大小"), click(1, 1)},
        {QStringLiteral("无边框"), click(1, 1)},
        {QStringLiteral("左框"), click(1, 1)},
        {QStringLiteral("字体名称"), click(1, 1), true,
         [](TfrmDesignel &d) {
             // Picks an entry other than the current one so the font really changes: index 0 gives
             // 1, any other index gives 0.
             const int other = d.FontSelector->currentIndex() == 0 ? 1 : 0;
             d.FontSelector->setCurrentIndex(other);
             // The signal is emitted by hand because QComboBox sends textActivated only for a
             // user's choice, not for setCurrentIndex.
             emit d.FontSelector->textActivated(d.FontSelector->currentText());
         }},
        {QStringLiteral("字体大小"), click(1, 1), true,
         [](TfrmDesignel &d) {
             // Both the edit text and the activation signal are set so that 22 reaches the
             // designer as a chosen size.
             d.SizeSelector->setEditText(QStringLiteral("22"));
             emit d.SizeSelector->textActivated(QStringLiteral("22"));
         }},
        {QStringLiteral("字体颜色"), click(1, 1), true,
         [](TfrmDesignel &d) {
             d.BTextColor->SetColor(ZrPaletteColor(5));
             QTest::mouseClick(d.BTextColor, Qt::LeftButton, {}, QPoint(4, d.BTextColor->height() / 2));
         }},
        {QStringLiteral("插入数据字段..."),
         [](TfrmDesignel &d) {
             ClickCell(d, 1, 1);
             WhenModalShows<TZrDataFieldsForm>([](TZrDataFieldsForm &form) {
                 // findItems(...).value(0) gives null if the category is missing, so
                 // setCurrentItem then selects nothing.
                 form.CategoryLB->setCurrentItem(form.CategoryLB->findItems(QStringLiteral("公司信息"), Qt::MatchExactly).value(0));
                 form.FieldLB->setCurrentRow(0);
                 QTest::mouseClick(form.Button1, Qt::LeftButton);
             });
         }},
        {QStringLiteral("插入变量..."),
         [](TfrmDesignel &d) {
             ClickCell(d, 1, 1);
             WhenModalShows<TZrGetVarForm>([](TZrGetVarForm &form) {
                 form.R2->click();
                 form.VarLB->setCurrentRow(0);
                 QTest::mouseClick(form.Button1, Qt::LeftButton);
             });
         }},
        {QStringLiteral("插入函数..."),
         [](TfrmDesignel &d) {
             ClickCell(d, 1, 1);
             WhenModalShows<TZrGetFuncForm>([](TZrGetFuncForm &form) {
                 form.FuncLB->setCurrentItem(form.FuncLB->findItems(QStringLiteral("Date"), Qt::MatchExactly).value(0));
                 QTest::mouseClick(form.Button1, Qt::LeftButton);
             });
         }},
        {QStringLiteral("插入表达式..."),
         [](TfrmDesignel &d) {
             ClickCell(d, 1, 1);
             WhenModalShows<TZrExprForm>([](TZrExprForm &form) {
                 form.ExprMemo->setPlainText(QStringLiteral("1+1"));
                 QTest::mouseClick(form.Button1, Qt::LeftButton);
             });
         }},
        {QStringLiteral("插入图像..."),
         [&](TfrmDesignel &d) {
             ClickCell(d, 1, 1);
             // The file dialog opened by the command is answered with the 12 by 8 picture made
             // above.
             WhenFileChosen(pictureFile);
         }},
        {QStringLiteral("插入图表..."), click(1, 1)},
        {QStringLiteral("单元格属性.."),
         [](TfrmDesignel &d) {
             ClickCell(d, 1, 1);
             WhenModalShows<TZrFormatForm>([](TZrFormatForm &form) {
                 form.CellClasses->setCurrentItem(form.CellClasses->findItems(QStringLiteral("中式帐薄"), Qt::MatchExactly).value(0));
                 QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
             });
         }},
        {QStringLiteral("行高"),
         [](TfrmDesignel &d) {
             ClickCell(d, 1, 1);
             WhenModalShows<TZrSetLinesHForm>([](TZrSetLinesHForm &form) {
                 form.LineHUD->SetPosition(150);
                 QTest::mouseClick(form.OkBtn, Qt::LeftButton);
             });
         },
         false},
        // The arrow keys move to the shown page's next line, and what is typed goes there.
        {QStringLiteral("↓ 键入"), click(1, 3), false,
         [](TfrmDesignel &d) {
             d.ZrReportCtrl1->setFocus();
             QTest::keyClick(d.ZrReportCtrl1, Qt::Key_Down);
             ASSERT_EQ(d.CurrentCell(), d.ShownPage().GetCell(2, 3));
             QTest::keyClick(d.ZrReportCtrl1, 'x');
             QTest::keyClick(d.TextEd, Qt::Key_Return);
             EXPECT_EQ(d.ShownPage().GetCell(2, 3)->SourceText(), QStringLiteral("x"));
         }},
    };

    // All cases run one after another on the same sub-page. Each starts from the page the previous
    // case left, after its undo if it had one.
    OnSubPage([&](TfrmDesignel &designer, TZrReport &page) {
        TZrReport &main = *designer.MainReport();
        for (const TCommandCase &c : cases) {
            SCOPED_TRACE(c.command.toStdString());
            c.prepare(designer);
            // Both snapshots and the undo count are taken after prepare, so only the command's own
            // effect is compared.
            const QByteArray mainBefore = PageCells(main), pageBefore = Document(page);
            const int steps = designer.UndoCount();
            if (c.run)
                c.run(designer);
            else if (QAction *action = Command(designer, c.command))
                action->trigger();
            EXPECT_EQ(&designer.ShownPage(), &page);
            EXPECT_EQ(PageCells(main), mainBefore);
            // Requires the command to have changed the shown sub-page. A command that did nothing
            // fails here.
            EXPECT_NE(Document(page), pageBefore);
            // Any cell still selected must belong to the sub-page, not to the main page.
            for (const TZrReportCell *cell : designer.ZrReportCtrl1->Sheet().Selection())
                EXPECT_EQ(cell->Report(), &page);
            if (!c.undoable)
                continue;
            // The history holds at most MaxSnapshots steps. Once it is full, a new command leaves
            // the count at MaxSnapshots instead of adding one.
            EXPECT_EQ(designer.UndoCount(), qMin(steps + 1, int(TfrmDesignel::MaxSnapshots)));
            designer.MenuUndo->trigger();
            EXPECT_EQ(Document(page), pageBefore);
            EXPECT_EQ(PageCells(main), mainBefore);
        }
    });
}

} // namespace

namespace {

class DesignerPageHistory : public DesignerTest
{
protected:
    // Entry 0 of the page popup adds a page, and entry 1 deletes the shown one.
    QAction *PageEntry(TfrmDesignel &designer, int entry) { return designer.PagePopup->actions()[entry]; }
    void AddSubPage(TfrmDesignel &designer)
    {
        WhenModalShows<TDlgPgNew>([](TDlgPgNew &dialog) { QTest::mouseClick(dialog.OkCmd, Qt::LeftButton); });
        PageEntry(designer, 0)->trigger();
    }
};

// Undo and redo go back to the page a change was made on; the main page keeps its lines
// and the sub-pages stay the pages the tabs show.
TEST_F(DesignerPageHistory, UndoAndRedoShowThePageOfTheChange)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    Design(*list, [&](TfrmDesignel &designer) {
        TZrReport &main = *designer.MainReport();
        const int mainLines = main.LineCount();
        ClickCell(designer, 0, 0);
        // A step on the main page, taken before any sub-page exists, so the main page has
        // mainLines + 1 lines.
        designer.MenuAddLine->trigger();
        AddSubPage(designer);
        ASSERT_EQ(designer.Pages().size(), 2u);
        TZrReport *page = designer.Pages()[1];
        ClickCell(designer, 0, 0);
        // A step on the new sub-page, which starts with five lines and is left with four.
        designer.MenuDeleteLine->trigger();
        ASSERT_EQ(page->LineCount(), 4);

        // Undo is run while the main tab is shown. It must switch back to tab 1, where the deleted
        // line returns.
        designer.TabPages->setCurrentIndex(0);
        designer.MenuUndo->trigger();
        EXPECT_EQ(&designer.ShownPage(), page);
        EXPECT_EQ(designer.TabPages->currentIndex(), 1);
        EXPECT_EQ(page->LineCount(), 5);
        EXPECT_EQ(main.LineCount(), mainLines + 1);

        // The main page's step, taken before the sub-page was added, keeps the sub-page.
        designer.MenuUndo->trigger();
        EXPECT_EQ(&designer.ShownPage(), &main);
        EXPECT_EQ(main.LineCount(), mainLines);
        ASSERT_EQ(main.GetSubPageCount(), 1);
        EXPECT_EQ(main.GetSubPage(0), page);
        EXPECT_EQ(designer.Pages()[1], page);
        EXPECT_EQ(designer.TabPages->tabText(1), page->PageName());

        // The first redo brings back the main page's added line. Tab 1 is then shown for the
        // second redo, which deletes the sub-page's line again.
        designer.BReDo->trigger();
        designer.TabPages->setCurrentIndex(1);
        designer.BReDo->trigger();
        EXPECT_EQ(main.LineCount(), mainLines + 1);
        EXPECT_EQ(&designer.ShownPage(), page);
        EXPECT_EQ(page->LineCount(), 4);
    });
    list->close();
}

TEST_F(DesignerPageHistory, DeletingAPageDropsItsSteps)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    Design(*list, [&](TfrmDesignel &designer) {
        TZrReport &main = *designer.MainReport();
        const int mainLines = main.LineCount();
        // One step on the sub-page, deleting a line, and then one on the main page, adding a line.
        AddSubPage(designer);
        ClickCell(designer, 0, 0);
        designer.MenuDeleteLine->trigger();
        designer.TabPages->setCurrentIndex(0);
        ClickCell(designer, 0, 0);
        designer.MenuAddLine->trigger();
        designer.TabPages->setCurrentIndex(1);
        {
            // Entry 1 deletes the shown sub-page, and "myok" answers its confirmation.
            TMessageFormScript script({QStringLiteral("myok")});
            PageEntry(designer, 1)->trigger();
        }
        ASSERT_EQ(designer.Pages().size(), 1u);
        // Deleting the page dropped its own step. Only the main page's added line is left to undo.
        EXPECT_EQ(designer.UndoCount(), 1);
        EXPECT_EQ(designer.MenuUndo->text(), QStringLiteral("撤消-添加行"));
        designer.MenuUndo->trigger();
        EXPECT_EQ(main.LineCount(), mainLines);
        // After the one remaining step is undone, the undo command is disabled.
        EXPECT_FALSE(designer.MenuUndo->isEnabled());
    });
    list->close();
}

} // namespace
