// The fixed-asset operations that make vouchers, from the main window's menu on the
// demonstration books (period 3, its depreciation run with its voucher): the run taken back
// by 反计提折旧 and made again from 计提折旧 with the voucher the server writes with it; an
// asset disposed of by 固定资产减少 with its decrease voucher, and the disposal taken back;
// 工作量录入 with no workload asset to enter.

#include "ExEdit.h"
#include "GridColumnSetUp.h"
#include "InplaceEdit.h"
#include "ListWindowServices.h"
#include "LoggedInTest.h"
#include "MarchOnTheDemoBooks.h"
#include "SetFileWrite.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "WhenModalShows.h"

#include "uFixedAssetsBasicInfoDecEdit.h"
#include "uFixedAssetsBasicInfoOneAdd.h"
#include "uFixedAssetsBasicInfoSelect.h"
#include "uFixedAssetsDeliberateDepreciation.h"
#include "uFixedAssetsWorkCapacityInfo.h"
#include "uEditInputBox.h"
#include "uMessageForm.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Each test logs in with the MarchOnTheDemoBooks options, so it starts from period 3 with its
// depreciation run and voucher in place.
class AssetRuns : public LoggedInTest {
public:
    AssetRuns() : LoggedInTest(MarchOnTheDemoBooks()) {}

protected:
    QString scalar(const QString &sql) { return QueryScalar(dm(), sql); }
    // Joins the recorded messages' texts in the order shown; an empty script gives an empty list.
    QStringList texts(const TMessageFormScript &script)
    {
        QStringList all;
        for (const TShownMessage &e : script.Shown)
            all << e.Text;
        return all;
    }
};

// Enter on the row of the picker whose first text column reads `text`.
void Choose(const QString &text)
{
    // `text` is copied into the lambda because the picker opens only later, after Choose has
    // returned. Choose must therefore be called before the key that opens the picker. With several
    // matches the last becomes current, and Return takes it.
    WhenModalShows<TfrmFixSelectBasicInfo>([text](TfrmFixSelectBasicInfo &picker) {
        for (int r = 0; r < picker.RowCount(); ++r)
            if (picker.MainGrid->item(r, 1)->text() == text)
                picker.MainGrid->setCurrentCell(r, 1);
        QTest::keyClick(picker.MainGrid, Qt::Key_Return);
    });
}

// 反计提折旧 from the menu, confirmed.
void ReverseFromTheMenu(TfrmMainWindow &main)
{
    // The two myok answers go to the question and then to the success notice. BitBtn4 starts the
    // reversal; the dialog stays open afterwards, so reject closes it and lets RunCommand return.
    TMessageFormScript answers({QStringLiteral("myok"), QStringLiteral("myok")});
    WhenModalShows<TfrmFixedAssetsDeliberateDepreciation>([](TfrmFixedAssetsDeliberateDepreciation &dialog) {
        dialog.BitBtn4->click();
        dialog.reject();
    });
    main.RunCommand(QStringLiteral("反计提折旧"));
}

// 12 while period 3's run is in place, 0 once it is reversed.
const QString kPeriodRun = QStringLiteral("SELECT count(*) FROM AAAAAIC WHERE Period = 3");
// An SQL sum over no rows is NULL, which reads as the empty QString once the voucher is gone.
const QString kRunCredit = QStringLiteral("SELECT sum(l.LENDTOTAL) FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                                          "WHERE h.ModeNo = 2 AND h.Period = 3 AND l.AccountID = '0000100025'");

} // namespace

TEST_F(AssetRuns, TheRunIsTakenBackAndMadeAgainWithItsVoucher)
{
    ASSERT_EQ(scalar(kPeriodRun), QStringLiteral("12"));
    ASSERT_EQ(scalar(kRunCredit), QStringLiteral("2000"));

    TMessageFormScript reversal({QStringLiteral("myok"), QStringLiteral("myok")});
    WhenModalShows<TfrmFixedAssetsDeliberateDepreciation>([](TfrmFixedAssetsDeliberateDepreciation &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("固定资产反计提折旧"));
        dialog.BitBtn4->click();
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        // Esc closes the dialog, which stays open after the reversal.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    mainWindow().RunCommand(QStringLiteral("反计提折旧"));
    EXPECT_EQ(texts(reversal), (QStringList{QStringLiteral("您真的要对本期的固定资产进行反计提折旧吗？"),
                                            QStringLiteral("恭喜您，本期已经成功地进行了反计提折旧！")}));
    EXPECT_EQ(scalar(kPeriodRun), QStringLiteral("0"));
    EXPECT_EQ(scalar(kRunCredit), QString()) << "the run's voucher went with it";

    mainWindow().RunCommand(QStringLiteral("计提折旧"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lblCaption->text(), QStringLiteral("固定资产计提折旧"));
    ASSERT_EQ(list->RowCount(), 12);
    Decimal offered(0, 2);
    for (int r = 1; r <= list->RowCount(); ++r) {
        EXPECT_EQ(list->Mark(r), QStringLiteral("√")) << "row " << r;
        offered = offered + *Decimal::parse(list->MainGrid->Cells(12, r).remove(u','));
    }
    EXPECT_EQ(offered, Decimal(200000, 2)) << "the cards' engine amounts";

    // A row deselected after the question, and chosen again.
    TMessageFormScript deselect({QStringLiteral("myok")});
    // The script holds one answer, for the question deselecting raises; the mark clears and then
    // comes back on the second toggle.
    list->ToggleRow(1);
    EXPECT_EQ(list->Mark(1), QString());
    list->ToggleRow(1);
    EXPECT_EQ(list->Mark(1), QStringLiteral("√"));

    TMessageFormScript run;
    // `run` records the notice the run raises; only its first text is checked, by its opening
    // words.
    list->tbCheck->trigger();
    ASSERT_FALSE(run.Shown.isEmpty());
    EXPECT_TRUE(run.Shown[0].Text.startsWith(QStringLiteral("本期已成功进行了固定资产计提折旧"))) << run.Shown[0].Text.toStdString();
    EXPECT_EQ(scalar(kPeriodRun), QStringLiteral("12"));
    EXPECT_EQ(scalar(kRunCredit), QStringLiteral("2000"));
    mainWindow().RunCommand(QStringLiteral("计提折旧"));
    list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    for (int r = 1; r <= list->RowCount(); ++r)
        EXPECT_EQ(list->Mark(r), QStringLiteral("折")) << "row " << r;
    TMessageFormScript again;
    // The global switch is on only around this trigger, so the newest AAAAAHL row is this
    // command's.
    WorkLogEnabled = true;   // with the operation log on, the command's line comes first
    list->tbCheck->trigger();
    WorkLogEnabled = false;
    EXPECT_EQ(texts(again), QStringList{QStringLiteral("本期已经计提折旧，不能再计提。如需重新计提，请先反计提折旧。")});
    // The log line joins the operator, the button's text and the window's title, with nothing
    // between them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT WorkContent FROM AAAAAHL WHERE Id = (SELECT MAX(Id) FROM AAAAAHL)")),
              QStringLiteral("系统管理员") + list->tbCheck->text() + list->windowTitle());

    // Taken back from the menu, the open list shows the period to depreciate again.
    ReverseFromTheMenu(mainWindow());
    ASSERT_EQ(scalar(kPeriodRun), QStringLiteral("0"));
    // The list left open is refreshed by the reversal made from the menu: still 12 rows, none
    // marked 折.
    ASSERT_EQ(list->RowCount(), 12);
    for (int r = 1; r <= list->RowCount(); ++r)
        EXPECT_NE(list->Mark(r), QStringLiteral("折")) << "row " << r;
}

// 修改 takes an amount at the set's places, as typed: the run writes it and books it.
TEST_F(AssetRuns, AChangedAmountIsTakenAtTheSetsPlacesAndBookedAsTyped)
{
    ReverseFromTheMenu(mainWindow());
    ASSERT_EQ(scalar(kPeriodRun), QStringLiteral("0"));
    mainWindow().RunCommand(QStringLiteral("计提折旧"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), 12);
    const Decimal offered = *Decimal::parse(list->MainGrid->Cells(12, 1).remove(u','));
    // Row 1's BillID is the FixCode its run row carries in AAAAAIC.
    const QString asset = QString::number(list->RowBillID(1));
    // Each case is what is typed, the amount row 1 shows afterwards (nullptr: unchanged), and the
    // one message expected. 192.345 has three places, 1x2.345 is not a number, 0 is not above
    // zero, and 150.5 is taken and shown as typed, not padded to 150.50.
    const struct {
        const char *typed;
        const char *shown;   // the row's amount afterwards
        QString message;
    } cases[] = {
        {"192.345", nullptr, QStringLiteral("折旧额最多只能有2位小数，请重新输入！")},
        {"1x2.345", nullptr, QStringLiteral("折旧额只能输入数字，请重新输入！")},
        {"0", nullptr, QStringLiteral("折旧金额要大于0且小于或等于固定资产净值与残值的差。")},
        {"150.5", "150.5", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString before = list->MainGrid->Cells(12, 1);
        TMessageFormScript said;
        SetEditInputBoxHook([&c](TfrmEditInputBox &box) {
            box.Edit1->setText(QString::fromLatin1(c.typed));
            box.ok_button->click();
        });
        list->MainGrid->FocusCell(1, 1, true);
        list->tbEdit->trigger();
        SetEditInputBoxHook({});
        // The shown amount stays as it was before the case whenever the input is refused.
        EXPECT_EQ(list->MainGrid->Cells(12, 1), c.shown ? QString::fromLatin1(c.shown) : before);
        EXPECT_EQ(texts(said), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    TMessageFormScript run;
    list->tbCheck->trigger();
    // The run writes row 1's amount exactly as typed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SumTo FROM AAAAAIC WHERE Period = 3 AND FixCode = %1").arg(asset)), QStringLiteral("150.5"));
    // The voucher's credit is 2000.00 with row 1's offered amount replaced by 150.5, so only row
    // 1's part changes.
    EXPECT_EQ(*Decimal::parse(scalar(kRunCredit)), Decimal(200000, 2) - offered + Decimal(1505, 1));
}

TEST_F(AssetRuns, AnAssetIsDisposedOfWithItsVoucherAndTakenBack)
{
    mainWindow().RunCommand(QStringLiteral("固定资产减少"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    // The decrease list starts empty, and its date tool is visible in this mode.
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_TRUE(list->tbDate->isVisible());

    TMessageFormScript script;
    WhenModalShows<TfrmFixDecEdit>([](TfrmFixDecEdit &window) {
        window.bbYes->click();   // no asset yet
        Choose(QStringLiteral("GD012"));
        QTest::keyClick(window.etUserCode, Qt::Key_Return);
        EXPECT_EQ(window.etName->text(), QStringLiteral("打印机"));
        Choose(QStringLiteral("报废"));
        QTest::keyClick(window.dtAddminu, Qt::Key_Return);
        window.dtComment->setText(QStringLiteral("损坏无法修复"));
        window.bbYes->click();
        // Closes the window only if 确定 left it open, so the modal loop always ends.
        if (window.isVisible())
            window.reject();
    });
    list->tbAdd->trigger();
    EXPECT_EQ(texts(script), QStringList{QStringLiteral("请选择固定资资产编号！")});
    ASSERT_EQ(list->RowCount(), 1);
    EXPECT_EQ(list->MainGrid->Cells(3, 1), QStringLiteral("报废"));
    // The disposed card is flagged deleted = 1; it goes back to 0 when the decrease is taken back.
    EXPECT_EQ(scalar(QStringLiteral("SELECT deleted FROM AAAAAID WHERE CodeName = 'GD012'")), QStringLiteral("1"));
    const QString origin = scalar(QStringLiteral("SELECT acountcode FROM AAAAAIB WHERE fixcode = 12"));
    // The voucher's BillID, found through the decrease's origin code, is kept as a subquery and
    // reused in both checks below.
    const QString voucher = QStringLiteral("(SELECT BillID FROM AAAAAHR WHERE ModeNo = 2 AND OriginVchcode = %1)").arg(origin);
    // The printer's cost leaves 1601, its depreciation 1602, the rest goes to 固定资产清理.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LENDTOTAL FROM AAAAAHO WHERE AccountID = '0000100024' AND BillID = %1").arg(voucher)),
              QStringLiteral("1000"));
    // The depreciation debited on the voucher equals the card's Hisdep.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEBITTOTAL FROM AAAAAHO WHERE AccountID = '0000100025' AND BillID = %1").arg(voucher)),
              scalar(QStringLiteral("SELECT Hisdep FROM AAAAAID WHERE CodeName = 'GD012'")));

    // Opened again, the stored decrease keeps its way; once its voucher is audited it opens
    // read-only and says so.
    bool wayOffered = true;
    // The handler runs when tbEdit opens the stored decrease; its way field must then be disabled.
    WhenModalShows<TfrmFixDecEdit>([&wayOffered](TfrmFixDecEdit &window) {
        wayOffered = window.dtAddminu->isEnabled();
        window.reject();
    });
    list->MainGrid->FocusCell(1, 1, true);
    list->tbEdit->trigger();
    EXPECT_FALSE(wayOffered);
    ExecOnSet(server(), QStringLiteral("Demo"),
              QStringLiteral("UPDATE AAAAAHR SET checke = '00001' WHERE ModeNo = 2 AND OriginVchcode = %1").arg(origin));
    bool readOnly = false;
    WhenModalShows<TfrmFixDecEdit>([&readOnly](TfrmFixDecEdit &window) {
        readOnly = !window.dtComment->isEnabled();
        window.reject();
    });
    TMessageFormScript audited;
    list->tbEdit->trigger();
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(texts(audited), QStringList{QStringLiteral("选择的固定资产减少已审核，资料不能修改。资产资料以只读方式打开。")});
    ExecOnSet(server(), QStringLiteral("Demo"),
              QStringLiteral("UPDATE AAAAAHR SET checke = '' WHERE ModeNo = 2 AND OriginVchcode = %1").arg(origin));

    // Taken back: the asset is in use again and the voucher is withdrawn.
    TMessageFormScript confirm({QStringLiteral("myok")});
    // The one myok answers the deletion question; afterwards the list is empty, the card is in use
    // again and the voucher is gone.
    list->MainGrid->FocusCell(1, 1, true);
    list->tbDel->trigger();
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT deleted FROM AAAAAID WHERE CodeName = 'GD012'")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 2 AND OriginVchcode = %1").arg(origin)),
              QStringLiteral("0"));
}

// Logged in on a day after the period, 折旧 says which date it took and where it is set.
class AssetRunsAfterThePeriod : public LoggedInTest {
public:
    // The working date is 2 April of the current year, after period 3, which the expected message
    // gives as 1 to 31 March.
    AssetRunsAfterThePeriod() : LoggedInTest(WorkingDay()) {}

private:
    static LoginOptions WorkingDay()
    {
        LoginOptions o = MarchOnTheDemoBooks();
        o.workingDate = QDate(QDate::currentDate().year(), 4, 2);
        return o;
    }
};

TEST_F(AssetRunsAfterThePeriod, TheRunSaysWhichDateItTookAndWhereItIsSet)
{
    // The run is reversed first, so 折旧 has something to depreciate.
    ReverseFromTheMenu(mainWindow());
    mainWindow().RunCommand(QStringLiteral("计提折旧"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    QString said;
    // The notice is a plain QMessageBox, not a scripted message form; the handler keeps its text
    // and accepts it.
    WhenModalShows<QMessageBox>([&said](QMessageBox &box) {
        said = box.text();
        box.accept();
    });
    list->tbCheck->trigger();
    const QString year = QString::number(QDate::currentDate().year());
    // %1 stands for the same year in all three places.
    EXPECT_EQ(said, QStringLiteral("折旧日期必须在本会计期间内。\n折旧日期取登录日期 %1-04-02，不在当前会计期间（第03期：%1-03-01 至 "
                                   "%1-03-31）内；登录日期在登录时设定，请以本期内的日期重新登录后再计提折旧。")
                        .arg(year));
    EXPECT_EQ(QueryScalar(dm(), kPeriodRun), QStringLiteral("0")) << "nothing written";
}

// A decrease whose voucher cannot be made says why and stays open; once the subject is set
// up, the next 确定 writes it with the voucher asked for.
TEST_F(AssetRuns, ADecreaseRefusedForItsVoucherSaysWhyAndIsSavedOnceItCanBe)
{
    // The clearing subject is kept so that it can be put back inside the window's handler.
    const QString clearing = scalar(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = '00005'"));
    // Blanks the subjects of the ways of decrease (mode 2, ntype 1) and of ProjectID 00005 before
    // the window opens.
    ExecOnSet(server(), QStringLiteral("Demo"),
              QStringLiteral("UPDATE AAAAAIA SET AccountID = '' WHERE mode = 2 AND ntype = 1;"
                             "UPDATE AAAAAGF SET AccountID = '' WHERE ModelID = 1 AND ProjectID = '00005';"));
    mainWindow().RunCommand(QStringLiteral("固定资产减少"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    TMessageFormScript script;
    bool stayedOpen = false;
    WhenModalShows<TfrmFixDecEdit>([&](TfrmFixDecEdit &window) {
        Choose(QStringLiteral("GD012"));
        QTest::keyClick(window.etUserCode, Qt::Key_Return);
        Choose(QStringLiteral("报废"));
        QTest::keyClick(window.dtAddminu, Qt::Key_Return);
        // The first 确定 fails on the voucher and must leave the window open.
        window.bbYes->click();
        stayedOpen = window.isVisible();
        // Only 00005's subject is restored; the ways' subjects stay blank, and the second 确定 still
        // writes the decrease with its voucher.
        ExecOnSet(server(), QStringLiteral("Demo"),
                  QStringLiteral("UPDATE AAAAAGF SET AccountID = '%1' WHERE ModelID = 1 AND ProjectID = '00005';").arg(clearing));
        window.bbYes->click();
        if (window.isVisible())
            window.reject();
    });
    list->tbAdd->trigger();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(texts(script), QStringList{QStringLiteral("调用记账凭证出错，错误原因：固定资产增减方式没有设置对应科目，请重新运行固定资产减少，")});
    ASSERT_EQ(list->RowCount(), 1);
    // Exactly one ModeNo 2 voucher is tied to a decrease, so the refused attempt left none of its
    // own.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR h JOIN AAAAAIB b ON h.OriginVchcode = b.acountcode WHERE h.ModeNo = 2")),
              QStringLiteral("1"));
}

TEST_F(AssetRuns, TheWorkloadWindowSaysWhenNoAssetIsDepreciatedByWorkload)
{
    // The script is declared before RunCommand because the notice shows while the window opens.
    TMessageFormScript script;
    mainWindow().RunCommand(QStringLiteral("工作量录入"));
    EXPECT_EQ(texts(script), QStringList{QStringLiteral("这期没有可供录入工作量的固定资产清单！")});
}

// The opening cards' list keeps the column layout saved for it, prints, exports and finds.
TEST_F(AssetRuns, TheAssetListKeepsItsLayoutPrintsExportsAndFinds)
{
    // The object lives for the whole test, holding WinGrid.Dat in the test's files for the layout
    // the list saves and reads.
    const TTestGridLayoutFile layouts(files().filePath(QStringLiteral("WinGrid.Dat")));
    mainWindow().RunCommand(QStringLiteral("固定资产初始数据"));
    auto *list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), 12);
    EXPECT_TRUE(ColumnShown(*list->MainGrid, 3));
    ASSERT_TRUE(HideColumnInSetUp(*list->sb_qz_Setup, QStringLiteral("规格型号")));
    // The QPointer becomes null once the window is destroyed. QTRY_VERIFY waits for that, so the
    // next command opens a new window rather than the old one.
    QPointer<TfrmFixAdd> open(list);
    list->close();
    QTRY_VERIFY(!open);

    mainWindow().RunCommand(QStringLiteral("固定资产初始数据"));
    list = activeWindow<TfrmFixAdd>();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(ColumnShown(*list->MainGrid, 3)) << "the layout saved for it";
    EXPECT_TRUE(ColumnShown(*list->MainGrid, 1));
    // The shared list checks, run with GD005 as the code to find.
    ExpectListServices(*list, QStringLiteral("GD005"));
}

// 工作量录入 takes whole units within what is left of the total, saves them, and is a list
// window like the others.
TEST_F(AssetRuns, TheWorkloadIsTypedCheckedAndSaved)
{
    ReverseFromTheMenu(mainWindow());
    ASSERT_EQ(scalar(kPeriodRun), QStringLiteral("0"));
    // Two cards are put on the workload method with 1000 in total and 900 done, leaving 100. So
    // 101 is refused and 100 is taken.
    ExecOnSet(server(), QStringLiteral("Demo"),
              QStringLiteral("UPDATE AAAAAID SET Deptype = '工作量法', Pmonth = 1000, Amonth = 900 WHERE CodeName IN ('GD001', 'GD002');"));
    mainWindow().RunCommand(QStringLiteral("工作量录入"));
    auto *w = activeWindow<TFw_fixWork>();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->RowCount(), 2);
    TStringExGrid &grid = *w->MainGrid;
    EXPECT_EQ(grid.Cells(TFw_fixWork::cCode, 1), QStringLiteral("GD001"));
    // The first scrolling column is the first non-fixed one, so nothing is scrolled out of sight.
    EXPECT_EQ(grid.LeftCol(), grid.FixedCols()) << "the assets' columns in sight";
    // The first key opens the cell's editor; leaving the cell checks what was typed.
    const auto type = [&](const QString &workload) {
        // Key events reach the focus widget of the active window only, so the window must be
        // active before typing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.window()));
        grid.setFocus();
        // ColIndexToPos maps the logical column to its place on screen, which the saved layout may
        // have moved.
        grid.FocusCell(grid.ColIndexToPos(TFw_fixWork::cWorkload), 1, true);
        // The first character opens the in-place editor. The whole text then replaces it after
        // selectAll, so for "101" the leading 1 is not typed twice.
        QTest::keyClicks(&grid, workload.left(1));
        TInplaceEdit *editor = grid.InplaceEditor();
        ASSERT_TRUE(editor && editor->isVisible());
        editor->selectAll();
        QTest::keyClicks(editor, workload);
        QTest::keyClick(editor, Qt::Key_Return);
        // Moving down leaves the cell, which is when the typed value is checked.
        QTest::keyClick(&grid, Qt::Key_Down);
    };
    {
        // myok answers the refusal of 101; the cell is left empty.
        TMessageFormScript script({QStringLiteral("myok")});
        type(QStringLiteral("101"));
        EXPECT_EQ(texts(script), QStringList{QStringLiteral("录入的工作量不能大于工作总量")});
        EXPECT_EQ(grid.Cells(TFw_fixWork::cWorkload, 1), QString());
    }
    type(QStringLiteral("100"));
    EXPECT_EQ(grid.Cells(TFw_fixWork::cWorkload, 1), QStringLiteral("100"));
    {
        TMessageFormScript script({QStringLiteral("myok")});
        w->tbSave->trigger();
        EXPECT_EQ(texts(script), QStringList{QStringLiteral("保存数据成功，请继续！")});
    }
    // Compared as a number, so a stored 100 matches however many places it carries.
    EXPECT_EQ(scalar(QStringLiteral("SELECT w.Quantity FROM AAAAAIF w JOIN AAAAAID c ON c.BillID = w.FixCode "
                                    "WHERE c.CodeName = 'GD001' AND w.Period = 3"))
                  .toDouble(),
              100);
    ExpectListServices(*w, QStringLiteral("GD002"));
    QPointer<TFw_fixWork> open(w);
    // mycancel answers the save question, and the window still closes, as the QPointer check waits
    // for.
    TMessageFormScript closing({QStringLiteral("mycancel")});
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(texts(closing), QStringList{QStringLiteral("您要保存当前已修改数据吗？")});
    QTRY_VERIFY(!open);
}
