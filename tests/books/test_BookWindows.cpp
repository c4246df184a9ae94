// The book windows from the main window's menu against a real server with the seeded
// vouchers, logged in as the login wizard does: each book opens through its conditions,
// steps between subjects, drills into the subsidiary ledger, keeps a condition set, and
// shows the figures hledger gives.

#include "BookWindowsFixture.h"

#include "BookCommon.h"

#include "ClientConfig.h"
#include "CommandWindows.h"
#include "ConditionSets.h"
#include "CheckListBox.h"
#include "ExEdit.h"
#include "QueryDataSet.h"
#include "ServerParams.h"
#include "StringExGrid.h"
#include "uAccSelBasicInfo.h"
#include "VoucherGrid.h"
#include "uAccountBillVoucherForm.h"
#include "uAccountLedger.h"
#include "uAccountSummary.h"
#include "uAssistCondition.h"
#include "uAssistantCount.h"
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
#include <QListWidget>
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

// Opens 总分类账 from the subject of `code`, levels 1 and 2.
TAccountLedgerForm *OpenGeneralLedger(TfrmMainWindow &main, const QString &code)
{
    // The handler is registered before RunCommand so that it is in place when the command brings
    // up the condition dialog. It types the code, sets levels 1 to 2 and confirms. OpenedWindow
    // then hands back the ledger the command opened, and every caller checks that pointer for null
    // before using it.
    WhenShown<TSAccountAtypeForm>([code](TSAccountAtypeForm &form) {
        form.edtFirstCode->setText(code);
        form.spnFirstLevel->setValue(1);
        form.spnLastLevel->setValue(2);
        Button(form, QStringLiteral("确定(&O)"))->click();
    });
    main.RunCommand(QStringLiteral("总分类账"));
    return OpenedWindow<TAccountLedgerForm>(main);
}

// Opens 试算平衡表 over the periods from the first to `last` (from 1), every level.
TBalanceTableForm *OpenTrialBalance(TfrmMainWindow &main, int last)
{
    // Combo indices count from 0 while `last` counts from 1. OpenTrialBalance(main, 4) selects
    // index 3, which the trial-balance test reads back from Time_Edit as 从1月到4月. The demo test
    // passes 3 and reads 从1月到3月.
    WhenShown<TSBalanceForm>([last](TSBalanceForm &form) {
        form.cbxFirstPeriod->setCurrentIndex(0);
        form.cbxLastPeriod->setCurrentIndex(last - 1);
        form.cbxLevel->setCurrentIndex(0);
        Button(form, QStringLiteral("确定(&O)"))->click();
    });
    main.RunCommand(QStringLiteral("试算平衡表"));
    return OpenedWindow<TBalanceTableForm>(main);
}


// Fills the item box as its picker leaves it and the periods (first and last, from 1), and
// confirms.
void ConfirmWithItem(TFrm_AccountCondition01 &form, const QString &item, int first, int last)
{
    // The visible box only gets a placeholder text while ItemId carries the real key, and the
    // books' Conditions are later found to hold that key. For first 1 and last 4, the period
    // combos go to indices 0 and 3.
    form.edtItem->setText(QStringLiteral("某项"));
    form.ItemId = item;
    form.cbxFirstPeriod->setCurrentIndex(first - 1);
    form.cbxLastPeriod->setCurrentIndex(last - 1);
    Button(form, QStringLiteral("确定(&Y)"))->click();
}


// Opens 明细分类账 from the menu over a range of subjects. It checks the first and last rows against
// hledger, drills from a line to its voucher and from the voucher to a linked ledger, and then
// steps between the subjects of the range.
TEST_F(BookWindows, SubsidiaryLedgerFromTheMenuStepsAndShowsHledgersBalance)
{
    const QString first = subjects->byUnit, last = subjects->inForeign;
    WhenShown<TFrmDetailCountQuery>([&](TFrmDetailCountQuery &form) {
        form.edtFirstSubject->setText(codeOf(first));
        form.edtLastSubject->setText(codeOf(last));
        // ConfirmPeriodsWithUnposted is given combo indices 0 and 3, which are periods 1 to 4. The
        // balance check below measures hledger up to afterPeriod(4), the end of the same range.
        ConfirmPeriodsWithUnposted(form, 0, 3);
    });
    mainWindow().RunCommand(QStringLiteral("明细分类账"));
    TFrmDetailCount *ledger = OpenedWindow<TFrmDetailCount>(mainWindow());
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->Record.SAtypeId, first);
    // The ledger keeps filling after its window opens, so the test polls LedgerComplete for up to
    // 20 seconds before reading any row. Reading earlier could meet a partly filled grid, as the
    // packet test further down shows on purpose.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->LedgerComplete(); }, 20000));
    TStringExGrid &grid = *ledger->MainGrid;
    EXPECT_EQ(grid.Cells(3, 1), QStringLiteral("期    初"));
    Snapshot(mainWindow(), QStringLiteral("detail_ledger"));
    // The last row is the range's year-to-date row; its balance is hledger's at the range's end.
    const int lastRow = grid.RowCount() - 1;
    EXPECT_EQ(grid.Cells(3, lastRow), QStringLiteral("当前累计"));
    // Column 8 holds the balance as a magnitude. A negative hledger sum is therefore negated
    // before the comparison: an hledger figure of -1500.00 expects 1500.00 in the grid, while
    // 1500.00 expects itself.
    const Decimal balance = Amount(grid.Cells(8, lastRow));
    const Decimal expected = hledger->sum(first, Query{QString(), afterPeriod(4)});
    EXPECT_EQ(balance, expected.units() < 0 ? -expected : expected);
    // Row 1 is the opening row and carries voucher 0. Row 2 is a posting line with a real voucher
    // id, and the drill below relies on that row.
    EXPECT_GT(ledger->RowVoucher(2), 0);
    EXPECT_EQ(ledger->RowVoucher(1), 0);
    // Drilling from a row opens its voucher read-only in the voucher window.
    ASSERT_TRUE(ledger->tbVoucher->isEnabled());
    // The current row chooses what tbVoucher opens, so row 2 is selected first. The voucher window
    // that opens becomes the active MDI subwindow, and its BillID must equal the id RowVoucher(2)
    // reported.
    grid.SetRow(2);
    ledger->tbVoucher->trigger();
    QMdiSubWindow *opened = mainWindow().MdiArea->activeSubWindow();
    ASSERT_NE(opened, nullptr);
    auto *voucher = qobject_cast<TfrmBill_AccountForm *>(opened->widget());
    ASSERT_NE(voucher, nullptr);
    EXPECT_EQ(voucher->Head.BillID, ledger->RowVoucher(2));
    EXPECT_EQ(voucher->Mode, QLatin1Char('I'));
    Snapshot(mainWindow(), QStringLiteral("voucher_from_ledger"));
    // The voucher's 联查明细账 opens a ledger of the line's subject that drills no further.
    voucher->normal_grid->SetRow(1);
    voucher->acDetailAccount->trigger();
    auto *linked = qobject_cast<TFrmDetailCount *>(mainWindow().MdiArea->activeSubWindow()->widget());
    ASSERT_NE(linked, nullptr);
    ASSERT_NE(linked, ledger);
    EXPECT_FALSE(linked->tbVoucher->isEnabled());
    EXPECT_FALSE(linked->tbSummary->isVisible());
    // The linked ledger is closed first, while it is still the active subwindow. The voucher is
    // then closed through the pointer kept earlier, which leaves the original ledger for the
    // stepping checks.
    mainWindow().MdiArea->activeSubWindow()->close();
    opened->close();

    // The ledger opened on the first subject of the range, so only a forward step is enabled.
    // After one step forward and one back, Record must be on `first` again. Atype_Edit must show
    // Record's code after each step.
    ASSERT_TRUE(ledger->tbNextSubject->isEnabled());
    EXPECT_FALSE(ledger->tbPriorSubject->isEnabled());
    ledger->tbNextSubject->trigger();
    EXPECT_NE(ledger->Record.SAtypeId, first);
    EXPECT_EQ(ledger->Atype_Edit->text(), ledger->Record.AtypeCode);
    ledger->tbPriorSubject->trigger();
    EXPECT_EQ(ledger->Record.SAtypeId, first);
}

// Saves a named condition set from the 明细分类账 dialog, checks that the ledger honours its periods,
// and checks that the set is current with the same conditions when the dialog is opened again from
// tbQuery.
TEST_F(BookWindows, AConditionSetIsSavedAndPreselectedNextTime)
{
    const QString code = codeOf(subjects->byDepartment);
    WhenShown<TFrmDetailCountQuery>([&](TFrmDetailCountQuery &form) {
        form.edtFirstSubject->setText(code);
        form.edtLastSubject->setText(code);
        // Indices 1 and 2 select periods 2 and 3. The opened ledger reports these as
        // Record.StartPeriod 2 and EndPeriod 3.
        form.cbxFirstPeriod->setCurrentIndex(1);
        form.cbxLastPeriod->setCurrentIndex(2);
        // Adding a set asks for its name, so the name dialog handler is registered inside the
        // condition handler before btnAdd is clicked. One child under the first top-level item of
        // the tree shows that the set was stored.
        WhenShown<TFrm_AccountName>([](TFrm_AccountName &name) {
            name.edtName->setText(QStringLiteral("二三月部门"));
            name.btnOK->click();
        });
        form.MyAccount->btnAdd->click();
        EXPECT_EQ(form.MyAccount->Tree_MyAccount->topLevelItem(0)->childCount(), 1);
        Button(form, QStringLiteral("确定(&Y)"))->click();
    });
    mainWindow().RunCommand(QStringLiteral("明细分类账"));
    TFrmDetailCount *ledger = OpenedWindow<TFrmDetailCount>(mainWindow());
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
    // The handler only inspects and never clicks 确定. The grid's first row is then checked to be
    // the opening row still, so the rows the ledger already had are kept.
    ledger->tbQuery->trigger();
    EXPECT_TRUE(checked);
    // Cancelled, the window stays with its rows.
    EXPECT_EQ(ledger->MainGrid->Cells(3, 1), QStringLiteral("期    初"));
}

// Opens 总分类账 on the first five characters of the byQuantity subject id. It checks month 01 against
// hledger, steps to the next subject and back, and drills into the subsidiary ledger.
TEST_F(BookWindows, GeneralLedgerStepsAndDrillsIntoTheSubsidiaryLedger)
{
    const QString subject = subjects->byQuantity.left(5);
    TAccountLedgerForm *ledger = OpenGeneralLedger(mainWindow(), codeOf(subject));
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->CurrentSelfID, subject);
    TStringExGrid &grid = *ledger->MainGrid;
    EXPECT_EQ(grid.Cells(3, 1), QStringLiteral("期初余额"));
    Snapshot(mainWindow(), QStringLiteral("general_ledger"));
    // Month 01's row holds hledger's posted debit and credit of period 1.
    const int january = RowWith(grid, 0, QStringLiteral("01"));
    ASSERT_GT(january, 0);
    EXPECT_EQ(Amount(grid.Cells(4, january)),
              hledger->sum(subject, Query{periodStart(1), afterPeriod(1), true, oracle::Measure::Amount, oracle::Side::Debit}));
    EXPECT_EQ(Amount(grid.Cells(5, january)),
              hledger->sum(subject, Query{periodStart(1), afterPeriod(1), true, oracle::Measure::Amount, oracle::Side::Credit}));
    // The cumulative row 累    计 must follow directly after the month's row.
    EXPECT_EQ(grid.Cells(3, january + 1), QStringLiteral("累    计"));

    ledger->tbNextSubject->trigger();
    EXPECT_NE(ledger->CurrentSelfID, subject);
    ledger->tbPriorSubject->trigger();
    EXPECT_EQ(ledger->CurrentSelfID, subject);
    // tbDetail opens the subsidiary ledger of the current subject. It covers periods 1 to 12
    // rather than a chosen range, as the last two checks require.
    ledger->tbDetail->trigger();
    TFrmDetailCount *detail = OpenedWindow<TFrmDetailCount>(mainWindow());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->Record.SAtypeId, subject);
    EXPECT_EQ(detail->Record.StartPeriod, 1);
    EXPECT_EQ(detail->Record.EndPeriod, 12);
}

// 往来对账 of the general ledger opens the reconciliation with the unposted vouchers counted
// in the balance before the range, as its lines count them: the last running balance is the
// subject's balance at the range's end, unposted vouchers included.
TEST_F(BookWindows, GeneralLedgerReconciliationRunsToTheBalanceWithUnpostedVouchers)
{
    // The query returns the smallest account id among period-1 lines that meet the Draft and
    // ACCOUNTE conditions, cut to five characters. An empty result becomes an empty string, and
    // the size check below then stops the test with its message.
    const QString subject = seeded::queryRows(*client, QStringLiteral("SELECT min(l.AccountID) FROM AAAAAHO l "
                                                                      "JOIN AAAAAHR h ON h.BillID = l.BillID "
                                                                      "WHERE h.Draft = 2 AND h.ACCOUNTE = '' AND l.Period = 1"))
                                .rows.value(0)
                                .value(0)
                                .toString()
                                .left(5);
    // Only a five-character id is accepted. This catches both an empty query result and an id
    // shorter than five characters before any window is opened.
    ASSERT_EQ(subject.size(), 5) << "an unposted voucher before the range";
    TAccountLedgerForm *ledger = OpenGeneralLedger(mainWindow(), codeOf(subject));
    ASSERT_NE(ledger, nullptr);
    // The reconciliation covers periods 2 and 3. The period-1 voucher found above therefore falls
    // before the range, and it has to be carried in the running balance for the final figure to
    // match.
    TfrmATypeWldz *book = OpenReconciliation(mainWindow(), *ledger->tbReconcile, periodStart(2), periodEnd(3));
    ASSERT_NE(book, nullptr);
    // LastReconciledRow must lie below row 1, so there is at least one row past the first whose
    // running balance can be checked.
    const int last = LastReconciledRow(*book);
    ASSERT_GT(last, 1);
    // The expected net runs to the end of period 3, the last day of the reconciliation range. When
    // creditSubject holds, meaning the subject's DIRECTION reads "l", the sign is turned: a net of
    // -200.00 expects 200.00 in ColBalance.
    const Decimal net = hledger->sum(subject, Query{QString(), afterPeriod(3), false, oracle::Measure::Amount, oracle::Side::Net, false});
    const bool creditSubject =
        seeded::queryRows(*client, QStringLiteral("SELECT DIRECTION FROM AAAAAGE WHERE SelfID = '%1'").arg(subject)).rows[0][0].toString()
        == QLatin1String("l");
    EXPECT_EQ(Amount(book->MainGrid->Cells(TfrmATypeWldz::ColBalance, last)), creditSubject ? -net : net);
}

// Opens 试算平衡表 over periods 1 to 4. It checks that each pair of totals agrees, compares the total
// debit with hledger, and opens a row's subsidiary ledger over the same periods.
TEST_F(BookWindows, TrialBalanceTotalsAgreeAndMatchHledger)
{
    TBalanceTableForm *table = OpenTrialBalance(mainWindow(), 4);
    ASSERT_NE(table, nullptr);
    TStringExGrid &grid = *table->MainGrid;
    // The totals row is found by the text 合计 in column 1. It must lie below row 1, so at least one
    // subject row precedes it.
    const int totals = RowWith(grid, 1, QStringLiteral("合计"));
    ASSERT_GT(totals, 1);
    EXPECT_EQ(table->Time_Edit->text(), QStringLiteral("从1月到4月"));
    Snapshot(mainWindow(), QStringLiteral("trial_balance"));
    // Columns 5 and 6 must agree, and so must columns 7 and 8. The comparison is of cell text, so
    // the two sides must be both equal in value and formatted alike.
    EXPECT_EQ(grid.Cells(5, totals), grid.Cells(6, totals));
    EXPECT_EQ(grid.Cells(7, totals), grid.Cells(8, totals));
    // `debit` starts at a default-constructed Decimal, and each figure hledger->sums returns for
    // the posted debits of periods 1 to 4 is added to it. The total must equal the totals row's
    // column 5.
    Decimal debit;
    for (const Decimal &d :
         hledger->sums(1, Query{periodStart(1), afterPeriod(4), true, oracle::Measure::Amount, oracle::Side::Debit}))
        debit = debit + d;
    EXPECT_EQ(Amount(grid.Cells(5, totals)), debit);

    // From a row to its subsidiary ledger over the same periods.
    grid.FocusCell(1, 1, true);
    table->tbDetail->trigger();
    TFrmDetailCount *detail = OpenedWindow<TFrmDetailCount>(mainWindow());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->Record.AtypeCode, grid.Cells(1, 1));
    EXPECT_EQ(detail->Record.EndPeriod, 4);
}

// Opens 现金日记账 on the first subject that its picker grid lists, over periods 1 to 4 with unposted
// vouchers. It checks the opening row, the title suffix and the code kept in Record.
TEST_F(BookWindows, CashJournalOpensOnTheOpeningAndItsDays)
{
    QString code;
    WhenShown<TSEveryAtypeForm>([&](TSEveryAtypeForm &form) {
        // The picker grid must hold at least one row below its header. Row 1's code in column 1 is
        // typed into edtSubject and is later expected in the journal's Record.AtypeCode.
        ASSERT_GT(form.SubjectGrid->RowCount(), 1);
        code = form.SubjectGrid->Cells(1, 1);
        form.edtSubject->setText(code);
        ConfirmPeriodsWithUnposted(form, 0, 3);
    });
    mainWindow().RunCommand(QStringLiteral("现金日记账"));
    TFrmEveryDayCash *journal = OpenedWindow<TFrmEveryDayCash>(mainWindow());
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->MainGrid->Cells(3, 1), QStringLiteral("期初金额"));
    Snapshot(mainWindow(), QStringLiteral("cash_journal"));
    EXPECT_TRUE(journal->windowTitle().endsWith(QStringLiteral("日记账")));
    EXPECT_EQ(journal->Record.AtypeCode, code);
}

// A ledger fetched a few lines at a time shows its first lines at once and ends exactly as
// the ledger read whole.
TEST_F(BookWindows, LedgerFetchedInPacketsEndsAsTheWholeLedger)
{
    // The whole ledger is read first with the default fetch sizes. It serves as the reference the
    // packet-by-packet fill must end up equal to.
    TFrmDetailCount *ledger = openLedger(subjects->byDepartment.left(5));
    TStringExGrid &grid = *ledger->MainGrid;
    // More than 12 rows, that is at least 12 data rows, keeps the ledger longer than the first 3
    // lines plus two packets of 4 lines (3 + 4 + 4 = 11). So the refill cannot be complete right
    // after FillLedger returns.
    ASSERT_GT(grid.RowCount(), 12);
    // The cell text of every data row and column, taken in row order, so two snapshots compare
    // equal only if they match cell for cell.
    const auto cells = [&grid] {
        QStringList all;
        for (int r = 1; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c)
                all << grid.Cells(c, r);
        return all;
    };
    const QStringList whole = cells();
    // The voucher ids of rows 1 onward are kept in row order. Entry r - 1 belongs to row r.
    const QList<qint64> vouchers = [&] {
        QList<qint64> ids;
        for (int r = 1; r < grid.RowCount(); ++r)
            ids << ledger->RowVoucher(r);
        return ids;
    }();
    // FirstLines and MoreLines are set before FillLedger, which then shows 3 lines at once and
    // adds the rest 4 at a time. The check right after it expects LedgerComplete to be false.
    ledger->FirstLines = 3;
    ledger->MoreLines = 4;
    ledger->FillLedger();
    EXPECT_FALSE(ledger->LedgerComplete());
    EXPECT_EQ(grid.Cells(3, 1), QStringLiteral("期    初"));
    // Row 2 already carries a voucher before the wait, so the first lines appear without waiting
    // for the rest of the fetch.
    EXPECT_GT(ledger->RowVoucher(2), 0);   // the first lines are there already
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->LedgerComplete(); }, 20000));
    EXPECT_EQ(cells(), whole);
    for (int r = 1; r < grid.RowCount(); ++r)
        EXPECT_EQ(ledger->RowVoucher(r), vouchers.value(r - 1)) << r;
}

// A large query read into the client's data set a packet at a time comes row for row as the
// query read whole, across the server's first window and the batches it reads the database in.
TEST_F(BookWindows, LargeQueryInPacketsComesAsTheWholeQuery)
{
    // Joining the table with itself three times gives enough rows for TOP 30000 only if it holds
    // at least 32 rows, since 31^3 = 29791 and 32^3 = 32768. The ORDER BY fixes the row order so
    // the two reads can be compared.
    const QString sql = QStringLiteral("select top 30000 a.SelfID as A, b.SelfID as B, c.SelfID as C "
                                       "from AAAAAGE a, AAAAAGE b, AAAAAGE c order by a.SelfID, b.SelfID, c.SelfID");
    // The data set belongs to DataModule1 and is shared with the rest of the client. That is why
    // the packet size is set back once the packets have been counted.
    TClientDataSet &rows = *DataModule1->QueryDataSet;
    const auto texts = [&rows] {
        QList<QStringList> all;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            QStringList row;
            for (int c = 0; c < rows.FieldCount(); ++c)
                row << rows.FieldText(c);
            all << row;
        }
        return all;
    };
    // The first read goes through OpenSqlIntoDataSet in one piece. Its 30000 rows are the
    // reference, and the first and last rows must differ so that a repeated row cannot pass for
    // the whole result.
    ASSERT_TRUE(OpenSqlIntoDataSet(sql, &rows));
    const QList<QStringList> whole = texts();
    ASSERT_EQ(whole.size(), 30000);
    EXPECT_NE(whole.first(), whole.last());

    int result = -1;
    // The query is opened on the application server directly, with a result code that must be 0.
    // Only then is the data set reopened with a packet size.
    DataModule1->GetAppServer().OpenQuery(sql, result);
    ASSERT_EQ(result, 0);
    rows.Close();
    rows.PacketRecords = 7000;
    rows.Open();
    // The list starts with the records the open brought in, and GetNextPacket is called while the
    // last packet came back full. For 30000 rows in packets of 7000, that gives four full packets
    // (28000) and then 2000, which ends the loop.
    QList<int> packets{rows.RecordCount()};
    while (packets.last() == rows.PacketRecords)
        packets << rows.GetNextPacket();
    // Setting PacketRecords back to -1 happens before the comparison, so the shared data set does
    // not keep the packet size of 7000 for later use.
    rows.PacketRecords = -1;
    EXPECT_EQ(packets, (QList<int>{7000, 7000, 7000, 7000, 2000}));
    EXPECT_EQ(texts(), whole);
}

// Amounts are written and painted with the set's two places, trailing zeros kept.
TEST_F(BookWindows, LedgerAmountsShowTheSetsTwoPlaces)
{
    TFrmDetailCount *ledger = openLedger(subjects->byUnit);
    TStringExGrid &grid = *ledger->MainGrid;
    // The pattern allows an optional minus sign, at least one digit and exactly two places. So
    // 12.50 matches, while 12.5 and 12 do not.
    static const QRegularExpression twoPlaces(QStringLiteral("^-?\\d+\\.\\d{2}$"));
    const int debit = grid.ColByName(QStringLiteral("借方|金额"));
    int amounts = 0;
    for (int r = 1; r < grid.RowCount(); ++r) {
        // FormatNumberText gives the text as the grid paints it. Empty cells are skipped, every
        // other cell must show two places and equal its stored text, and at least one amount must
        // be met.
        const QString painted = grid.FormatNumberText(debit, grid.Cells(debit, r));
        if (painted.isEmpty())
            continue;
        EXPECT_TRUE(twoPlaces.match(painted).hasMatch()) << painted.toStdString();
        EXPECT_EQ(painted, grid.Cells(debit, r));
        ++amounts;
    }
    EXPECT_GT(amounts, 0);
    // The value 201895.3 is written as 201895.30, and painting that text keeps the trailing zero
    // rather than dropping it.
    const QString round = AmountText(Decimal::parse(QStringLiteral("201895.3")).value());
    EXPECT_EQ(round, QStringLiteral("201895.30"));
    EXPECT_EQ(grid.FormatNumberText(debit, round), QStringLiteral("201895.30"));
}

// The summary options: a mask from the ticked items, thirty "1" on cancel, a short mask
// ticking only what it covers, a summary set kept and preselected, and the ledger's summary
// text following the chosen mask.
TEST_F(BookWindows, SummaryOptionsBuildTheMaskAndTheLedgerFollowsIt)
{
    // `mask` is both input and output of AskSummaryOptions. The initial "0" is overwritten by each
    // call, and each expectation reads back what the dialog left.
    QString mask = QStringLiteral("0");
    WhenShown<TFrm_AccountSummary>([](TFrm_AccountSummary &form) {
        EXPECT_EQ(form.Mask, FullSummaryMask());   // no sets yet: every item
        for (int i = 0; i < 8; ++i)
            form.CheckListB_Assistant->SetChecked(i, i == 0);
        for (int k = 0; k < 16; ++k)
            form.CheckListB_ZiDingYi->SetChecked(k, k == 1);
        form.btnOK->click();
    });
    AskSummaryOptions(QStringLiteral("00000"), mask, &mainWindow());
    // The resulting 26-character mask has ones at positions 0 and 11 and zeros everywhere else.
    EXPECT_EQ(mask, QStringLiteral("10000000000100000000000000"));

    WhenShown<TFrm_AccountSummary>([](TFrm_AccountSummary &form) {
        // TickFromMask with the four-character "0100" ticks assistant item 1. Items the mask does
        // not reach, such as assistant item 7 and custom item 15, stay unticked.
        form.TickFromMask(QStringLiteral("0100"));
        EXPECT_TRUE(form.CheckListB_Assistant->Checked(1));
        EXPECT_FALSE(form.CheckListB_Assistant->Checked(7));
        EXPECT_FALSE(form.CheckListB_ZiDingYi->Checked(15));
        form.btnCancel->click();
    });
    AskSummaryOptions(QStringLiteral("00000"), mask, &mainWindow());
    // Cancelling yields FullSummaryMask, whatever was ticked in the dialog.
    EXPECT_EQ(mask, FullSummaryMask());

    // A set named and confirmed comes back preselected with its mask.
    WhenShown<TFrm_AccountSummary>([](TFrm_AccountSummary &form) {
        // Every item is unticked before the set is added, so the saved set carries the all-zero
        // mask. The nested name handler answers the name prompt that btnAdd raises.
        form.TickFromMask(QStringLiteral("00000000000000000000000000"));
        WhenShown<TFrm_AccountName>([](TFrm_AccountName &name) {
            name.edtName->setText(QStringLiteral("只看摘要"));
            name.btnOK->click();
        });
        form.Tree_MySumm->btnAdd->click();
        form.btnOK->click();
    });
    AskSummaryOptions(QStringLiteral("00000"), mask, &mainWindow());
    EXPECT_EQ(mask, QString(26, u'0'));
    // The handler only inspects the dialog, which must open on the saved set with its zero mask
    // and with assistant item 0 unticked.
    WhenShown<TFrm_AccountSummary>([](TFrm_AccountSummary &form) {
        EXPECT_EQ(form.Tree_MySumm->CurrentSetName, QStringLiteral("只看摘要"));
        EXPECT_EQ(form.Mask, QString(26, u'0'));
        EXPECT_FALSE(form.CheckListB_Assistant->Checked(0));
    });
    AskSummaryOptions(QStringLiteral("00000"), mask, &mainWindow());

    // The ledger: every item first, then the set's mask, which leaves the bare summaries.
    TFrmDetailCount *ledger = openLedger(subjects->byDepartment);
    // The summary column is found by its caption 摘要, and row 2 is the first line after the opening
    // row.
    const int summary = ledger->MainGrid->ColByName(QStringLiteral("摘要"));
    const QString withItems = ledger->MainGrid->Cells(summary, 2);
    // With every item on, the line's department follows a '/' in the summary text.
    EXPECT_TRUE(withItems.contains(u'/')) << withItems.toStdString();   // the line's department
    ASSERT_TRUE(ledger->tbSummary->isVisible());
    // OK keeps the preselected set's zero mask. The ledger refills, so the test waits for
    // LedgerComplete before reading. The summary must then be the text before the first '/'.
    WhenShown<TFrm_AccountSummary>([](TFrm_AccountSummary &form) { form.btnOK->click(); });
    ledger->tbSummary->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->LedgerComplete(); }, 20000));
    EXPECT_EQ(ledger->Record.EAtypeId, QString(26, u'0'));
    EXPECT_EQ(ledger->MainGrid->Cells(summary, 2), withItems.section(u'/', 0, 0));
}

// ---- the auxiliary books ------------------------------------------------------------------

// The debit-sense balance of the subject's lines with the item up to the end of the period.
Decimal ItemBalance(const oracle::HledgerOracle &hledger, const QString &subject, const QString &tag, const QString &end)
{
    // The single tag limits the sum to lines carrying it, written as the item kind, '=' and the
    // key, for example "unit=" followed by a ClientID.
    Query q{QString(), end, true};
    q.tags = QStringList{tag};
    return hledger.sum(subject, q);
}

QString SideOf(const Decimal &debitSense)
{
    // A positive figure gives 借, a negative one 贷, and zero 平. For example, 500.00 gives 借 and
    // -500.00 gives 贷.
    return debitSense.units() > 0 ? QStringLiteral("借") : debitSense.units() < 0 ? QStringLiteral("贷") : QStringLiteral("平");
}

TEST_F(BookWindows, CustomerListOfASubjectShowsHledgersBalancePerCustomerInEachMode)
{
    const QString subject = subjects->byUnit;
    // The lambda is reused for every opening of the dialog. It chooses periods 2 to 3, moves every
    // customer over with >> and confirms.
    const auto everyCustomer = [&](TFrm_AccountCondition02 &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("科目客户总账选择框"));
        form.edtSubject->setText(codeOf(subject));
        form.cbxFirstPeriod->setCurrentIndex(1);
        form.cbxLastPeriod->setCurrentIndex(2);
        Button(form, QStringLiteral(">>"))->click();
        Button(form, QStringLiteral("确定(&Y)"))->click();
    };
    WhenShown<TFrm_AccountCondition02>(everyCustomer);
    mainWindow().RunCommand(QStringLiteral("科目客户账"));
    TFrmAssistantCount *book = OpenedWindow<TFrmAssistantCount>(mainWindow());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->windowTitle(), QStringLiteral("辅助核算账簿-科目客户账-总账"));
    EXPECT_EQ(book->UnitIdList, QStringLiteral("'00000'"));
    TStringExGrid &grid = *book->MainGrid;
    EXPECT_EQ(grid.ColCount(), 8);
    const int total = RowWith(grid, 1, QStringLiteral("合计"));
    ASSERT_GT(total, 1);
    Snapshot(mainWindow(), QStringLiteral("assistant_customer_list"));
    // The hledger balances to the end of period 3 are keyed by unit id. The row's id comes from
    // column 1 of LinkGrid, and each row's name is mapped to its side word and amount in
    // `closing`.
    const QHash<QString, Decimal> balances = hledger->sumsByItem(subject, QStringLiteral("unit"), Query{QString(), afterPeriod(3), true});
    Decimal debits, credits;
    QHash<QString, QStringList> closing;   // per customer's name: side word and amount
    for (int row = 1; row < total; ++row) {
        closing.insert(grid.Cells(1, row), {grid.Cells(6, row), grid.Cells(7, row)});
        const QString unit = grid.LinkGrid()->Cells(1, row);
        // A customer hledger does not list counts as zero, so its row must read 平 with an amount
        // of zero.
        const Decimal net = balances.value(unit, Decimal());
        EXPECT_EQ(grid.Cells(6, row), SideOf(net)) << unit.toStdString();
        EXPECT_EQ(Amount(grid.Cells(7, row)), net.units() < 0 ? -net : net) << unit.toStdString();
        (net.units() > 0 ? debits : credits) = (net.units() > 0 ? debits : credits) + (net.units() < 0 ? -net : net);
    }
    // A positive net goes to `debits` and any other goes to `credits` as a magnitude. Nets of 100
    // and -30 give debits 100 and credits 30, so the total row must read 借 with 70.
    EXPECT_EQ(grid.Cells(6, total), debits > credits ? QStringLiteral("借") : debits < credits ? QStringLiteral("贷") : QStringLiteral("平"));
    EXPECT_EQ(Amount(grid.Cells(7, total)), debits > credits ? debits - credits : credits - debits);
    EXPECT_TRUE(book->tbDetail->isEnabled());
    EXPECT_FALSE(book->tbBillMode->isEnabled());

    // Another display mode asks the conditions again and lays the list out anew.
    for (int mode : {1, 0}) {
        // The handler is set again for each mode because changing the mode asks for the conditions
        // again.
        WhenShown<TFrm_AccountCondition02>(everyCustomer);
        book->DisMode_Box->setCurrentIndex(mode);
        // QComboBox::setCurrentIndex does not emit activated, which Qt sends only on user choice.
        // The signal is therefore emitted by hand to run the book's reaction.
        emit book->DisMode_Box->activated(mode);
        // Mode 1 lays out 14 columns and mode 0 lays out 8. The loop ends on mode 0, so the checks
        // below start from the 8-column list.
        EXPECT_EQ(grid.ColCount(), mode == 1 ? 14 : 8);
    }

    // The detail book: a group per customer opening with its name, the lines with their vouchers.
    book->tbDetail->trigger();
    // tbDetail switches DetailMode to "1" and retitles the window. The opening row's text is the
    // customer's name followed by 期    初, so it is longer than the bare label.
    EXPECT_EQ(book->DetailMode, QStringLiteral("1"));
    EXPECT_EQ(book->windowTitle(), QStringLiteral("辅助核算账簿-科目客户账-明细账"));
    EXPECT_EQ(grid.ColCount(), 8);
    EXPECT_TRUE(grid.Cells(3, 1).endsWith(QStringLiteral("期    初")));
    EXPECT_GT(grid.Cells(3, 1).size(), QStringLiteral("期    初").size());
    Snapshot(mainWindow(), QStringLiteral("assistant_customer_detail"));
    EXPECT_EQ(book->RowVoucher(1), 0);
    ASSERT_GT(book->RowVoucher(2), 0);
    {
        // The script sits in its own block, so only the message caused by tbBillMode on row 1 is
        // counted. Row 1 carries no voucher.
        TMessageFormScript script;
        grid.SetRow(1);
        book->tbBillMode->trigger();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请将光标移动到有发生的数据行上，再调阅凭证！"));
    }
    // Row 2 carries a voucher, so tbBillMode opens it as the active subwindow. Its BillID must
    // equal RowVoucher(2), and the window is closed before the group scan.
    grid.SetRow(2);
    book->tbBillMode->trigger();
    auto *voucher = qobject_cast<TfrmBill_AccountForm *>(mainWindow().MdiArea->activeSubWindow()->widget());
    ASSERT_NE(voucher, nullptr);
    EXPECT_EQ(voucher->Head.BillID, book->RowVoucher(2));
    mainWindow().MdiArea->activeSubWindow()->close();
    // Each group ends on its cumulative row with the balance the list shows for the customer.
    QString group;
    int groups = 0;
    // An opening row starts a group named by the text in front of 期    初. A row ending in 累计 whose
    // next summary cell is empty closes the group, and its side word and amount must equal the
    // list row kept for that name.
    for (int row = 1; row < grid.RowCount(); ++row) {
        const QString summary = grid.Cells(3, row);
        if (summary.endsWith(QStringLiteral("期    初")))
            group = summary.chopped(QStringLiteral("期    初").size());
        if (summary.endsWith(QStringLiteral("累计")) && grid.Cells(3, row + 1).isEmpty()) {
            ++groups;
            EXPECT_EQ((QStringList{grid.Cells(6, row), grid.Cells(7, row)}), closing.value(group)) << group.toStdString();
        }
    }
    EXPECT_GT(groups, 0);

    // 总账 rebuilds the list; 退出 goes back to the summary toolbar and keeps the lines on screen.
    ASSERT_TRUE(book->tbList->isEnabled());
    // tbList rebuilds the list with its 合计 row at the same position as before. It sets DetailMode
    // back to "0" and disables itself.
    book->tbList->trigger();
    EXPECT_EQ(RowWith(grid, 1, QStringLiteral("合计")), total);
    EXPECT_EQ(book->DetailMode, QStringLiteral("0"));
    EXPECT_FALSE(book->tbList->isEnabled());
    book->tbDetail->trigger();
    // tbExit leaves the detail book and returns the summary toolbar and title. The detail lines
    // stay on screen, so row 2 still has a voucher.
    book->tbExit->trigger();
    EXPECT_EQ(book->DetailMode, QStringLiteral("0"));
    EXPECT_TRUE(book->tbDetail->isEnabled());
    EXPECT_FALSE(book->tbBillMode->isEnabled());
    EXPECT_GT(book->RowVoucher(2), 0);
    EXPECT_EQ(book->windowTitle(), QStringLiteral("辅助核算账簿-科目客户账-总账"));
}

TEST_F(BookWindows, ThreeColumnBookOfACustomerRunsToHledgersBalance)
{
    const QString subject = subjects->byUnit;
    // The customer is the smallest ClientID found on lines of the byUnit subject.
    const QString unit = seeded::queryRows(*client, QStringLiteral("SELECT min(ClientID) FROM AAAAAHO WHERE AccountID = '%1'").arg(subject))
                             .rows.value(0)
                             .value(0)
                             .toString();
    WhenShown<TFrm_AccountCondition01>([&](TFrm_AccountCondition01 &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("客户三栏总账选择框"));
        EXPECT_FALSE(form.edtSubject->isHidden());
        EXPECT_FALSE(form.edtItem->isHidden());
        form.edtSubject->setText(codeOf(subject));
        // Confirming before any customer is chosen must bring up the message asking for one. Only
        // then is the item filled and periods 1 to 4 confirmed.
        ExpectMessageOnClick(form, QStringLiteral("确定(&Y)"), QStringLiteral("客户条件不能为空，请选择客户！"));   // no customer yet
        ConfirmWithItem(form, unit, 1, 4);
    });
    mainWindow().RunCommand(QStringLiteral("客户三栏账"));
    TFrmAssistantCount *book = OpenedWindow<TFrmAssistantCount>(mainWindow());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->Conditions.UnitId, unit);
    TStringExGrid &grid = *book->MainGrid;
    EXPECT_EQ(grid.Cells(3, 1), QStringLiteral("期初余额"));
    // The first column's upper caption must show WorkingYearText.
    EXPECT_EQ(grid.GridCols()[0]->Caption1(), WorkingYearText());
    Snapshot(mainWindow(), QStringLiteral("assistant_three_column"));
    // Row pairs per period with movements; the last cumulative row has hledger's balance at the end.
    int last = 0;
    for (int row = 2; row < grid.RowCount(); ++row)
        if (grid.Cells(3, row).endsWith(QStringLiteral("累计")))
            last = row;
    ASSERT_GT(last, 2);
    // The period is read from column 0 of the last cumulative row. A cell of 04 gives 4, and
    // hledger is then summed up to afterPeriod(4).
    const int period = grid.Cells(0, last).toInt();
    const Decimal net = ItemBalance(*hledger, subject, QStringLiteral("unit=") + unit, afterPeriod(period));
    EXPECT_EQ(grid.Cells(6, last), SideOf(net));
    EXPECT_EQ(Amount(grid.Cells(7, last)), net.units() < 0 ? -net : net);
    EXPECT_EQ(book->Xtype_Edit->text().isEmpty(), false);
    // The customer's name shows whole.
    QApplication::processEvents();
    // The preceding processEvents lets pending layout work run, so width() is the laid-out width.
    // It must exceed the advance of the customer's name.
    EXPECT_GT(book->Xtype_Edit->width(), book->Xtype_Edit->fontMetrics().horizontalAdvance(book->Xtype_Edit->text()));
    // The rows of a three-column book carry no voucher.
    TMessageFormScript script;
    grid.SetRow(2);
    // Row 2 of a three-column book is a period row and carries no voucher. A double-click there
    // shows the message asking for a row with movements.
    emit grid.OnDblClick();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请将光标移动到有发生的数据行上，再调阅凭证！"));
}

// "部门科目账": the subjects of one department, and their detail book with code and name columns.
TEST_F(BookWindows, DepartmentSubjectListAndItsDetailBook)
{
    // Opens 部门科目账 for the first department found on the byDepartment subject's lines. It checks
    // the one-subject list against hledger, opens the detail book by double-click and refilters it
    // through 摘要.
    const QString subject = subjects->byDepartment;
    const QString dept = firstPostedItem(subject, QStringLiteral("PROJECTID"));
    WhenShown<TFrm_AccountCondition01>([&](TFrm_AccountCondition01 &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("部门科目总账选择框"));
        EXPECT_TRUE(form.edtSubject->isHidden());
        form.edtItem->setText(QStringLiteral("某部门"));
        form.ItemId = dept;
        form.cbxFirstPeriod->setCurrentIndex(0);
        form.cbxLastPeriod->setCurrentIndex(3);
        Button(form, QStringLiteral("确定(&Y)"))->click();
    });
    mainWindow().RunCommand(QStringLiteral("部门科目账"));
    TFrmAssistantCount *book = OpenedWindow<TFrmAssistantCount>(mainWindow());
    ASSERT_NE(book, nullptr);
    TStringExGrid &grid = *book->MainGrid;
    EXPECT_EQ(book->Conditions.DeptId, dept);
    EXPECT_EQ(book->Label_Xtype->text(), QStringLiteral("部门名称"));
    EXPECT_FALSE(book->Xtype_Edit->isHidden());
    EXPECT_TRUE(book->Atype_Edit->isHidden());
    EXPECT_EQ(grid.GridCols()[0]->Caption(), QStringLiteral("科目编号"));
    // 合计 in row 2 means the list holds exactly one subject row. Its LinkGrid id must be the
    // byDepartment subject.
    ASSERT_EQ(RowWith(grid, 1, QStringLiteral("合计")), 2);   // the one subject that keeps departments
    EXPECT_EQ(grid.LinkGrid()->Cells(1, 1), subject);
    const Decimal net = ItemBalance(*hledger, subject, QStringLiteral("dept=") + dept, afterPeriod(4));
    EXPECT_EQ(grid.Cells(6, 1), SideOf(net));
    EXPECT_EQ(Amount(grid.Cells(7, 1)), net.units() < 0 ? -net : net);

    // A double-click on the list opens the detail book of the whole query.
    emit grid.OnDblClick();
    // The double-click switches to detail mode with the agmDetailSub layout of 10 columns. The
    // subject code sits in column 3 and the summary in column 5.
    EXPECT_EQ(book->DetailMode, QStringLiteral("1"));
    EXPECT_EQ(book->LayoutName, QStringLiteral("agmDetailSub"));
    EXPECT_EQ(grid.ColCount(), 10);
    EXPECT_EQ(grid.Cells(3, 1), codeOf(subject));
    EXPECT_EQ(grid.Cells(5, 1), QStringLiteral("期    初"));
    EXPECT_GT(book->RowVoucher(2), 0);

    // 摘要: the lines again with only the items the summary options leave.
    const QString withItems = grid.Cells(5, 2);
    EXPECT_TRUE(withItems.contains(u'/')) << withItems.toStdString();   // the line's department
    ASSERT_TRUE(book->tbDraft->isVisible() && book->tbDraft->isEnabled());
    WhenShown<TFrm_AccountSummary>([](TFrm_AccountSummary &form) {
        // The all-zero mask leaves the bare summaries, so row 2's text after the refill is the
        // part before the first '/'. The mask is also kept in Conditions.SummaryMask.
        form.TickFromMask(QString(26, u'0'));
        form.btnOK->click();
    });
    book->tbDraft->trigger();
    EXPECT_EQ(book->Conditions.SummaryMask, QString(26, u'0'));
    EXPECT_EQ(grid.Cells(5, 2), withItems.section(u'/', 0, 0));
    book->tbExit->trigger();
    // After tbExit leaves the detail book, tbDraft is disabled.
    EXPECT_FALSE(book->tbDraft->isEnabled());
}

// A range without any line: the opening, then the month and year-to-date rows of its last
// period, all at the balance before the range.
TEST_F(BookWindows, ThreeColumnBookOfAnEmptyRangeShowsTheOpeningBalance)
{
    const QString subject = subjects->byUnit;
    const QString unit = firstPostedItem(subject, QStringLiteral("ClientID"));
    WhenShown<TFrm_AccountCondition01>([&](TFrm_AccountCondition01 &form) {
        form.edtSubject->setText(codeOf(subject));
        form.edtItem->setText(QStringLiteral("某客户"));
        form.ItemId = unit;
        // ExpectReversedPeriodsRefused is given 6 and 5 and checks that the reversed choice is
        // refused. The first period is then set to index 5, period 6, before confirming.
        ExpectReversedPeriodsRefused(form, 6, 5);
        form.cbxFirstPeriod->setCurrentIndex(5);
        Button(form, QStringLiteral("确定(&Y)"))->click();
    });
    mainWindow().RunCommand(QStringLiteral("客户三栏账"));
    TFrmAssistantCount *book = OpenedWindow<TFrmAssistantCount>(mainWindow());
    ASSERT_NE(book, nullptr);
    TStringExGrid &grid = *book->MainGrid;
    const Decimal net = ItemBalance(*hledger, subject, QStringLiteral("unit=") + unit, periodStart(6));
    // The balance before period 6 must not be zero. Otherwise the side and amount checks on the
    // three rows could pass on rows that show nothing.
    ASSERT_FALSE(net.isZero());
    // Five rows are expected: the header, the three labelled rows and one more.
    EXPECT_EQ(grid.RowCount(), 5);
    const QStringList labels{QStringLiteral("期初余额"), QStringLiteral("当前合计"), QStringLiteral("当前累计")};
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(grid.Cells(3, row), labels[row - 1]);
        EXPECT_EQ(grid.Cells(6, row), SideOf(net));
        EXPECT_EQ(Amount(grid.Cells(7, row)), net.units() < 0 ? -net : net);
    }
    // The month row is for 06 and its debit and credit cells are empty, as the range has no lines.
    EXPECT_EQ(grid.Cells(0, 2), QStringLiteral("06"));
    EXPECT_TRUE(grid.Cells(4, 2).isEmpty());
    EXPECT_TRUE(grid.Cells(5, 2).isEmpty());
    // The year-to-date row holds the year's movements before the range.
    Query debit{QString(), periodStart(6), true, oracle::Measure::Amount, oracle::Side::Debit};
    // The debit in the year-to-date row must equal the customer's posted debits up to the start of
    // period 6.
    debit.tags = QStringList{QStringLiteral("unit=") + unit};
    EXPECT_EQ(Amount(grid.Cells(4, 3)), hledger->sum(subject, debit));
}

TEST_F(BookWindows, BalanceTablesShowTheirCaptionsAndACancelledDialogClosesTheBook)
{
    // The subwindow count is kept first. A condition dialog left unconfirmed must close its book,
    // so the count returns to this value.
    const int before = int(mainWindow().MdiArea->subWindowList().size());
    WhenShown<TFrm_AccountCondition01>([](TFrm_AccountCondition01 &form) {
        EXPECT_TRUE(form.edtSubject->isHidden());
        EXPECT_FALSE(form.edtItem->isHidden());
    });
    mainWindow().RunCommand(QStringLiteral("部门科目账"));
    QTRY_VERIFY_WITH_TIMEOUT(int(mainWindow().MdiArea->subWindowList().size()) == before, 5000);
    EXPECT_EQ(int(mainWindow().MdiArea->subWindowList().size()), before);

    // ShowAssistantBook with the kind CYE opens the balance table directly. Its display-mode box
    // is hidden, and its query, detail, list and voucher actions are all disabled.
    auto *table = ShowAssistantBook(102, QStringLiteral("CYE"), &mainWindow());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->lblCaption->text(), QStringLiteral("客户余额表"));
    EXPECT_EQ(table->windowTitle(), QStringLiteral("辅助核算账簿-客户余额表"));
    EXPECT_TRUE(table->DisMode_Box->isHidden());
    for (QAction *item : {table->tbQuery, table->tbDetail, table->tbList, table->tbBillMode})
        EXPECT_FALSE(item->isEnabled());
    // The hidden display-mode box still holds two entries.
    EXPECT_EQ(table->DisMode_Box->count(), 2);   // no foreign-currency accounting in the set
    TMessageFormScript script;
    auto *none = ShowAssistantBook(102, QStringLiteral("ZZZ"), &mainWindow());
    ASSERT_NE(none, nullptr);
    // A book opened with the kind ZZZ refuses tbBillModeClick, showing the message asking for a
    // book kind first.
    none->tbBillModeClick();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请先选择您要查询的账簿种类，再调阅凭证！"));
}

// ---- the auxiliary multi-column books --------------------------------------------------

// "客户多栏账" of one customer over a scheme of 25 columns, the customer's subject in the
// second group of twenty: every voucher row's debit less credit is the sum of its 25 cells
// and moves the balance by it, and the balances and the column's year agree with hledger.
TEST_F(BookWindows, CustomerMultiColumnBookOverTwoGroupsAgreesWithHledger)
{
    // Scheme number 7 is stored with the byUnit subject and the direction 'd'. Its columns are
    // written in positions 0 to 24.
    constexpr int kScheme = 7;
    // The 20 plain subjects come first, so byUnit falls at position 20, the first of the second
    // group. In the grid it is column 7 + 20 = 27.
    QStringList columns = subjects->plain.mid(0, 20);
    columns << subjects->byUnit << subjects->byDepartment << subjects->byEmployee << subjects->byQuantity << subjects->inForeign;
    ASSERT_EQ(columns.size(), 25);
    QString sql = QStringLiteral("INSERT INTO ASONCOLNDX (ORDERID, OperatorID, SelfID, DIRECTION) VALUES (%1, '00000', '%2', 'd');").arg(kScheme).arg(subjects->byUnit);
    for (int k = 0; k < columns.size(); ++k)
        sql += QStringLiteral("INSERT INTO ASONCOL (ORDERID, Position, SelfID) VALUES (%1, %2, '%3');").arg(kScheme).arg(k).arg(columns[k]);
    onSetFile(sql);
    const QString unit = firstPostedItem(subjects->byUnit, QStringLiteral("ClientID"));
    // The list entry is the subject's code, a space and its LongName, which must match exactly one
    // item.
    const QString entry = codeOf(subjects->byUnit) + u' ' + seeded::queryRows(*client, QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = '%1'").arg(subjects->byUnit))
                                                                .rows[0][0]
                                                                .toString();
    WhenShown<TFrm_AccountCondition03>([&](TFrm_AccountCondition03 &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("客户三栏总账选择框"));
        EXPECT_TRUE(form.edtSubject->isHidden());
        // Confirming with no scheme chosen is refused. Confirming with a scheme but no customer is
        // refused too. Only then are the item and periods 1 to 4 confirmed.
        ExpectMessageOnClick(form, QStringLiteral("确定(&Y)"), QStringLiteral("请选择多栏账科目！"));
        const QList<QListWidgetItem *> found = form.SchemeList->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(form.SchemeList->findItems(QStringLiteral("5602 管理费用"), Qt::MatchExactly).size(), 1);
        form.SchemeList->setCurrentItem(found[0]);
        ExpectMessageOnClick(form, QStringLiteral("确定(&Y)"), QStringLiteral("客户条件不能为空，请选择客户！"));
        ConfirmWithItem(form, unit, 1, 4);
    });
    mainWindow().RunCommand(QStringLiteral("客户多栏账"));
    TFrmAssistantCount *book = OpenedWindow<TFrmAssistantCount>(mainWindow());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->windowTitle(), QStringLiteral("辅助核算账簿-客户多栏账"));
    EXPECT_EQ(book->SchemeOrderId, kScheme);
    EXPECT_EQ(book->Conditions.SubjectId, subjects->byUnit);
    EXPECT_TRUE(book->DisMode_Box->isHidden());
    TStringExGrid &grid = *book->MainGrid;
    // Seven fixed columns precede the 25 scheme columns.
    ASSERT_EQ(grid.ColCount(), 7 + 25);
    EXPECT_EQ(grid.GridCols()[7]->Caption1(), QStringLiteral("借方"));
    Snapshot(mainWindow(), QStringLiteral("assistant_multi_column"));
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("期初余额"));
    const Decimal opening = ItemBalance(*hledger, subjects->byUnit, QStringLiteral("unit=") + unit, periodStart(1));
    EXPECT_EQ(Amount(grid.Cells(6, 1)), opening);
    Decimal balance = opening;
    int vouchers = 0, lastCumulative = 0;
    Decimal secondGroup;
    for (int row = 2; row < grid.RowCount(); ++row) {
        if (grid.Cells(2, row).endsWith(QStringLiteral("累计")))
            lastCumulative = row;
        // Rows with an empty column 1 are opening or cumulative rows and are skipped. Only voucher
        // rows are counted and checked.
        if (grid.Cells(1, row).isEmpty())
            continue;
        ++vouchers;
        Decimal cells;
        for (int k = 0; k < 25; ++k)
            cells = cells + Amount(grid.Cells(7 + k, row));
        secondGroup = secondGroup + Amount(grid.Cells(7 + 20, row));
        // Debit (column 3) less credit (column 4) must equal the sum of the 25 cells. The running
        // balance in column 6 must move by that amount, row after row from the opening.
        EXPECT_EQ(Amount(grid.Cells(3, row)) - Amount(grid.Cells(4, row)), cells) << row;
        balance = balance + cells;
        EXPECT_EQ(Amount(grid.Cells(6, row)), balance) << row;
        EXPECT_GT(book->RowVoucher(row), 0);
    }
    ASSERT_GT(vouchers, 0);
    // The byUnit column must have moved on some voucher row. Otherwise its year figure below would
    // check nothing.
    EXPECT_FALSE(secondGroup.isZero());
    ASSERT_GT(lastCumulative, 0);
    const int month = grid.Cells(0, lastCumulative).toInt();
    EXPECT_EQ(Amount(grid.Cells(6, lastCumulative)), ItemBalance(*hledger, subjects->byUnit, QStringLiteral("unit=") + unit, afterPeriod(month)));
    // The side follows the scheme's own direction rather than the balance's sign: 借 for any
    // non-zero balance and 平 only at zero.
    EXPECT_EQ(grid.Cells(5, lastCumulative), balance.isZero() ? QStringLiteral("平") : QStringLiteral("借"));   // the book's own side
    // The column's cumulative cell: the customer's movements of the year so far.
    Query year{periodStart(1), afterPeriod(month), true};
    year.tags = QStringList{QStringLiteral("unit=") + unit};
    // Column 27 of the last cumulative row must hold the customer's posted movements from period 1
    // to that row's month.
    EXPECT_EQ(Amount(grid.Cells(7 + 20, lastCumulative)), hledger->sum(subjects->byUnit, year));
    EXPECT_TRUE(book->tbBillMode->isEnabled());
    EXPECT_FALSE(book->tbDetail->isEnabled());
    TMessageFormScript script;
    // Row 1 is the opening row, so tbBillMode, though enabled, shows the message instead of a
    // voucher.
    grid.SetRow(1);
    book->tbBillMode->trigger();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请将光标移动到有发生的数据行上，再调阅凭证！"));
}

// The five multi-column commands open the scheme dialog of their dimension; a scheme is
// deleted from it once the operator confirms, and a cancelled dialog closes the book.
TEST_F(BookWindows, MultiColumnCommandsAskForASchemeOfTheirDimension)
{
    constexpr int kDropped = 9;
    // Scheme 9 is stored for the byEmployee subject with direction 'l'. The deletion below removes
    // it, and its row count in ASONCOLNDX must then be 0.
    onSetFile(QStringLiteral("INSERT INTO ASONCOLNDX (ORDERID, OperatorID, SelfID, DIRECTION) VALUES (%1, '00000', '%2', 'l');").arg(kDropped).arg(subjects->byEmployee));
    const int before = int(mainWindow().MdiArea->subWindowList().size());
    const struct {
        const char *command, *title;
    } books[] = {{"部门多栏账", "部门三栏总账选择框"},
                 {"职员多栏账", "职员三栏总账选择框"},
                 {"客户多栏账", "客户三栏总账选择框"},
                 {"供应商多栏账", "供应商三栏总账选择框"},
                 {"项目多栏账", "项目三栏总账选择框"}};
    for (const auto &b : books) {
        // The handler only checks the title and that at least two schemes are listed. Left
        // unconfirmed, each book closes again, which the QTRY wait confirms by the subwindow
        // count.
        WhenShown<TFrm_AccountCondition03>([&](TFrm_AccountCondition03 &form) {
            EXPECT_EQ(form.windowTitle(), QString::fromUtf8(b.title));
            EXPECT_GE(form.SchemeList->count(), 2);
        });
        mainWindow().RunCommand(QString::fromUtf8(b.command));
        QTRY_COMPARE_WITH_TIMEOUT(int(mainWindow().MdiArea->subWindowList().size()), before, 5000);
    }
    const QString dropped = codeOf(subjects->byEmployee);
    // The scheme whose entry starts with the byEmployee code and a space is selected. The first
    // delete is answered mycancel and must leave the list unchanged; the second is answered myok
    // and removes exactly one entry.
    WhenShown<TFrm_AccountCondition03>([&](TFrm_AccountCondition03 &form) {
        const int count = form.SchemeList->count();
        for (int i = 0; i < count; ++i)
            if (form.SchemeList->item(i)->text().startsWith(dropped + u' '))
                form.SchemeList->setCurrentRow(i);
        ASSERT_TRUE(form.SchemeList->currentItem());
        {
            TMessageFormScript refuse{{QStringLiteral("mycancel")}};
            form.btnDeleteScheme->click();
            ASSERT_EQ(refuse.Shown.size(), 1);
            EXPECT_TRUE(refuse.Shown[0].Text.contains(dropped));
            EXPECT_EQ(form.SchemeList->count(), count);
        }
        TMessageFormScript confirm{{QStringLiteral("myok")}};
        form.btnDeleteScheme->click();
        EXPECT_EQ(form.SchemeList->count(), count - 1);
        EXPECT_TRUE(form.SchemeList->findItems(dropped, Qt::MatchStartsWith).isEmpty());
    });
    mainWindow().RunCommand(QStringLiteral("职员多栏账"));
    EXPECT_EQ(seeded::queryRows(*client, QStringLiteral("SELECT count(*) FROM ASONCOLNDX WHERE ORDERID = %1").arg(kDropped)).rows[0][0].toInt(), 0);
}

// The item picker of a book offers the book's own kind: customers for a customer book,
// suppliers for a supplier book, not every unit.
TEST_F(BookWindows, ItemPickersOfferTheBooksOwnKind)
{
    const int before = int(mainWindow().MdiArea->subWindowList().size());
    const struct {
        const char *command, *picker;
        QChar kind;
    } books[] = {{"客户三栏账", "客户选择框", u'C'},
                 {"供应商三栏账", "供应商选择框", u'S'},
                 {"部门三栏账", "部门选择框", u'D'}};
    for (const auto &b : books) {
        WhenShown<TFrm_AccountCondition01>([&](TFrm_AccountCondition01 &form) {
            QString shown;
            QChar kind;
            WhenShown<TfrmSelectBasicInfo>([&](TfrmSelectBasicInfo &picker) {
                shown = picker.windowTitle();
                // Kind must be C for customers, S for suppliers and D for departments. The picker
                // and then the condition dialog are rejected, so the book closes and the subwindow
                // count returns.
                kind = picker.Kind;
                picker.reject();
            });
            form.PickItem();
            EXPECT_EQ(shown, QString::fromUtf8(b.picker)) << b.command;
            EXPECT_EQ(kind, b.kind) << b.command;
            form.reject();
        });
        mainWindow().RunCommand(QString::fromUtf8(b.command));
        QTRY_COMPARE_WITH_TIMEOUT(int(mainWindow().MdiArea->subWindowList().size()), before, 5000);
    }
}

} // namespace

namespace {

TEST_F(DemoBookWindows, TheBooksShowTheShippedQuarter)
{
    // 应收账款 from its opening (two customers' rows) through the quarter, unposted March too.
    const QString receivable = QStringLiteral("0000100008");
    // The same condition handler as in the seeded test, over subject code 1122 and periods 1 to 3
    // with unposted vouchers.
    WhenShown<TFrmDetailCountQuery>([](TFrmDetailCountQuery &form) {
        form.edtFirstSubject->setText(QStringLiteral("1122"));
        form.edtLastSubject->setText(QStringLiteral("1122"));
        ConfirmPeriodsWithUnposted(form, 0, 2);
    });
    mainWindow().RunCommand(QStringLiteral("明细分类账"));
    TFrmDetailCount *detail = OpenedWindow<TFrmDetailCount>(mainWindow());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->LedgerComplete(); }, 20000));
    TStringExGrid &rows = *detail->MainGrid;
    EXPECT_EQ(rows.Cells(3, 1), QStringLiteral("期    初"));
    EXPECT_EQ(Amount(rows.Cells(8, 1)), hledger->sum(receivable, Query{QString(), periodStart(1)}));
    // Decimal(6780000, 2) is 67800.00, the opening balance of this subject.
    EXPECT_EQ(Amount(rows.Cells(8, 1)), Decimal(6780000, 2));
    EXPECT_EQ(rows.Cells(3, rows.RowCount() - 1), QStringLiteral("当前累计"));
    EXPECT_EQ(Amount(rows.Cells(8, rows.RowCount() - 1)), hledger->sum(receivable, Query{QString(), afterPeriod(3)}));
    EXPECT_GT(rows.RowCount(), 10);
    Snapshot(mainWindow(), QStringLiteral("demo_detail_ledger"));

    // 银行存款 month by month, the closed months and the current one.
    const QString bank = QStringLiteral("0000100004");
    TAccountLedgerForm *ledger = OpenGeneralLedger(mainWindow(), QStringLiteral("1002"));
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->CurrentSelfID, bank);
    TStringExGrid &months = *ledger->MainGrid;
    EXPECT_EQ(months.Cells(3, 1), QStringLiteral("期初余额"));
    Snapshot(mainWindow(), QStringLiteral("demo_general_ledger"));
    for (int month = 1; month <= 3; ++month) {
        // The month is padded to two digits, so 3 becomes 03, the text in column 0. Each month's
        // debit and credit must match hledger, and the credit must not be zero.
        const int row = RowWith(months, 0, QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
        ASSERT_GT(row, 0) << month;
        const Query posted{periodStart(month), afterPeriod(month), true, oracle::Measure::Amount, oracle::Side::Debit};
        EXPECT_EQ(Amount(months.Cells(4, row)), hledger->sum(bank, posted)) << month;
        // The credit query is a copy of the debit query with only the side changed, so both cover
        // the same period.
        Query credit = posted;
        credit.side = oracle::Side::Credit;
        EXPECT_EQ(Amount(months.Cells(5, row)), hledger->sum(bank, credit)) << month;
        EXPECT_FALSE(Amount(months.Cells(5, row)).isZero()) << month;
    }

    // The quarter's trial balance: opening, movements and closing each balance.
    TBalanceTableForm *table = OpenTrialBalance(mainWindow(), 3);
    ASSERT_NE(table, nullptr);
    TStringExGrid &grid = *table->MainGrid;
    const int totals = RowWith(grid, 1, QStringLiteral("合计"));
    ASSERT_GT(totals, 1);
    EXPECT_EQ(table->Time_Edit->text(), QStringLiteral("从1月到3月"));
    Snapshot(mainWindow(), QStringLiteral("demo_trial_balance"));
    for (int column : {3, 5, 7})
        EXPECT_EQ(grid.Cells(column, totals), grid.Cells(column + 1, totals)) << column;
    Decimal debit;
    for (const Decimal &d :
         hledger->sums(1, Query{periodStart(1), afterPeriod(3), true, oracle::Measure::Amount, oracle::Side::Debit}))
        debit = debit + d;
    EXPECT_EQ(Amount(grid.Cells(5, totals)), debit);
    // The opening column of the totals row must not be zero, so the opening pair is not checked on
    // empty figures.
    EXPECT_FALSE(Amount(grid.Cells(3, totals)).isZero()) << "the opening figures";
}

// The lines of a red reversal are drawn red in the cash journal and in the department's
// detail book, and no other line is.
TEST_F(DemoBookWindows, RedReversalsAreDrawnRed)
{
    // A separate logged-in client is used for the lookups. isRed reads Abolish of the voucher
    // heading and counts a voucher as red only when it is "T".
    auto client = logIn();
    const auto isRed = [&](qint64 bill) {
        return seeded::queryRows(*client, QStringLiteral("SELECT Abolish FROM AAAAAHR WHERE BillID = %1").arg(bill))
                   .rows.value(0)
                   .value(0)
                   .toString()
               == QLatin1String("T");
    };
    WhenShown<TSEveryAtypeForm>([](TSEveryAtypeForm &form) {
        form.edtSubject->setText(QStringLiteral("1001"));
        form.rbIncludeRed->setChecked(true);
        ConfirmPeriodsWithUnposted(form, 0, 2);
    });
    mainWindow().RunCommand(QStringLiteral("现金日记账"));
    TFrmEveryDayCash *journal = OpenedWindow<TFrmEveryDayCash>(mainWindow());
    ASSERT_NE(journal, nullptr);
    int red = 0;
    for (const TJournalEntry &e : journal->Entries) {
        // Entries with BillID 0 belong to no voucher and are skipped. Every other entry's row must
        // be drawn red exactly when its voucher is red.
        if (e.BillID == 0)
            continue;
        const bool marked = isRed(e.BillID);
        red += marked;
        EXPECT_EQ(journal->MainGrid->RowTextColor(e.Row) == QColor(Qt::red), marked) << e.BillID;
    }
    EXPECT_GT(red, 0);
    Snapshot(mainWindow(), QStringLiteral("demo_cash_journal_red"));

    // The department 00002 is confirmed through ConfirmWithItem over periods 1 to 3. The
    // double-click then opens the detail book, whose rows are checked the same way.
    WhenShown<TFrm_AccountCondition01>([](TFrm_AccountCondition01 &form) { ConfirmWithItem(form, QStringLiteral("00002"), 1, 3); });
    mainWindow().RunCommand(QStringLiteral("部门科目账"));
    TFrmAssistantCount *book = OpenedWindow<TFrmAssistantCount>(mainWindow());
    ASSERT_NE(book, nullptr);
    emit book->MainGrid->OnDblClick();
    ASSERT_EQ(book->DetailMode, QStringLiteral("1"));
    red = 0;
    for (int row = 1; row < book->MainGrid->RowCount(); ++row) {
        const qint64 bill = book->RowVoucher(row);
        // A row with no voucher counts as not red and must not be drawn red.
        const bool marked = bill > 0 && isRed(bill);
        red += marked;
        EXPECT_EQ(book->MainGrid->RowTextColor(row) == QColor(Qt::red), marked) << row;
    }
    EXPECT_GT(red, 0);
    Snapshot(mainWindow(), QStringLiteral("demo_department_detail_red"));
}

} // namespace
