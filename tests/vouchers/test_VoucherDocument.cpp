// The voucher document without its window: its checks, and saving and reading it back
// through the saver over a real server, in the session the main window's login opened.

#include "VoucherWindowFixture.h"

#include "QueryDataSet.h"
#include "ServerParams.h"
#include "SetState.h"
#include "SharedLookups.h"
#include <QDate>
#include "VoucherDocument.h"
#include "VoucherSaver.h"
#include "uAsstAcnt.h"

namespace {

// Subject IDs in the form TVoucherLine::AccountID holds. The read-back checks compare stored lines
// against them unchanged, so they must exist in the books these tests open.
const QString kCash = QStringLiteral("0000100003");        // 1001 库存现金
const QString kBank = QStringLiteral("0000100004");        // 1002 银行存款, which has sub-subjects
const QString kOffice = QStringLiteral("000040000700001"); // 560201 办公费, by department

// Dereferences the parse result without a check, so only literals that Decimal::parse accepts may
// be passed; every amount in this file is such a literal.
Decimal Money(const char *text) { return *Decimal::parse(QString::fromLatin1(text)); }

// Sets only subject, debit, credit and summary; every other field keeps TVoucherLine's defaults,
// so callers add DeptID or custom items themselves after the call.
TVoucherLine Line(const QString &subject, const char *debit, const char *credit, const QString &summary)
{
    TVoucherLine line;
    line.AccountID = subject;
    line.DebitTotal = Money(debit);
    line.LendTotal = Money(credit);
    line.Comment = summary;
    return line;
}

// Answers no flags for any subject, so Check's verdicts here depend on amounts, dates and the
// books' settings alone.
const TSubjectAuxFlags *NoFlags(const QString &) { return nullptr; }

} // namespace

// Adds a builder for one valid voucher, which each test then spoils, saves or extends.
class VoucherDocumentTest : public VoucherWindowTest
{
protected:
    // Cash paid for the office's department: two lines, balanced.
    TVoucherDocument CashToOffice(const char *amount)
    {
        TVoucherDocument doc;
        doc.Reset(1000, DayOfPeriod(QDate::currentDate().month()));
        doc.Head.Attachments = 2;
        doc.Head.Remark = QStringLiteral("办公用品");
        // Lines is indexed from 1: rows 1 and 2 are the voucher's first two, matching the row
        // numbers in Check's messages such as "第 3 行" for Lines[3].
        doc.Lines[1] = Line(kOffice, amount, "0", QStringLiteral("买纸"));
        doc.Lines[1].DeptID = QStringLiteral("00002");
        doc.Lines[2] = Line(kCash, "0", amount, QStringLiteral("付现金"));
        return doc;
    }
};

TEST_F(VoucherDocumentTest, ChecksRefuseWhatMayNotBeSaved)
{
    // The receivable case needs its subject ID, which comes from the default subject IDs; an empty
    // ID would make that case check nothing.
    ASSERT_TRUE(LoadDefaultSubjectIDs());
    const QString receivable = AccountSubjectID(QStringLiteral("ACCOUNT_SHOULD_RECEIVE_ID"));
    ASSERT_FALSE(receivable.isEmpty());
    // Receivables name their unit where the books stand alone, not beside the trading side.
    const QString together = Scalar(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = 'JXCAndCW'"));
    Exec(QStringLiteral("UPDATE AAAAAHJ SET Value = '0' WHERE Name = 'JXCAndCW'"));
    // Refreshed after the write so the setting Check sees matches the table.
    SetState::Refresh();   // as the next command does
    struct Case {
        const char *name;
        std::function<void(TVoucherDocument &)> spoil;
        QString message;
    };
    // Each case spoils one field of a valid voucher and names the refusal expected. For the row
    // without a subject: rows 1 and 2 balance at 100.01, and row 3 adds a debit of 5, so 105.01
    // stands against 100.01 and the refusal is the unbalanced one. Clearing all lines leaves both
    // sides at zero.
    const std::vector<Case> cases{
        {"unreadable date", [](TVoucherDocument &d) { d.Head.Date = QStringLiteral("2026-13-45"); },
         QStringLiteral("输入日期错误！")},
        {"unbalanced", [](TVoucherDocument &d) { d.Lines[2].LendTotal = Money("99.99"); },
         QStringLiteral("借贷方不等，不能保存!")},
        {"a line without an amount", [](TVoucherDocument &d) { d.Lines[3] = Line(kCash, "0", "0", QString()); },
         QStringLiteral("第 3 行录入错误!")},
        {"a receivable without its unit", [&](TVoucherDocument &d) { d.Lines[1].AccountID = receivable; },
         QStringLiteral("第 1 行录入错误,应收应付款必须和单位挂钩！")},
        {"an amount on a row without a subject", [](TVoucherDocument &d) { d.Lines[3] = Line(QString(), "5", "0", {}); },
         QStringLiteral("借贷方不等，不能保存!")},
        {"no line at all", [](TVoucherDocument &d) { d.Lines.Clear(); }, QStringLiteral("借贷方必须都要有金额才能保存!")},
    };
    // The unspoilt voucher must pass, or a refusal below could come from the base voucher rather
    // than from its spoil.
    EXPECT_FALSE(CashToOffice("100.01").Check(nullptr, NoFlags));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh voucher for each case, so spoils never add up.
        TVoucherDocument doc = CashToOffice("100.01");
        c.spoil(doc);
        const auto refusal = doc.Check(nullptr, NoFlags);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->Text, c.message);
        // Only the date case marks the refusal as belonging to the date field.
        EXPECT_EQ(refusal->AtDate, QLatin1String(c.name) == QLatin1String("unreadable date"));
    }
    // Restores the saved value through SqlLiteral and refreshes again so later tests see the books
    // as they were.
    Exec(QStringLiteral("UPDATE AAAAAHJ SET Value = %1 WHERE Name = 'JXCAndCW'").arg(SqlLiteral(together)));
    SetState::Refresh();
}

TEST_F(VoucherDocumentTest, ASavedVoucherReadsBackAsItWasSaved)
{
    TVoucherDocument doc = CashToOffice("1234.56");
    doc.Lines[2].CustomItems[0] = QStringLiteral("HT-7");
    TVoucherSaver saver;
    // Save writes the new bill ID, state and maker back into the document it is given, which the
    // next three checks read.
    const TVoucherSaveResult saved = saver.Save(doc);
    ASSERT_EQ(saved.outcome, TVoucherSaveResult::Saved) << saved.Message.toStdString();
    EXPECT_EQ(doc.Head.BillID, saved.id);
    EXPECT_EQ(doc.Head.State, u'D');
    EXPECT_EQ(doc.Head.Maker, dm->GetOperatorID());

    TVoucherDocument read;
    // Load takes the bill ID and the state; D is the state Save gave the document above.
    ASSERT_TRUE(saver.Load(read, saved.id, u'D'));
    EXPECT_EQ(read.Head.Date, doc.Head.Date);
    EXPECT_EQ(read.Head.Attachments, 2);
    EXPECT_EQ(read.Head.Remark, QStringLiteral("办公用品"));
    // The test never sets a number, so a positive one on reading shows saving assigned it.
    EXPECT_GT(read.Head.Number, 0);
    EXPECT_EQ(read.Head.Maker, dm->GetOperatorID());
    EXPECT_FALSE(read.Head.Unfinished);
    // Only the two filled rows come back, and At keeps the 1-based row numbering used when
    // building.
    ASSERT_EQ(read.Lines.Count(), 2);
    EXPECT_EQ(read.Lines.At(1).AccountID, kOffice);
    EXPECT_EQ(read.Lines.At(1).DeptID, QStringLiteral("00002"));
    EXPECT_EQ(read.Lines.At(1).DebitTotal, Money("1234.56"));
    EXPECT_EQ(read.Lines.At(1).Comment, QStringLiteral("买纸"));
    EXPECT_EQ(read.Lines.At(2).LendTotal, Money("1234.56"));
    EXPECT_TRUE(read.Lines.At(2).DebitTotal.isZero());
    EXPECT_EQ(read.Lines.At(2).CustomItems[0], QStringLiteral("HT-7"));
    EXPECT_EQ(read.DebitTotal(), read.LendTotal());

    // A voucher that is not there leaves a new document.
    TVoucherDocument missing;
    // An ID 1000 above the new one is taken as absent: Load returns false and leaves the document
    // with no lines.
    EXPECT_FALSE(saver.Load(missing, saved.id + 1000, u'D'));
    EXPECT_EQ(missing.Lines.Count(), 0);
}

TEST_F(VoucherDocumentTest, EditedLinesSavedAgainReplaceTheStoredVoucher)
{
    TVoucherDocument doc = CashToOffice("100");
    TVoucherSaver saver;
    ASSERT_EQ(saver.Save(doc).outcome, TVoucherSaveResult::Saved);
    const int first = doc.Head.BillID;

    TVoucherDocument edited;
    ASSERT_TRUE(saver.Load(edited, first, u'D'));
    // 80.25 plus 19.75 keeps the debit at 100 against the unchanged 100 credit on row 2, so the
    // edited voucher still passes Check.
    edited.Lines[1].DebitTotal = Money("80.25");
    edited.Lines[3] = Line(kOffice, "19.75", "0", QStringLiteral("买笔"));
    edited.Lines[3].DeptID = QStringLiteral("00002");
    ASSERT_FALSE(edited.Check(nullptr, NoFlags));
    const TVoucherSaveResult again = saver.Save(edited);
    ASSERT_EQ(again.outcome, TVoucherSaveResult::Saved) << again.Message.toStdString();
    // A second save gives a new bill ID, and no AAAAAHR row keeps the first ID, so saving replaces
    // the stored voucher rather than adding beside it.
    EXPECT_NE(again.id, first);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID = %1").arg(first)), QStringLiteral("0"));

    TVoucherDocument read;
    ASSERT_TRUE(saver.Load(read, again.id, u'D'));
    ASSERT_EQ(read.Lines.Count(), 3);
    EXPECT_EQ(read.Lines.At(1).DebitTotal, Money("80.25"));
    EXPECT_EQ(read.Lines.At(3).DebitTotal, Money("19.75"));
    EXPECT_EQ(read.Lines.At(3).Comment, QStringLiteral("买笔"));
    EXPECT_EQ(read.LendTotal(), Money("100"));
}

TEST_F(VoucherDocumentTest, TheServersRefusalLeavesTheDocumentUnsaved)
{
    // A subject with sub-subjects passes the document's checks; the server refuses it.
    TVoucherDocument doc = CashToOffice("50");
    doc.Lines[1] = Line(kBank, "50", "0", QStringLiteral("存款"));
    ASSERT_FALSE(doc.Check(nullptr, NoFlags));
    // Counted before saving, because other tests add vouchers to the same books.
    const int before = Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2")).toInt();
    TVoucherSaver saver;
    const TVoucherSaveResult result = saver.Save(doc);
    EXPECT_NE(result.outcome, TVoucherSaveResult::Saved);
    // A refused save leaves BillID at 0, state B and the count unchanged: the document is not
    // marked saved and no partial voucher is stored.
    EXPECT_EQ(doc.Head.BillID, 0);
    EXPECT_EQ(doc.Head.State, u'B');
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2")).toInt(), before);
}
