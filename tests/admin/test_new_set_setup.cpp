// A new account set as its first user meets it through the login road: the main window's
// title before and after 初始账套 names the company, the code-length grid of the wizard, and
// the chart and income statement the set comes with.

#include "LoggedInTest.h"

#include "ProgramIdentity.h"
#include "StringExGrid.h"
#include "uInitSetup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fixture whose tests each log in on a server of their own, with the new standard set that nobody
// has set up yet.
class NewSetSetUp : public LoggedInTest
{
public:
    // LoginOnOwnServer with LoginSet::NewStandard gives every test a fresh set, so the title and
    // the wizard always start from the set's first state.
    NewSetSetUp() : LoggedInTest(LoginOnOwnServer(LoginSet::NewStandard)) {}
};

} // namespace

TEST_F(NewSetSetUp, TheTitleShowsTheSetUntilTheWizardNamesTheCompany)
{
    // Before 初始账套 the title is the product line followed by the set's own name in 【】.
    EXPECT_EQ(mainWindow().windowTitle(), ProductLineText() + QStringLiteral("【测试账套】"));
    bool finished = false;
    // RunCommand blocks in the wizard's modal loop, so the script is queued with a zero timer and
    // runs once that loop spins; finished is captured by reference and read after RunCommand
    // returns.
    QTimer::singleShot(0, [&finished] {
        auto *wizard = qobject_cast<TfrmInitSetup *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only the lambda, so finished stays false and the check after
        // RunCommand fails.
        ASSERT_NE(wizard, nullptr) << "初始账套 shows no wizard";
        wizard->Edit1->setText(QStringLiteral("华北机电设备有限公司"));
        wizard->Edit2->setText(QStringLiteral("华北机电"));
        // At most three presses of the next button; the loop stops as soon as a press closes the
        // wizard, and the bound keeps a wizard that never closes from looping for ever.
        for (int page = 0; page < 3 && wizard->isVisible(); ++page)
            wizard->bbDown->click();
        finished = wizard->result() == QDialog::Accepted;
        // A wizard still open is rejected so that RunCommand returns; finished is already false in
        // that case.
        if (wizard->isVisible())
            wizard->reject();
    });
    mainWindow().RunCommand(QStringLiteral("初始账套"));
    ASSERT_TRUE(finished);
    // The title now takes the full name from Edit1, not the short name typed into Edit2.
    EXPECT_EQ(mainWindow().windowTitle(), ProductLineText() + QStringLiteral("【华北机电设备有限公司】"));
}

// Tab walks the company's boxes down the page as they stand, 备注 last.
TEST_F(NewSetSetUp, TabGoesDownTheCompanysBoxes)
{
    QStringList visited;
    QTimer::singleShot(0, [&visited] {
        auto *wizard = qobject_cast<TfrmInitSetup *>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr) << "初始账套 shows no wizard";
        // Focus and Tab only move inside the active window, so the wizard is activated and awaited
        // for up to 5 s; the wait's result is dropped, and a failure shows up in the visited list
        // instead.
        QApplication::setActiveWindow(wizard);
        static_cast<void>(QTest::qWaitFor([wizard] { return wizard->isActiveWindow(); }, 5000));
        wizard->Edit1->setFocus();
        // The form layout maps each focused field back to its label.
        auto *form = qobject_cast<QFormLayout *>(wizard->Edit1->parentWidget()->layout());
        ASSERT_NE(form, nullptr);
        for (int step = 0; step < 10; ++step) {
            QWidget *focused = QApplication::focusWidget();
            // A labelled field is recorded by its label text, an unlabelled one by its objectName,
            // and no focus at all as "?", so a stray stop is readable in the failure.
            auto *label = form ? qobject_cast<QLabel *>(form->labelForField(focused)) : nullptr;
            visited << (label ? label->text() : focused ? focused->objectName() : QStringLiteral("?"));
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // Rejecting lets RunCommand return.
        wizard->reject();
    });
    mainWindow().RunCommand(QStringLiteral("初始账套"));
    // Ten Tab steps give ten entries, one for each box down the page; the label 备注 is written with
    // its inner spaces.
    EXPECT_EQ(visited, (QStringList{QStringLiteral("单位全名"), QStringLiteral("单位简名"), QStringLiteral("单位地址"),
                                    QStringLiteral("单位电话"), QStringLiteral("传真号"), QStringLiteral("单位邮编"),
                                    QStringLiteral("法人代表"), QStringLiteral("税务登记号"), QStringLiteral("开户行及账号"),
                                    QStringLiteral("备    注")}));
}

TEST_F(NewSetSetUp, TheCodeLengthHeadersHaveRoomForTheirLines)
{
    // Built directly, not through RunCommand, so no modal loop runs; LoadValues fills the
    // code-length grid.
    TfrmInitSetup wizard;
    wizard.LoadValues();
    TStringExGrid &grid = *wizard.gdSetupA;
    // Height of one text line in the grid's font, the unit every header line needs.
    const int line = QFontMetrics(grid.font()).height();
    for (int col = 0; col < grid.ColCount(); ++col) {
        const QString caption = grid.GridCols()[col]->Caption();
        SCOPED_TRACE(caption.toStdString());
        // A banded caption ("级数|一") shares the header between its two parts.
        const int bar = caption.indexOf(QLatin1Char('|'));
        // An unbanded caption gets one line per ';' plus one, so "a;b;c" needs three lines; a
        // banded caption needs one line in half the header.
        const int lines = bar < 0 ? int(caption.count(QLatin1Char(';'))) + 1 : 1;
        EXPECT_GE((bar < 0 ? grid.HeaderHeight() : grid.HeaderHeight() / 2), lines * line);
    }
    // A picture for a look by eye when LEDRA_SCREENSHOTS names a folder (under Xvfb).
    if (const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS"); !folder.isEmpty()) {
        wizard.ShowPage(2);
        wizard.show();
        // Events are processed so the shown page is laid out and painted before grab.
        QApplication::processEvents();
        EXPECT_TRUE(wizard.grab().save(folder + QStringLiteral("/new-set-code-lengths.png")));
        EXPECT_TRUE(mainWindow().grab().save(folder + QStringLiteral("/new-set-main-window.png")));
    }
}

TEST_F(NewSetSetUp, TheChartAndIncomeStatementSayTaxesAndSurcharges)
{
    // The chart row with code 5403 carries the new wording.
    EXPECT_EQ(Scalar(QStringLiteral("select LongName from AAAAAGE where CodeName = '5403'")), QStringLiteral("税金及附加"));
    // The row with SelfID -200 and B = '3' holds the wording behind two full-width spaces.
    EXPECT_EQ(Scalar(QStringLiteral("select A from AAAAAGK where SelfID = -200 and B = '3'")), QStringLiteral("　　税金及附加"));
    // No row still holds the older wording 营业税金及附加.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAGK where A like '%营业税金及附加%'")), QStringLiteral("0"));
}
