// The general query condition dialog: its preset dates from the periods and the working
// date, and the record it fills on "确认" only.

#include "LoggedInTest.h"

#include "AccountingPeriods.h"
#include "uAccAllQueryIf.h"

#include <QTest>

namespace {

class AccAllQueryIf : public LoggedInTest
{
protected:
    void TearDown() override
    {
        TfrmAccAllQueryIf::ExecHook() = nullptr;
        LoggedInTest::TearDown();
    }
    // The row the scripted picker gives for a kind.
    static TAccBase Row(const QString &id, const QString &name, int index = 0)
    {
        TAccBase row;
        row.SelfID = id;
        row.LongName = name;
        row.IndexID = index;
        return row;
    }
};

} // namespace

TEST_F(AccAllQueryIf, ConfirmingFillsTheWholeRecordAndTheTreeRootRestrictsNothing)
{
    const QHash<QChar, TAccBase> rows = {{u'F', Row(QStringLiteral("00000"), QStringLiteral("全部单位"))},
                                         {u'E', Row(QStringLiteral("00003"), QStringLiteral("王芳"))},
                                         {u'K', Row(QStringLiteral("0000100002"), QStringLiteral("二号库"))},
                                         {u'I', Row(QStringLiteral("00004"), QStringLiteral("销售单"), 7)}};
    QList<QChar> asked;
    TfrmAccAllQueryIf::ExecHook() = [&](TfrmAccAllQueryIf &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("请输入万能查询条件"));
        form.Picker = [&](QChar kind, TAccBase &chosen) {
            asked << kind;
            if (!rows.contains(kind))
                return false;
            chosen = rows[kind];
            return true;
        };
        form.PickInto(form.Editdw);
        form.show();
        QTest::mouseDClick(form.Edityg, Qt::LeftButton);
        form.Editck->setFocus();
        QTest::keyClick(form.Editck, Qt::Key_Return);
        form.PickInto(form.Editdj);
        form.PickInto(form.Editsp);   // cancelled: stays empty
        EXPECT_EQ(form.Edityg->text(), QStringLiteral("王芳"));
        EXPECT_TRUE(form.Editsp->text().isEmpty());
        form.edtVchNumber->setText(QStringLiteral("XS-001"));
        form.Editzy->setText(QStringLiteral("货款"));
        form.Editmemo->setText(QStringLiteral("备注"));
        form.dtpStartDate->setDate(QDate(2024, 1, 5));
        form.dtpEndDate->setDate(QDate(2024, 2, 6));
        form.btnOk->click();
        return form.result();
    };
    TAccAllQueryCond condition;
    condition.ProductID = QStringLiteral("stale");
    ASSERT_TRUE(ShowAccAllQueryIf(condition));
    EXPECT_EQ(asked, (QList<QChar>{u'F', u'E', u'K', u'I', u'P'}));
    EXPECT_TRUE(condition.UnitID.isEmpty());
    EXPECT_EQ(condition.EmployeeID, QStringLiteral("00003"));
    EXPECT_TRUE(condition.ProductID.isEmpty());
    EXPECT_EQ(condition.WarehouseID, QStringLiteral("0000100002"));
    EXPECT_EQ(condition.BillKind, QStringLiteral("7"));
    EXPECT_EQ(condition.VoucherNo, QStringLiteral("XS-001"));
    EXPECT_EQ(condition.SummaryText, QStringLiteral("货款"));
    EXPECT_EQ(condition.RemarkText, QStringLiteral("备注"));
    EXPECT_TRUE(condition.ExtraText.isEmpty());
    EXPECT_EQ(condition.StartDate, QDate(2024, 1, 5));
    EXPECT_EQ(condition.EndDate, QDate(2024, 2, 6));
}

TEST_F(AccAllQueryIf, CancellingLeavesTheRecordAndNoKindChosenIsZero)
{
    TfrmAccAllQueryIf::ExecHook() = [](TfrmAccAllQueryIf &form) {
        form.edtVchNumber->setText(QStringLiteral("9"));
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
        return form.result();
    };
    TAccAllQueryCond condition;
    condition.VoucherNo = QStringLiteral("kept");
    EXPECT_FALSE(ShowAccAllQueryIf(condition));
    EXPECT_EQ(condition.VoucherNo, QStringLiteral("kept"));

    TfrmAccAllQueryIf form;
    EXPECT_EQ(form.Condition().BillKind, QStringLiteral("0"));
}

TEST_F(AccAllQueryIf, TheDatesRunFromTheFirstPeriodToTheLaterOfTheTwelfthAndTheWorkingDay)
{
    QString start, end, lastStart, lastEnd;
    ASSERT_TRUE(GetPeriodDates(1, start, end));
    ASSERT_TRUE(GetPeriodDates(12, lastStart, lastEnd));
    const QDate last = QDate::fromString(lastEnd, Qt::ISODate);
    for (const QDate working : {last.addDays(-40), last.addDays(3)}) {
        dm().SetWorkingDate(working);
        TfrmAccAllQueryIf form;
        EXPECT_EQ(form.dtpStartDate->date(), QDate::fromString(start, Qt::ISODate));
        EXPECT_EQ(form.dtpEndDate->date(), std::max(last, working));
    }
}
