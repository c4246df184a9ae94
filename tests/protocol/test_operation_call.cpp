// protocol/'s table names and types every argument of a built operation; a call made from it
// is checked against it, and its by-reference arguments are read back by name.

#include "OperationCall.h"

#include <QDateTime>
#include <QSet>
#include <gtest/gtest.h>

using namespace wire;

TEST(OperationTable, EveryDeclaredOperationNamesItsArgumentsOnceAndItsResultAsAnInteger)
{
    // Checks each declared entry: names must be unique and non-empty, and byRef must equal the
    // positions of every argument not passed by value. There may be at most one Result argument,
    // typed Integer and recorded as resultArgument.
    int declared = 0;
    for (const OperationInfo &op : operations()) {
        if (!op.declared) {
            // An entry that is not declared carries -1 arguments, and its argument list is not
            // checked.
            EXPECT_EQ(op.arguments, -1) << op.name;
            continue;
        }
        SCOPED_TRACE(op.name);
        ++declared;
        QSet<QString> names;
        QList<int> byRef;
        int results = 0;
        for (int i = 0; i < op.args.size(); ++i) {
            const Argument &a = op.args[i];
            ASSERT_NE(a.name, nullptr);
            EXPECT_FALSE(QString::fromLatin1(a.name).isEmpty());
            EXPECT_FALSE(names.contains(QLatin1String(a.name))) << a.name << " twice";
            names.insert(QLatin1String(a.name));
            // Result arguments count as by-reference here too, since the answer writes them back.
            if (a.passing != Passing::ByValue)
                byRef << i;
            if (a.passing == Passing::Result) {
                ++results;
                EXPECT_EQ(a.type, ArgumentType::Integer);
                EXPECT_EQ(op.resultArgument, i);
            }
        }
        EXPECT_LE(results, 1);
        EXPECT_EQ(op.arguments, op.args.size());
        EXPECT_EQ(op.byRef, byRef);
        // Only values may be left out, never what the answer writes back.
        EXPECT_LE(op.optionalArguments, op.arguments);
        // Walks the trailing optional positions: with 4 arguments and 2 of them optional, indices
        // 2 and 3 must be ByValue.
        for (int i = op.arguments - op.optionalArguments; i < op.arguments; ++i)
            EXPECT_EQ(op.args[i].passing, Passing::ByValue) << op.args[i].name;
    }
    EXPECT_GT(declared, 0);   // the walk above checked entries, not an empty table
}

TEST(OperationCall, SendsTheTablesPositionsAndReadsTheAnswerByName)
{
    // Four values in the table's order, of which positions 2 and 3 are by reference.
    OperationCall call(QStringLiteral("GetYearTotals"), {1, QStringLiteral("00001"), 0.0, 0.0});
    const Request q = call.request();
    EXPECT_EQ(q.operation, QStringLiteral("GetYearTotals"));
    EXPECT_EQ(q.number, 5063);
    EXPECT_EQ(q.byRef, (QList<int>{2, 3}));
    Answer answer;
    // The answer also carries a ref at position 1, which is not by reference. SubjectId keeps the
    // sent 00001, so take reads only the by-reference positions.
    answer.refs = {{1, QStringLiteral("not by reference")}, {2, 12.5}, {3, -7.25}};
    answer.result = 4;
    call.take(answer);
    EXPECT_EQ(call.value("Debit").toDouble(), 12.5);
    EXPECT_EQ(call.value("Credit").toDouble(), -7.25);
    EXPECT_EQ(call.value("SubjectId").toString(), QStringLiteral("00001"));
    EXPECT_EQ(call.result().toInt(), 4);
    // refOf reads a ref straight from an answer, by operation and argument name, without building
    // a call.
    EXPECT_EQ(refOf(answer, QStringLiteral("GetYearTotals"), "Credit").toDouble(), -7.25);
}

TEST(OperationCall, LeavesOutOptionalTrailingArgumentsOnly)
{
    // Two of the four arguments suffice, since the last two are optional. Omitting the second
    // argument, which is by reference, throws.
    const Request q = OperationCall(QStringLiteral("OpenLedgerBooks"), {1, 0}).request();
    EXPECT_EQ(q.args.size(), 2);
    EXPECT_EQ(q.byRef, QList<int>{1});
    EXPECT_EQ(OperationCall(QStringLiteral("OpenLedgerBooks"), {1, 0, 3, QStringLiteral("2026-03-01")}).request().args.size(),
              4);
    EXPECT_THROW(OperationCall(QStringLiteral("OpenLedgerBooks"), {1}), std::logic_error);
}

TEST(OperationCall, PlacesNamedValuesAtTheTablesPositionsAndSendsTheRestEmpty)
{
    // named puts each value at the table's position for its name. Integers left unnamed are sent
    // as 0 and variants left unnamed as null.
    const Request q = OperationCall::named(QStringLiteral("SaveVoucherHead"),
                                           {{"Number", 7}, {"Date", QStringLiteral("2026-03-05")}, {"KindCode", 2}})
                          .request();
    const OperationInfo &info = declaredOperation(QStringLiteral("SaveVoucherHead"));
    ASSERT_EQ(q.args.size(), info.arguments);
    EXPECT_EQ(q.args[info.indexOf("Date")].toString(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(q.args[info.indexOf("Number")].toInt(), 7);
    EXPECT_EQ(q.args[info.indexOf("KindCode")].toInt(), 2);
    EXPECT_EQ(q.args[info.indexOf("Attachments")], QVariant(0));   // an integer left unnamed
    EXPECT_TRUE(q.args[info.indexOf("Remark")].isNull());          // a variant left unnamed

    OperationCall finish = OperationCall::named(QStringLiteral("FinishVoucher"), {{"BillID", 12}});
    // Only BillID is given, so the two integers are sent as 0 and the by-reference text at
    // position 3 as an empty QString.
    EXPECT_EQ(finish.request().args, (QVariantList{12, 0, 0, QString()}));
    EXPECT_EQ(finish.request().byRef, QList<int>{3});

    // An unknown name, a name given twice and a value of the wrong type each throw
    // std::logic_error when the call is built.
    EXPECT_THROW(OperationCall::named(QStringLiteral("FinishVoucher"), {{"Bill", 12}}), std::logic_error);
    EXPECT_THROW(OperationCall::named(QStringLiteral("FinishVoucher"), {{"BillID", 1}, {"BillID", 2}}), std::logic_error);
    EXPECT_THROW(OperationCall::named(QStringLiteral("FinishVoucher"), {{"BillID", QStringLiteral("12")}}),
                 std::logic_error);
}

// What the calling code gets wrong is a fault found by the first call, not a request sent.
TEST(OperationCall, RefusesWhatTheTableDoesNotSay)
{
    // Each case must throw std::logic_error, either when the call is built or when a name is
    // looked up.
    const struct {
        const char *what;
        std::function<void()> call;
    } cases[] = {
        {"unknown operation", [] { OperationCall(QStringLiteral("FormatDisk"), {1}); }},
        {"operation without its arguments", [] { OperationCall(QStringLiteral("BuyCheques"), {}); }},
        {"too many", [] { OperationCall(QStringLiteral("OpenQuery"), {QStringLiteral("select 1"), 0, 0}); }},
        {"text for an integer", [] { OperationCall(QStringLiteral("CloseYear"), {QStringLiteral("0"), 0}); }},
        {"number for a text", [] { OperationCall(QStringLiteral("OpenQuery"), {1, 0}); }},
        {"text for a date", [] { OperationCall(QStringLiteral("GetServerTime"), {QStringLiteral("today")}); }},
        {"unknown argument", [] { OperationCall(QStringLiteral("OpenQuery"), {QString(), 0}).value("Rows"); }},
        {"unknown argument of an answer", [] { refOf(Answer(), QStringLiteral("FinishVoucher"), "Result"); }},
    };
    for (const auto &c : cases)
        EXPECT_THROW(c.call(), std::logic_error) << c.what;
    // Nulls and the values a variant takes travel.
    EXPECT_NO_THROW(OperationCall(QStringLiteral("OpenQuery"), {QVariant(), QVariant()}));
    // A date-time is accepted where the table asks for a date.
    EXPECT_NO_THROW(OperationCall(QStringLiteral("GetServerTime"), {QDateTime::currentDateTime()}));
    // A null is accepted where the table asks for a variant.
    EXPECT_NO_THROW(OperationCall(QStringLiteral("ReadSystemValue"), {12, QVariant()}));
}
