// The subject grid of the book dialogs and its picker "请选择会计科目", logged in to the
// demonstration set: the grid holds the server's subjects and finds them by id, code or whole
// name; the picker sorts a grid into the six class pages, chooses the first row of a code
// and chooses nothing from an empty grid or when cancelled.

#include "BookWindowsFixture.h"

#include "BookSubjects.h"
#include "KnownIds.h"
#include "QueryDataSet.h"

#include <QTabBar>
#include <QTreeWidget>

namespace {

class SubjectPicker : public LoggedInTest {};

// A grid by hand, each row its number, code, full name and SelfID.
void FillGrid(TStringExGrid &grid, const QList<QStringList> &rows)
{
    grid.SetColCount(10);
    grid.SetRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        grid.SetRowCells(r + 1, rows[r]);
}

QStringList PageTexts(TfrmSelectAccountSubject &picker, int page)
{
    picker.PageClass->setCurrentIndex(page);
    QStringList texts;
    for (int i = 0; i < picker.TreeSubject->topLevelItemCount(); ++i)
        texts << picker.TreeSubject->topLevelItem(i)->text(0);
    return texts;
}

TEST_F(SubjectPicker, GridHoldsTheServersSubjectsAndFindsThemByIdCodeOrWholeName)
{
    TEveryRecord all;
    all.SAtypeId = all.EAtypeId = knownid::kTreeRoot;
    TQueryDataSet ds;
    ASSERT_TRUE(OpenDetailBookQuery(u'A', all, ds));
    TStringExGrid grid;
    LoadSubjectGrid(ds, grid);
    ASSERT_GT(ds.RecordCount(), 10);
    ASSERT_EQ(grid.RowCount(), ds.RecordCount() + 1);
    EXPECT_EQ(grid.ColCount(), 10);
    EXPECT_EQ(grid.Cells(sgSelfID, 0), QStringLiteral("科目ID号"));
    int row = 1;
    for (ds.First(); !ds.Eof(); ds.Next(), ++row) {
        EXPECT_EQ(grid.Cells(sgRow, row), QString::number(row));
        EXPECT_EQ(grid.Cells(sgSelfID, row), ds.FieldByName(QStringLiteral("SelfID")).AsString());
        EXPECT_EQ(grid.Cells(sgCheckQty, row), ds.FieldByName(QStringLiteral("CHECKQTY")).AsInteger() != 0 ? u"1" : u"0");
    }

    const int cash = FindSubjectRow(1, QString(), QStringLiteral("1001"), grid);
    ASSERT_GT(cash, 0);
    EXPECT_EQ(grid.Cells(sgName, cash), QStringLiteral("库存现金"));
    const struct {
        int mode;
        QString selfId, text;
        int row;
    } finds[] = {
        {0, grid.Cells(sgSelfID, cash), QString(), cash},
        {1, QString(), QStringLiteral("库存现金"), cash},
        {1, QString(), QStringLiteral("库存"), 0},   // a part of the name
        {1, QString(), QStringLiteral("100"), 0},    // a part of the code
        {0, QString(), QStringLiteral("1001"), 0},   // a code is no id
        {2, grid.Cells(sgSelfID, cash), QStringLiteral("1001"), 0},
    };
    for (const auto &f : finds)
        EXPECT_EQ(FindSubjectRow(f.mode, f.selfId, f.text, grid), f.row) << f.mode << ' ' << f.text.toStdString();
}

TEST_F(SubjectPicker, PagesHoldTheirClassesAndTheFirstRowOfACodeIsChosen)
{
    const TSubjectClassRoots roots = TSubjectClassRoots::Load();
    for (const QString *root : {&roots.Capital, &roots.Debt, &roots.Income, &roots.Outlay})
        ASSERT_EQ(root->size(), 5);
    TStringExGrid grid;
    FillGrid(grid, {{QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("库存现金"), roots.Capital + QStringLiteral("00001")},
                    {QStringLiteral("2"), QStringLiteral("5001"), QStringLiteral("主营业务收入"), roots.Income + QStringLiteral("00001")},
                    {QStringLiteral("3"), QStringLiteral("5602"), QStringLiteral("管理费用"), roots.Outlay + QStringLiteral("00001")},
                    {QStringLiteral("4"), QStringLiteral("9901"), QStringLiteral("无类科目"), QStringLiteral("7777700001")},
                    {QStringLiteral("5"), QStringLiteral("1001"), QStringLiteral("库存现金二"), roots.Capital + QStringLiteral("00002")},
                    {QStringLiteral(" "), QStringLiteral("1002"), QStringLiteral("不是科目"), roots.Capital + QStringLiteral("00003")},
                    {QStringLiteral("7"), QStringLiteral("2001"), QStringLiteral("短期借款"), roots.Debt + QStringLiteral("00001")}});
    TfrmSelectAccountSubject picker(grid);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("请选择会计科目"));
    ASSERT_EQ(picker.PageClass->count(), 6);
    EXPECT_EQ(picker.PageClass->tabText(2), QStringLiteral("损益类"));
    const QStringList expected[] = {{QStringLiteral("1001 库存现金"), QStringLiteral("1001 库存现金二")},
                                    {QStringLiteral("2001 短期借款")},
                                    {QStringLiteral("5001 主营业务收入"), QStringLiteral("5602 管理费用")},
                                    {},
                                    {},
                                    {}};
    for (int page = 0; page < 6; ++page)
        EXPECT_EQ(PageTexts(picker, page), expected[page]) << page;

    // The second 1001 on the page still chooses the grid's first row of that code.
    picker.PageClass->setCurrentIndex(0);
    picker.TreeSubject->setCurrentItem(picker.TreeSubject->topLevelItem(1));
    picker.btnOKClick();
    EXPECT_EQ(picker.Result, 1);
    EXPECT_EQ(picker.result(), int(QDialog::Accepted));
}

TEST_F(SubjectPicker, EnterChoosesAndNothingIsChosenFromAnEmptyGridOrOnCancel)
{
    const TSubjectClassRoots roots = TSubjectClassRoots::Load();
    TStringExGrid empty;
    FillGrid(empty, {});
    WhenShown<TfrmSelectAccountSubject>([](TfrmSelectAccountSubject &picker) {
        for (int page = 0; page < 6; ++page)
            EXPECT_TRUE(PageTexts(picker, page).isEmpty()) << page;
        picker.btnOKClick();
        EXPECT_TRUE(picker.isVisible()) << "确定 without a subject does nothing";
    });
    EXPECT_EQ(SelectAccountSubject(empty), 0);

    TStringExGrid grid;
    FillGrid(grid, {{QStringLiteral("1"), QStringLiteral("2001"), QStringLiteral("短期借款"), roots.Debt + QStringLiteral("00001")},
                    {QStringLiteral("2"), QStringLiteral("1001"), QStringLiteral("库存现金"), roots.Capital + QStringLiteral("00001")}});
    WhenShown<TfrmSelectAccountSubject>([](TfrmSelectAccountSubject &picker) {
        picker.TreeSubject->setCurrentItem(picker.TreeSubject->topLevelItem(0));
        picker.reject();
    });
    EXPECT_EQ(SelectAccountSubject(grid), 0);
    WhenShown<TfrmSelectAccountSubject>([](TfrmSelectAccountSubject &picker) {
        EXPECT_EQ(picker.PageClass->currentIndex(), 0);
        EXPECT_EQ(picker.focusWidget(), picker.TreeSubject);
        QTest::keyClick(picker.TreeSubject, Qt::Key_Down);
        Snapshot(picker, QStringLiteral("subject_picker"));
        QTest::keyClick(picker.TreeSubject, Qt::Key_Return);
    });
    EXPECT_EQ(SelectAccountSubject(grid), 2);
}

} // namespace
