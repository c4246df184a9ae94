// Column layouts in "WinGrid.Dat": names, round trips through the file (captions with
// commas too), the lists' edge cases and the set-up dialog.
#include "GridLayout.h"
#include "IniFile.h"
#include "StringExGrid.h"
#include "InplaceEdit.h"
#include "QStringPrint.h"
#include "uGridCustom.h"
#include "uMessageForm.h"

#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A window holding a grid named MainGrid with a row-number column and four user columns.
struct TWindow {
    // The window title feeds the layout name. The captions cycle every six columns, and the widths
    // 60 + c (60 to 64) let each column be recognised after a reload.
    explicit TWindow(const QString &caption = QStringLiteral("科目余额表【2008年】"), int cols = 5)
    {
        form.setWindowTitle(caption);
        grid = new TStringExGrid(&form);
        grid->setObjectName("MainGrid");
        grid->resize(600, 200);
        grid->SetColCount(cols);
        grid->SetOptions(grid->Options() | goColMoving);
        const QStringList captions{"序号", "科目编码", "科目名称", "期初余额", "备注", "其他"};
        for (int c = 0; c < cols; ++c) {
            grid->GridCols()[c]->SetCaption(captions[c % captions.size()]);
            grid->SetColWidths(c, 60 + c);
        }
    }
    // Captions and Widths are read by position, so they show the order after moves and the −1
    // width of hidden columns.
    QStringList Captions() const
    {
        QStringList out;
        for (int p = 0; p < grid->ColCount(); ++p)
            out << grid->GridCols()[p]->Caption();
        return out;
    }
    std::vector<int> Widths() const
    {
        std::vector<int> out;
        for (int p = 0; p < grid->ColCount(); ++p)
            out.push_back(grid->ColWidths(p));
        return out;
    }
    QWidget form;
    TStringExGrid *grid;
};

class GridLayoutFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath("WinGrid.Dat");
        // Each test writes the layout file in its own temporary folder. TearDown clears the
        // setting again so no later grid writes there.
        SetGridLayoutFile(path);
    }
    void TearDown() override { SetGridLayoutFile(QString()); }
    QString Read(const QString &section, const QString &key) const
    {
        return TIniFile(path).ReadString(section, key, "<none>");
    }
    QTemporaryDir dir;
    QString path;
};
} // namespace

TEST(GridLayoutNames, SetupNameCutsThePeriodFromTheCaption)
{
    EXPECT_EQ(MakeSetupName("  科目余额表【2008年】", "MainGrid", ""), "科目余额表_MainGrid_");
    EXPECT_EQ(MakeSetupName("科目余额表【2009年3期】", "MainGrid", ""), "科目余额表_MainGrid_");
    EXPECT_EQ(MakeSetupName("明细账 【2008】", "Grid1", "外币"), "明细账 _Grid1_外币");  // the cut is not trimmed
    EXPECT_EQ(MakeSetupName(" 凭证 ", "G", ""), "凭证_G_");
    EXPECT_EQ(LayoutSection("凭证_G_", 3), "凭证_G__3");
}

TEST(GridLayoutLists, EntriesWithCommasQuotesAndBlanksReadBackWhole)
{
    // The cases hold commas, quotes, edge blanks and a single empty entry. Each list must survive
    // both the plain join and split and a write and read through the ini file.
    const QList<QStringList> cases{
        {"1", "2", "3"},
        {"", "1", "2"},
        {"金额,元", "数量"},
        {"a\"b", "\"q\"", "x"},
        {" lead", "trail ", ""},
        {"\"whole\""},
        {"'a'", "'b'"},
        {""},
    };
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("t.ini"));
    for (const QStringList &entries : cases) {
        EXPECT_EQ(SplitLayoutList(JoinLayoutList(entries)), entries) << JoinLayoutList(entries).toStdString();
        WriteLayoutList(ini, "S", "K", entries);
        EXPECT_EQ(ReadLayoutList(ini, "S", "K"), entries) << ini.ReadString("S", "K", "").toStdString();
    }
    // Lists without such entries keep the plain format, and plain files read as before.
    EXPECT_EQ(JoinLayoutList({"", "科目编码", "科目名称"}), ",科目编码,科目名称");
    EXPECT_EQ(SplitLayoutList(",1,,3"), (QStringList{"", "1", "", "3"}));
    // A quote inside an unquoted entry is read as a literal character.
    EXPECT_EQ(SplitLayoutList("a\"b,c"), (QStringList{"a\"b", "c"}));
}

TEST_F(GridLayoutFile, LayoutRoundTripsThroughTheFile)
{
    std::vector<int> widths;
    {
        TWindow w;
        w.grid->LoadColSetup();
        EXPECT_EQ(w.grid->SetupName, "科目余额表_MainGrid_");
        EXPECT_EQ(w.grid->SetupStyle, 0);
        w.grid->GridCols()[3]->SetCaption("期初余额,元");
        w.grid->GridCols()[2]->SetCaption("名称|科目名称");
        w.grid->SetColWidths(2, 140);
        // 备注 moves to position 1. Hiding the position of index 1 then sends 科目编码 to the end with
        // width −1, which gives ColIndex "0,4,2,3,1".
        w.grid->MoveColumn(4, 1, false);  // 备注 to the front
        w.grid->HideCol(w.grid->ColIndexToPos(1));  // 科目编码 to the end, hidden
        w.grid->SaveColSetup();
        widths = w.Widths();
    }
    ASSERT_EQ(widths[2], 140);
    ASSERT_EQ(widths[4], -1);
    // MasterSetup records which style number the name last used, here 0.
    EXPECT_EQ(Read("MasterSetup", "科目余额表_MainGrid_"), "0");
    const QString s = "科目余额表_MainGrid__0";
    {
        // The section header and the ColCount line are checked as raw bytes, each ending in CR LF.
        QFile raw(path);  // GBK on disk
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        EXPECT_TRUE(bytes.contains("[\xbf\xc6\xc4\xbf\xd3\xe0\xb6\xee\xb1\xed_MainGrid__0]\r\n"));
        EXPECT_TRUE(bytes.contains("ColCount=5\r\n"));
    }
    EXPECT_EQ(Read(s, "ColCount"), "5");
    EXPECT_EQ(Read(s, "ColIndex"), "0,4,2,3,1");
    // Only the caption holding a comma is quoted; '|' needs no quoting.
    EXPECT_EQ(Read(s, "ColCaption"), "序号,备注,名称|科目名称,\"期初余额,元\",科目编码");
    EXPECT_EQ(Read(s, "ColVisibe"), "1,1,1,1,0");
    EXPECT_EQ(Read(s, "ColWidth"), QStringLiteral("%1,%2,140,%3,-1").arg(widths[0]).arg(widths[1]).arg(widths[3]));

    // A title with another period gives the same name, so the saved layout applies.
    TWindow again(QStringLiteral("科目余额表【2009年】"));
    again.grid->LoadColSetup();
    EXPECT_EQ(again.Captions(), (QStringList{"序号", "备注", "名称|科目名称", "期初余额,元", "科目编码"}));
    EXPECT_EQ(again.Widths(), widths);
    // After loading, DefaultCaption still holds the design caption while Caption shows the saved
    // one.
    EXPECT_EQ(again.grid->GridCols()[3]->DefaultCaption, "期初余额");
    // The header menu gained 自定义 once.
    again.grid->LoadColSetup();
    const auto items = again.grid->HeaderPopupMenu()->findChildren<QAction *>("HMenuItem10");
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), "自定义");
}

TEST_F(GridLayoutFile, SystemColumnAtTheFrontGivesListsThatBeginWithAComma)
{
    std::vector<int> widths;
    {
        TWindow w;
        // With no fixed columns, column 0 is marked as a system column that stays visible. Its
        // slot in each list is empty, so the lists begin with a comma.
        w.grid->SetFixedCols(0);
        w.grid->GridCols()[0]->IsSystemID = true;
        w.grid->GridCols()[0]->IsFixedVisible = true;
        w.grid->GridCols()[2]->SetCaption("名称,全称");
        w.grid->LoadColSetup();
        w.grid->SetColWidths(3, 99);
        w.grid->SaveColSetup();
        widths = w.Widths();
    }
    const QString s = "科目余额表_MainGrid__0";
    EXPECT_EQ(Read(s, "ColIndex"), ",1,2,3,4");
    EXPECT_EQ(Read(s, "ColWidth"), QStringLiteral(",%1,%2,99,%3").arg(widths[1]).arg(widths[2]).arg(widths[4]));
    TWindow again;
    again.grid->SetFixedCols(0);
    again.grid->GridCols()[0]->IsSystemID = true;
    again.grid->GridCols()[0]->IsFixedVisible = true;
    again.grid->LoadColSetup();
    EXPECT_EQ(again.Widths(), widths);
    EXPECT_EQ(again.grid->GridCols()[2]->Caption(), "名称,全称");
}

// A layout saved for 5 columns is ignored by a grid of 6: the design caption returns and the width
// is fitted instead of the saved 61.
TEST_F(GridLayoutFile, LayoutOfAnotherColumnCountIsIgnored)
{
    {
        TWindow w;
        w.grid->LoadColSetup();
        w.grid->GridCols()[1]->SetCaption("改名");
        w.grid->SaveColSetup();
    }
    TWindow wider(QStringLiteral("科目余额表"), 6);  // a column was added to the design
    wider.grid->LoadColSetup();
    EXPECT_EQ(wider.grid->GridCols()[1]->Caption(), "科目编码");
    EXPECT_NE(wider.grid->ColWidths(1), 61);  // fitted instead
}

TEST_F(GridLayoutFile, WithoutColumnMovingTheOrderStaysButTheRestApplies)
{
    {
        TWindow w;
        w.grid->LoadColSetup();
        // The saved order puts 期初余额 at position 1, widens it to 150, renames it 余额 and hides 备注
        // (now at position 4).
        w.grid->MoveColumn(3, 1, false);
        w.grid->SetColWidths(1, 150);
        w.grid->GridCols()[1]->SetCaption("余额");
        w.grid->HideCol(4);
        w.grid->SaveColSetup();
    }
    TWindow again;
    again.grid->SetOptions(again.grid->Options() & ~goColMoving);
    // Without goColMoving, the order stays as designed while width, caption and hiding still
    // follow each column to its designed place: 余额 at 3 with 150, and 备注 at 4 hidden.
    again.grid->LoadColSetup();
    EXPECT_EQ(again.Captions(), (QStringList{"序号", "科目编码", "科目名称", "余额", "备注"}));
    EXPECT_EQ(again.grid->ColWidths(3), 150);
    EXPECT_EQ(again.grid->ColWidths(4), -1);
}

TEST_F(GridLayoutFile, SystemColumnsAreHiddenAndAGridWithoutWindowLoadsNothing)
{
    TWindow w;
    // A system column is hidden on load, width −1.
    w.grid->GridCols()[2]->IsSystemID = true;
    w.grid->LoadColSetup();
    EXPECT_EQ(w.grid->ColWidths(w.grid->ColIndexToPos(2)), -1);

    // A grid without a window gets no setup name; loading and saving then do nothing, and the file
    // is never created.
    TStringExGrid loose;
    loose.LoadColSetup();
    EXPECT_TRUE(loose.SetupName.isEmpty());
    loose.SaveColSetup();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(GridLayoutFile, GridSavesItsLayoutWhenDestroyedAfterAUserChange)
{
    {
        TWindow w;
        w.grid->LoadColSetup();
        // A width set by code does not mark the layout as changed, so destroying the window writes
        // nothing.
        w.grid->SetColWidths(2, 123);
    }
    EXPECT_FALSE(QFile::exists(path));  // no change by the user, nothing saved
    std::vector<int> widths;
    {
        TWindow w;
        w.grid->LoadColSetup();
        w.grid->SetColWidths(2, 123);
        // Once LayoutChanged is set, the grid writes its layout as it is destroyed.
        w.grid->LayoutChanged = true;
        widths = w.Widths();
    }
    EXPECT_EQ(Read("科目余额表_MainGrid__0", "ColWidth"),
              QStringLiteral("%1,%2,123,%3,%4").arg(widths[0]).arg(widths[1]).arg(widths[3]).arg(widths[4]));
}

// ---- the set-up dialog -----------------------------------------------------------------------

namespace {
class GridCustomDialog : public GridLayoutFile {
protected:
    void SetUp() override
    {
        GridLayoutFile::SetUp();
        // Column 2 is made fixed-visible before loading, so the dialog should mark its row as
        // fixed.
        w.grid->GridCols()[2]->IsFixedVisible = true;
        w.grid->LoadColSetup();
        form = std::make_unique<TfrmGridCustom>();
        form->LoadFor(*w.grid);
    }
    QString Cell(int col, int row) const { return form->CustomGrid->Cells(col, row); }
    TWindow w;
    std::unique_ptr<TfrmGridCustom> form;
};
} // namespace

TEST_F(GridCustomDialog, ListsTheColumnsAndHidesTheHelperColumns)
{
    EXPECT_EQ(form->windowTitle(), "自定义表格列");
    // Row 0 is the list's header and rows 1 to 4 are the user columns. The helper columns colIndex
    // and colFixed are hidden (width −1), and the style box offers 5 styles.
    EXPECT_EQ(form->CustomGrid->RowCount(), 5);
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(Cell(TfrmGridCustom::colNo, r), QString::number(r));
        EXPECT_EQ(Cell(TfrmGridCustom::colIndex, r), QString::number(r));
        EXPECT_EQ(Cell(TfrmGridCustom::colShown, r), "1");
    }
    EXPECT_EQ(Cell(TfrmGridCustom::colDefault, 2), "科目名称");
    EXPECT_EQ(Cell(TfrmGridCustom::colFixed, 2), "1");
    EXPECT_EQ(form->CustomGrid->ColWidths(form->CustomGrid->ColIndexToPos(TfrmGridCustom::colIndex)), -1);
    EXPECT_EQ(form->CustomGrid->ColWidths(form->CustomGrid->ColIndexToPos(TfrmGridCustom::colFixed)), -1);
    EXPECT_FALSE(form->sbUp->isVisibleTo(form.get()));
    EXPECT_EQ(form->CustomGrid->LeftCol(), 1);  // 默认名称 in view next to the cursor's column
    EXPECT_EQ(form->CustomGrid->Col(), 2);
    EXPECT_EQ(form->cbxColSetup->count(), 5);
}

TEST_F(GridCustomDialog, HidingAColumnAndSavingUnderStyleTwo)
{
    // Row 1 (科目编码) is hidden and row 3 is renamed with a comma. Style index 1 saves to section _1,
    // where the hidden column moves to the end: ColIndex "0,2,3,4,1".
    form->CustomGrid->SetCells(TfrmGridCustom::colShown, 1, "0");
    form->CustomGrid->SetCells(TfrmGridCustom::colCaption, 3, "年初,余额");
    form->cbxColSetup->setCurrentIndex(1);
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(w.grid->SetupStyle, 1);
    EXPECT_EQ(Read("MasterSetup", "科目余额表_MainGrid_"), "1");
    const QString s = "科目余额表_MainGrid__1";
    EXPECT_EQ(Read(s, "ColIndex"), "0,2,3,4,1");
    EXPECT_EQ(Read(s, "ColVisibe"), "1,1,1,1,0");
    EXPECT_TRUE(Read(s, "ColWidth").endsWith(",-1"));
    EXPECT_EQ(Read(s, "ColCaption"), "序号,科目名称,\"年初,余额\",备注,科目编码");

    TWindow again;
    again.grid->LoadColSetup();
    EXPECT_EQ(again.grid->SetupStyle, 1);
    EXPECT_EQ(again.Captions().last(), "科目编码");
    EXPECT_EQ(again.grid->ColWidths(4), -1);
    EXPECT_EQ(again.grid->GridCols()[2]->Caption(), "年初,余额");
}

TEST_F(GridCustomDialog, AllHiddenIsRefusedWithAMessage)
{
    // AllNoVisible keeps row 1 and the fixed-visible row 2. When every row is then cleared, Save
    // refuses, shows one scripted message and writes no file.
    form->AllNoVisible();
    EXPECT_EQ(Cell(TfrmGridCustom::colShown, 1), "1");  // the first row stays
    EXPECT_EQ(Cell(TfrmGridCustom::colShown, 2), "1");  // fixed-visible
    EXPECT_EQ(Cell(TfrmGridCustom::colShown, 3), "0");
    for (int r = 1; r <= 4; ++r)
        form->CustomGrid->SetCells(TfrmGridCustom::colShown, r, "0");
    TMessageFormScript script({"myok"});
    EXPECT_FALSE(form->Save());
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, "至少显示一列，不能所有列都隐藏！");
    EXPECT_EQ(script.Shown[0].Caption, "提示");
    EXPECT_FALSE(QFile::exists(path));
    // AllVisible and AllName are only run here; the test checks that row 4 is shown again.
    form->AllVisible();
    form->AllName();
    EXPECT_EQ(Cell(TfrmGridCustom::colShown, 4), "1");
}

TEST_F(GridCustomDialog, FixedVisibleRowsCannotBeUncheckedInTheFirstThreeStyles)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TStringExGrid *list = form->CustomGrid;
    list->setFocus();
    // Space in the editor of the colShown cell toggles it. In the first three styles,
    // fixed-visible row 2 stays "1" while row 3 turns "0".
    list->FocusCell(list->ColIndexToPos(TfrmGridCustom::colShown), 2, true);
    list->SetEditorMode(true);
    QTest::keyClick(list->InplaceEditor(), Qt::Key_Space);
    EXPECT_EQ(Cell(TfrmGridCustom::colShown, 2), "1");
    list->FocusCell(list->ColIndexToPos(TfrmGridCustom::colShown), 3, true);
    QApplication::processEvents();
    list->SetEditorMode(true);
    QTest::keyClick(list->InplaceEditor(), Qt::Key_Space);
    EXPECT_EQ(Cell(TfrmGridCustom::colShown, 3), "0");
    // Styles 四 and 五 may hide them.
    form->cbxColSetup->setCurrentIndex(3);
    form->StyleChanged(3);
    EXPECT_EQ(Cell(TfrmGridCustom::colShown, 3), "1");  // a new style starts from the defaults
    list->FocusCell(list->ColIndexToPos(TfrmGridCustom::colShown), 2, true);
    QApplication::processEvents();
    list->SetEditorMode(true);
    QTest::keyClick(list->InplaceEditor(), Qt::Key_Space);
    EXPECT_EQ(Cell(TfrmGridCustom::colShown, 2), "0");

    // A screenshot is saved only when the environment variable names a folder.
    if (const QString dir = qEnvironmentVariable("LEDRA_GRID_SHOT"); !dir.isEmpty()) {
        EXPECT_TRUE(form->grab().save(dir + "/grid_custom_dialog.png"));
    }
}

TEST_F(GridCustomDialog, ChoosingAStyleReadsItsSection)
{
    TIniFile ini(path);
    // Section _2 is written by hand with the order 0,3,1,2,4. The rows follow the column index:
    // row 1 is index 1 at position 2 (编码, hidden), and row 3 is index 3 at position 1 (余额,元).
    ini.WriteInteger("科目余额表_MainGrid__2", "ColCount", 5);
    ini.WriteString("科目余额表_MainGrid__2", "ColIndex", "0,3,1,2,4");
    ini.WriteString("科目余额表_MainGrid__2", "ColCaption", "序号,\"余额,元\",编码,名称,说明");
    ini.WriteString("科目余额表_MainGrid__2", "ColVisibe", "1,1,0,1,1");
    form->StyleChanged(2);
    EXPECT_EQ(Cell(TfrmGridCustom::colCaption, 3), "余额,元");
    EXPECT_EQ(Cell(TfrmGridCustom::colCaption, 1), "编码");
    EXPECT_EQ(Cell(TfrmGridCustom::colShown, 1), "0");
    EXPECT_EQ(Cell(TfrmGridCustom::colCaption, 4), "说明");
    // Another style without a section brings the defaults back.
    form->StyleChanged(4);
    EXPECT_EQ(Cell(TfrmGridCustom::colCaption, 3), "期初余额");
    EXPECT_EQ(Cell(TfrmGridCustom::colShown, 1), "1");
}

TEST_F(GridLayoutFile, HeaderMenuOpensTheDialogAndAClosedDialogMarksTheLayoutChanged)
{
    TWindow win;
    win.form.show();
    win.grid->LoadColSetup();
    QAction *item = win.grid->HeaderPopupMenu()->findChild<QAction *>("HMenuItem10");
    ASSERT_NE(item, nullptr);
    bool seen = false;
    // The menu item opens a modal dialog, so the check and the close are queued to run inside its
    // event loop. Closing it leaves the layout marked changed and not reverted.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TfrmGridCustom *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->CustomGrid->Cells(TfrmGridCustom::colCaption, 2), "科目名称");
        dialog->sbClose->click();
    });
    item->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(win.grid->LayoutChanged);
    EXPECT_FALSE(win.grid->ColSetupReverted());
}

TEST_F(GridCustomDialog, RevertErasesTheStyleAndRestoresTheDesign)
{
    w.grid->HideCol(1);
    w.grid->GridCols()[w.grid->ColIndexToPos(1)]->SetCaption("改名");
    w.grid->MoveColumn(3, 1, false);
    w.grid->SaveColSetup();
    TWindow again;
    again.grid->LoadColSetup();
    ASSERT_EQ(again.Captions(), (QStringList{"序号", "备注", "科目名称", "期初余额", "改名"}));
    TfrmGridCustom dialog;
    dialog.LoadFor(*again.grid);
    {
        // Refusing the question leaves the layout untouched.
        TMessageFormScript refuse({"mycancel"});
        dialog.Revert();
        EXPECT_FALSE(dialog.Reverted());
    }
    TMessageFormScript script({"myok"});
    // Accepting restores the design order, captions and visible widths, and section _0 reads back
    // as the design.
    dialog.Revert();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Icon, "question");
    EXPECT_TRUE(dialog.Reverted());
    EXPECT_EQ(again.Captions(), (QStringList{"序号", "科目编码", "科目名称", "期初余额", "备注"}));
    for (int p = 0; p < 5; ++p)
        EXPECT_GT(again.grid->ColWidths(p), 0) << p;
    EXPECT_EQ(Read("科目余额表_MainGrid__0", "ColVisibe"), "1,1,1,1,1");
    EXPECT_EQ(Read("科目余额表_MainGrid__0", "ColIndex"), "0,1,2,3,4");
}

namespace {
// Rows of a subject list: code, name, balance, memo.
void FillSubjects(TStringExGrid &grid)
{
    // Four rows: header row 0 and three data rows. The amounts use thousands separators and one is
    // negative.
    grid.SetRowCount(4);
    const QList<QStringList> rows{{"1001", "库存现金", "1,250.00", "现金"},
                                  {"1012", "其他货币资金——外埠存款与银行汇票存款", "-380.50", ""},
                                  {"1002", "银行存款", "98,000.00", "工商银行"}};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.SetCellAt(c + 1, r + 1, rows[r][c]);
}
} // namespace

TEST_F(GridLayoutFile, WithoutALayoutColumnsFitTheirFirstRowsAndNumbersGoRight)
{
    TWindow w;
    w.form.resize(1200, 300);
    w.grid->resize(1200, 300);
    w.form.show();
    w.grid->LoadColSetup();
    FillSubjects(*w.grid);

    // Both happen as the rows first paint: the amounts are right-aligned, the columns fitted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.grid->GridCols()[3]->Alignment == taRightJustify; }));
    const QFontMetrics fm(w.grid->font());
    const int longName = fm.horizontalAdvance(QStringLiteral("其他货币资金——外埠存款与银行汇票存款"));
    EXPECT_GT(w.grid->ColWidths(2), longName);
    // The name column is wider than its longest name but no wider than max(200, viewport/3), which
    // is 400 here.
    EXPECT_LE(w.grid->ColWidths(2), std::max(200, w.grid->viewport()->width() / 3));
    // Plain digit codes and words stay left.
    EXPECT_EQ(w.grid->GridCols()[1]->Alignment, taLeftJustify);
    EXPECT_EQ(w.grid->GridCols()[4]->Alignment, taLeftJustify);
    EXPECT_GE(w.grid->ColWidths(3), fm.horizontalAdvance(QStringLiteral("98,000.00")));
    // The last column fits its memo; the free width stays after it.
    const int memo = fm.horizontalAdvance(QStringLiteral("工商银行"));
    EXPECT_GE(w.grid->ColWidths(4), memo);
    EXPECT_LT(w.grid->ColWidths(4), memo + 40);
    // The memo column fits within 40 pixels of its text, so over 200 pixels of the 1200-pixel
    // viewport stay empty.
    EXPECT_LT(w.grid->GridWidth(), w.grid->viewport()->width() - 200);

    // A column that later shows words again goes back to the left.
    w.grid->SetCellAt(3, 2, QStringLiteral("无"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid->GridCols()[3]->Alignment == taLeftJustify; }));
}

TEST_F(GridLayoutFile, ASavedLayoutKeepsItsWidthsWhenTheRowsArrive)
{
    {
        TWindow w;
        w.grid->LoadColSetup();
        w.grid->SetColWidths(2, 70);
        w.grid->SaveColSetup();
    }
    TWindow again;
    again.form.show();
    again.grid->LoadColSetup();
    const std::vector<int> saved = again.Widths();
    ASSERT_EQ(saved[2], 70);
    FillSubjects(*again.grid);
    // The number column turning right shows that the looks after the data change ran.
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.grid->GridCols()[3]->Alignment == taRightJustify; }));
    EXPECT_EQ(again.Widths(), saved);
}
