// The fixed-asset windows of a new account set, set up from nothing through the login road
// and first worked in a January: the opening cards typed before the books are opened.

#include "LoggedInTest.h"
#include "NewSetStart.h"
#include "StringExGrid.h"
#include "WhenModalShows.h"

#include "uFixedAssetsBasicInfoAddEdit.h"
#include "uFixedAssetsBasicInfoOneAdd.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The year after the current one, read once when the test program starts. Both the login working
// date and the expected default of the entry date use it, so the first test does not depend on the
// year it runs in.
const int kLoginYear = QDate::currentDate().year() + 1;

class NewSetAssets : public LoggedInTest
{
public:
    // The base class takes its login options at construction, so an immediately invoked lambda
    // builds them in place: the new standard set, working on 10 January of kLoginYear.
    NewSetAssets()
        : LoggedInTest([] {
              LoginOptions options = LoginOn(LoginSet::NewStandard);
              options.workingDate = QDate(kLoginYear, 1, 10);
              return options;
          }())
    {
    }

protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        // The base login runs first. ASSERT_NO_FATAL_FAILURE ends SetUp if the initial setup under
        // the company name fails, so no test body runs on a half-made set.
        ASSERT_NO_FATAL_FAILURE(FinishInitialSetup(QStringLiteral("华北机电设备有限公司")));
    }

    // Runs the menu command and returns whatever window is then active, cast to TfrmFixAdd. It may
    // be null, which is why every caller asserts on it before use.
    TfrmFixAdd *OpeningList()
    {
        mainWindow().RunCommand(QStringLiteral("固定资产初始数据"));
        return activeWindow<TfrmFixAdd>();
    }
};

} // namespace

TEST_F(NewSetAssets, TheEntryDateTakesAnEarlierYearTypedOverIt)
{
    TfrmFixAdd *list = OpeningList();
    ASSERT_NE(list, nullptr);
    QDate before, typed, digitsOnly;
    // The handler must be registered before tbAdd is triggered, because the card is modal and the
    // trigger only returns once the card has closed. The three dates are written inside the
    // handler and checked after the trigger.
    WhenModalShows<TfrmFixAddEdit>([&](TfrmFixAddEdit &card) {
        QApplication::setActiveWindow(&card);
        // Waits up to 5000 ms for the card to become active so that the key clicks reach it. The
        // wait's result is dropped; a card that never activates shows up as wrong dates.
        static_cast<void>(QTest::qWaitFor([&card] { return card.isActiveWindow(); }, 5000));
        before = card.dtpDate->date();
        card.dtpDate->setFocus();
        // Ctrl+A selects the whole date text, so the typed characters replace it rather than being
        // inserted into it.
        QTest::keyClick(card.dtpDate, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(card.dtpDate, QStringLiteral("2025-12-31"));
        typed = card.dtpDate->date();
        QTest::keyClick(card.dtpDate, Qt::Key_A, Qt::ControlModifier);
        // Digits without separators must still parse, here into the leap day 29 February 2024.
        QTest::keyClicks(card.dtpDate, QStringLiteral("20240229"));
        digitsOnly = card.dtpDate->date();
        // Cancelled, so nothing is saved to the set.
        card.bbCancel->click();
    });
    list->tbAdd->trigger();
    EXPECT_EQ(before, QDate(kLoginYear, 1, 10));
    EXPECT_EQ(typed, QDate(2025, 12, 31));
    EXPECT_EQ(digitsOnly, QDate(2024, 2, 29));
}

TEST_F(NewSetAssets, TheNameLeavesTheAmountsTheirRoom)
{
    TfrmFixAdd *list = OpeningList();
    ASSERT_NE(list, nullptr);
    TStringExGrid &grid = *list->MainGrid;
    // Headings are measured in the bold form of the grid font, and cells in the plain grid font.
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics heading(bold), cell(grid.font());
    const QStringList amounts{QStringLiteral("入账原值"), QStringLiteral("累计折旧")};
    int seenAmounts = 0;
    // Column 0 is skipped.
    for (int col = 1; col < grid.ColCount(); ++col) {
        const QString text = grid.GridCols()[col]->Caption();
        SCOPED_TRACE(text.toStdString());
        // Strictly wider than the heading text, so a heading that exactly fills its column also
        // fails.
        EXPECT_GT(grid.ColWidths(col), heading.horizontalAdvance(text)) << "the heading is cut";
        if (amounts.contains(text)) {
            ++seenAmounts;
            // Each amount column must fit an eight-digit value with two decimals.
            EXPECT_GE(grid.ColWidths(col), cell.horizontalAdvance(QStringLiteral("12345678.00")));
        }
    }
    // Exactly two columns carry one of the two amount captions.
    EXPECT_EQ(seenAmounts, 2);

    // A picture for a look by eye when LEDRA_SCREENSHOTS names a folder (under Xvfb).
    if (const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS"); !folder.isEmpty()) {
        // Lets pending paints run before grab(), so the picture shows the laid-out window.
        QApplication::processEvents();
        EXPECT_TRUE(list->window()->grab().save(folder + QStringLiteral("/new-set-asset-openings.png")));
    }
}

// The money of the opening cards' list and of 计提折旧's list shows the set's two places, as
// every money column of the program does ("24000.00", not "24000").
TEST_F(NewSetAssets, MoneyShowsItsTwoPlacesInBothLists)
{
    const QStringList money{QStringLiteral("入账原值"), QStringLiteral("累计折旧"), QStringLiteral("残值额"), QStringLiteral("净值额"),
                            QStringLiteral("当期折旧额")};
    const auto shownAmounts = [&money](TfrmFixAdd &list) {
        QStringList shown;
        for (int col = 1; col < list.MainGrid->ColCount(); ++col)
            if (money.contains(list.MainGrid->GridCols()[col]->Caption()))
                shown << list.MainGrid->GridCols()[col]->Caption() + QLatin1Char('=')
                             + list.MainGrid->FormatNumberText(col, QStringLiteral("24000"));
        return shown;
    };
    TfrmFixAdd *openings = OpeningList();
    ASSERT_NE(openings, nullptr);
    EXPECT_EQ(shownAmounts(*openings), (QStringList{QStringLiteral("入账原值=24000.00"), QStringLiteral("累计折旧=24000.00")}));
    openings->close();

    ASSERT_NO_FATAL_FAILURE(OpenBooksIn(1));
    mainWindow().RunCommand(QStringLiteral("计提折旧"));
    auto *run = activeWindow<TfrmFixAdd>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(shownAmounts(*run), (QStringList{QStringLiteral("入账原值=24000.00"), QStringLiteral("累计折旧=24000.00"),
                                               QStringLiteral("残值额=24000.00"), QStringLiteral("净值额=24000.00"),
                                               QStringLiteral("当期折旧额=24000.00")}));
}
