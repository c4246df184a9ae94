// The grid's border, the editor's length limit, the program folder, opening documents
// and the refused negative sizes.
#include "DesktopFiles.h"
#include "InplaceEdit.h"
#include "stringgrid_fixture.h"
#include "uMessageForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// LimitedGrid fixes the editor's length limit at three characters and makes ChangeSize public, so
// the tests below can type past the limit and resize the grid directly.
class LimitedGrid : public TStringExGrid {
public:
    int GetEditLimit() const override { return 3; }
    using TStringExGrid::ChangeSize;
};
} // namespace

// A new grid starts as bsSingle, drawn as a sunken styled panel. Turning Ctl3D off swaps that for
// a one-pixel box. bsNone takes the frame to width 0, and Ctl3D cannot bring it back; only
// bsSingle restores the panel.
TEST(GridWindow, BorderStyleFollowsTheThreeDimensionalLook)
{
    TStringExGrid grid;
    EXPECT_EQ(grid.BorderStyle(), bsSingle);
    EXPECT_EQ(grid.frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(grid.frameShadow(), QFrame::Sunken);
    grid.SetCtl3D(false);
    EXPECT_EQ(grid.frameShape(), QFrame::Box);
    EXPECT_EQ(grid.frameWidth(), 1);
    grid.SetBorderStyle(bsNone);
    EXPECT_EQ(grid.frameWidth(), 0);
    grid.SetCtl3D(true);
    EXPECT_EQ(grid.frameWidth(), 0);  // no border stays none
    grid.SetBorderStyle(bsSingle);
    EXPECT_EQ(grid.frameShape(), QFrame::StyledPanel);
}

TEST(GridWindow, EditorTakesNoMoreThanTheEditLimit)
{
    LimitedGrid grid;
    ShowBareGrid(grid, 3, 4);
    grid.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The first key both opens the editor and becomes its first character. Of "a" plus "bcdef",
    // only "abc" fits under the limit of 3.
    QTest::keyClick(&grid, Qt::Key_A);
    ASSERT_NE(grid.InplaceEditor(), nullptr);
    QTest::keyClicks(grid.InplaceEditor(), QStringLiteral("bcdef"));
    EXPECT_EQ(grid.InplaceEditor()->text(), QStringLiteral("abc"));
    EXPECT_EQ(grid.InplaceEditor()->maxLength(), 3);
}

TEST(GridWindow, TooManyRowsOrColumnsDeletedLeavesTheGridAsItWas)
{
    LimitedGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(6);
    // Each pair makes exactly one dimension negative. After each refusal, both counts must still
    // be 4 columns and 6 rows.
    for (const auto &[cols, rows] : {std::pair{-1, 6}, std::pair{4, -2}}) {
        try {
            grid.ChangeSize(cols, rows);
            // Reaching this line means ChangeSize returned normally; the test counts that as a
            // failure.
            ADD_FAILURE() << "no error for " << cols << "x" << rows;
        } catch (const EGridError &e) {
            EXPECT_STREQ(e.what(), "Too many rows or columns deleted");
        }
        EXPECT_EQ(grid.ColCount(), 4);
        EXPECT_EQ(grid.RowCount(), 6);
    }
}

TEST(GridWindow, ModulePathIsTheProgramFolderWithASeparator)
{
    const QString path = TCustomExGrid::ModulePath();
    EXPECT_TRUE(path.endsWith(QLatin1Char('/')));
    // Comparing QDir objects rather than strings keeps the trailing separator, checked above, out
    // of the comparison.
    EXPECT_EQ(QDir(path), QDir(QCoreApplication::applicationDirPath()));
}

TEST(GridWindow, OpenDocumentShowsTheReasonOfAFailure)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("表.htm"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    bool opens = true;
    QStringList opened;
    // The opener is replaced by a lambda that records each name and returns the current value of
    // opens. The previous opener is kept so it can be restored at the end.
    const TDesktopOpener previous = SetDesktopOpener([&](const QString &name) {
        opened << name;
        return opens;
    });
    // The script records every message form shown in Shown. The first, successful open must leave
    // Shown empty.
    TMessageFormScript script({"myok", "myok", "myok"});
    EXPECT_TRUE(TCustomExGrid::OpenDocument(file));
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_TRUE(script.Shown.isEmpty());

    const QString missingFolder = dir.filePath(QStringLiteral("无/a.htm"));
    struct Case { QString name; bool opens; QString message; };
    // Three failures: a missing folder, a missing file in an existing folder, and an existing file
    // the opener refuses. Each shows its own text under the caption 提示.
    const Case cases[] = {
        {missingFolder, true, QStringLiteral("错误: 目录错误")},
        {dir.filePath(QStringLiteral("无.htm")), true, QStringLiteral("错误:没有找到文件")},
        {file, false, QStringLiteral("执行") + file + QStringLiteral("出错！")},
    };
    for (const Case &c : cases) {
        opens = c.opens;
        EXPECT_FALSE(TCustomExGrid::OpenDocument(c.name));
        ASSERT_FALSE(script.Shown.isEmpty());
        EXPECT_EQ(script.Shown.last().Text, c.message);
        EXPECT_EQ(script.Shown.last().Caption, QStringLiteral("提示"));
    }
    EXPECT_EQ(script.Shown.size(), 3);
    EXPECT_EQ(opened.size(), 2);  // missing folders and files never reach the desktop
    SetDesktopOpener(previous);
}
