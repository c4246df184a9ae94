// The book windows from the main window's menu against a real server with the seeded
// vouchers, logged in as the login wizard does: each book opens through its conditions,
// steps between subjects, drills into the subsidiary ledger, keeps a condition set, and
// shows the figures hledger gives.

#include "BooksFixture.h"

#include "BookCommon.h"

#include "ClientConfig.h"
#include "CommandWindows.h"
#include "ConditionSets.h"
#include "CheckListBox.h"
#include "ExEdit.h"
#include "ServerParams.h"
#include "StringExGrid.h"
#include "uAccountBillVoucherForm.h"
#include "uAccountLedger.h"
#include "uAccountSummary.h"
#include "uBalanceTable.h"
#include "uDataModule1.h"
#include "uDetailCount.h"
#include "uEveryDayCash.h"
#include "uMainWindow.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

using oracle::Query;

// Runs `drive` on the next modal window of type Form once it shows.
template <typename Form>
void WhenShown(const std::function<void(Form &)> &drive)
{
    QTimer::singleShot(0, [drive] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "no modal " << Form::staticMetaObject.className();
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        drive(*form);
        if (form->isVisible())
            form->reject();
    });
}

template <typename Window>
Window *OpenedWindow(TfrmMainWindow &main)
{
    for (QMdiSubWindow *sub : main.MdiArea->subWindowList())
        if (auto *w = qobject_cast<Window *>(sub->widget()))
            return w;
    return nullptr;
}

QPushButton *Button(QWidget &form, const QString &text)
{
    for (QPushButton *b : form.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The grid row whose column shows the text (0 when none).
int RowWith(const TStringExGrid &grid, int col, const QString &text)
{
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.Cells(col, r) == text)
            return r;
    return 0;
}

// A picture of the main window for a look by eye, written only when LEDRA_SCREENSHOTS
// names a folder (run under a display such as Xvfb).
void Snapshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    window.resize(1280, 800);
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

Decimal Amount(const QString &text)
{
    QString plain = text;
    plain.remove(u',');
    return plain.isEmpty() ? Decimal(0, 2) : Decimal::parse(plain).value_or(Decimal());
}

class BookWindows : public SeededBooksTest {
protected:
    void SetUp() override
    {
        SetClientConfigFile(dir.filePath(QStringLiteral("VornClientCW.dat")));
        dm.SetServer(QStringLiteral("127.0.0.1"), server->port());
        dm.SetAccountSet(QStringLiteral("Demo"), QStringLiteral("演示账套"));
        ASSERT_TRUE(dm.ReconnectServer(false));
        ASSERT_TRUE(CheckPassword(QStringLiteral("00000"), QString()));
        dm.SetOperator(QStringLiteral("00000"), QStringLiteral("系统管理员"), true);
        dm.SetRightsString(BuildRightsString(QStringLiteral("00000")));
        RegisterCommandWindows();
        main = std::make_unique<TfrmMainWindow>();
        main->SetRunLoginOnShow(false);
        main->show();
        QCoreApplication::processEvents();
        client = logIn();
    }
    void TearDown() override
    {
        main.reset();
        SetClientConfigFile(QString());
    }

    // The subsidiary ledger of a subject over periods 1 to 4, all finished vouchers, opened as
    // the other books open it.
    TFrmDetailCount *openLedger(const QString &subject)
    {
        TEveryRecord record;
        EXPECT_TRUE(SubjectRecordByCode(codeOf(subject), record));
        record.StartPeriod = 1;
        record.EndPeriod = 4;
        record.Accounte = 1;
        TFrmDetailCount *ledger = ShowDetailLedgerFor(207, record, true, main.get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return ledger->LedgerComplete(); }, 20000));
        return ledger;
    }

    QString codeOf(const QString &selfId)
    {
        return seeded::queryRows(*client, QStringLiteral("SELECT CodeName FROM AAAAAGE WHERE SelfID = '%1'").arg(selfId))
            .rows.value(0)
            .value(0)
            .toString();
    }

    QTemporaryDir dir;
    TDataModule1 dm;
    std::unique_ptr<TfrmMainWindow> main;
    std::unique_ptr<wire::WireClient> client;
};

TEST_F(BookWindows, SubsidiaryLedgerFromTheMenuStepsAndShowsHledgersBalance)
{
    const QString first = subjects->byUnit, last = subjects->inForeign;
    WhenShown<TFrmDetailCountQuery>([&](TFrmDetailCountQuery &form) {
        form.edtFirstSubject->setText(codeOf(first));
        form.edtLastSubject->setText(codeOf(last));
        form.cbxFirstPeriod->setCurrentIndex(0);
        form.cbxLastPeriod->setCurrentIndex(3);
        form.rbIncludeUnposted->setChecked(true);
        Button(form, QStringLiteral("确定(&Y)"))->click();
    });
    main->RunCommand(QStringLiteral("明细分类账"));
    TFrmDetailCount *ledger = OpenedWindow<TFrmDetailCount>(*main);
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->Record.SAtypeId, first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->LedgerComplete(); }, 20000));
    TStringExGrid &grid = *ledger->MainGrid;
    EXPECT_EQ(grid.Cells(3, 1), QStringLiteral("期    初"));
    Snapshot(*main, QStringLiteral("detail_ledger"));
    // The last row is the range's year-to-date row; its balance is hledger's at the range's end.
    const int lastRow = grid.RowCount() - 1;
    EXPECT_EQ(grid.Cells(3, lastRow), QStringLiteral("当前累计"));
    const Decimal balance = Amount(grid.Cells(8, lastRow));
    const Decimal expected = hledger->sum(first, Query{QString(), afterPeriod(4)});
    EXPECT_EQ(balance, expected.units() < 0 ? -expected : expected);
    EXPECT_GT(ledger->RowVoucher(2), 0);
    EXPECT_EQ(ledger->RowVoucher(1), 0);
    // Drilling from a row opens its voucher read-only in the voucher window.
    ASSERT_TRUE(ledger->tbVoucher->isEnabled());
    grid.SetRow(2);
    ledger->tbVoucher->trigger();
    QMdiSubWindow *opened = main->MdiArea->activeSubWindow();
    ASSERT_NE(opened, nullptr);
    auto *voucher = qobject_cast<TfrmBill_AccountForm *>(opened->widget());
    ASSERT_NE(voucher, nullptr);
    EXPECT_EQ(voucher->BillID, ledger->RowVoucher(2));
    EXPECT_EQ(voucher->Mode, QLatin1Char('I'));
    opened->close();

    ASSERT_TRUE(ledger->tbNextSubject->isEnabled());
    EXPECT_FALSE(ledger->tbPriorSubject->isEnabled());
    ledger->tbNextSubject->trigger();
    EXPECT_NE(ledger->Record.SAtypeId, first);
    EXPECT_EQ(ledger->Atype_Edit->text(), ledger->Record.AtypeCode);
    ledger->tbPriorSubject->trigger();
    EXPECT_EQ(ledger->Record.SAtypeId, first);
}

TEST_F(BookWindows, AConditionSetIsSavedAndPreselectedNextTime)
{
    const QString code = codeOf(subjects->byDepartment);
    WhenShown<TFrmDetailCountQuery>([&](TFrmDetailCountQuery &form) {
        form.edtFirstSubject->setText(code);
        form.edtLastSubject->setText(code);
        form.cbxFirstPeriod->setCurrentIndex(1);
        form.cbxLastPeriod->setCurrentIndex(2);
        WhenShown<TFrm_AccountName>([](TFrm_AccountName &name) {
            name.edtName->setText(QStringLiteral("二三月部门"));
            name.btnOK->click();
        });
        form.MyAccount->btnAdd->click();
        EXPECT_EQ(form.MyAccount->Tree_MyAccount->topLevelItem(0)->childCount(), 1);
        Button(form, QStringLiteral("确定(&Y)"))->click();
    });
    main->RunCommand(QStringLiteral("明细分类账"));
    TFrmDetailCount *ledger = OpenedWindow<TFrmDetailCount>(*main);
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->Record.StartPeriod, 2);
    EXPECT_EQ(ledger->Record.EndPeriod, 3);

    // Opened again, the saved set is current and its conditions are on screen.
    bool checked = false;
    WhenShown<TFrmDetailCountQuery>([&](TFrmDetailCountQuery &form) {
        EXPECT_EQ(form.MyAccount->CurrentSetName, QStringLiteral("二三月部门"));
        EXPECT_EQ(form.edtFirstSubject->text(), code);
        EXPECT_EQ(form.cbxFirstPeriod->currentIndex(), 1);
        EXPECT_EQ(form.cbxLastPeriod->currentIndex(), 2);
        checked = true;
    });
    ledger->tbQuery->trigger();
    EXPECT_TRUE(checked);
    // Cancelled, the window stays with its rows.
    EXPECT_EQ(ledger->MainGrid->Cells(3, 1), QStringLiteral("期    初"));
}

TEST_F(BookWindows, GeneralLedgerStepsAndDrillsIntoTheSubsidiaryLedger)
{
    const QString subject = subjects->byQuantity.left(5);
    WhenShown<TSAccountAtypeForm>([&](TSAccountAtypeForm &form) {
        form.edtFirstCode->setText(codeOf(subject));
        form.spnFirstLevel->setValue(1);
        form.spnLastLevel->setValue(2);
        Button(form, QStringLiteral("确定(&O)"))->click();
    });
    main->RunCommand(QStringLiteral("总分类账"));
    TAccountLedgerForm *ledger = OpenedWindow<TAccountLedgerForm>(*main);
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->CurrentSelfID, subject);
    TStringExGrid &grid = *ledger->MainGrid;
    EXPECT_EQ(grid.Cells(3, 1), QStringLiteral("期初余额"));
    Snapshot(*main, QStringLiteral("general_ledger"));
    // Month 01's row holds hledger's posted debit and credit of period 1.
    const int january = RowWith(grid, 0, QStringLiteral("01"));
    ASSERT_GT(january, 0);
    EXPECT_EQ(Amount(grid.Cells(4, january)),
              hledger->sum(subject, Query{periodStart(1), afterPeriod(1), true, oracle::Measure::Amount, oracle::Side::Debit}));
    EXPECT_EQ(Amount(grid.Cells(5, january)),
              hledger->sum(subject, Query{periodStart(1), afterPeriod(1), true, oracle::Measure::Amount, oracle::Side::Credit}));
    EXPECT_EQ(grid.Cells(3, january + 1), QStringLiteral("累    计"));

    ledger->tbNextSubject->trigger();
    EXPECT_NE(ledger->CurrentSelfID, subject);
    ledger->tbPriorSubject->trigger();
    EXPECT_EQ(ledger->CurrentSelfID, subject);
    ledger->tbDetail->trigger();
    TFrmDetailCount *detail = OpenedWindow<TFrmDetailCount>(*main);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->Record.SAtypeId, subject);
    EXPECT_EQ(detail->Record.StartPeriod, 1);
    EXPECT_EQ(detail->Record.EndPeriod, 12);
}

TEST_F(BookWindows, TrialBalanceTotalsAgreeAndMatchHledger)
{
    WhenShown<TSBalanceForm>([](TSBalanceForm &form) {
        form.cbxFirstPeriod->setCurrentIndex(0);
        form.cbxLastPeriod->setCurrentIndex(3);
        form.cbxLevel->setCurrentIndex(0);
        Button(form, QStringLiteral("确定(&O)"))->click();
    });
    main->RunCommand(QStringLiteral("试算平衡表"));
    TBalanceTableForm *table = OpenedWindow<TBalanceTableForm>(*main);
    ASSERT_NE(table, nullptr);
    TStringExGrid &grid = *table->MainGrid;
    const int totals = RowWith(grid, 1, QStringLiteral("合计"));
    ASSERT_GT(totals, 1);
    EXPECT_EQ(table->Time_Edit->text(), QStringLiteral("从1月到4月"));
    Snapshot(*main, QStringLiteral("trial_balance"));
    EXPECT_EQ(grid.Cells(5, totals), grid.Cells(6, totals));
    EXPECT_EQ(grid.Cells(7, totals), grid.Cells(8, totals));
    Decimal debit;
    for (const Decimal &d :
         hledger->sums(1, Query{periodStart(1), afterPeriod(4), true, oracle::Measure::Amount, oracle::Side::Debit}))
        debit = debit + d;
    EXPECT_EQ(Amount(grid.Cells(5, totals)), debit);

    // From a row to its subsidiary ledger over the same periods.
    grid.FocusCell(1, 1, true);
    table->tbDetail->trigger();
    TFrmDetailCount *detail = OpenedWindow<TFrmDetailCount>(*main);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->Record.AtypeCode, grid.Cells(1, 1));
    EXPECT_EQ(detail->Record.EndPeriod, 4);
}

TEST_F(BookWindows, CashJournalOpensOnTheOpeningAndItsDays)
{
    QString code;
    WhenShown<TSEveryAtypeForm>([&](TSEveryAtypeForm &form) {
        ASSERT_GT(form.SubjectGrid->RowCount(), 1);
        code = form.SubjectGrid->Cells(1, 1);
        form.edtSubject->setText(code);
        form.cbxFirstPeriod->setCurrentIndex(0);
        form.cbxLastPeriod->setCurrentIndex(3);
        form.rbIncludeUnposted->setChecked(true);
        Button(form, QStringLiteral("确定(&Y)"))->click();
    });
    main->RunCommand(QStringLiteral("现金日记账"));
    TFrmEveryDayCash *journal = OpenedWindow<TFrmEveryDayCash>(*main);
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->MainGrid->Cells(3, 1), QStringLiteral("期初金额"));
    Snapshot(*main, QStringLiteral("cash_journal"));
    EXPECT_TRUE(journal->windowTitle().endsWith(QStringLiteral("日记账")));
    EXPECT_EQ(journal->Record.AtypeCode, code);
}

// A ledger fetched a few lines at a time shows its first lines at once and ends exactly as
// the ledger read whole.
TEST_F(BookWindows, LedgerFetchedInPacketsEndsAsTheWholeLedger)
{
    TFrmDetailCount *ledger = openLedger(subjects->byDepartment.left(5));
    TStringExGrid &grid = *ledger->MainGrid;
    ASSERT_GT(grid.RowCount(), 12);
    const auto cells = [&grid] {
        QStringList all;
        for (int r = 1; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c)
                all << grid.Cells(c, r);
        return all;
    };
    const QStringList whole = cells();
    const QList<qint64> vouchers = [&] {
        QList<qint64> ids;
        for (int r = 1; r < grid.RowCount(); ++r)
            ids << ledger->RowVoucher(r);
        return ids;
    }();
    ledger->FirstLines = 3;
    ledger->MoreLines = 4;
    ledger->FillLedger();
    EXPECT_FALSE(ledger->LedgerComplete());
    EXPECT_EQ(grid.Cells(3, 1), QStringLiteral("期    初"));
    EXPECT_GT(ledger->RowVoucher(2), 0);   // the first lines are there already
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->LedgerComplete(); }, 20000));
    EXPECT_EQ(cells(), whole);
    for (int r = 1; r < grid.RowCount(); ++r)
        EXPECT_EQ(ledger->RowVoucher(r), vouchers.value(r - 1)) << r;
}

// Amounts are written and painted with the set's two places, trailing zeros kept.
TEST_F(BookWindows, LedgerAmountsShowTheSetsTwoPlaces)
{
    TFrmDetailCount *ledger = openLedger(subjects->byUnit);
    TStringExGrid &grid = *ledger->MainGrid;
    static const QRegularExpression twoPlaces(QStringLiteral("^-?\\d+\\.\\d{2}$"));
    const int debit = grid.ColByName(QStringLiteral("借方|金额"));
    int amounts = 0;
    for (int r = 1; r < grid.RowCount(); ++r) {
        const QString painted = grid.FormatNumberText(debit, grid.Cells(debit, r));
        if (painted.isEmpty())
            continue;
        EXPECT_TRUE(twoPlaces.match(painted).hasMatch()) << painted.toStdString();
        EXPECT_EQ(painted, grid.Cells(debit, r));
        ++amounts;
    }
    EXPECT_GT(amounts, 0);
    const QString round = AmountText(Decimal::parse(QStringLiteral("201895.3")).value());
    EXPECT_EQ(round, QStringLiteral("201895.30"));
    EXPECT_EQ(grid.FormatNumberText(debit, round), QStringLiteral("201895.30"));
}

// The summary options: a mask from the ticked items, thirty "1" on cancel, a short mask
// ticking only what it covers, a summary set kept and preselected, and the ledger's summary
// text following the chosen mask.
TEST_F(BookWindows, SummaryOptionsBuildTheMaskAndTheLedgerFollowsIt)
{
    QString mask = QStringLiteral("0");
    WhenShown<TFrm_AccountSummary>([](TFrm_AccountSummary &form) {
        EXPECT_EQ(form.Mask, FullSummaryMask());   // no sets yet: every item
        for (int i = 0; i < 8; ++i)
            form.CheckListB_Assistant->SetChecked(i, i == 0);
        for (int k = 0; k < 16; ++k)
            form.CheckListB_ZiDingYi->SetChecked(k, k == 1);
        form.btnOK->click();
    });
    AskSummaryOptions(QStringLiteral("00000"), mask, main.get());
    EXPECT_EQ(mask, QStringLiteral("10000000000100000000000000"));

    WhenShown<TFrm_AccountSummary>([](TFrm_AccountSummary &form) {
        form.TickFromMask(QStringLiteral("0100"));
        EXPECT_TRUE(form.CheckListB_Assistant->Checked(1));
        EXPECT_FALSE(form.CheckListB_Assistant->Checked(7));
        EXPECT_FALSE(form.CheckListB_ZiDingYi->Checked(15));
        form.btnCancel->click();
    });
    AskSummaryOptions(QStringLiteral("00000"), mask, main.get());
    EXPECT_EQ(mask, FullSummaryMask());

    // A set named and confirmed comes back preselected with its mask.
    WhenShown<TFrm_AccountSummary>([](TFrm_AccountSummary &form) {
        form.TickFromMask(QStringLiteral("00000000000000000000000000"));
        WhenShown<TFrm_AccountName>([](TFrm_AccountName &name) {
            name.edtName->setText(QStringLiteral("只看摘要"));
            name.btnOK->click();
        });
        form.Tree_MySumm->btnAdd->click();
        form.btnOK->click();
    });
    AskSummaryOptions(QStringLiteral("00000"), mask, main.get());
    EXPECT_EQ(mask, QString(26, u'0'));
    WhenShown<TFrm_AccountSummary>([](TFrm_AccountSummary &form) {
        EXPECT_EQ(form.Tree_MySumm->CurrentSetName, QStringLiteral("只看摘要"));
        EXPECT_EQ(form.Mask, QString(26, u'0'));
        EXPECT_FALSE(form.CheckListB_Assistant->Checked(0));
    });
    AskSummaryOptions(QStringLiteral("00000"), mask, main.get());

    // The ledger: every item first, then the set's mask, which leaves the bare summaries.
    TFrmDetailCount *ledger = openLedger(subjects->byDepartment);
    const int summary = ledger->MainGrid->ColByName(QStringLiteral("摘要"));
    const QString withItems = ledger->MainGrid->Cells(summary, 2);
    EXPECT_TRUE(withItems.contains(u'/')) << withItems.toStdString();   // the line's department
    ASSERT_TRUE(ledger->tbSummary->isVisible());
    WhenShown<TFrm_AccountSummary>([](TFrm_AccountSummary &form) { form.btnOK->click(); });
    ledger->tbSummary->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->LedgerComplete(); }, 20000));
    EXPECT_EQ(ledger->Record.EAtypeId, QString(26, u'0'));
    EXPECT_EQ(ledger->MainGrid->Cells(summary, 2), withItems.section(u'/', 0, 0));
}

} // namespace
