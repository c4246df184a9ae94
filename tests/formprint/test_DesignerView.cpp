// The designer's view: the zoom with its rulers, scrolling while dragging, and Escape in a
// cell being edited.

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

TEST_F(DesignerView, AClickAtAnotherZoomSetsItBackAndTheRulersAndZoomBoxFollow)
{
    TZrReport report;
    DesignReport(report, [&](TfrmDesignel &designer) {
        emit designer.ScaleSelector->textActivated(QStringLiteral("50%"));
        EXPECT_EQ(designer.ZrReportCtrl1->GetZoom(), 50);
        EXPECT_EQ(designer.TopRuler->Scale(), 50);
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
        designer.setWindowState(Qt::WindowNoState);
        designer.resize(500, 400);
        QCoreApplication::processEvents();
        QScrollBar *bar = scroll->horizontalScrollBar();
        ASSERT_GT(ctrl->width(), scroll->viewport()->width() + 200);
        ASSERT_EQ(bar->value(), 0);
        const QPoint press = report.GetCell(1, 0)->CellRect().ToQRect().center();
        QTest::mousePress(ctrl, Qt::LeftButton, {}, press);
        const auto drag = [ctrl](const QPoint &to) {
            QMouseEvent move(QEvent::MouseMove, to, ctrl->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(ctrl, &move);
        };
        // A move within 10 pixels of the press does not scroll.
        const int offset = ctrl->mapTo(scroll->widget(), QPoint(0, 0)).x();
        const int far = scroll->viewport()->width() + 150 - offset;
        drag(QPoint(press.x() + 8, press.y()));
        EXPECT_EQ(bar->value(), 0);
        drag(QPoint(far, press.y()));
        EXPECT_EQ(bar->value(), far + offset - scroll->viewport()->width());
        drag(QPoint(60, press.y()));
        EXPECT_EQ(bar->value(), 60 + offset);
        QTest::mouseRelease(ctrl, Qt::LeftButton, {}, QPoint(60, press.y()));
    });
}

TEST_F(DesignerView, EscapeEndsTheEditOfACellAndSelectsItWithoutClosingTheWindow)
{
    TZrReport report;
    DesignReport(report, [&](TfrmDesignel &designer) {
        designer.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
        TZrReportCtrl *ctrl = designer.ZrReportCtrl1;
        for (bool focusInEditor : {true, false}) {
            SCOPED_TRACE(focusInEditor);
            ClickCell(designer, 1, 1);
            QTest::keyClick(ctrl, Qt::Key_Return);
            ASSERT_NE(ctrl->Editor(), nullptr);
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

} // namespace
