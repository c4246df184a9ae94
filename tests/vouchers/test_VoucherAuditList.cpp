// 凭证序时簿 with two operators: the list walks whole vouchers, one request each, and stops at
// the server's first refusal with its message naming the voucher.

#include "TwoOperatorsTest.h"

#include "QStringPrint.h"
#include "StringExGrid.h"
#include "uAccountBillVoucherForm.h"
#include "uCheckEAForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMdiArea>

class VoucherAuditList : public TwoOperatorsTest
{
protected:
    // 凭证审核 from the main window with the current period, audited vouchers included.
    TCheckEAForm *OpenList(bool withAudited = true)
    {
        mainWindow().MdiArea->closeAllSubWindows();
        WhenModalShows<TSCheckForm>([withAudited](TSCheckForm &f) {
            f.CheckBox1->setChecked(withAudited);
            f.btnOK->click();
        });
        mainWindow().RunCommand(QStringLiteral("凭证审核"));
        return activeWindow<TCheckEAForm>();
    }

    static QList<int> RowsOf(const TCheckEAForm &list, int id)
    {
        QList<int> rows;
        for (int row = 1; row < list.MainGrid->RowCount(); ++row)
            if (list.BillIdOf(row) == id)
                rows << row;
        return rows;
    }

    static void Select(TCheckEAForm &list, int first, int last)
    {
        list.MainGrid->FocusCell(1, first, true);
        list.MainGrid->FocusCell(1, last, false);
    }
};

TEST_F(VoucherAuditList, WalksWholeVouchersWithTheServersRules)
{
    const int cash = Enter(0, 100);      // 收: a cash line
    const int transfer = Enter(2, 200);  // 转: no cash or bank line
    ASSERT_GT(cash, 0);
    ASSERT_GT(transfer, 0);
    using Action = void (TCheckEAForm::*)();
    struct Step {
        const char *what;
        QString who;
        Action action;
        int voucher;           // its second line alone is selected
        QString message;       // the last box's text begins so
        const char *column;
        const char *value;     // the head's column afterwards
    };
    const Step steps[] = {
        {"a voucher without cash is not signed", kAuditor, &TCheckEAForm::tbSignClick, transfer,
         QStringLiteral("出纳签字只能对包含现金银行的凭证进行签字！"), "CASHERID", ""},
        {"a cash voucher is signed", kAuditor, &TCheckEAForm::tbSignClick, cash,
         QStringLiteral("所有符合出纳签字条件的凭证已经签字完成！"), "CASHERID", "00004"},
        {"the maker cannot audit his own", kMaker, &TCheckEAForm::tbAuditClick, transfer,
         QStringLiteral("审核与制单不能为同一人！(凭证号：转_"), "CHECKE", ""},
        {"posting waits for the audit: passed over", kAuditor, &TCheckEAForm::tbPostClick, transfer,
         QStringLiteral("所有符合记账条件的凭证已经记账完成！"), "ACCOUNTE", ""},
        {"the auditor audits the whole voucher; the cash voucher is left", kAuditor, &TCheckEAForm::tbAuditClick, transfer,
         QStringLiteral("本次审核了 1 张凭证，列表中还有 1 张凭证可以审核。"), "CHECKE", "00004"},
        {"only the auditor or a supervisor unaudits", kMaker, &TCheckEAForm::tbUnAuditClick, transfer,
         QStringLiteral("反审核一张凭证时必须为同一人！(凭证号：转_"), "CHECKE", "00004"},
        {"posted", kAuditor, &TCheckEAForm::tbPostClick, transfer, QStringLiteral("所有符合记账条件的凭证已经记账完成！"),
         "ACCOUNTE", "00004"},
        {"a posted voucher is not unaudited: passed over", kAuditor, &TCheckEAForm::tbUnAuditClick, transfer,
         QStringLiteral("所有符合反审核条件的凭证已经反审核完成！"), "CHECKE", "00004"},
        {"unposted", kAuditor, &TCheckEAForm::tbUnPostClick, transfer,
         QStringLiteral("所有符合反记账条件的凭证已经反记账完成！"), "ACCOUNTE", ""},
        {"unaudited", kAuditor, &TCheckEAForm::tbUnAuditClick, transfer,
         QStringLiteral("所有符合反审核条件的凭证已经反审核完成！"), "CHECKE", ""},
        {"only the signer removes the signature", kMaker, &TCheckEAForm::tbUnSignClick, cash,
         QStringLiteral("数据库操作失败，或查询不到相应的数据！(凭证号：收_"), "CASHERID", "00004"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        SwitchTo(step.who);
        TCheckEAForm *list = OpenList();
        ASSERT_NE(list, nullptr);
        const QList<int> rows = RowsOf(*list, step.voucher);
        ASSERT_EQ(rows.size(), 2);
        Select(*list, rows[1], rows[1]);
        TMessageFormScript script({QStringLiteral("myok")});
        (list->*step.action)();
        ASSERT_FALSE(script.Shown.isEmpty());
        EXPECT_TRUE(script.Shown.last().Text.startsWith(step.message)) << script.Shown.last().Text.toStdString();
        EXPECT_EQ(Head(step.voucher, QString::fromLatin1(step.column)), QString::fromLatin1(step.value));
        // Both rows of the voucher follow the server; the tick stands on its first row only.
        const int mark = QString::fromLatin1(step.column) == QLatin1String("CASHERID")  ? TCheckEAForm::hidCashier
                         : QString::fromLatin1(step.column) == QLatin1String("CHECKE") ? TCheckEAForm::hidAuditor
                                                                                        : TCheckEAForm::hidPoster;
        for (int row : rows)
            EXPECT_EQ(list->MarkOf(row, mark), QString::fromLatin1(step.value));
        EXPECT_EQ(list->MainGrid->Cells(TCheckEAForm::colCashier + mark - TCheckEAForm::hidCashier, rows[0]),
                  *step.value ? QStringLiteral("√") : QString());
        EXPECT_EQ(list->MainGrid->Cells(TCheckEAForm::colCashier + mark - TCheckEAForm::hidCashier, rows[1]), QString());
    }
}

TEST_F(VoucherAuditList, RowColoursFollowAuditAndPosting)
{
    const int id = Enter(2, 50);
    const int other = Enter(2, 70);
    ASSERT_GT(id, 0);
    ASSERT_GT(other, 0);
    SwitchTo(kAuditor);
    TCheckEAForm *list = OpenList();
    ASSERT_NE(list, nullptr);
    const QList<int> rows = RowsOf(*list, id);
    ASSERT_EQ(rows.size(), 2);
    // Amounts in the books' money format, the other side left empty, right-aligned.
    EXPECT_EQ(list->MainGrid->Cells(TCheckEAForm::colDebit, rows[0]), QStringLiteral("50.00"));
    EXPECT_EQ(list->MainGrid->Cells(TCheckEAForm::colCredit, rows[0]), QString());
    EXPECT_EQ(list->MainGrid->Cells(TCheckEAForm::colCredit, rows[1]), QStringLiteral("50.00"));
    EXPECT_EQ(list->MainGrid->GridCols()[TCheckEAForm::colDebit]->Alignment, taRightJustify);
    const auto colour = [&] { return list->MainGrid->RowColor(rows[1]); };
    EXPECT_EQ(colour(), QColor(0xA9, 0xCF, 0xEB)) << "neither audited nor posted";
    Select(*list, rows[0], rows[0]);
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    list->tbAuditClick();
    EXPECT_EQ(colour(), QColor(0xF0, 0xF5, 0xB4)) << "audited";
    list->tbPostClick();
    EXPECT_EQ(colour(), QColor(Qt::white)) << "audited and posted";
    // The colours come back the same from the server's listing.
    list->ListVouchers();
    EXPECT_EQ(list->MainGrid->RowColor(RowsOf(*list, id)[1]), QColor(Qt::white));
    EXPECT_NE(list->MainGrid->RowLook(rows[0]).TextColor, QColor(Qt::red));

    // A voucher cancelled by a red reversal shows every row in red; the others stay black.
    ExecAsServer(QStringLiteral("UPDATE AAAAAHR SET OldAbolish = 'T' WHERE BillID = %1").arg(id));
    list->ListVouchers();
    for (int row : RowsOf(*list, id))
        EXPECT_EQ(list->MainGrid->RowLook(row).TextColor, QColor(Qt::red)) << "row " << row;
    for (int row : RowsOf(*list, other))
        EXPECT_NE(list->MainGrid->RowLook(row).TextColor, QColor(Qt::red)) << "row " << row;
}

TEST_F(VoucherAuditList, AuditAllSendsOnlyTheUnauditedAndStopsAtTheFirstRefusal)
{
    const int first = Enter(2, 11), second = Enter(2, 12);
    ASSERT_GT(second, first);
    // Without 包含已审核凭证 the list holds the unaudited vouchers only.
    SwitchTo(kAuditor);
    TCheckEAForm *list = OpenList(/*withAudited=*/false);
    ASSERT_NE(list, nullptr);
    Select(*list, RowsOf(*list, first)[0], RowsOf(*list, first)[0]);
    {
        TMessageFormScript script({QStringLiteral("myok")});
        list->tbAuditClick();
    }
    list = OpenList(false);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(RowsOf(*list, first).isEmpty()) << "an audited voucher is left out";
    ASSERT_EQ(RowsOf(*list, second).size(), 2);

    // The maker's 全部审核 is refused at his first own voucher; the later ones stay as they were.
    SwitchTo(kMaker);
    list = OpenList();
    ASSERT_NE(list, nullptr);
    TMessageFormScript script({QStringLiteral("myok")});
    list->tbAuditAllClick();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_TRUE(script.Shown[0].Text.startsWith(QStringLiteral("审核与制单不能为同一人！(凭证号："))) << script.Shown[0].Text.toStdString();
    EXPECT_EQ(Head(second, QStringLiteral("CHECKE")), QString());

    // The auditor's 全部审核 audits what is left and passes over the audited one.
    SwitchTo(kAuditor);
    list = OpenList();
    ASSERT_NE(list, nullptr);
    const QString trailBefore =
        Scalar(QStringLiteral("SELECT count(*) FROM VoucherTrail WHERE BillID = %1").arg(first));
    TMessageFormScript all({QStringLiteral("myok")});
    list->tbAuditAllClick();
    EXPECT_EQ(all.Shown.last().Text, QStringLiteral("所有符合审核条件的凭证已经审核完成！"));
    EXPECT_EQ(Head(second, QStringLiteral("CHECKE")), kAuditorId);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM VoucherTrail WHERE BillID = %1").arg(first)), trailBefore)
        << "no request for a voucher audited already";
}

// A voucher opened from the list and audited and posted in its window shows so in the list.
TEST_F(VoucherAuditList, FollowsWhatTheVoucherWindowDoes)
{
    const int id = Enter(2, 80);
    ASSERT_GT(id, 0);
    SwitchTo(kAuditor);
    TCheckEAForm *list = OpenList();
    ASSERT_NE(list, nullptr);
    // The list's own commands have their buttons in the bottom bar.
    for (const char *name : {"bb_tbSign", "bb_tbAudit", "bb_tbUnAudit", "bb_tbAuditAll", "bb_tbPost", "bb_tbUnPost", "bb_tbLoad"}) {
        const auto *button = list->findChild<QAbstractButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisibleTo(list)) << name;
    }
    const int first = RowsOf(*list, id).value(0);
    ASSERT_GT(first, 0);
    list->MainGrid->FocusCell(1, first, true);
    list->tbLoadClick();
    auto *voucher = activeWindow<TfrmBill_AccountForm>();
    ASSERT_NE(voucher, nullptr);
    EXPECT_FALSE(voucher->tbRecordoneVch->isEnabled()) << "not audited yet";
    TMessageFormScript quiet;
    voucher->acAuditingExecute();
    EXPECT_TRUE(voucher->tbRecordoneVch->isEnabled());
    voucher->tbRecordoneVch->trigger();
    ASSERT_EQ(Head(id, QStringLiteral("ACCOUNTE")), kAuditorId);
    const int row = RowsOf(*list, id).value(0);
    EXPECT_EQ(list->MainGrid->Cells(TCheckEAForm::colAuditor, row), QStringLiteral("√"));
    EXPECT_EQ(list->MainGrid->Cells(TCheckEAForm::colPoster, row), QStringLiteral("√"));
    EXPECT_EQ(list->MarkOf(row, TCheckEAForm::hidPoster), kAuditorId);
}

// The list with its toolbar for a look by eye, written only when LEDRA_SCREENSHOTS names a
// folder (run under a display such as xvfb-run).
TEST_F(VoucherAuditList, Screenshots)
{
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "LEDRA_SCREENSHOTS not set";
    for (int amount : {10, 20, 30})
        ASSERT_GT(Enter(2, amount), 0);
    SwitchTo(kAuditor);
    TCheckEAForm *list = OpenList();
    ASSERT_NE(list, nullptr);
    mainWindow().resize(1366, 768);
    QApplication::processEvents();
    EXPECT_TRUE(mainWindow().grab().save(QDir(folder).filePath(QStringLiteral("audit-list.png"))));
}
