// The statement window's reports: 计算 keeps what it computed under the statement's head with
// its footnote and month, 审核 saves and audits the shown figures in one step and keeps an
// audited report from being computed over, 打开报表 reopens saved reports, and the report
// list deletes a report type through the server.

#include "StatementWindowTest.h"

#include "uCustomEditReportName.h"
#include "uCustomReportList.h"
#include "uMessageForm.h"

#include <QDateEdit>
#include <QPlainTextEdit>

// 删除 in the report list: the report type goes with its rows, deleted by the server (client
// SQL deletes neither), and the list is filled again without it.
TEST_F(StatementWindow, TheReportListDeletesAReportTypeWithItsRowsThroughTheServer)
{
    ExecAsServer(QStringLiteral("INSERT INTO AAAAAGN (SelfID, LongName, Memo, ColCount, Tag) VALUES (7001, '费用明细', '', 2, 0);"
                                "INSERT INTO AAAAAGK (SelfID, A, B) VALUES (7001, '项目', '金额');"));
    TAutoDefRepDlg list(0);
    list.FillList(0);
    qsizetype row = -1;
    for (qsizetype i = 0; i < list.Listed.size(); ++i)
        if (list.Listed[i].SelfID == 7001)
            row = i + 1;
    ASSERT_GT(row, 0);
    list.MainGrid->SetRow(int(row));
    TMessageFormScript script({QStringLiteral("myok")});
    list.btnDelete->click();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("你确定要删除选定的报表吗？删除后不能恢复：费用明细"));
    EXPECT_EQ(QueryScalar(dm(), QStringLiteral("select count(*) from AAAAAGN where SelfID = 7001")), QStringLiteral("0"));
    EXPECT_EQ(QueryScalar(dm(), QStringLiteral("select count(*) from AAAAAGK where SelfID = 7001")), QStringLiteral("0"));
    for (const TAutoDefRepDlg::TListedReport &listed : list.Listed)
        EXPECT_NE(listed.SelfID, 7001) << "the list is filled again";
}

TEST_F(StatementWindow, AnAuditedReportIsKeptWhenRecomputedAndReopensAsAudited)
{
    TfrmZcfz *w = open(QStringLiteral("资产负债表"));
    ASSERT_NE(w, nullptr);
    compute(*w, month());
    const QList<QStringList> audited = shownValues(*w);
    bool named = false;
    WhenModalShows<TfmEditUserReport>([&](TfmEditUserReport &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("报表名称"));
        EXPECT_EQ(dialog.EName->text(), w->TabControl1->tabText(0));
        EXPECT_EQ(dialog.mmMemo->toPlainText(), QStringLiteral("制表单位:") + w->TovEdit1->text() + QStringLiteral("，制表日期：") +
                                                    QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        dialog.EName->setText(QStringLiteral("审核的'报表"));
        named = true;
        dialog.btnOK->click();
    });
    w->tbSelect->trigger();
    EXPECT_TRUE(named);
    ASSERT_GT(w->OpenReportId, 0);
    const qint64 report = w->OpenReportId;
    EXPECT_EQ(w->AuditEID, QStringLiteral("00000"));
    EXPECT_TRUE(w->tbSelect->isChecked());
    EXPECT_EQ(Scalar(QStringLiteral("select AuditEID from AAAAAGN where SelfID = %1").arg(report)), QStringLiteral("00000"));

    {
        TMessageFormScript script({QStringLiteral("mycancel")});
        compute(*w, month());
        ASSERT_EQ(script.Shown.size(), 1) << "computing an audited report asks first";
        EXPECT_EQ(w->AuditEID, QStringLiteral("00000"));
    }
    {
        TMessageFormScript script({QStringLiteral("myok")});
        compute(*w, month());
        EXPECT_TRUE(w->AuditEID.isEmpty());
        EXPECT_EQ(w->OpenReportId, 0);
    }
    EXPECT_EQ(Scalar(QStringLiteral("select AuditEID from AAAAAGN where SelfID = %1").arg(report)), QStringLiteral("00000"))
        << "the audited copy stays";

    // 打开报表 lists the balance sheet's saved reports.
    WhenModalShows<TAutoDefRepDlg>([&](TAutoDefRepDlg &list) {
        EXPECT_FALSE(list.btnAdd->isVisible());
        int row = 0;
        for (int r = 0; r < list.Listed.size(); ++r)
            if (list.Listed[r].SelfID == report)
                row = r + 1;
        ASSERT_GT(row, 0);
        EXPECT_EQ(list.MainGrid->Cells(0, row), QStringLiteral("审核的'报表"));
        list.MainGrid->SetRow(row);
        list.btnOK->click();
    });
    w->tbOpen->trigger();
    EXPECT_EQ(w->OpenReportId, report);
    EXPECT_EQ(shownValues(*w), audited);
    EXPECT_TRUE(w->tbSelect->isChecked());
    EXPECT_EQ(w->TabControl1->tabText(0), QStringLiteral("审核的'报表"));
}

// 计算 keeps the report it shows under the statement's head with its footnote (company and
// report date, the login date at first) and the month it was made for.
TEST_F(StatementWindow, TheComputedReportsHeadCarriesItsFootnoteAndMonth)
{
    ExecAsServer(QStringLiteral("DELETE FROM AAAAAGN WHERE Tag = -2000"));   // no head yet
    TfrmZcfz *w = open(QStringLiteral("利润表"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DatePicker->date(), dm().GetWorkingDate());
    compute(*w, month());
    const QString footnote = QStringLiteral("制表单位:") + w->TovEdit1->text() + QStringLiteral("，制表日期：") +
                             dm().GetWorkingDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(Scalar(QStringLiteral("select Memo from AAAAAGN where Tag = -2000")), footnote);
    EXPECT_EQ(Scalar(QStringLiteral("select Version from AAAAAGN where Tag = -2000")), QString::number(month()));
    w->DatePicker->setDate(dm().GetWorkingDate().addDays(-1));
    compute(*w, month());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAGN where Tag = -2000")), QStringLiteral("1"));
    EXPECT_TRUE(Scalar(QStringLiteral("select Memo from AAAAAGN where Tag = -2000"))
                    .endsWith(dm().GetWorkingDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"))));

    // A head that cannot be saved (audited meanwhile): 重试 tries again, 中止 gives up.
    ExecAsServer(QStringLiteral("UPDATE AAAAAGN SET AuditEID = '00004' WHERE Tag = -2000"));
    w->TabControl1->setCurrentIndex(1);
    {
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("mycancel")});
        compute(*w, month());
        ASSERT_EQ(script.Shown.size(), 2);
        for (const TShownMessage &shown : script.Shown) {
            EXPECT_EQ(shown.Text, QStringLiteral("保存数据出错，请选择处理方式"));
            EXPECT_EQ(shown.Buttons, QStringLiteral("myabortretryignore"));
        }
    }
    EXPECT_EQ(w->TabControl1->currentIndex(), 0) << "the figures are shown, unsaved";
    ExecAsServer(QStringLiteral("UPDATE AAAAAGN SET AuditEID = '' WHERE Tag = -2000"));

    // A saved report opened brings its footnote, which the reports computed after it keep.
    ExecAsServer(QStringLiteral("INSERT INTO AAAAAGN (LongName, Memo, ColCount, Tag) VALUES ('二月利润表', '经理已签', 5, -2)"));
    const qint64 signedReport = Scalar(QStringLiteral("select max(SelfID) from AAAAAGN where Tag = -2")).toLongLong();
    openSavedReport(*w, signedReport);
    ASSERT_EQ(w->OpenReportId, signedReport);
    for (int i = 0; i < 2; ++i) {
        compute(*w, month());
        EXPECT_EQ(Scalar(QStringLiteral("select Memo from AAAAAGN where Tag = -2000")), QStringLiteral("经理已签")) << i;
    }
}

// 审核 of an open saved report saves the shown figures into that report and audits it, in one
// server operation: no second copy, and the head keeps the statement's column titles. A head
// save that fails offers 忽略, which leaves the computed figures shown, unsaved.
TEST_F(StatementWindow, TheAuditSavesIntoTheOpenReportAndIgnoreKeepsTheFiguresShown)
{
    ExecAsServer(QStringLiteral("INSERT INTO AAAAAGN (SelfID, LongName, Memo, ColCount, Tag) VALUES (8101, '三月利润表', '', 5, -2);"
                                "INSERT INTO AAAAAGK (SelfID, A, B, C, D) VALUES (8101, '旧', '1', '5.00', '6.00');"));
    TfrmZcfz *w = open(QStringLiteral("利润表"));
    ASSERT_NE(w, nullptr);
    openSavedReport(*w, 8101);
    ASSERT_EQ(w->OpenReportId, 8101);
    const QString heads = Scalar(QStringLiteral("select count(*) from AAAAAGN where Tag = -2"));
    w->MainGrid->SetCells(3, 1, QStringLiteral("7.00"));
    WhenModalShows<TfmEditUserReport>([](TfmEditUserReport &dialog) { dialog.btnOK->click(); });
    w->tbSelect->trigger();
    EXPECT_EQ(w->OpenReportId, 8101);
    EXPECT_TRUE(w->tbSelect->isChecked());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAGN where Tag = -2")), heads) << "no second copy";
    EXPECT_EQ(Scalar(QStringLiteral("select AuditEID from AAAAAGN where SelfID = 8101")), QStringLiteral("00000"));
    EXPECT_EQ(Scalar(QStringLiteral("select C from AAAAAGK where SelfID = 8101")), QStringLiteral("7.00"));
    EXPECT_EQ(Scalar(QStringLiteral("select C from AAAAAGN where SelfID = 8101")), QStringLiteral("本月数"));

    // The working head audited meanwhile: 忽略 shows the computed figures, unsaved.
    {
        TMessageFormScript script({QStringLiteral("myok")});
        compute(*w, month());
        ASSERT_EQ(script.Shown.size(), 1) << "computing over the audited report asks first";
    }
    EXPECT_EQ(w->OpenReportId, 0);
    ExecAsServer(QStringLiteral("UPDATE AAAAAGN SET AuditEID = '00004' WHERE Tag = -2000"));
    w->TabControl1->setCurrentIndex(1);
    {
        TMessageFormScript script({QStringLiteral("myignore")});
        compute(*w, month());
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("保存数据出错，请选择处理方式"));
    }
    EXPECT_EQ(w->TabControl1->currentIndex(), 0) << "the figures are shown";
    expectServerFigures(*w, -200, false);
    ExecAsServer(QStringLiteral("UPDATE AAAAAGN SET AuditEID = '' WHERE Tag = -2000"));
}

// A saved report another operator audited opens audited, its 审核 closed to this operator;
// the figures computed after it are his own to audit.
TEST_F(StatementWindow, AnotherOperatorsAuditIsHisToWithdraw)
{
    ExecAsServer(QStringLiteral("INSERT INTO AAAAAGN (LongName, Memo, ColCount, Tag, AuditEID) VALUES ('他审的表', '', 5, -2, '00004')"));
    const qint64 report = Scalar(QStringLiteral("select max(SelfID) from AAAAAGN where Tag = -2")).toLongLong();
    TfrmZcfz *w = open(QStringLiteral("利润表"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->tbSelect->isEnabled());
    openSavedReport(*w, report);
    ASSERT_EQ(w->OpenReportId, report);
    EXPECT_TRUE(w->tbSelect->isChecked());
    EXPECT_FALSE(w->tbSelect->isEnabled());
    EXPECT_TRUE(w->tbRefresh->isEnabled());
    {
        TMessageFormScript script({QStringLiteral("myok")});
        compute(*w, month());
    }
    EXPECT_FALSE(w->tbSelect->isChecked());
    EXPECT_TRUE(w->tbSelect->isEnabled());
    EXPECT_EQ(Scalar(QStringLiteral("select AuditEID from AAAAAGN where SelfID = %1").arg(report)), QStringLiteral("00004"));
}
