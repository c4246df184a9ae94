// 凭证记账, 反记账 and 反审核 through the four-page wizard: one AAAABIS call over the range the
// operator narrowed, the server deciding each voucher, the wizard showing its counts.

#include "TwoOperatorsTest.h"

#include "ExEdit.h"
#include "QStringPrint.h"
#include "StringExGrid.h"
#include "uJZSY.h"
#include "uRecordForm.h"

#include <QCheckBox>
#include <functional>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QStackedWidget>

class BatchPosting : public TwoOperatorsTest
{
protected:
    // What one run of the wizard is given and what it showed.
    struct Run {
        QString from, to;         // the number edits
        bool allDates = false;
        QDate endDate;            // null: the period's last day as preset
        QString answer = QStringLiteral("myok");   // to the warning
        std::function<void()> beforeRun;            // on page 3, before 下一步 runs it
        // Seen on the way.
        QStringList pageLines;
        QList<int> listed;        // the vouchers of page 2, by id
        QString label1, label2, label3, label4;
        bool label3Shown = false, label4Shown = false, nextEnabled = true, upEnabled = true;
        QList<TShownMessage> shown;
    };

    void RunWizard(const QString &command, Run &run)
    {
        mainWindow().MdiArea->closeAllSubWindows();
        TMessageFormScript script({run.answer, QStringLiteral("myok")});
        bool seen = false;
        WhenModalShows<TRecordForm>([&run, &seen](TRecordForm &w) {
            seen = true;
            for (QLabel *line : w.PageLines)
                run.pageLines << line->text();
            w.Next_Button->click();
            for (int row = 1; row < w.Main_Grid->RowCount(); ++row)
                if (!w.Main_Grid->Cells(0, row).isEmpty())
                    run.listed << row;
            w.Next_Button->click();
            w.StartNumber->setText(run.from);
            w.EndNumber->setText(run.to);
            w.chkAllDates->setChecked(run.allDates);
            if (run.endDate.isValid())
                w.EndDate->setDate(run.endDate);
            if (run.beforeRun)
                run.beforeRun();
            w.Next_Button->click();
            // The answer page for a look by eye when LEDRA_SCREENSHOTS names a folder.
            if (const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS"); !folder.isEmpty())
                w.grab().save(QDir(folder).filePath(QStringLiteral("batch-%1.png").arg(w.windowTitle())));
            run.label1 = w.Return_Label1->text();
            run.label2 = w.Return_Label2->text();
            run.label3 = w.Return_Label3->text();
            run.label4 = w.Return_Label4->text();
            run.label3Shown = !w.Return_Label3->isHidden();
            run.label4Shown = !w.Return_Label4->isHidden();
            run.nextEnabled = w.Next_Button->isEnabled();
            run.upEnabled = w.Up_Button->isEnabled();
            w.Cancel_Button->click();
        });
        mainWindow().RunCommand(command);
        ASSERT_TRUE(seen);
        run.shown = script.Shown;
    }

    QString Number(int id) { return Head(id, QStringLiteral("VoucherNo")); }
    // A 转 voucher named as the operator reads it.
    QString Named(int id) { return QStringLiteral("转字第%1号").arg(Number(id).toInt(), 4, 10, QLatin1Char('0')); }
};

TEST_F(BatchPosting, EachModeOverItsRangeWithTheServersCounts)
{
    const int a = Enter(2, 30), b = Enter(2, 40), unaudited = Enter(2, 50);
    ASSERT_GT(a, 0);
    SwitchTo(kAuditor);
    for (int id : {a, b}) {
        TfrmBill_AccountForm *w = Show(id);
        ASSERT_NE(w, nullptr);
        TMessageFormScript quiet;
        w->acAuditingExecute();
        ASSERT_EQ(Head(id, QStringLiteral("CHECKE")), kAuditorId);
    }
    const QString inPeriod = Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2 AND Period = %1")
                                        .arg(QDate::currentDate().month()));

    // Post a..unaudited, the end number typed with letters behind it: the unaudited voucher is
    // counted apart before the run, refused and named with the reason, the two audited ones posted.
    Run post;
    post.from = Number(a);
    post.to = Number(unaudited) + QStringLiteral("abc");
    RunWizard(QStringLiteral("凭证记账"), post);
    EXPECT_EQ(post.pageLines.value(0), QStringLiteral("本模块根据用户的定义进行记账，包括总账和各明细"));
    EXPECT_GE(post.listed.size(), 3);
    ASSERT_EQ(post.shown.size(), 2);
    EXPECT_EQ(post.shown[0].Caption, QStringLiteral("警告"));
    EXPECT_EQ(post.shown[0].Options, QStringLiteral("initiatcancel"));
    EXPECT_TRUE(post.shown[0].Text.contains(QStringLiteral("本次将记账的凭证张数：2 张（另有 1 张凭证不能记账）")))
        << post.shown[0].Text.toStdString();
    // The button the question names is the one the box shows.
    EXPECT_TRUE(post.shown[0].Text.endsWith(QStringLiteral("请按《确定》键"))) << post.shown[0].Text.toStdString();
    EXPECT_EQ(post.shown[1].Text, QStringLiteral("本次记账操作中，有凭证出错！"));
    EXPECT_EQ(post.label1, QStringLiteral("本期共有凭证张数：") + inPeriod + QStringLiteral(" 张"));
    EXPECT_EQ(post.label2, QStringLiteral("本次操作的凭证张数：2 张"));
    EXPECT_EQ(post.label3, QStringLiteral("错误的凭证编号为：\n") + Named(unaudited) + QStringLiteral("：记账时凭证还未审核，请先审核！"));
    EXPECT_TRUE(post.label3Shown && post.label4Shown);
    EXPECT_FALSE(post.nextEnabled || post.upEnabled);
    EXPECT_EQ(Head(a, QStringLiteral("ACCOUNTE")), kAuditorId);
    EXPECT_EQ(Head(b, QStringLiteral("ACCOUNTE")), kAuditorId);
    EXPECT_EQ(Head(unaudited, QStringLiteral("ACCOUNTE")), QString());

    // Unpost a alone over all dates.
    Run unpost;
    unpost.from = unpost.to = Number(a);
    unpost.allDates = true;
    RunWizard(QStringLiteral("反记账"), unpost);
    EXPECT_EQ(unpost.shown.value(1).Text, QStringLiteral("本次反记账操作成功！"));
    EXPECT_EQ(unpost.label2, QStringLiteral("本次操作的凭证张数：1 张"));
    EXPECT_FALSE(unpost.label3Shown);
    EXPECT_EQ(Head(a, QStringLiteral("ACCOUNTE")), QString());
    EXPECT_EQ(Head(b, QStringLiteral("ACCOUNTE")), kAuditorId);

    // Unaudit a..b: a goes back, b is posted and refused.
    Run unaudit;
    unaudit.from = Number(a);
    unaudit.to = Number(b);
    RunWizard(QStringLiteral("反审核"), unaudit);
    EXPECT_EQ(unaudit.pageLines.value(1), QStringLiteral("证！"));
    EXPECT_EQ(unaudit.shown.value(1).Text, QStringLiteral("本次反审核操作中，有凭证出错！"));
    EXPECT_EQ(unaudit.label3, QStringLiteral("错误的凭证编号为：\n") + Named(b) + QStringLiteral("：反审核时凭证已记账，请先反记账"));
    EXPECT_EQ(Head(a, QStringLiteral("CHECKE")), QString());
    EXPECT_EQ(Head(b, QStringLiteral("CHECKE")), kAuditorId);
}

TEST_F(BatchPosting, NothingHappensUnlessAskedAndOnlyAllDatesLiftsTheDateLimit)
{
    const int id = Enter(2, 60), other = Enter(2, 70);
    ASSERT_GT(other, 0);
    SwitchTo(kAuditor);
    for (int audited : {id, other}) {
        TfrmBill_AccountForm *w = Show(audited);
        ASSERT_NE(w, nullptr);
        TMessageFormScript quiet;
        w->acAuditingExecute();
    }
    // Cancelling the warning leaves the labels as they were and only 退出.
    Run cancelled;
    cancelled.answer = QStringLiteral("mycancel");
    RunWizard(QStringLiteral("凭证记账"), cancelled);
    EXPECT_EQ(cancelled.shown.size(), 1);
    EXPECT_EQ(cancelled.label1, QStringLiteral("本期共有凭证张数"));
    EXPECT_EQ(cancelled.label2, QStringLiteral("本次操作的凭证张数"));
    EXPECT_FALSE(cancelled.nextEnabled || cancelled.upEnabled);
    EXPECT_EQ(Head(id, QStringLiteral("ACCOUNTE")), QString());

    // A picker showing 2000-01-01 is a date like any other: it limits the run to nothing.
    Run early;
    early.endDate = QDate(2000, 1, 1);
    RunWizard(QStringLiteral("凭证记账"), early);
    EXPECT_TRUE(early.shown.value(0).Text.contains(QStringLiteral("本次将记账的凭证张数：0 张")));
    EXPECT_EQ(early.shown.value(1).Text, QStringLiteral("没有符合条件的凭证信息！"));
    EXPECT_EQ(early.label3, QStringLiteral("没有符合条件的凭证信息！"));
    EXPECT_TRUE(early.label3Shown);
    EXPECT_EQ(Head(id, QStringLiteral("ACCOUNTE")), QString());

    // The same picker with 全部日期 chosen sends no limit. The warning counts on the server at
    // that moment: a voucher posted elsewhere after the listing is not counted.
    Run all;
    all.endDate = QDate(2000, 1, 1);
    all.allDates = true;
    all.from = all.to = QString();
    all.beforeRun = [&] {
        ExecAsServer(QStringLiteral("UPDATE AAAAAHR SET ACCOUNTE = '00004' WHERE BillID = %1").arg(other));
    };
    // Vouchers of earlier runs may wait unaudited in the period: counted apart as refused.
    const auto unposted = [this](const char *more) {
        return Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2 AND ACCOUNTE = '' AND Period = %1%2")
                          .arg(QDate::currentDate().month())
                          .arg(QLatin1String(more)))
            .toInt();
    };
    const int postable = unposted(" AND CHECKE <> '' AND CHECKERROR = ''");
    const int refused = unposted("") - postable;
    RunWizard(QStringLiteral("凭证记账"), all);
    const QString expected = QStringLiteral("本次将记账的凭证张数：%1 张").arg(postable - 1)
                             + (refused > 0 ? QStringLiteral("（另有 %1 张凭证不能记账）").arg(refused) : QString());
    EXPECT_TRUE(all.shown.value(0).Text.contains(expected)) << all.shown.value(0).Text.toStdString();
    EXPECT_EQ(Head(id, QStringLiteral("ACCOUNTE")), kAuditorId);
}

// 结转损益 refused while vouchers wait for posting names them, a few and the count of all.
TEST_F(BatchPosting, CarryForwardNamesTheUnpostedVouchers)
{
    const auto refusal = [this] {
        TMessageFormScript script({QStringLiteral("myok")});
        bool seen = false;
        WhenModalShows<TJZSYForm>([&seen](TJZSYForm &w) {
            seen = true;
            w.btnOKClick();
            w.reject();
        });
        mainWindow().RunCommand(QStringLiteral("结转损益"));
        EXPECT_TRUE(seen);
        return script.Shown.isEmpty() ? QString() : script.Shown.last().Text;
    };
    QList<int> ids;
    for (int i = 1; i <= 6; ++i)
        ids << Enter(2, 10 * i);
    ASSERT_GT(ids.last(), 0);
    // Other vouchers of the period (the demonstration's) come first or among them: only the
    // form and the count are fixed here, and that the shown names are of unposted vouchers.
    const int unposted = Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2 AND ACCOUNTE = '' "
                                               "AND Period = (SELECT min(Period) FROM AAAAAHR WHERE BillID = %1)")
                                    .arg(ids[0]))
                             .toInt();
    const QString many = refusal();
    EXPECT_TRUE(many.startsWith(QStringLiteral("有未记账凭证（"))) << many.toStdString();
    EXPECT_TRUE(many.endsWith(QStringLiteral("等%1张），不能结转损益。").arg(unposted))) << many.toStdString();
    EXPECT_EQ(many.count(QStringLiteral("字第")), 5);

    // Down to one: named alone.
    ExecAsServer(QStringLiteral("UPDATE AAAAAHR SET ACCOUNTE = '00004' WHERE Draft = 2 AND BillID <> %1").arg(ids[3]));
    EXPECT_EQ(refusal(), QStringLiteral("有未记账凭证（%1），不能结转损益。").arg(Named(ids[3])));
}
