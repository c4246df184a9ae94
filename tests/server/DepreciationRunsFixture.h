/*
 * Runs fixed-asset depreciation scenarios on the period-end fixture. SetUp points the mode-2 ways
 * at the capital subject, then finds an expense leaf, the addition and decrease ways and a
 * department by query. A card is added in two calls: AAAABKF promises the addition voucher and
 * returns its origin code, which AAAABKD's card values then carry. A depreciation run stages each
 * offered amount with AAAABKV under a token, then writes the voucher with MakeFixedAssetVoucher
 * under that same number. The voucher found from the origin is then audited and posted, and
 * runAndPost chains all of this for one period, using the period as the token.
 */
#pragma once
// Fixed assets with their vouchers over the wire, on the period-end fixture: cards added with
// their addition vouchers, the period's runs staged and written, vouchers audited and posted.

#include "FixedAssetCalls.h"
#include "HledgerOracle.h"
#include "PeriodEndFixture.h"
#include "ResultCodes.h"
#include "SetFileWrite.h"

#include <QHash>

inline const QString kCapital = QStringLiteral("0000500001");
inline const QString kDepreciation = QStringLiteral("0000100025");
// Passed as @nMode when AAAABFS looks up the voucher that belongs to an origin code.
inline constexpr int kModuleNumber = 2;

// A card's figures as addCard sends them; cost and residual are decimal text read as Latin-1.
struct NewCard {
    QString code;
    QString method;
    const char *cost;
    const char *residual;
    int months;   // planned months, or the total workload
};

class DepreciationRuns : public PeriodEndFixture {
protected:
    void SetUp() override
    {
        PeriodEndFixture::SetUp();
        // The ways of addition and decrease book against the capital; assets are charged to an
        // expense leaf without auxiliary accounts.
        onFile(QStringLiteral("UPDATE AAAAAIA SET AccountID = '%1' WHERE mode = 2;").arg(kCapital));
        // Takes the first leaf under 00004 with every check flag zero and no child subject; when
        // none exists, expense stays empty and the ASSERT below fails.
        expense = maker->queryRows(QStringLiteral("SELECT SelfID FROM AAAAAGE s WHERE SelfID LIKE '00004%' AND CHECKDEP = 0 AND CHECKETYPE = 0 "
                                                  "AND CHECKQTY = 0 AND CHECKCLIENT = 0 AND CHECKBTYPE = 0 AND CheckMtype = 0 AND CheckJtype = 0 "
                                                  "AND Deleted = 0 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID) "
                                                  "ORDER BY SelfID"))
                      .rows.value(0)
                      .value(0)
                      .toString();
        // ntype 0 gives the addition way and ntype 1 the decrease way; a missing row makes firstId
        // return 0, which ASSERT_GT rejects.
        way = firstId(QStringLiteral("SELECT IndexID FROM AAAAAIA WHERE mode = 2 AND ntype = 0"));
        decreaseWay = firstId(QStringLiteral("SELECT IndexID FROM AAAAAIA WHERE mode = 2 AND ntype = 1"));
        department = firstId(QStringLiteral("SELECT IndexID FROM AAAAABS WHERE Deleted = 0"));
        ASSERT_FALSE(expense.isEmpty());
        ASSERT_GT(way, 0);
        ASSERT_GT(decreaseWay, 0);
    }

    // With no rows, QList::value gives an empty row and an invalid QVariant, which converts to 0.
    qint64 firstId(const QString &sql) { return maker->queryRows(sql).rows.value(0).value(0).toLongLong(); }

    // AAAABKF, then AAAABKD with its origin code: the card's id. A card that does not
    // depreciate is ticked "不记提折旧".
    qint64 addCard(const NewCard &card, int period, bool depreciates = true)
    {
        // The promise must come first, because its origin code is what AAAABKD receives as
        // @acountcode.
        return saveFixedAssetCard(*maker, additionValues(card, period, promiseAddition(card, period), depreciates));
    }

    // AAAABKF for the card's figures: the origin code promised.
    qint64 promiseAddition(const NewCard &card, int period)
    {
        // The voucher is dated dayIn(period, 10) and sums to the card's cost; @szTmp carries the
        // card code.
        const QList<wire::Param> voucher = maker->runProcedure(
            QStringLiteral("AAAABKF"), {{QStringLiteral("@cType"), QStringLiteral("A")},
                                        {QStringLiteral("@Date"), dayIn(period, 10)},
                                        {QStringLiteral("@Period"), period},
                                        {QStringLiteral("@AuditingMan"), QStringLiteral("00000")},
                                        {QStringLiteral("@SumTo"), QString::fromLatin1(card.cost)},
                                        {QStringLiteral("@szTmp"), card.code},
                                        {QStringLiteral("@lTmp"), QStringLiteral("0")},
                                        {QStringLiteral("@Addmins"), way}});
        const qint64 origin = paramValue(voucher, QStringLiteral("@RETURN_VALUE")).toLongLong();
        // EXPECT rather than ASSERT, so a refusal still hands the origin, zero or less, back to
        // the caller.
        EXPECT_GT(origin, 0) << paramValue(voucher, QStringLiteral("@ErrorMessage")).toString().toStdString();
        return origin;
    }

    // AAAABKD's values of the card with the voucher promised under `origin`.
    QVariantMap additionValues(const NewCard &card, int period, qint64 origin, bool depreciates = true) const
    {
        // Starts from openingCard's values and overrides the date, residual, method, months, way,
        // department and expense; @DoFixDep 0 marks a card that does not depreciate.
        QVariantMap values = openingCard(card.code, card.cost, "0");
        values[QStringLiteral("@Date")] = dayIn(period, 10);
        values[QStringLiteral("@Pvalue")] = QString::fromLatin1(card.residual);
        values[QStringLiteral("@Deptype")] = card.method;
        values[QStringLiteral("@Pmonth")] = card.months;
        values[QStringLiteral("@isStart")] = 1;
        values[QStringLiteral("@period")] = period;
        values[QStringLiteral("@Addminus")] = way;
        values[QStringLiteral("@DepartmentID")] = department;
        values[QStringLiteral("@Depatypeid")] = expense;
        values[QStringLiteral("@acountcode")] = origin;
        values[QStringLiteral("@DoFixDep")] = depreciates ? 1 : 0;
        return values;
    }

    qint64 voucherOf(qint64 origin)
    {
        // Returns the voucher id that AAAABFS gives for the origin code in module kModuleNumber.
        return paramValue(maker->runProcedure(QStringLiteral("AAAABFS"), {{QStringLiteral("@oldVchcode"), origin},
                                                                         {QStringLiteral("@nMode"), kModuleNumber}}),
                          QStringLiteral("@RETURN_VALUE"))
            .toLongLong();
    }

    void auditAndPost(qint64 origin)
    {
        // When no voucher is found, the ASSERT returns here and no state call is made.
        const qint64 id = voucherOf(origin);
        ASSERT_GT(id, 0);
        // The auditor sets "O" first and the maker then sets "P"; each call is expected to answer
        // 0.
        EXPECT_EQ(auditor->setState(QStringLiteral("O"), id), 0);
        EXPECT_EQ(maker->setState(QStringLiteral("P"), id), 0);
    }

    // 5089 'Z': each depreciating asset's amount of the period as the server offers it.
    QHash<qint64, Decimal> offered()
    {
        // Keeps only rows whose depTotal text starts with '-' and whose DoFixDep is non-zero,
        // keyed by BillID; a row with BillID 7, depTotal "-120.00", DoFixDep 1 and CurrentDep
        // "10.00" gives amounts[7] = 10.00.
        QHash<qint64, Decimal> amounts;
        const wire::DataPacket rows = fixedAssetCards(*maker, QStringLiteral("Z"), 0).second;
        for (int r = 0; r < rows.rows.size(); ++r)
            if (cell(rows, r, QStringLiteral("depTotal")).toString().startsWith(u'-') && cell(rows, r, QStringLiteral("DoFixDep")).toInt() != 0)
                amounts[cell(rows, r, QStringLiteral("BillID")).toLongLong()] = *Decimal::parse(cell(rows, r, QStringLiteral("CurrentDep")).toString());
        return amounts;
    }

    // AAAABKV for every amount above zero under the token, one month each or the workload
    // done: how many were refused.
    static int stage(VoucherTestClient &c, int period, const QHash<qint64, Decimal> &amounts, int token,
                     const QHash<qint64, int> &workloads = {})
    {
        // Zero amounts are skipped without a call, and assets missing from workloads send 1; three
        // amounts, one of them zero and one refused with a negative @RETURN_VALUE, make two calls
        // and return 1.
        int refused = 0;
        for (auto a = amounts.cbegin(); a != amounts.cend(); ++a) {
            if (a.value().isZero())
                continue;
            const QList<wire::Param> p = c.runProcedure(QStringLiteral("AAAABKV"),
                                                        {{QStringLiteral("@lPeriod"), period},
                                                         {QStringLiteral("@lFixID"), a.key()},
                                                         {QStringLiteral("@fMDep"), a.value().toDouble()},
                                                         {QStringLiteral("@nOrder"), token},
                                                         {QStringLiteral("@lDepAmonth"), workloads.value(a.key(), 1)}});
            refused += paramValue(p, QStringLiteral("@RETURN_VALUE")).toInt() < 0 ? 1 : 0;
        }
        return refused;
    }

    // 5085 'Z' dated `day` (the 28th of the period in the fiscal year unless given): the run's
    // origin code, or its refusal.
    static int writeRun(VoucherTestClient &c, int period, int token, const QString &day = {})
    {
        // With no day given, the run is dated dayIn(period, 28); Number is the staging token, and
        // Result goes out as -999 and is read back.
        const wire::OperationCall call = c.invoke(QStringLiteral("MakeFixedAssetVoucher"), {{"Kind", QStringLiteral("Z")},
                                                                                            {"Date", day.isEmpty() ? dayIn(period, 28) : day},
                                                                                            {"Number", token},
                                                                                            {"OperatorID", QStringLiteral("00000")},
                                                                                            {"SubjectID", QString()},
                                                                                            {"Amount", 99999},
                                                                                            {"Name", QStringLiteral("固定资产名称")},
                                                                                            {"Figure1", 0.0},
                                                                                            {"Figure2", 0},
                                                                                            {"Figure3", 0},
                                                                                            {"DepartmentID", QString()},
                                                                                            {"Message", QString()},
                                                                                            {"Result", -999}});
        return call.value("Result").toInt();
    }

    static int reverse(VoucherTestClient &c, int period)
    {
        // Result goes out as -999 and is returned as the answer holds it.
        const wire::OperationCall answered = c.invoke(QStringLiteral("ReverseDepreciation"), {{"Period", period},
                                                                                              {"Result", -999}});
        return answered.value("Result").toInt();
    }

    int saveWorkload(qint64 asset, double workload, int period)
    {
        // The period goes out as text and the workload as a double; the answer's Result is
        // returned.
        const wire::OperationCall answered = maker->invoke(QStringLiteral("SaveFixedAssetWorkload"), {{"ID", asset},
                                                                                                      {"Workload", workload},
                                                                                                      {"Period", QString::number(period)},
                                                                                                      {"Result", -999}});
        return answered.value("Result").toInt();
    }

    Decimal cardFigure(qint64 id, const char *column)
    {
        // The column name is spliced into the SQL as given, and the first row's first cell is
        // parsed, so the card must exist.
        return *Decimal::parse(
            maker->queryRows(QStringLiteral("SELECT %1 FROM AAAAAID WHERE BillID = %2").arg(QLatin1String(column)).arg(id)).rows[0][0].toString());
    }

    // A run of the period over what the server offers, posted: its origin code.
    int runAndPost(int period, const QHash<qint64, int> &workloads, const QString &day = {})
    {
        // The period serves as both the staging token and the run number, so writeRun picks up
        // what stage has just staged; a refused stage fails the expectation, but the run is still
        // written.
        EXPECT_EQ(stage(*maker, period, offered(), period, workloads), 0);
        const int origin = writeRun(*maker, period, period, day);
        EXPECT_GT(origin, 0) << "period " << period;
        auditAndPost(origin);
        return origin;
    }

    QString expense;
    qint64 way = 0, decreaseWay = 0, department = 0;
};

inline Decimal money(const char *text)
{
    // Parses the Latin-1 text and rescales the value to two decimal places.
    return Decimal::parse(QString::fromLatin1(text))->rescaled(2);
}

