// Find and filter: the condition match (with pinyin initials), quick and dialog
// filters, the companion grid, and the find dialog with F3.
#include "GridFilter.h"
#include "GridFind.h"
#include "uMessageForm.h"
#include "stringgrid_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QLineEdit>
#include <QTest>

// Each case gives the column kind, the operator, the cell text, the typed value and the expected
// outcome. The table pins down several rules: 包含 also matches initials, currency compares as
// numbers, text 比较 ignores case, and an unreadable date gives false rather than an error.
TEST(GridFilterMatch, OperatorsByColumnKind)
{
    struct Case {
        TDataTypePro kind;
        const char *op, *cell, *value;
        bool match;
    } cases[] = {
        {dpString, "包含", "中国银行", "ZGYH", true},
        {dpString, "包含", "中国银行", "zg yh", true},    // case and blanks do not count
        {dpString, "包含", "中国 银行", "国银", true},
        {dpString, "包含", "长安", "CA", true},
        {dpString, "包含", "长行", "CX", true},           // a listed second reading
        {dpString, "包含", "工商银行", "ZGYH", false},
        {dpString, "不包含", "中国银行", "ZGYH", true},   // initials only count for 包含
        {dpString, "不包含", "中国银行", "银行", false},
        {dpString, "包含", "", "x", false},               // an empty cell fails a value
        {dpString, "包含", "", "", true},                 // an empty value passes all
        {dpCurrency, ">=", "100.00", "100", true},
        {dpCurrency, ">=", "250", "100", true},
        {dpCurrency, ">=", "99.99", "100", false},
        {dpCurrency, "=", "100.00", "100", true},          // numeric
        {dpCurrency, "<>", "100.00", "100", false},
        {dpCurrency, "<", "0.00001", "0", false},          // four decimals
        {dpCurrency, ">", "1e300", "100", true},           // far beyond any amount, still defined
        {dpString, "=", "ABC", "abc", true},               // texts, case-blind
        {dpString, "=", "abcd", "abc", false},
        {dpString, ">", "x", "-1", true},                  // not a number: 0
        {dpDate, ">", "2024-03-01", "2024-02-29", true},
        {dpDate, "<=", "2024-03-01", "2024-02-29", false},
        {dpDate, ">", "未记账", "2024-02-29", false},      // not a date: no match, no failure
        {dpDate, ">", "2024-03-01", "soon", false},
        {dpDateTime, ">=", "2024-03-01 10:00:00", "2024-03-01 09:59:59", true},
        {dpString, "like", "abc", "a", false},
    };
    // EXPECT_EQ on two booleans says nothing about which case failed, so the streamed operator,
    // cell and value name the failing row.
    for (const Case &c : cases)
        EXPECT_EQ(FilterMatch(c.kind, QString::fromUtf8(c.op), QString::fromUtf8(c.cell), QString::fromUtf8(c.value)),
                  c.match)
            << c.op << " " << c.cell << " / " << c.value;
}

namespace {
// The fixture has five data rows under one header row and a companion grid holding id1..id5 in its
// column 0. Row 3 (李四) is yellow. The tests check that filtering moves rows while the companion
// cell and the row colour stay with their row.
class GridFiltering : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Conditions and dialog rows refer to columns by these captions (名称, 金额, …), not by field
        // names.
        SetUpColumns(grid, {{"Name", "名称", dpString}, {"Bank", "开户行", dpString},
                            {"Amount", "金额", dpCurrency}, {"Day", "日期", dpDate}});
        // 张三 lands in row 1 and 王五 in row 5, as the unfiltered Column expectations show. The
        // six-entry lists end with one empty row.
        Fill(grid, {{"张三", "农业银行", "100", "2024-01-05"},
                    {"中国银行", "", "250", "2024-02-01"},
                    {"李四", "中国银行", "99.99", "未记账"},
                    {"工商银行", "建设银行", "5", "2024-03-01"},
                    {"王五", "", "300", "2024-01-20"}},
             1);
        // The companion grid has to be created before ids can be written into it.
        grid.SetCreateLinkGrid(true);
        // The ids follow the original row order, so id k belongs to the k-th name in
        // ExpectCompanionAligned's list.
        for (int r = 1; r <= 5; ++r)
            grid.LinkGrid()->SetCellAt(0, r, QStringLiteral("id%1").arg(r));
        grid.SetRowColor(3, Qt::yellow);
    }
    // Looks up each row's name in the original order and expects the companion id at that index
    // plus one. For example, 中国银行 is at index 1, so it expects id2. Blank rows and names typed
    // later, such as 赵六, expect an empty companion cell.
    void ExpectCompanionAligned()
    {
        const QStringList names{"张三", "中国银行", "李四", "工商银行", "王五"};
        for (int r = 1; r < grid.RowCount(); ++r) {
            // indexOf gives -1 for a name outside the five, which selects the empty expectation.
            const int at = static_cast<int>(names.indexOf(grid.GetCellAt(1, r)));
            EXPECT_EQ(grid.LinkGrid()->GetCellAt(0, r), at < 0 ? QString() : QStringLiteral("id%1").arg(at + 1)) << r;
        }
    }
    // Fills one slot of FilterConditions: join word, column caption, operator, value. The first
    // slot uses an empty join.
    void Set(int i, const char *join, const char *caption, const char *op, const char *value)
    {
        grid.FilterConditions[static_cast<size_t>(i)] = TFilterCondition{
            QString::fromUtf8(join), QString::fromUtf8(caption), QString::fromUtf8(op), QString::fromUtf8(value)};
    }
    TStringExGrid grid;
};
} // namespace

TEST_F(GridFiltering, QuickFilterGroupsByColumnAndEmptyTextRestores)
{
    const int rows = grid.RowCount();
    // With true, FilterGrid filters on the given text without opening the dialog. The dialog path
    // with false is tested further down.
    grid.FilterGrid(true, "银行");
    EXPECT_TRUE(grid.Filtered());
    // The row count stays the same. Rows that fail are dropped from the shown rows and the tail
    // reads empty. 王五 fails because his bank cell is empty.
    EXPECT_EQ(grid.RowCount(), rows);
    // Matches in the name column first, then rows matching only in the bank column.
    EXPECT_EQ(Column(grid, 1), (QStringList{"中国银行", "工商银行", "张三", "李四", "", ""}));
    EXPECT_EQ(grid.RowColor(4), QColor(Qt::yellow));  // 李四's colour came along
    ExpectCompanionAligned();

    grid.FilterGrid(true, "ZGYH");  // starts again from all rows
    // ZGYH matches 中国银行 in the name column, then 李四, whose bank is 中国银行. 工商银行 does not match.
    EXPECT_EQ(Column(grid, 1), (QStringList{"中国银行", "李四", "", "", "", ""}));
    ExpectCompanionAligned();

    // Empty text ends the filter and restores the original order, with the yellow colour back on
    // row 3.
    grid.FilterGrid(true, "");
    EXPECT_FALSE(grid.Filtered());
    EXPECT_EQ(Column(grid, 1), (QStringList{"张三", "中国银行", "李四", "工商银行", "王五", ""}));
    EXPECT_EQ(grid.RowColor(3), QColor(Qt::yellow));
    ExpectCompanionAligned();
}

// The outcome shows left-to-right grouping, (name or bank) and amount. With the other grouping,
// 工商银行 (amount 5) would pass on its name alone. 李四 fails at 99.99, and 中国银行 still comes before 张三
// because it matched on its name.
TEST_F(GridFiltering, OrThenAndNarrowsTheResult)
{
    grid.FilterGrid(true, "x");  // keeps the rows; the conditions below replace the quick ones
    // Every slot is reset, so only the three conditions set below take part.
    grid.FilterConditions = TFilterConditions();
    Set(0, "", "名称", "包含", "银行");
    Set(1, "或者", "开户行", "包含", "银行");
    Set(2, "并且", "金额", ">=", "100");
    grid.ApplyFilter(grid.FilterConditions);
    EXPECT_EQ(Column(grid, 1), (QStringList{"中国银行", "张三", "", "", "", ""}));
    ExpectCompanionAligned();
}

TEST_F(GridFiltering, DateConditionSkipsCellsThatAreNoDates)
{
    grid.FilterGrid(true, "x");
    grid.FilterConditions = TFilterConditions();
    // 张三 (01-05) fails. 中国银行 (02-01), 工商银行 (03-01) and 王五 (01-20) pass.
    Set(0, "", "日期", ">=", "2024-01-10");
    grid.ApplyFilter(grid.FilterConditions);
    // 李四's "未记账" does not match, and the rows after it are still tested.
    EXPECT_EQ(Column(grid, 1), (QStringList{"中国银行", "工商银行", "王五", "", "", ""}));
}

TEST_F(GridFiltering, WhatIsTypedUnderAFilterStaysWhenItChangesOrEnds)
{
    grid.FilterGrid(true, "银行");
    ASSERT_EQ(Column(grid, 1), (QStringList{"中国银行", "工商银行", "张三", "李四", "", ""}));
    // In the filtered view row 3 holds 张三, and column 3 is 金额.
    grid.SetCellAt(3, 3, "120");   // 张三's amount, changed in the filtered view
    // Row 5 lies below the four shown rows, where the filtered view is blank.
    grid.SetCellAt(1, 5, "赵六");  // a row typed below the shown ones
    // Refiltering must not lose the edit. 张三 comes to row 1 still carrying 120.
    grid.FilterGrid(true, "张三");
    EXPECT_EQ(grid.GetCellAt(3, 1), "120");
    grid.FilterGrid(true, "");
    // The typed row comes back after the five originals. 赵六 has no companion id, so
    // ExpectCompanionAligned expects an empty cell there.
    EXPECT_EQ(Column(grid, 1), (QStringList{"张三", "中国银行", "李四", "工商银行", "王五", "赵六"}));
    EXPECT_EQ(grid.GetCellAt(3, 1), "120");
    EXPECT_EQ(grid.RowColor(3), QColor(Qt::yellow));
    ExpectCompanionAligned();
}

// After ClearGrid the next filter starts from the rows typed since, not from the rows the earlier
// filter held.
TEST_F(GridFiltering, ClearGridEndsTheFilterAndTheNextOneKeepsNewRows)
{
    grid.FilterGrid(true, "张三");
    ASSERT_TRUE(grid.Filtered());
    grid.ClearGrid();
    EXPECT_FALSE(grid.Filtered());
    grid.SetCellAt(1, 1, "赵六");
    grid.SetCellAt(1, 2, "钱七");
    grid.FilterGrid(true, "钱");
    // Only 钱七 contains 钱, so it moves to the top.
    EXPECT_EQ(Column(grid, 1).first(), "钱七");
    grid.FilterGrid(true, "");
    EXPECT_EQ(Column(grid, 1).mid(0, 3), (QStringList{"赵六", "钱七", ""}));
}

TEST_F(GridFiltering, DialogShowsConditionsAndClears)
{
    TFilterConditions c;
    c[0] = TFilterCondition{"", "名称", "包含", "ZGYH"};
    c[1] = TFilterCondition{"并且", "金额", ">=", "100"};
    // The dialog takes the captions to offer and the conditions to show.
    TfrmGridFilter dialog({"名称", "开户行", "金额"}, c);
    EXPECT_EQ(dialog.windowTitle(), "表格过滤");
    // The first condition has nothing before it to join with, so its join box is disabled.
    EXPECT_FALSE(dialog.ConditionRows[0].Join->isEnabled());
    // The caption is picked from the list and cannot be typed.
    EXPECT_FALSE(dialog.ConditionRows[1].Caption->isEditable());
    // Conditions() reads the widgets back into the condition slots.
    const TFilterConditions back = dialog.Conditions();
    EXPECT_EQ(back[1].Join, "并且");
    EXPECT_EQ(back[1].Caption, "金额");
    EXPECT_EQ(back[1].Operator, ">=");
    EXPECT_EQ(back[0].Value, "ZGYH");
    // ClearConditions empties captions as well as values.
    dialog.ClearConditions();
    EXPECT_EQ(dialog.Conditions()[1].Value, "");
    EXPECT_EQ(dialog.Conditions()[1].Caption, "");
}

namespace {
// Adds a TMessageFormScript, whose Shown list the tests read for the text and icon of each
// message.
class GridFinding : public GridFiltering {
protected:
    TMessageFormScript messages;
};
} // namespace

TEST_F(GridFinding, SearchesAColumnInEachDirection)
{
    // The arguments after the text are the start row and the step, as the results show. The bank
    // column holds 农业银行, empty, 中国银行, 建设银行, empty. Down from 1 gives 1, down from 2 gives 3, up
    // from 2 gives 1. A fully spelled pinyin such as zhang finds nothing.
    EXPECT_EQ(FindGridRow(grid, 2, "银行", 1, 1), 1);
    EXPECT_EQ(FindGridRow(grid, 2, "银行", 2, 1), 3);
    EXPECT_EQ(FindGridRow(grid, 2, "银行", 2, -1), 1);
    EXPECT_EQ(FindGridRow(grid, 1, "zhang", 1, 1), -1);

    TfrmGridFind dialog(grid);
    EXPECT_EQ(dialog.windowTitle(), "查找表格");
    // The fields are column, direction and text. Direction 0 searches from the first data row
    // whatever the current row is.
    dialog.SetState(TLastFind{2, 0, "银行"});
    grid.SetRow(4);
    EXPECT_TRUE(dialog.Find());  // 全局 starts at the first data row
    EXPECT_EQ(grid.Row(), 1);
    // Direction 2 searches downward from the row after the current one.
    dialog.SetState(TLastFind{2, 2, "银行"});
    EXPECT_TRUE(dialog.Find());
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_TRUE(dialog.Find());
    EXPECT_EQ(grid.Row(), 4);
    // Nothing lies below row 4, so the not-found message appears and the current row stays where
    // it was.
    EXPECT_FALSE(dialog.Find());
    ASSERT_EQ(messages.Shown.size(), 1);
    EXPECT_EQ(messages.Shown[0].Text, "没有找到符合条件的数据！");
    EXPECT_EQ(grid.Row(), 4);
    // Direction 1 searches upward from the current row: from 4 it finds 3.
    dialog.SetState(TLastFind{2, 1, "银行"});
    EXPECT_TRUE(dialog.Find());
    EXPECT_EQ(grid.Row(), 3);
}

TEST_F(GridFinding, EmptyTextAsksForOneAndDoesNotMove)
{
    TfrmGridFind dialog(grid);
    // Text made only of blanks counts as empty.
    dialog.SetState(TLastFind{1, 0, "  "});
    grid.SetRow(2);
    EXPECT_FALSE(dialog.Find());
    ASSERT_EQ(messages.Shown.size(), 1);
    EXPECT_EQ(messages.Shown[0].Text, "请输入正确的查找内容！");
    EXPECT_EQ(messages.Shown[0].Icon, "question");
    EXPECT_EQ(grid.Row(), 2);
}

TEST_F(GridFinding, F3RepeatsDownwardFromTheCurrentRowEvenAfterAWholeGridFind)
{
    // The saved find has direction 0 (whole grid). F3 still starts below the current row.
    grid.LastFind = TLastFind{2, 0, "银行"};
    grid.SetRow(1);
    // The grid is shown and focused so the key event reaches it.
    grid.show();
    grid.setFocus();
    // From row 1, F3 finds row 3 instead of starting over at row 1.
    QTest::keyClick(&grid, Qt::Key_F3);
    EXPECT_EQ(grid.Row(), 3);
    QTest::keyClick(&grid, Qt::Key_F3);
    EXPECT_EQ(grid.Row(), 4);
    // F3 leaves the saved direction as it was.
    EXPECT_EQ(grid.LastFind.Direction, 0);
}

namespace {
// Runs fn on the modal dialog that the next call opens, once it is up.
template <typename Dialog, typename Fn> void WhenShown(Fn fn)
{
    // A zero-delay timer fires only once the modal dialog's own event loop is running. The lambda
    // holds its own copy of fn. If no modal dialog is up, ASSERT_NE ends only this lambda and fn
    // is not called.
    QTimer::singleShot(0, [fn] {
        auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        fn(*d);
    });
}
} // namespace

TEST_F(GridFiltering, DialogFilterStartsWithEveryColumnAndKeepsWhatWasConfirmed)
{
    // The callback must be queued before FilterGrid(false), because that call blocks until the
    // dialog closes.
    WhenShown<TfrmGridFilter>([](TfrmGridFilter &d) {
        // One row per column from the first non-fixed one, joined by 并且, operator 包含.
        EXPECT_EQ(d.ConditionRows[0].Caption->currentText(), "名称");
        EXPECT_EQ(d.ConditionRows[1].Join->currentText(), "并且");
        EXPECT_EQ(d.ConditionRows[3].Caption->currentText(), "日期");
        // The grid has four data columns, so the fifth condition row stays blank.
        EXPECT_EQ(d.ConditionRows[4].Caption->currentText(), "");
        // Only the amount condition has a value; the empty values pass every row. 张三 (100), 中国银行
        // (250) and 王五 (300) remain, in their original order.
        d.ConditionRows[2].Operator->setCurrentText(">=");
        d.ConditionRows[2].Value->setText("100");
        d.accept();
    });
    grid.FilterGrid(false);
    EXPECT_TRUE(grid.Filtered());
    EXPECT_EQ(Column(grid, 1), (QStringList{"张三", "中国银行", "王五", "", "", ""}));
    EXPECT_EQ(grid.FilterConditions[2].Value, "100");
    ExpectCompanionAligned();

    // Cancelling the dialog changes nothing; 清空 and 确定 bring every row back.
    WhenShown<TfrmGridFilter>([](TfrmGridFilter &d) {
        // Reopening shows the conditions confirmed last time.
        EXPECT_EQ(d.ConditionRows[2].Value->text(), "100");
        d.reject();
    });
    // Rejecting keeps both the current filter and its conditions.
    grid.FilterGrid(false);
    EXPECT_EQ(Column(grid, 1).first(), "张三");
    EXPECT_TRUE(grid.Filtered());
    WhenShown<TfrmGridFilter>([](TfrmGridFilter &d) {
        d.ClearConditions();
        d.accept();
    });
    // Accepting cleared conditions ends the filter.
    grid.FilterGrid(false);
    EXPECT_FALSE(grid.Filtered());
    EXPECT_EQ(Column(grid, 1), (QStringList{"张三", "中国银行", "李四", "工商银行", "王五", ""}));
}

TEST_F(GridFinding, DialogKeepsItsLastFindHoweverItCloses)
{
    // The column combo starts on the grid's current column.
    grid.SetCol(2);
    WhenShown<TfrmGridFind>([](TfrmGridFind &d) {
        EXPECT_EQ(d.cbxColumn->currentIndex(), 2);  // the current column
        d.edtText->setText("建设");
        // 建设银行 is in row 4, so the click moves the grid there before the dialog is rejected.
        d.btnFind->click();
        d.reject();
    });
    grid.ShowFindDialog();
    EXPECT_EQ(grid.Row(), 4);
    // The find is remembered even though the dialog closed with reject.
    EXPECT_EQ(grid.LastFind.Text, "建设");
    EXPECT_EQ(grid.LastFind.Column, 2);
    WhenShown<TfrmGridFind>([](TfrmGridFind &d) {
        EXPECT_EQ(d.edtText->text(), "建设");
        // Closing through close() must also keep the text for the next time.
        d.close();
    });
    grid.ShowFindDialog();
}
