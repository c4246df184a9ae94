// Changes, impairments and the fixed-asset reports from the main window's menu on the
// demonstration books (period 3, its run made): a cost raised on the change card with its
// voucher, refused a second time in the period, listed in the history with its operator and
// taken back; an impairment refused without its subjects and made once they are set; the
// depreciation table of the period totalled as the ledger's 1602 moved, printed to a PDF
// and exported to a workbook, both read back; the workload report of a range of periods.

#include "ExportedSheet.h"
#include "LoggedInTest.h"
#include "MarchOnTheDemoBooks.h"
#include "PdfOutput.h"
#include "TestPaths.h"
#include "WhenModalShows.h"

#include "StringExGrid.h"
#include "uFixedAssetsBasicInfoInput.h"
#include "uFixedAssetsChangeHistory.h"
#include "uFixedAssetsDevaluePrepareCard.h"
#include "uFixedAssetsDevaluePrepareQuery.h"
#include "uFixedAssetsDevaluePrepareRecord.h"
#include "uFixedAssetsInfoChangeCard.h"
#include "uFixedAssetsInfoChangeQuery.h"
#include "uFixedAssetsListingReport.h"
#include "uMessageForm.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

class AssetChangeWindows : public LoggedInTest {
public:
    AssetChangeWindows() : LoggedInTest(MarchOnTheDemoBooks()) {}

protected:
    QString scalar(const QString &sql) { return QueryScalar(dm(), sql); }
    // Collects the text of each message the script recorded, in the order shown, so a whole
    // sequence can be compared with one QStringList. An empty script gives an empty list.
    static QStringList texts(const TMessageFormScript &script)
    {
        QStringList all;
        for (const TShownMessage &e : script.Shown)
            all << e.Text;
        return all;
    }
    // The list's row of the asset code.
    template <class List> static void Select(List &list, const QString &code)
    {
        // Checks every row's column 1 against the code and moves the current cell on each match.
        // With duplicate codes the last match wins; with no match the current row stays as it was.
        // Every row must hold an item in column 1.
        for (int r = 0; r < list.RowCount(); ++r)
            if (list.MainGrid->item(r, 1)->text() == code)
                list.MainGrid->setCurrentCell(r, 1);
    }
    // Types into a card's field as the operator does: the old text selected and replaced.
    static void Type(QLineEdit *field, const QString &text)
    {
        // Focus comes first so the key events reach the field. selectAll makes the typed text
        // replace the old value rather than append to it: "4800.00" becomes "5000", not
        // "4800.005000".
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};

// The queries below reach this card through fixcode = 10 and BillID = 10.
const QString kCopier = QStringLiteral("GD010");   // 复印机, 4800.00, straight line over 60 months

} // namespace

TEST_F(AssetChangeWindows, ACostChangeMakesItsVoucherIsListedWithItsOperatorAndGoesBack)
{
    // activeWindow returns the window the command opened, cast to the type asked for, or null. The
    // ASSERT stops the test before any null is used.
    mainWindow().RunCommand(QStringLiteral("固定资产变更"));
    auto *list = activeWindow<TfrmFixChange>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("固定资产变更查询"));
    // Select below needs the rows loaded; the count is asserted so that a missing row fails here
    // rather than as a silently unselected copier.
    ASSERT_EQ(list->RowCount(), 12);
    Select(*list, kCopier);

    bool shown = false;
    TMessageFormScript script;
    WhenModalShows<TfrmFixChangeCard>([&shown](TfrmFixChangeCard &card) {
        shown = true;
        EXPECT_EQ(card.windowTitle(), QStringLiteral("固定资产变更卡片"));
        EXPECT_TRUE(card.mkfullName->isReadOnly());
        EXPECT_FALSE(card.mkOriTotal->isReadOnly());
        // Holds when REditLess is disabled or read-only; only a field that is both enabled and
        // writable fails.
        EXPECT_FALSE(card.REditLess->isEnabled() && !card.REditLess->isReadOnly()) << "the impairment is not changed here";
        Type(card.mkOriTotal, QStringLiteral("5000"));
        Type(card.mkPMonth, QStringLiteral("72"));
        QTest::keyClick(card.mkPMonth, Qt::Key_Return);
        // When 确定 is refused, the card stays visible. reject then ends the modal loop so the test
        // reaches its checks, and the refusal's text appears in `script`.
        card.bbYes->click();
        if (card.isVisible())
            card.reject();
    });
    QTest::keyClick(list->MainGrid, Qt::Key_Return);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(script.Shown.isEmpty()) << texts(script).join(u'|').toStdString();
    // The 'C' row of fixcode 10 carries the code that the voucher header in AAAAAHR keeps as
    // OriginVchcode under ModeNo 2. The asserted non-empty value lets the next query find that
    // voucher.
    const QString origin = scalar(QStringLiteral("SELECT acountcode FROM AAAAAIE WHERE ChangeType = 'C' AND fixcode = 10"));
    ASSERT_FALSE(origin.isEmpty());
    // 200 is the raise of the cost, 5000 − 4800, debited on the voucher made with the change.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEBITTOTAL FROM AAAAAHO WHERE AccountID = '0000100024' AND BillID = "
                                    "(SELECT BillID FROM AAAAAHR WHERE ModeNo = 2 AND OriginVchcode = %1)")
                         .arg(origin)),
              QStringLiteral("200"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Pmonth FROM AAAAAID WHERE BillID = 10")), QStringLiteral("72"));

    // No card handler is registered here; the check is that tbEdit stops at the single refusal for
    // a second change in period 3.
    TMessageFormScript again;
    Select(*list, kCopier);
    list->tbEdit->click();
    EXPECT_EQ(texts(again), QStringList{QStringLiteral("本期固定资产已经变更不能再变更。")});

    Select(*list, kCopier);
    // tbAll opens the history of the selected asset, the copier again.
    list->tbAll->click();
    auto *history = activeWindow<TfrmFixChangeHistory>();
    ASSERT_NE(history, nullptr);
    // Row 0 is the original card, row 1 the change made above.
    ASSERT_EQ(history->RowCount(), 2);
    const auto cell = [history](int row, int column) { return history->MainGrid->item(row, column)->text(); };
    EXPECT_EQ(cell(0, 1), QStringLiteral("原始卡片"));
    EXPECT_EQ(cell(0, 4), QString()) << "no period before the first change";
    EXPECT_EQ(cell(0, 8), QStringLiteral("4800.00"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("变更"));
    EXPECT_EQ(history->MainGrid->item(1, 5)->background().color(), QColor(255, 255, 225)) << "a change is highlighted";
    EXPECT_NE(history->MainGrid->item(0, 5)->background().color(), QColor(255, 255, 225));
    EXPECT_EQ(cell(1, 4), QStringLiteral("3"));
    EXPECT_EQ(cell(1, 8), QStringLiteral("5000.00"));
    EXPECT_EQ(cell(1, 14), QStringLiteral("是"));
    // Column 16 holds the voucher's number, which contains 号.
    EXPECT_TRUE(cell(1, 16).contains(QStringLiteral("号")));
    EXPECT_EQ(cell(1, 18), QStringLiteral("系统管理员"));

    // The two answers are consumed in order: myok confirms the deletion question, then myok closes
    // the success notice.
    TMessageFormScript remove({QStringLiteral("myok"), QStringLiteral("myok")});
    history->tbDel->click();
    EXPECT_EQ(texts(remove), (QStringList{QStringLiteral("确定要删除当期固定资产变更记录吗?"), QStringLiteral("当期固定资产变更删除成功!")}));
    // Both rows go, the original card's as well. The card's cost is back to 4800, and no voucher
    // with the change's origin code remains.
    EXPECT_EQ(history->RowCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OriTotal FROM AAAAAID WHERE BillID = 10")), QStringLiteral("4800"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 2 AND OriginVchcode = %1").arg(origin)),
              QStringLiteral("0"));
}

TEST_F(AssetChangeWindows, AnImpairmentWaitsForItsSubjectsAndIsMadeOncePerPeriod)
{
    // The list opens on the copier's row through Select; the refusal comes from tbEdit before any
    // card shows.
    mainWindow().RunCommand(QStringLiteral("固定资产减值准备"));
    auto *list = activeWindow<TfrmFixDevalue>();
    ASSERT_NE(list, nullptr);
    Select(*list, kCopier);
    TMessageFormScript refused;
    list->tbEdit->click();
    EXPECT_EQ(texts(refused), QStringList{QStringLiteral("减值前必须先设置减值科目。")});

    // The demonstration's chart has no impairment subjects: a liability and an expense leaf
    // stand in for them.
    ExecAsServer(QStringLiteral("UPDATE AAAAAGF SET AccountID = '0000200001' WHERE ModelID = 1 AND ProjectID = '00003';"
                                "UPDATE AAAAAGF SET AccountID = '000040000700001' WHERE ModelID = 1 AND ProjectID = '00004';"));
    // Esc asks whether to save; cancelled, the card closes with nothing written.
    WhenModalShows<TfrmFixDevalueCard>([](TfrmFixDevalueCard &card) {
        // The handler declares `ask` only after typing, so it records just the messages raised by
        // Esc. mycancel answers the save question, and the card must then be hidden.
        Type(card.REditLess, QStringLiteral("100"));
        TMessageFormScript ask({QStringLiteral("mycancel")});
        QTest::keyClick(&card, Qt::Key_Escape);
        EXPECT_EQ(texts(ask), QStringList{QStringLiteral("是否保存才编辑的基本信息？")});
        EXPECT_FALSE(card.isVisible());
    });
    list->tbEdit->click();
    // No row was written by the cancelled card.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AAAAAIE")), QStringLiteral("0"));

    bool shown = false;
    WhenModalShows<TfrmFixDevalueCard>([&shown](TfrmFixDevalueCard &card) {
        shown = true;
        EXPECT_EQ(card.windowTitle(), QStringLiteral("固定资产减值准备卡片"));
        EXPECT_TRUE(card.mkOriTotal->isReadOnly());
        // The voucher button is disabled before 确定 has saved anything.
        EXPECT_FALSE(card.BtnVoucher->isEnabled());
        Type(card.REditLess, QStringLiteral("300"));
        card.bbYes->click();
        if (card.isVisible())
            card.reject();
    });
    // Declared after the handler and before tbEdit, so it records every message from opening the
    // card to its close; an empty record means the save raised none.
    TMessageFormScript made;
    Select(*list, kCopier);
    list->tbEdit->click();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(made.Shown.isEmpty()) << texts(made).join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LessFix FROM AAAAAID WHERE BillID = 10")), QStringLiteral("300"));
    // The 'D' row is the impairment's, just as 'C' was the change's in the first test.
    const QString origin = scalar(QStringLiteral("SELECT acountcode FROM AAAAAIE WHERE ChangeType = 'D' AND fixcode = 10"));
    // 0000200001 is the subject set above for ProjectID 00003, so the impairment's 300 is credited
    // there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LENDTOTAL FROM AAAAAHO WHERE AccountID = '0000200001' AND BillID = "
                                    "(SELECT BillID FROM AAAAAHR WHERE ModeNo = 2 AND OriginVchcode = %1)")
                         .arg(origin)),
              QStringLiteral("300"));

    TMessageFormScript again;
    Select(*list, kCopier);
    // A second impairment in the same period is refused before any card opens.
    list->tbEdit->click();
    EXPECT_EQ(texts(again), QStringList{QStringLiteral("本期固定资产已经减值不能再减值。")});
    Select(*list, kCopier);
    list->tbAll->click();
    auto *history = activeWindow<TfrmFixDevalueRecord>();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->RowCount(), 2);
    // Row 1, the impairment, shows 300 with two places in column 7.
    EXPECT_EQ(history->MainGrid->item(1, 7)->text(), QStringLiteral("300.00"));
}

TEST_F(AssetChangeWindows, TheDepreciationTableTotalsThePeriodAsTheLedgerAndPrints)
{
    WhenModalShows<TfrmFixInput>([](TfrmFixInput &d) {
        d.cbxNum->setCurrentIndex(2);
        d.bbOk->click();
    });
    mainWindow().RunCommand(QStringLiteral("固定资产折旧表"));
    auto *report = activeWindow<TfrmFixReport>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->pnlMonth->text(), QStringLiteral("3"));
    // Rows 1 to 12 hold the assets and row 13 the total, so grid rows count from 1.
    ASSERT_EQ(report->TotalRow(), 13) << "the period's twelve assets";
    TStringExGrid &grid = *report->MainGrid;
    // Column 2 holds each asset's name, and 合计 on the total row.
    EXPECT_EQ(grid.Cells(2, 13), QStringLiteral("合计"));
    EXPECT_TRUE(grid.Cells(3, 13).isEmpty()) << "planned months are not added up";
    // The sum of the credits on 0000100025 over the ModeNo 2 vouchers of period 3 is the run's
    // credit, the figure column 7's total must equal.
    const QString credit = scalar(QStringLiteral("SELECT sum(l.LENDTOTAL) FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                                                 "WHERE h.ModeNo = 2 AND h.Period = 3 AND l.AccountID = '0000100025'"));
    // Compared as Decimal values, so 2000 and 2000.00 match whatever places each side prints.
    EXPECT_EQ(*Decimal::parse(grid.Cells(7, 13)), *Decimal::parse(credit));
    // Each asset's total is its accumulated depreciation at the year's start and the year's.
    for (int r = 1; r < 13; ++r)
        EXPECT_EQ(*Decimal::parse(grid.Cells(9, r)), *Decimal::parse(grid.Cells(5, r)) + *Decimal::parse(grid.Cells(8, r))) << r;

    PdfOutput pdf;
    report->tbPrint->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf.file));
    QString text = PdfAll(pdf.file);
    // Spaces are removed from the extracted text, so the expected strings below are written
    // without any.
    text.remove(u' ');
    // The total row's columns 4, 5, 7, 8 and 9 are joined after 合计, the way the printed total line
    // reads once its spaces are gone.
    QString totals = QStringLiteral("合计");
    for (int c : {4, 5, 7, 8, 9})
        totals += grid.Cells(c, 13);
    for (const QString &expected : {QStringLiteral("固定资产折旧表"), QStringLiteral("GD012打印机481000.00480.002.0020.00"), totals})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();

    // The workbook holds the grid, the total row with it.
    const QMap<QPair<int, int>, QString> cells = ExportedSheetCells(report->mSaveToExcel);
    // Keys are (row, column) with the grid's numbering. Row 0 is the header, row 12 the last asset
    // (the printer), and row 13 the total, the same row 13 as in the grid.
    EXPECT_EQ(cells.value({0, 7}), QStringLiteral("本期计提折旧"));
    EXPECT_EQ(cells.value({12, 2}), QStringLiteral("打印机"));
    EXPECT_EQ(cells.value({13, 2}), QStringLiteral("合计"));
    EXPECT_EQ(*Decimal::parse(cells.value({13, 7})), *Decimal::parse(credit));

    // A period without a run shows the total row alone.
    report->BuildReport(4, 1, QString());
    // With no depreciation in period 4, the total row moves up to row 1 and its column 7 is zero.
    EXPECT_EQ(report->TotalRow(), 1);
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("合计"));
    EXPECT_TRUE(Decimal::parse(grid.Cells(7, 1))->isZero());
}

TEST_F(AssetChangeWindows, TheWorkloadReportShowsEachPeriodAccumulatedAtItsEnd)
{
    // The copier depreciated by workload from period 3 on, with a total of 1000 and 100 done.
    ExecAsServer(QStringLiteral("UPDATE AAAAAID SET Deptype = '工作量法', Pmonth = 1000, Amonth = 100 WHERE BillID = 10;"
                                "INSERT INTO AAAAAIF (FixCode, Period, Quantity) VALUES (10, 3, 30), (10, 4, 50);"));
    WhenModalShows<TfrmFixInput>([](TfrmFixInput &d) {
        d.cbxNum->setCurrentIndex(2);
        d.cbxNum2->setCurrentIndex(3);
        d.bbOk->click();
    });
    mainWindow().RunCommand(QStringLiteral("累计工作量查询"));
    auto *report = activeWindow<TfrmFixReport>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->pnlMonth->text(), QStringLiteral("3 至 4"));
    // One row per period, 3 and 4, then the total.
    ASSERT_EQ(report->TotalRow(), 3);
    TStringExGrid &grid = *report->MainGrid;
    // Period 3 is depreciated (its workload counted in the 100 done), period 4 is not yet.
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("3"));
    EXPECT_EQ(grid.Cells(5, 1), QStringLiteral("30"));
    // The accumulated workload is read at each period's end. Period 3's 30 is already inside the
    // card's Amonth of 100, so row 1 shows 100, and row 2 shows 100 + 50 = 150.
    EXPECT_EQ(grid.Cells(6, 1), QStringLiteral("100"));
    EXPECT_EQ(grid.Cells(5, 2), QStringLiteral("50"));
    EXPECT_EQ(grid.Cells(6, 2), QStringLiteral("150"));
    // The total adds the periods' quantities: 30 + 50 = 80.
    EXPECT_EQ(*Decimal::parse(grid.Cells(5, 3)), Decimal(80, 0));
}

namespace {

class AssetChangesBeforeOpening : public LoggedInTest {
public:
    // This login uses the Demo set as LoginOn gives it, without the MarchOnTheDemoBooks options
    // the other fixture uses.
    AssetChangesBeforeOpening() : LoggedInTest(LoginOn(LoginSet::Demo)) {}
};

} // namespace

TEST_F(AssetChangesBeforeOpening, NoChangeNorImpairmentIsMadeBeforeTheBooksAreOpened)
{
    // Precondition for both cases: INIOVER reads 0 on this login.
    ASSERT_EQ(Scalar(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = 'INIOVER'")).trimmed(), QStringLiteral("0"));
    // Each menu command is paired with the one refusal its list must show on tbEdit.
    const struct {
        const char *command;
        const char *refusal;
    } cases[] = {{"固定资产变更", "期初不能做固定资产变更。"}, {"固定资产减值准备", "期初不能做固定资产减值。"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        mainWindow().RunCommand(QString::fromUtf8(c.command));
        // Both commands' windows are reached through TfrmFixChangeListBase, so one loop drives
        // them.
        auto *list = activeWindow<TfrmFixChangeListBase>();
        ASSERT_NE(list, nullptr);
        TMessageFormScript script;
        list->tbEdit->click();
        // Exactly one message, so no card or second prompt followed the refusal.
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QString::fromUtf8(c.refusal));
    }
}
