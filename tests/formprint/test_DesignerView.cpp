// The designer's view: the zoom with its rulers, scrolling while dragging, Escape in a cell
// being edited, the cell popup and the open button.

#include "DesignerTest.h"

#include "ZrKitWidgets.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

class DesignerView : public DesignerTest
{
};

// Separators become "-", so the list reflects the menu's layout as well as its captions.
QStringList Captions(const QMenu &menu)
{
    QStringList captions;
    for (const QAction *action : menu.actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

TEST_F(DesignerView, AClickAtAnotherZoomSetsItBackAndTheRulersAndZoomBoxFollow)
{
    TZrReport report;
    DesignReport(report, [&](TfrmDesignel &designer) {
        // Emitting textActivated acts as if a user chose from the list; the control's zoom and the
        // top ruler follow it.
        emit designer.ScaleSelector->textActivated(QStringLiteral("50%"));
        EXPECT_EQ(designer.ZrReportCtrl1->GetZoom(), 50);
        EXPECT_EQ(designer.TopRuler->Scale(), 50);
        // A click in the control at another zoom sets it back to 100, and the zoom box and both
        // rulers are updated with it.
        QTest::mouseClick(designer.ZrReportCtrl1, Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(designer.ZrReportCtrl1->GetZoom(), 100);
        EXPECT_EQ(designer.ScaleSelector->currentText(), QStringLiteral("100%"));
        EXPECT_EQ(designer.TopRuler->Scale(), 100);
        EXPECT_EQ(designer.LeftRuler->Scale(), 100);
    });
}

// Dragging a selection past the right of the view scrolls the page so that the pointer is
// just in view; back left of it, the page scrolls back to the pointer.
TEST_F(DesignerView, DraggingPastTheEdgeOfTheViewScrollsThePage)
{
    TZrReport report;
    DesignReport(report, [&](TfrmDesignel &designer) {
        auto *scroll = designer.findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        TZrReportCtrl *ctrl = designer.ZrReportCtrl1;
        // Unmaximised and resized so that, once the layout is processed, the control is more than
        // 200 pixels wider than the viewport, leaving room to scroll 150 pixels past its edge.
        designer.setWindowState(Qt::WindowNoState);
        designer.resize(500, 400);
        QCoreApplication::processEvents();
        QScrollBar *bar = scroll->horizontalScrollBar();
        ASSERT_GT(ctrl->width(), scroll->viewport()->width() + 200);
        ASSERT_EQ(bar->value(), 0);
        const QPoint press = report.GetCell(1, 0)->CellRect().ToQRect().center();
        QTest::mousePress(ctrl, Qt::LeftButton, {}, press);
        // Builds each move event itself, so it carries the held left button in its buttons while
        // the press is still active.
        const auto drag = [ctrl](const QPoint &to) {
            QMouseEvent move(QEvent::MouseMove, to, ctrl->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(ctrl, &move);
        };
        // A move within 10 pixels of the press does not scroll.
        const int offset = ctrl->mapTo(scroll->widget(), QPoint(0, 0)).x();
        // A control x that lies 150 pixels past the right edge of the viewport: far plus offset
        // equals the viewport width plus 150.
        const int far = scroll->viewport()->width() + 150 - offset;
        drag(QPoint(press.x() + 8, press.y()));
        EXPECT_EQ(bar->value(), 0);
        drag(QPoint(far, press.y()));
        // The bar moves just far enough to put the pointer at the viewport's right edge: far plus
        // offset minus the viewport width is 150, whatever the offset.
        EXPECT_EQ(bar->value(), far + offset - scroll->viewport()->width());
        drag(QPoint(60, press.y()));
        // Back left of the view, the bar puts the pointer at the left edge: control x 60 is 60
        // plus offset in scroll coordinates.
        EXPECT_EQ(bar->value(), 60 + offset);
        QTest::mouseRelease(ctrl, Qt::LeftButton, {}, QPoint(60, press.y()));
    });
}

TEST_F(DesignerView, EscapeEndsTheEditOfACellAndSelectsItWithoutClosingTheWindow)
{
    TZrReport report;
    DesignReport(report, [&](TfrmDesignel &designer) {
        // The window has to be active so that the key clicks, Escape among them, reach their
        // target.
        designer.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
        TZrReportCtrl *ctrl = designer.ZrReportCtrl1;
        // Escape is tried once in the cell editor and once with focus moved to the zoom box.
        for (bool focusInEditor : {true, false}) {
            SCOPED_TRACE(focusInEditor);
            ClickCell(designer, 1, 1);
            QTest::keyClick(ctrl, Qt::Key_Return);
            ASSERT_NE(ctrl->Editor(), nullptr);
            // One "b" is typed in each pass, and the cell ends up as "bb", so Escape keeps the
            // typed text rather than discarding it.
            QTest::keyClicks(ctrl->Editor(), QStringLiteral("b"));
            QWidget *target = ctrl->Editor();
            if (!focusInEditor) {
                designer.ScaleSelector->setFocus();
                target = designer.ScaleSelector;
            }
            QTest::keyClick(target, Qt::Key_Escape);
            EXPECT_EQ(ctrl->Editor(), nullptr);
            EXPECT_TRUE(designer.isVisible());
            EXPECT_EQ(designer.CurrentCell(), report.GetCell(1, 1));
            EXPECT_EQ(designer.TextEd->text(), report.GetCell(1, 1)->SourceText());
        }
        EXPECT_EQ(report.GetCell(1, 1)->SourceText(), QStringLiteral("bb"));
    });
}

TEST_F(DesignerView, TheCellPopupNamesItsEntriesAndTheyRecordTheirUndoSteps)
{
    TZrReport report;
    DesignReport(report, [&](TfrmDesignel &designer) {
        const QMenu &popup = *designer.CellPopup;
        EXPECT_EQ(Captions(popup), (QStringList{QStringLiteral("复制"), QStringLiteral("剪切"), QStringLiteral("粘贴"),
                                                QStringLiteral("清除内容"), QStringLiteral("-"), QStringLiteral("插入数据字段..."),
                                                QStringLiteral("插入变量..."), QStringLiteral("插入公式..."), QStringLiteral("-"),
                                                QStringLiteral("单元格操作"), QStringLiteral("行操作"), QStringLiteral("列操作"),
                                                QStringLiteral("-"), QStringLiteral("单元格属性"), QStringLiteral("行高")}));
        const QList<QAction *> entries = popup.actions();
        // Returns the submenu of the popup entry at that index; 9, 10 and 11 are the cell, line
        // and column operations listed above.
        const auto sub = [&](int index) { return entries[index]->menu(); };
        EXPECT_EQ(Captions(*sub(9)), (QStringList{QStringLiteral("插入单元格"), QStringLiteral("添加单元格"), QStringLiteral("删除单元格")}));
        EXPECT_EQ(Captions(*sub(10)), (QStringList{QStringLiteral("插入行"), QStringLiteral("添加行"), QStringLiteral("删除行")}));
        EXPECT_EQ(Captions(*sub(11)), (QStringList{QStringLiteral("插入列"), QStringLiteral("添入列"), QStringLiteral("删除列")}));

        const struct
        {
            int menu, entry;
            QString step;
            int lines, cellsOfLine0;
        } cases[] = {
            {10, 0, QStringLiteral("插入行"), 7, 8},
            {10, 1, QStringLiteral("添加行"), 7, 8},
            {10, 2, QStringLiteral("删除行"), 5, 8},
            {11, 0, QStringLiteral("插入列"), 6, 9},
            {11, 1, QStringLiteral("添加列"), 6, 9},
            {11, 2, QStringLiteral("删除列"), 6, 7},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.step.toStdString());
            // Each step acts on cell (0,0), which is clicked first.
            ClickCell(designer, 0, 0);
            sub(c.menu)->actions()[c.entry]->trigger();
            EXPECT_EQ(report.LineCount(), c.lines);
            EXPECT_EQ(report.Line(0)->CellCount(), c.cellsOfLine0);
            EXPECT_EQ(designer.MenuUndo->text(), QStringLiteral("撤消-") + c.step);
            // Undo restores 6 lines of 8 cells, so each case starts from the same table.
            designer.MenuUndo->trigger();
            EXPECT_EQ(report.LineCount(), 6);
            EXPECT_EQ(report.Line(0)->CellCount(), 8);
        }
    });
}

TEST_F(DesignerView, TheOpenButtonOpensAStyleFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("other.zpt"));
    {
        TZrReport other;
        other.NewTable(3, 2);
        other.GetCell(0, 0)->SetText(QStringLiteral("另一样式"));
        ASSERT_TRUE(other.SaveToFile(file));
    }
    TZrReport report;
    DesignReport(report, [&](TfrmDesignel &designer) {
        QAction *open = designer.findChild<QAction *>(QStringLiteral("BOpen"));
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->toolTip(), QStringLiteral("打开报表文件"));
        // The open action must be the first entry of the standard toolbar.
        EXPECT_TRUE(designer.findChild<QToolBar *>(QStringLiteral("StandardBar"))->actions().startsWith(open));
        WhenModalShows<QFileDialog>([&](QFileDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打开Zr Report文件"));
            // Typed as a whole path: a selection could wait for the folder to be read.
            dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(file);
            static_cast<QDialog &>(dialog).accept();
        });
        open->trigger();
        // The file is loaded into the report being designed, and the window title ends with the
        // file's path in brackets.
        EXPECT_EQ(report.GetCell(0, 0)->SourceText(), QStringLiteral("另一样式"));
        EXPECT_EQ(report.Line(0)->CellCount(), 3);
        EXPECT_TRUE(designer.windowTitle().endsWith(QLatin1Char('[') + file + QLatin1Char(']')));
    });
}

} // namespace
