// 期初账务数据 on a new account set: the standard chart without foreign currency, figures
// typed through the subject's dialog.

#include "LoggedInTest.h"
#include "NewSetStart.h"
#include "WhenModalShows.h"
#include "SetFileWrite.h"

#include "ExEdit.h"
#include "NumberRoutines.h"
#include "StringExGrid.h"
#include "uBeginData2.h"
#include "uBeginData34.h"
#include "uBeginDataInputD.h"
#include "uInitialAccountDataInput.h"
#include "uMessageForm.h"

#include <QTest>

namespace {

class NewSetOpenings : public LoggedInTest
{
public:
    // The receivables kept by customer, as the subject card sets them.
    NewSetOpenings()
        : LoggedInTest([] {
              LoginOptions options = LoginOnOwnServer(LoginSet::NewStandard);
              options.prepareServer = [](ServerProcess &server) {
                  ExecOnSet(server, QStringLiteral("Books"), QStringLiteral("UPDATE AAAAAGE SET CHECKCLIENT = 1 WHERE CodeName = '1122'"));
                  // This year's debits before the first period, at the four places the books
                  // keep: 1.15 and 0.005 are 1.155, which rounds to 1.16.
                  for (const auto &[code, amount] : {std::pair{"1012", "1.15"}, std::pair{"1101", "0.005"}})
                      ExecOnSet(server, QStringLiteral("Books"),
                                QStringLiteral("UPDATE AAAAAGE SET DEBIT00 = %1 WHERE CodeName = '%2'")
                                    .arg(exactLiteral(amount, Decimal::kMoneyScale), QLatin1String(code)));
              };
              return options;
          }())
    {
    }

protected:
    TfrmInitialAccountDataInput *OpenWindow()
    {
        mainWindow().RunCommand(QStringLiteral("期初账务数据"));
        return activeWindow<TfrmInitialAccountDataInput>();
    }
    static int RowOf(TfrmInitialAccountDataInput &window, const QString &code)
    {
        return window.MainGrid->LocateRow(1, code);
    }
    // The shown column under that caption; -1 when none.
    static int ColumnHeaded(TStringExGrid &grid, const QString &caption)
    {
        for (int c = 4; c < grid.ColCount(); ++c)
            if (grid.ColWidths(c) > 0 && grid.GridCols()[c]->Caption() == caption)
                return c;
        return -1;
    }
    // The captions of the columns a user sees, in their order, from `first` on.
    static QStringList ShownCaptions(TStringExGrid &grid, int first)
    {
        QStringList captions;
        for (int c = first; c < grid.ColCount(); ++c)
            if (grid.ColWidths(c) > 0)
                captions << grid.GridCols()[c]->Caption();
        return captions;
    }
};

} // namespace

TEST_F(NewSetOpenings, EachFigureStandsUnderItsHeaderAndTheTotalCountsEachOnce)
{
    TfrmInitialAccountDataInput *window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeOpening(*window, QStringLiteral("1001"), QStringLiteral("6000")));
    ASSERT_NO_FATAL_FAILURE(TypeOpening(*window, QStringLiteral("1002"), QStringLiteral("4000")));
    ASSERT_NO_FATAL_FAILURE(TypeOpening(*window, QStringLiteral("3001"), QStringLiteral("10000")));

    TStringExGrid &grid = *window->MainGrid;
    const QStringList heads{QStringLiteral("年初余额"), QStringLiteral("本年借方累计发生额"), QStringLiteral("本年贷方累计发生额"),
                            QStringLiteral("期初余额"), QStringLiteral("本年损益累计发生额")};
    EXPECT_EQ(ShownCaptions(grid, 4), heads);
    // The opening balance lies in the shown column headed 期初余额, and nowhere else.
    const int opening = int(std::find_if(heads.begin(), heads.end(), [](const QString &h) { return h == QStringLiteral("期初余额"); })
                            - heads.begin());
    int shown = -1;
    for (int c = 4; c < grid.ColCount(); ++c)
        if (grid.ColWidths(c) > 0 && ++shown == opening) {
            EXPECT_EQ(grid.GridCols()[c]->Caption(), QStringLiteral("期初余额"));
            EXPECT_EQ(StrToFloatKind(3, grid.Cells(c, RowOf(*window, QStringLiteral("1001")))), 6000.0);
            EXPECT_EQ(StrToFloatKind(3, grid.Cells(c, RowOf(*window, QStringLiteral("3001")))), 10000.0);
            // Ten thousand on either side; the classes and the sides are not added up again.
            EXPECT_EQ(StrToFloatKind(3, grid.ColumnSumText(c)), 10000.0);
        }
    for (int c = 4; c < grid.ColCount(); ++c)
        if (grid.ColWidths(c) > 0 && grid.GridCols()[c]->Caption() != QStringLiteral("期初余额") && grid.GridCols()[c]->Caption() != QStringLiteral("年初余额"))
            EXPECT_TRUE(grid.Cells(c, RowOf(*window, QStringLiteral("1001"))).isEmpty()) << c;

    // A unit's subject opens its rows in a grid whose columns stand as they are headed too.
    const int receivable = RowOf(*window, QStringLiteral("1122"));
    ASSERT_GT(receivable, 0);
    grid.SetRow(receivable);
    QStringList auxCaptions;
    WhenModalShows<TFrmBeginData_InputD>([&auxCaptions](TFrmBeginData_InputD &rows) {
        auxCaptions = ShownCaptions(*rows.MainGrid, 2);
        rows.reject();
    });
    window->tbEdit->trigger();
    EXPECT_EQ(auxCaptions, QStringList({QStringLiteral("年初余额"), QStringLiteral("期初余额"), QStringLiteral("本年借方累计发生额"),
                                        QStringLiteral("本年贷方累计发生额"), QStringLiteral("本年损益累计发生额")}));
}

TEST_F(NewSetOpenings, TheTotalAddsTheFiguresExactly)
{
    TfrmInitialAccountDataInput *window = OpenWindow();
    ASSERT_NE(window, nullptr);
    TStringExGrid &grid = *window->MainGrid;
    const int debits = ColumnHeaded(grid, QStringLiteral("本年借方累计发生额"));
    ASSERT_GT(debits, 0);
    EXPECT_EQ(grid.ColumnSumText(debits), QStringLiteral("1.16"));
}

// Whole yuan show the set's two places in the grid, its total and 试算平衡 ("6000.00", not "6000").
TEST_F(NewSetOpenings, MoneyShowsItsTwoPlaces)
{
    TfrmInitialAccountDataInput *window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeOpening(*window, QStringLiteral("1001"), QStringLiteral("6000")));
    ASSERT_NO_FATAL_FAILURE(TypeOpening(*window, QStringLiteral("3001"), QStringLiteral("6000")));
    TStringExGrid &grid = *window->MainGrid;
    const int opening = ColumnHeaded(grid, QStringLiteral("期初余额"));
    ASSERT_GT(opening, 0);
    EXPECT_EQ(grid.FormatNumberText(opening, grid.Cells(opening, RowOf(*window, QStringLiteral("1001")))), QStringLiteral("6000.00"));
    EXPECT_EQ(grid.FormatNumberText(opening, grid.ColumnSumText(opening)), QStringLiteral("6000.00"));

    QStringList shown;
    WhenModalShows<TFrmBeginData3>([&shown](TFrmBeginData3 &totals) {
        for (QLabel *value : totals.Values(QStringLiteral("期初数据")))
            shown << value->text();
        totals.accept();
    });
    window->tbCompare->trigger();
    EXPECT_EQ(shown.value(0), QStringLiteral("6000.00")) << shown.join(u' ').toStdString();   // 资产类合计
    EXPECT_EQ(shown.value(6), QStringLiteral("0.00"));                                          // 差额合计
}

// 快速过滤 shows 3001 alone on the grid's first row; 修改 there edits 实收资本 (not the first
// row of the whole chart, a class), and its figure stays shown under the filter and without it.
TEST_F(NewSetOpenings, AFilteredRowEditsTheSubjectItShows)
{
    TfrmInitialAccountDataInput *window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->edtSpeedFind->setText(QStringLiteral("3001"));
    QTest::keyClick(window->edtSpeedFind, Qt::Key_Return);
    TStringExGrid &grid = *window->MainGrid;
    ASSERT_TRUE(grid.Filtered());
    ASSERT_EQ(RowOf(*window, QStringLiteral("3001")), 1);
    TMessageFormScript said;
    ASSERT_NO_FATAL_FAILURE(TypeOpening(*window, QStringLiteral("3001"), QStringLiteral("345000")));
    for (const TShownMessage &shown : said.Shown)
        ADD_FAILURE() << "修改 said: " << shown.Text.toStdString();
    const auto opening = [&grid](int row) {
        for (int c = 4; c < grid.ColCount(); ++c)
            if (grid.ColWidths(c) > 0 && grid.GridCols()[c]->Caption() == QStringLiteral("期初余额"))
                return StrToFloatKind(3, grid.Cells(c, row));
        return -1.0;
    };
    ASSERT_EQ(RowOf(*window, QStringLiteral("3001")), 1) << "the filter still shows its rows";
    EXPECT_EQ(opening(1), 345000.0);
    window->edtSpeedFind->clear();
    QTest::keyClick(window->edtSpeedFind, Qt::Key_Return);
    EXPECT_FALSE(grid.Filtered());
    EXPECT_EQ(opening(RowOf(*window, QStringLiteral("3001"))), 345000.0);
    EXPECT_EQ(opening(RowOf(*window, QStringLiteral("1001"))), 0.0) << "no other subject took the figure";
}

// A figure that is no number is said and the dialog stays open, not saved as 0; one typed with
// thousands separators is the number it shows.
TEST_F(NewSetOpenings, AFigureThatIsNoNumberIsSaidNotSavedAsZero)
{
    TfrmInitialAccountDataInput *window = OpenWindow();
    ASSERT_NE(window, nullptr);
    const int row = RowOf(*window, QStringLiteral("1001"));
    ASSERT_GT(row, 0);
    window->MainGrid->SetRow(row);
    QStringList said;
    bool keptOpen = false;
    WhenModalShows<TFrmBeginData2>([&](TFrmBeginData2 &form) {
        TMessageFormScript script;
        form.Debit_Edit->setText(QStringLiteral("x"));
        form.Begin_Edit->setText(QStringLiteral("5,000"));
        form.OK_Button->click();
        keptOpen = form.isVisible() && form.result() != QDialog::Accepted;
        for (const TShownMessage &shown : script.Shown)
            said << shown.Text;
        form.Debit_Edit->clear();
        form.OK_Button->click();
    });
    window->tbEdit->trigger();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(said, QStringList{QStringLiteral("借方金额“x”不是有效的金额，请输入数字。")});
    TStringExGrid &grid = *window->MainGrid;
    double opening = -1;
    for (int c = 4; c < grid.ColCount(); ++c)
        if (grid.ColWidths(c) > 0 && grid.GridCols()[c]->Caption() == QStringLiteral("期初余额"))
            opening = StrToFloatKind(3, grid.Cells(c, RowOf(*window, QStringLiteral("1001"))));
    EXPECT_EQ(opening, 5000.0);
}
