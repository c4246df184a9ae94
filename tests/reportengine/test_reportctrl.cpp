// The report grid control and its sheet operations: selection by mouse, dragging column
// edges and line bottoms, merging, splitting, deleting a column, copy/paste, typing into a
// cell and undo.

#include "PdfOutput.h"
#include "ZrReportCtrl.h"
#include "uMessageForm.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A 400-pixel wide page without margins: NewTable(4, rows) gives cells of 100 pixels.
class ReportCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctrl.Report()->PaperWidth = 1058;
        ctrl.Report()->PaperHeight = 1058;
        ctrl.Report()->MarginTenths = {0, 0, 0, 0};
        ctrl.Report()->UpdatePageSize();
        ASSERT_EQ(ctrl.Report()->PageWidth, 400);
        ASSERT_TRUE(sheet().NewTable(3, 4));
        ctrl.CalcSize();
        ctrl.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ctrl));
    }

    TZrSheetEditor &sheet() { return ctrl.Sheet(); }
    TZrReportCell *cell(int line, int index) { return ctrl.Report()->GetCell(line, index); }
    QPoint centre(int line, int index) { return cell(line, index)->CellRect().ToQRect().center(); }
    std::vector<int> widths(int line)
    {
        std::vector<int> result;
        for (const TZrReportCell *c : ctrl.Report()->Line(line)->Cells())
            result.push_back(c->Width());
        return result;
    }
    // Presses at from, moves to `to` in a few steps and releases there.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(&ctrl, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(&ctrl, (from + to) / 2);
        QTest::mouseMove(&ctrl, to);
        QTest::mouseRelease(&ctrl, Qt::LeftButton, modifiers, to);
    }

    TZrReportCtrl ctrl;
};

} // namespace

TEST_F(ReportCtrlTest, ClickAndShiftDragSelect)
{
    ASSERT_EQ(widths(0), (std::vector<int>{100, 100, 100, 100}));
    QTest::mouseClick(&ctrl, Qt::LeftButton, {}, centre(0, 0));
    EXPECT_EQ(sheet().Selection(), std::vector<TZrReportCell *>{cell(0, 0)});
    EXPECT_TRUE(cell(0, 0)->Selected);

    // A drag from (1,1) to (2,2) takes the four cells between, dropping the earlier one.
    drag(centre(1, 1), centre(2, 2));
    EXPECT_EQ(sheet().Selection().size(), 4u);
    EXPECT_FALSE(sheet().IsSelected(cell(0, 0)));
    const TZrRect bounds = sheet().GetSelectionBounds();
    EXPECT_EQ(bounds, (TZrRect{1, 1, 2, 2}));

    // With Shift the earlier cells stay.
    drag(centre(0, 3), centre(0, 3) + QPoint(1, 1), Qt::ShiftModifier);
    EXPECT_EQ(sheet().Selection().size(), 5u);
    EXPECT_TRUE(sheet().IsSelected(cell(0, 3)));
    EXPECT_TRUE(sheet().IsSelected(cell(2, 2)));
}

TEST_F(ReportCtrlTest, ClickAtOtherZoomOnlyResetsZoom)
{
    ctrl.SetZoom(50);
    EXPECT_EQ(ctrl.width(), 200);
    QTest::mouseClick(&ctrl, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(ctrl.GetZoom(), 100);
    EXPECT_EQ(ctrl.width(), 400);
    EXPECT_FALSE(sheet().HasSelection());
}

TEST_F(ReportCtrlTest, ColumnEdgeDragWithoutSelectionMovesEveryLine)
{
    int changes = 0;
    ctrl.AfterDocChanged = [&](TZrReportCtrl &, const QString &info) {
        EXPECT_EQ(info, QStringLiteral("改变单元格大小"));
        ++changes;
    };
    const int y = centre(1, 0).y();
    drag(QPoint(100, y), QPoint(130, y));
    EXPECT_EQ(changes, 1);
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(widths(line), (std::vector<int>{130, 100, 100, 100})) << line;

    sheet().Undo();
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(widths(line), (std::vector<int>{100, 100, 100, 100})) << line;
}

TEST_F(ReportCtrlTest, ColumnEdgeDragOfSelectedCellKeepsNeighboursRightEdge)
{
    QTest::mouseClick(&ctrl, Qt::LeftButton, {}, centre(1, 1));
    const int y = centre(1, 1).y();
    drag(QPoint(200, y), QPoint(170, y));
    EXPECT_EQ(widths(1), (std::vector<int>{100, 70, 130, 100}));
    EXPECT_EQ(widths(0), (std::vector<int>{100, 100, 100, 100}));
    EXPECT_EQ(widths(2), (std::vector<int>{100, 100, 100, 100}));
}

TEST_F(ReportCtrlTest, EdgeDragStaysWithinLimitsAndCanBeRefused)
{
    const int y = centre(0, 0).y();
    // The edge stops 10 pixels short of the neighbour's right edge.
    drag(QPoint(100, y), QPoint(390, y));
    EXPECT_EQ(widths(0), (std::vector<int>{190, 100, 100, 100}));

    bool asked = false;
    ctrl.BeforeDocChanged = [&](TZrReportCtrl &, const QString &, bool &abort) {
        asked = true;
        abort = true;
    };
    drag(QPoint(190, y), QPoint(150, y));
    EXPECT_TRUE(asked);
    EXPECT_EQ(widths(0), (std::vector<int>{190, 100, 100, 100}));
}

TEST_F(ReportCtrlTest, LineBottomDragFixesTheLineHeight)
{
    const TZrReportLine *line = ctrl.Report()->Line(0);
    const int bottom = line->Top() + line->GetHeight();
    // Within 3 pixels above the bottom edge (on it, the line below is hit).
    drag(QPoint(50, bottom - 2), QPoint(50, bottom + 40));
    EXPECT_EQ(ctrl.Report()->Line(0)->GetHeight(), bottom + 40 - line->Top());
    EXPECT_EQ(ctrl.Report()->Line(1)->Top(), bottom + 40);
    EXPECT_EQ(sheet().GetLineHeightMM(0), int(ctrl.Report()->Line(0)->GetHeight() * 254.0 / 96 + 0.5));
}

TEST_F(ReportCtrlTest, MergeUnmergeAndUndo)
{
    drag(centre(0, 0), centre(1, 1));
    ASSERT_EQ(sheet().Selection().size(), 4u);
    ASSERT_TRUE(sheet().MergeSelection());
    TZrReportCell *master = cell(0, 0);
    EXPECT_EQ(sheet().Selection(), std::vector<TZrReportCell *>{master});
    EXPECT_EQ(master->Width(), 200);
    EXPECT_EQ(master->GetSlaveCount(), 1);
    EXPECT_EQ(ctrl.Report()->Line(0)->CellCount(), 3);
    // A click on the merged area's lower half selects its master.
    QTest::mouseClick(&ctrl, Qt::LeftButton, {}, centre(1, 0));
    EXPECT_EQ(sheet().Selection(), std::vector<TZrReportCell *>{master});
    EXPECT_TRUE(sheet().CanUnmerge());

    sheet().Undo();
    EXPECT_EQ(ctrl.Report()->Line(0)->CellCount(), 4);
    EXPECT_FALSE(cell(0, 0)->GetSlaveCount() || cell(1, 0)->IsSlave());
    EXPECT_FALSE(sheet().HasSelection());
    // The step before was the new table.
    sheet().Undo();
    EXPECT_EQ(ctrl.Report()->LineCount(), 0);
    EXPECT_FALSE(sheet().CanUndo());
}

TEST_F(ReportCtrlTest, SplitCellIntoParts)
{
    struct Case
    {
        int parts;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {4, {25, 25, 25, 25, 100, 100, 100}},
        {12, {16, 12, 12, 12, 12, 12, 12, 12, 100, 100, 100}},
        {1, {100, 100, 100, 100}},
    };
    for (const Case &c : cases) {
        sheet().SelectCell(cell(0, 0));
        sheet().SplitCell(c.parts);
        EXPECT_EQ(widths(0), c.widths) << c.parts;
        EXPECT_EQ(widths(1), (std::vector<int>{100, 100, 100, 100}));
        if (sheet().CanUndo())
            sheet().Undo();
        sheet().ClearSelection();
    }
}

TEST_F(ReportCtrlTest, SplitMergedCellSplitsEveryLineAndByNeighbour)
{
    sheet().SelectCell(cell(0, 1));
    sheet().SelectCell(cell(1, 1));
    ASSERT_TRUE(sheet().MergeSelection());
    sheet().SplitCell(2);
    EXPECT_EQ(widths(0), (std::vector<int>{100, 50, 50, 100, 100}));
    EXPECT_EQ(widths(1), (std::vector<int>{100, 50, 50, 100, 100}));
    EXPECT_TRUE(cell(1, 2)->IsSlave());
    EXPECT_EQ(cell(1, 2)->Master(), cell(0, 2));

    // Line 2 splits its second cell along the two halves above it.
    sheet().ClearSelection();
    sheet().SelectCell(cell(2, 1));
    EXPECT_EQ(sheet().SplitCellByNeighbour(), 2);
    EXPECT_EQ(widths(2), (std::vector<int>{100, 50, 50, 100, 100}));
}

TEST_F(ReportCtrlTest, DeleteColumnShrinksAMergedCellOverIt)
{
    sheet().SelectCell(cell(0, 1));
    sheet().SelectCell(cell(0, 2));
    ASSERT_TRUE(sheet().MergeSelection());
    sheet().ClearSelection();
    sheet().SelectCell(cell(1, 1));
    sheet().DeleteColumn();
    EXPECT_EQ(widths(0), (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(widths(1), (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(widths(2), (std::vector<int>{100, 100, 100}));
    EXPECT_FALSE(sheet().HasSelection());
}

TEST_F(ReportCtrlTest, CopyCutAndPaste)
{
    cell(0, 0)->SetText(QStringLiteral("甲"));
    cell(0, 1)->SetText(QStringLiteral("乙"));
    cell(0, 1)->SetFillColor(0x00FF00);
    sheet().SelectCell(cell(0, 0));
    sheet().SelectCell(cell(0, 1));
    sheet().CopyCells();
    sheet().ClearSelection();
    sheet().SelectCell(cell(2, 2));
    sheet().PasteCells();
    EXPECT_EQ(cell(2, 2)->SourceText(), QStringLiteral("甲"));
    EXPECT_EQ(cell(2, 3)->SourceText(), QStringLiteral("乙"));
    EXPECT_EQ(cell(2, 3)->FillColor(), 0x00FF00);
    EXPECT_EQ(cell(2, 3)->Width(), 100);
    EXPECT_EQ(sheet().Selection().size(), 2u);
    EXPECT_TRUE(sheet().CanPaste());

    sheet().ClearSelection();
    sheet().SelectCell(cell(1, 0));
    sheet().CutCells();
    sheet().ClearSelection();
    sheet().SelectCell(cell(1, 3));
    cell(1, 0)->SetText(QStringLiteral("丙"));
    sheet().PasteCells();
    EXPECT_EQ(cell(1, 3)->SourceText(), QStringLiteral("丙"));
    EXPECT_TRUE(cell(1, 0)->SourceText().isEmpty());
    EXPECT_FALSE(sheet().CanPaste());
}

TEST_F(ReportCtrlTest, DeletedCellsLeaveTheClipboard)
{
    sheet().SelectCell(cell(2, 0));
    sheet().CopyCells();
    sheet().DeleteSelectedLines();
    EXPECT_EQ(ctrl.Report()->LineCount(), 2);
    EXPECT_FALSE(sheet().CanPaste());
}

TEST_F(ReportCtrlTest, TypingAFormulaEvaluatesWhenEditingEnds)
{
    QTest::mouseDClick(&ctrl, Qt::LeftButton, {}, centre(1, 1));
    ASSERT_NE(ctrl.Editor(), nullptr);
    EXPECT_EQ(ctrl.EditCell(), cell(1, 1));
    QTest::keyClicks(ctrl.Editor(), QStringLiteral("=1+2"));
    EXPECT_EQ(cell(1, 1)->SourceText(), QStringLiteral("=1+2"));
    EXPECT_TRUE(cell(1, 1)->DisplayText().isEmpty());
    QTest::keyClick(ctrl.Editor(), Qt::Key_Escape);
    EXPECT_EQ(ctrl.Editor(), nullptr);
    EXPECT_EQ(cell(1, 1)->DisplayText(), QStringLiteral("3"));

    // Plain text is set as it is typed; a click elsewhere commits it.
    QTest::mouseDClick(&ctrl, Qt::LeftButton, {}, centre(0, 0));
    QTest::sendKeyEvent(QTest::Click, ctrl.Editor(), Qt::Key_unknown, QStringLiteral("合计"), Qt::NoModifier);
    EXPECT_EQ(cell(0, 0)->DisplayText(), QStringLiteral("合计"));
    QTest::mouseClick(&ctrl, Qt::LeftButton, {}, centre(2, 2));
    EXPECT_EQ(ctrl.Editor(), nullptr);
    EXPECT_EQ(cell(0, 0)->SourceText(), QStringLiteral("合计"));
    sheet().Undo();
    EXPECT_TRUE(cell(0, 0)->SourceText().isEmpty());
}

TEST_F(ReportCtrlTest, BordersOnTheOutsideAndInside)
{
    drag(centre(0, 0), centre(1, 1));
    TZrBorderSetup setup;
    for (TZrBorder &b : setup.Borders)
        b.Style = 5;
    setup.Borders[0] = {2, 0, 0xFF};   // outer left
    setup.Borders[5] = {3, 0, 0xFF00}; // outer bottom
    sheet().SetBorders(setup, bmOuterLeft | bmOuterBottom);
    TZrLogFont bold = cell(0, 0)->LogFont();
    bold.Weight = 700;
    sheet().SetLogFont(bold);
    QFont font;
    ASSERT_TRUE(sheet().GetSelectionFont(font));
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(cell(1, 1)->LogFont().Weight, 700);
    EXPECT_EQ(cell(0, 0)->GetBorder(bsLeft).Width, 2);
    EXPECT_EQ(cell(1, 0)->GetBorder(bsLeft).Width, 2);
    EXPECT_NE(cell(0, 1)->GetBorder(bsLeft).Width, 2);
    EXPECT_EQ(cell(1, 1)->GetBorder(bsBottom).Width, 3);
    EXPECT_NE(cell(0, 1)->GetBorder(bsBottom).Width, 3);
}

TEST_F(ReportCtrlTest, NewTableOnAReportWithLinesWarns)
{
    TMessageFormScript script({QStringLiteral("myok")});
    EXPECT_FALSE(sheet().NewTable(2, 2));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请关闭正在编辑的文件后再新表格！"));
    EXPECT_EQ(ctrl.Report()->LineCount(), 3);
}

TEST_F(ReportCtrlTest, EnterEditsTheFirstSelectedCell)
{
    sheet().SelectCell(cell(2, 1));
    sheet().SelectCell(cell(2, 2));
    ctrl.setFocus();
    QTest::keyClick(&ctrl, Qt::Key_Return);
    ASSERT_NE(ctrl.Editor(), nullptr);
    EXPECT_EQ(ctrl.EditCell(), cell(2, 1));
    EXPECT_FALSE(sheet().HasSelection());
}

TEST_F(ReportCtrlTest, PrintDesignPrintsTheSheetOnOnePage)
{
    cell(0, 0)->SetText(QStringLiteral("设计样张"));
    PdfOutput pdf;
    ctrl.PrintDesign();
    ASSERT_EQ(PdfPages(pdf.file), 1);
    EXPECT_TRUE(PdfText(pdf.file, 1).contains(QStringLiteral("设计样张")));
}
