// The cashier's registers on the server: a cheque number is bought once per bank, a cheque
// moves forward only (unused, handed out, written off or void) and only an unused one is
// deleted; a bank bill is finished once and then neither edited nor deleted; both written
// only through their operations, under their rights.

#include "CashierFixture.h"

using namespace cashiercalls;

namespace {

// Fixture for the cheque and bank bill tests: each test begins with the cashier started and with
// `bought` set to the moment every cheque here is bought.
class CashierRegisters : public CashierTest {
protected:
    void SetUp() override
    {
        CashierTest::SetUp();
        // Under ASSERT_NO_FATAL_FAILURE, a failed start ends SetUp with a fatal failure, and gtest
        // then skips the test body.
        ASSERT_NO_FATAL_FAILURE(start());
        // The time is sent with dashes between hours, minutes and seconds;
        // AChequeNumberIsBoughtOncePerBank expects it read back with colons.
        bought = day(2, 1) + QStringLiteral(" 09-30-00");
    }
    // The id of a bank's cheque of that number.
    qint64 cheque(const QString &number, const QString &bank = kBank)
    {
        // Only rows with deleted = 0 are matched. So once a deleted number is bought again, this
        // gives the new row's id and not the deleted one's.
        return cell(maker->queryRows(QStringLiteral("select id from AAAAAHW where bankid = '%1' and checknum = '%2' and deleted = 0")
                                         .arg(bank, number)),
                    0, "id")
            .toLongLong();
    }
    int status(qint64 id)
    {
        // Looks the row up by id alone, with no deleted filter.
        return cell(maker->queryRows(QStringLiteral("select status from AAAAAHW where id = %1").arg(id)), 0, "status").toInt();
    }

    QString bought;
};

// A second bank subject. It shows that a cheque number is unique only within one bank's rows.
const QString kOtherBank = QStringLiteral("000010000400002");

} // namespace

TEST_F(CashierRegisters, AChequeNumberIsBoughtOncePerBank)
{
    EXPECT_EQ(buyCheque(*maker, kBank, QStringLiteral("0099"), bought), 0);
    // A second purchase of the same number from the same bank returns 2.
    EXPECT_EQ(buyCheque(*maker, kBank, QStringLiteral("0099"), bought), 2);
    EXPECT_EQ(buyCheque(*maker, kOtherBank, QStringLiteral("0099"), bought), 0) << "another bank's book";
    // kBanks is refused with the subject-class code, unlike the two bank subjects.
    EXPECT_EQ(buyCheque(*maker, kBanks, QStringLiteral("0100"), bought), resultcode::kJournalSubjectClass);
    // A number holding a letter is refused.
    EXPECT_EQ(buyCheque(*maker, kBank, QStringLiteral("01A0"), bought), resultcode::kFailed);
    EXPECT_EQ(buyCheque(*maker, kBank, QStringLiteral("0101"), bought, QString()), resultcode::kFailed) << "no buyer";
    const wire::DataPacket row =
        maker->queryRows(QStringLiteral("select bankname, buytime, status, checktype from AAAAAHW where id = %1").arg(cheque("0099")));
    // The dashed time given at purchase is stored and read as a colon time.
    EXPECT_EQ(cell(row, 0, "buytime").toString(), day(2, 1) + QStringLiteral(" 09:30:00"));
    EXPECT_EQ(cell(row, 0, "status").toInt(), 0);
    EXPECT_EQ(cell(row, 0, "checktype").toInt(), 1);
    EXPECT_FALSE(cell(row, 0, "bankname").toString().isEmpty());

    // A deleted number may be bought again; the deleted row stays.
    ASSERT_EQ(deleteCheque(*maker, cheque("0099")), 0);
    EXPECT_EQ(buyCheque(*maker, kBank, QStringLiteral("0099"), bought), 0);
    // The count has no bank or deleted filter. It finds three rows: the deleted 0099, its
    // repurchase and the other bank's 0099.
    EXPECT_EQ(cell(maker->queryRows(QStringLiteral("select count(*) as n from AAAAAHW where checknum = '0099'")), 0, "n").toInt(), 3);
}

TEST_F(CashierRegisters, AChequeMovesForwardOnlyAndOnlyAnUnusedOneIsDeleted)
{
    const QString used = day(2, 2) + QStringLiteral(" 10:00:00");
    const QString closed = day(2, 3) + QStringLiteral(" 10:00:00");
    struct Case {
        const char *what;
        int from;       // the state the cheque is brought to first
        ChequeUse use;
        int result;
    };
    // Every status move is tried from the state in `from`. Cases returning 0 are the moves
    // allowed; the rest must be refused.
    const QList<Case> cases{
        {"hand out an unused one", 0, {.status = 1, .useTime = used, .limit = 500, .amount = 300}, 0},
        {"write off an unused one", 0, {.status = 2, .useTime = used, .writeOffMan = QStringLiteral("王五"), .writeOffTime = closed}, 0},
        {"void an unused one", 0, {.status = 3, .useTime = used, .writeOffMan = QStringLiteral("王五"), .writeOffTime = closed}, 0},
        {"correct a handed-out one", 1, {.status = 1, .useTime = used, .limit = 800}, 0},
        {"write off a handed-out one", 1, {.status = 2, .useTime = used, .writeOffMan = QStringLiteral("王五"), .writeOffTime = closed}, 0},
        {"correct a written-off one", 2, {.status = 2, .useTime = used, .writeOffMan = QStringLiteral("赵六"), .writeOffTime = closed}, 0},
        {"hand out a written-off one", 2, {.status = 1, .useTime = used}, resultcode::kFailed},
        {"void a written-off one", 2, {.status = 3, .useTime = used, .writeOffMan = QStringLiteral("王五"), .writeOffTime = closed},
         resultcode::kFailed},
        {"hand out a void one", 3, {.status = 1, .useTime = used}, resultcode::kFailed},
        {"write off a void one", 3, {.status = 2, .useTime = used, .writeOffMan = QStringLiteral("王五"), .writeOffTime = closed},
         resultcode::kFailed},
        {"back to unused", 1, {.status = 0, .useTime = used}, resultcode::kFailed},
        {"no 领用人", 0, {.status = 1, .useMan = QString(), .useTime = used}, resultcode::kFailed},
        {"write off without 核销人", 0, {.status = 2, .useTime = used, .writeOffTime = closed}, resultcode::kFailed},
        {"an amount over the limit", 0, {.status = 1, .useTime = used, .limit = 100, .amount = 100.01}, resultcode::kFailed},
        {"an amount without a limit", 0, {.status = 1, .useTime = used, .amount = 1}, resultcode::kFailed},
        {"handed out before it was bought", 0, {.status = 1, .useTime = day(1, 3) + QStringLiteral(" 10:00:00")}, resultcode::kFailed},
        {"written off before it was handed out", 0,
         {.status = 2, .useTime = closed, .writeOffMan = QStringLiteral("王五"), .writeOffTime = used}, resultcode::kFailed},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case buys its own cheque, numbered by its place in the list and padded to four
        // digits; the seventh case, for example, uses "0007".
        const QString no = QStringLiteral("%1").arg(++number, 4, 10, QLatin1Char('0'));
        ASSERT_EQ(buyCheque(*maker, kBank, no, bought), 0);
        const qint64 id = cheque(no);
        if (c.from != 0) {
            // The write-off man and time are passed for every starting state, so that bringing a
            // cheque to 2 or 3 is accepted.
            ASSERT_EQ(useCheque(*maker, id, {.status = c.from, .useTime = used, .writeOffMan = QStringLiteral("王五"),
                                             .writeOffTime = closed}),
                      0);
        }
        EXPECT_EQ(useCheque(*maker, id, c.use), c.result);
        // A refused move leaves the status at `from`; an accepted one stores the requested status.
        EXPECT_EQ(status(id), c.result == 0 ? c.use.status : c.from);
        // Deletion must succeed exactly when the cheque is still unused. For example, "no 领用人" is
        // refused, stays at 0 and is deleted, while "hand out an unused one" ends at 1 and is
        // kept.
        EXPECT_EQ(deleteCheque(*maker, id), status(id) == 0 ? 0 : resultcode::kFailed) << "only an unused one is deleted";
    }
    // An id that no cheque has gives kNotFound for both delete and use.
    EXPECT_EQ(deleteCheque(*maker, 999999), resultcode::kNotFound);
    EXPECT_EQ(useCheque(*maker, 999999, {.status = 1, .useTime = used}), resultcode::kNotFound);
}

TEST_F(CashierRegisters, ABillIsFinishedOnceAndThenKeptAsItIs)
{
    const Bill bill{.due = day(2, 5)};
    ASSERT_EQ(billRequest(*maker, QStringLiteral("I"), 0, bill), 0);
    // The second bill takes the default unit, a different number and a later due day. Its due day
    // is what the -2 queries below tell apart.
    ASSERT_EQ(billRequest(*maker, QStringLiteral("I"), 0, {.number = QStringLiteral("HP002"), .amount = -40, .due = day(2, 20)}), 0)
        << "a negative amount is a bill too";
    const wire::DataPacket all = bills(*maker, QString(), -1, QString());
    ASSERT_EQ(all.rows.size(), 2);
    // The first and second ids are taken in the order bills() returns its rows.
    const qint64 first = cell(all, 0, "ID").toLongLong();
    const qint64 second = cell(all, 1, "ID").toLongLong();
    struct Case {
        const char *what;
        QString mode;
        qint64 id;
        Bill bill;
        int result;
    };
    // The cases run in order and depend on one another. The edit to 150 must come before
    // finishing, and the refusals after it rely on the first bill already being finished.
    const QList<Case> cases{
        {"an amount of 0", QStringLiteral("I"), 0, {.amount = 0, .due = day(2, 5)}, resultcode::kFailed},
        {"no number", QStringLiteral("I"), 0, {.number = QString(), .due = day(2, 5)}, resultcode::kFailed},
        {"no unit", QStringLiteral("I"), 0, {.unit = QString(), .due = day(2, 5)}, resultcode::kFailed},
        {"a due date that is no day", QStringLiteral("I"), 0, {.due = QStringLiteral("2026-02-30")}, resultcode::kFailed},
        {"edit an unfinished one", QStringLiteral("U"), first, {.amount = 150, .due = day(2, 5)}, 0},
        {"finish it", QStringLiteral("F"), first, {}, 0},
        {"finish it again", QStringLiteral("F"), first, {}, resultcode::kFailed},
        {"edit a finished one", QStringLiteral("U"), first, {.amount = 1, .due = day(2, 5)}, resultcode::kFailed},
        {"delete a finished one", QStringLiteral("D"), first, {}, resultcode::kFailed},
        {"finish none", QStringLiteral("F"), 0, {}, resultcode::kNotFound},
        {"an unknown mode", QStringLiteral("X"), second, {}, resultcode::kFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(billRequest(*maker, c.mode, c.id, c.bill), c.result);
    }
    // None of the refused inserts added a bill.
    EXPECT_EQ(bills(*maker, QString(), -1, QString()).rows.size(), 2);
    const wire::DataPacket finished = bills(*maker, QString(), 1, QString());
    ASSERT_EQ(finished.rows.size(), 1);
    // 15000 cents is the 150 set by the edit before finishing; the later edit to 1 was refused.
    EXPECT_EQ(centsOf(cell(finished, 0, "SumTo")), 15000);
    // Due by the 10th and unfinished: none; by the 20th: the second.
    EXPECT_EQ(bills(*maker, QString(), -2, day(2, 10)).rows.size(), 0);
    // With a day, -2 lists the unfinished bills due by that day. The first is finished, so only
    // the second, due day(2, 20), appears.
    EXPECT_EQ(bills(*maker, QString(), -2, day(2, 20)).rows.size(), 1);
    // A unit name that no bill carries lists nothing.
    EXPECT_EQ(bills(*maker, QStringLiteral("别的单位"), -1, QString()).rows.size(), 0);
    // The second bill was never finished, so it may still be deleted. Afterwards status 0 lists
    // nothing, because the only bill left is finished.
    EXPECT_EQ(billRequest(*maker, QStringLiteral("D"), second), 0);
    EXPECT_EQ(bills(*maker, QString(), 0, QString()).rows.size(), 0);
}

TEST_F(CashierRegisters, OnlyTheirOperationsWriteThemUnderTheirRights)
{
    ASSERT_EQ(buyCheque(*maker, kBank, QStringLiteral("0001"), bought), 0);
    ASSERT_EQ(billRequest(*maker, QStringLiteral("I"), 0, {.due = day(2, 5)}), 0);
    // Each kind of direct write to the two tables, whether update, delete or insert, is rejected
    // with a ServerError, even for the maker.
    for (const QString &sql : {QStringLiteral("update AAAAAHW set status = 0"), QStringLiteral("delete from AAAAAHW"),
                               QStringLiteral("insert into AAAAAHW (bankid, checknum) values ('%1', '0002')").arg(kBank),
                               QStringLiteral("update BankBill set Finish = 1"), QStringLiteral("delete from BankBill")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(maker->openQuery(sql), wire::ServerError);
    }
    // A clerk holding only right 405 is refused buying a cheque, deleting one and listing bills.
    auto clerk = as(clerkWithRights(only({405})));
    EXPECT_TRUE(refusalOf([&] { buyCheque(*clerk, kBank, QStringLiteral("0003"), bought); }));
    EXPECT_TRUE(refusalOf([&] { deleteCheque(*clerk, cheque(QStringLiteral("0001"))); }));
    EXPECT_TRUE(refusalOf([&] { bills(*clerk, QString(), -1, QString()); }));
}
