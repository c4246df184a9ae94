// The subject summary and the subject reconciliation from the main window's menu on the
// seeded books: the summary's totals against hledger, its display forms and drills, a
// refused query shown instead of stale rows, and the reconciliation's running balance and
// group numbers.

#include "BookWindowsFixture.h"

#include "uATypeWldz.h"
#include "uBalanceTable.h"
#include "uDrawBar.h"
#include "uMessageForm.h"
#include "uSubjectGather.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using oracle::Query;
using oracle::Side;

class SubjectBooks : public BookWindows {
protected:
    // The summary of the period (all vouchers when `all`), first-level subjects, from the menu.
    TfrmSubjectGather *openSummary(int period, bool all)
    {
        WhenShown<TfrmAccountBookSubjectGatherCondition>([=](TfrmAccountBookSubjectGatherCondition &form) {
            form.cbxPeriod->setCurrentIndex(period);
            form.cbxLevel->setCurrentIndex(0);
            (all ? form.rbAllVouchers : form.rbPosted)->setChecked(true);
            form.btnOK->click();
        });
        mainWindow().RunCommand(QStringLiteral("科目汇总表"));
        return OpenedWindow<TfrmSubjectGather>(mainWindow());
    }

    Decimal hledgerLevelOne(int period, Side side, bool postedOnly)
    {
        Decimal sum;
        for (const Decimal &d : hledger->sums(1, Query{periodStart(period), afterPeriod(period), postedOnly, oracle::Measure::Amount, side}))
            sum = sum + d;
        return sum;
    }
};

TEST_F(SubjectBooks, SummaryTotalsAgreeWithHledgerInBothFormsAndDrillToTheLedger)
{
    TfrmSubjectGather *summary = openSummary(2, false);
    ASSERT_NE(summary, nullptr);
    TStringExGrid &grid = *summary->MainGrid;
    int total = RowWith(grid, 1, QStringLiteral("合计"));
    ASSERT_GT(total, 2);
    EXPECT_EQ(grid.ColCount(), 11);
    EXPECT_EQ(summary->lblPeriod->text(), QStringLiteral("2"));
    EXPECT_TRUE(summary->lblVoucherCount->text().startsWith(QStringLiteral("共"))) << summary->lblVoucherCount->text().toStdString();
    const Decimal debit = hledgerLevelOne(2, Side::Debit, true);
    EXPECT_EQ(Amount(grid.Cells(5, total)), debit);
    EXPECT_EQ(Amount(grid.Cells(6, total)), hledgerLevelOne(2, Side::Credit, true));
    EXPECT_EQ(grid.Cells(5, total), grid.Cells(6, total));
    // Each first-level row: closing = opening + debit − credit, on its side.
    for (int row = 1; row < total - 1; ++row) {
        const auto signedOf = [&](int side, int amount) {
            const Decimal a = Amount(grid.Cells(amount, row));
            return grid.Cells(side, row) == QStringLiteral("贷") ? -a : a;
        };
        EXPECT_EQ(signedOf(9, 10), signedOf(3, 4) + Amount(grid.Cells(5, row)) - Amount(grid.Cells(6, row))) << row;
    }
    Snapshot(mainWindow(), QStringLiteral("subject_summary"));

    // The quantity form lays out the same rows again.
    summary->cbxShowStyle->setCurrentIndex(1);
    EXPECT_EQ(grid.ColCount(), 15);
    total = RowWith(grid, 1, QStringLiteral("合计"));
    ASSERT_GT(total, 2);
    EXPECT_EQ(Amount(grid.Cells(7, total)), debit);

    // 明细账 opens the row's subsidiary ledger over the period.
    grid.FocusCell(1, 1, true);
    summary->tbDetail->trigger();
    TFrmDetailCount *detail = OpenedWindow<TFrmDetailCount>(mainWindow());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->Record.AtypeCode, grid.Cells(1, 1));
    EXPECT_EQ(detail->Record.StartPeriod, 2);
    EXPECT_EQ(detail->Record.EndPeriod, 2);
}

// On a 1366×768 screen the summary's two rows of conditions stand one above the other and
// all fit: the dates and the voucher count are not cut off at the right.
TEST_F(SubjectBooks, TitleRowsFitOnASmallScreen)
{
    mainWindow().resize(1366, 768);
    TfrmSubjectGather *summary = openSummary(2, false);
    ASSERT_NE(summary, nullptr);
    auto *sub = qobject_cast<QMdiSubWindow *>(summary->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->showMaximized();
    QApplication::processEvents();
    ASSERT_LE(summary->width(), 1366);
    for (QWidget *label : std::initializer_list<QWidget *>{summary->lblDates, summary->lblVoucherCount, summary->lblMaker,
                                                            summary->cbxZeroFilter}) {
        const QRect at(label->mapTo(summary, QPoint(0, 0)), label->size());
        EXPECT_LE(at.right(), summary->width()) << label->objectName().toStdString();
        EXPECT_GE(at.width(), label->minimumSizeHint().width()) << label->objectName().toStdString();
    }
    EXPECT_GT(summary->lblVoucherCount->mapTo(summary, QPoint(0, 0)).y(), summary->lblDates->mapTo(summary, QPoint(0, 0)).y());
    Snapshot(mainWindow(), QStringLiteral("subject_summary_1366"));
}

TEST_F(SubjectBooks, ARefusedQueryEmptiesTheGridAndSaysWhy)
{
    TfrmSubjectGather *summary = openSummary(1, true);
    ASSERT_NE(summary, nullptr);
    ASSERT_GT(RowWith(*summary->MainGrid, 1, QStringLiteral("合计")), 0);
    summary->Cond.RangeKind = 1;
    summary->Cond.RangeFirst = QStringLiteral("2026-02-30");
    TMessageFormScript script({QStringLiteral("myok")});
    summary->tbRefresh->trigger();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_TRUE(script.Shown[0].Text.contains(QStringLiteral("日期不正确"))) << script.Shown[0].Text.toStdString();
    EXPECT_EQ(RowWith(*summary->MainGrid, 1, QStringLiteral("合计")), 0);
    EXPECT_TRUE(summary->MainGrid->Cells(1, 1).isEmpty());
    EXPECT_TRUE(summary->lblVoucherCount->text().isEmpty());
}

TEST_F(SubjectBooks, ReconciliationRunsToHledgersBalanceAndKeepsAGroupNumber)
{
    TfrmSubjectGather *summary = openSummary(0, true);
    ASSERT_NE(summary, nullptr);
    const QString subject = subjects->plain.value(0).left(5);
    const int row = RowWith(*summary->MainGrid, 1, codeOf(subject));
    ASSERT_GT(row, 0);
    summary->MainGrid->FocusCell(1, row, true);
    TfrmATypeWldz *book = OpenReconciliation(mainWindow(), *summary->tbReconcile, periodStart(2), periodEnd(3));
    ASSERT_NE(book, nullptr);
    TStringExGrid &grid = *book->MainGrid;
    const int last = LastReconciledRow(*book);
    ASSERT_GT(last, 1);
    EXPECT_GE(grid.RowCount(), 20);
    // The last running balance is hledger's balance at the end of the range (debit sense for
    // an asset, cost or expense subject, credit sense otherwise).
    Query upTo{QString(), afterPeriod(3), false, oracle::Measure::Amount, Side::Net, false};
    const Decimal net = hledger->sum(subject, upTo);
    const bool creditSubject =
        seeded::queryRows(*client, QStringLiteral("SELECT DIRECTION FROM AAAAAGE WHERE SelfID = '%1'").arg(subject)).rows[0][0].toString() == QLatin1String("l");
    EXPECT_EQ(Amount(grid.Cells(TfrmATypeWldz::ColBalance, last)), creditSubject ? -net : net);
    Snapshot(mainWindow(), QStringLiteral("subject_reconciliation"));

    // 组号设置 writes the number at once and reads the lines again with it.
    grid.FocusCell(1, 2, true);
    WhenShown<TfrmAccSetGroupIDDlg>([](TfrmAccSetGroupIDDlg &dialog) {
        dialog.edtGroupID->setText(QStringLiteral("12"));
        dialog.btnOK->click();
    });
    book->tbGroupClick();
    EXPECT_FALSE(book->Changed);
    EXPECT_EQ(grid.Cells(TfrmATypeWldz::ColGroup, 2), QStringLiteral("12"));
    const QString serial = grid.LinkGrid()->Cells(TfrmATypeWldz::HidSerial, 2);
    const wire::DataPacket stored = seeded::queryRows(*client, QStringLiteral("SELECT GroupNo FROM ReconcileGroup"));
    ASSERT_EQ(stored.rows.size(), 1) << serial.toStdString();
    EXPECT_EQ(stored.rows[0][0].toInt(), 12);
}

TEST_F(SubjectBooks, MonthlyGraphFromTheTrialBalanceShowsHledgersMonthsAsAmounts)
{
    WhenShown<TSBalanceForm>([](TSBalanceForm &form) {
        form.cbxFirstPeriod->setCurrentIndex(0);
        form.cbxLastPeriod->setCurrentIndex(3);
        form.cbxLevel->setCurrentIndex(0);
        form.btnOKClick();
    });
    mainWindow().RunCommand(QStringLiteral("试算平衡表"));
    TBalanceTableForm *table = OpenedWindow<TBalanceTableForm>(mainWindow());
    ASSERT_NE(table, nullptr);
    const QString subject = subjects->plain.value(0).left(5);
    const int row = RowWith(*table->MainGrid, 1, codeOf(subject));
    ASSERT_GT(row, 0);
    table->MainGrid->FocusCell(1, row, true);
    table->tbGraph->trigger();
    TDrawBarCWForm *graph = OpenedWindow<TDrawBarCWForm>(mainWindow());
    ASSERT_NE(graph, nullptr);
    TStringExGrid &grid = *graph->MainGrid;
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("借方金额"));
    double largest = 0;
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        // The seeded vouchers fall in the first periods only.
        Decimal d(0, 2), c(0, 2);
        if (month <= kSeededPeriods) {
            Query q{periodStart(month), afterPeriod(month), true, oracle::Measure::Amount, Side::Debit};
            d = hledger->sum(subject, q);
            q.side = Side::Credit;
            c = hledger->sum(subject, q);
        }
        EXPECT_EQ(Amount(grid.Cells(month + 1, 1)), d);
        EXPECT_EQ(Amount(grid.Cells(month + 1, 2)), c);
        // Both series carry the set's amount places.
        if (!d.isZero()) {
            EXPECT_EQ(grid.Cells(month + 1, 1), graph->Pool_Grid->Cells(1, month + 1));
        }
        largest = std::max({largest, d.toDouble(), c.toDouble()});
    }
    ASSERT_GT(largest, 0);
    WhenShown<TfrmDraw>([&](TfrmDraw &painter) {
        EXPECT_GE(painter.ScaleMax, largest);
        EXPECT_LE(painter.ScaleMax, largest * 1.1 + 1);
        Snapshot(painter, QStringLiteral("bar_graph"));
        painter.btnClose->click();
    });
    graph->tbGraph->trigger();
}

} // namespace
