#include "OpeningBooks.h"

#include "BusinessOpenings.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "ResultCodes.h"
#include "SetParameters.h"

#include <QDate>
#include <QRegularExpression>

namespace server {

using namespace resultcode;

namespace {

constexpr int kSupervisorRight = 10;

QString roleSubject(const Database &db, const QString &role)
{
    return db.query(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ProjectNameEn = ? AND ProjectID = '00000'"), {role})
        .rows.value(0)
        .value(0)
        .toString();
}

// Leaves that are not deleted, as a condition on the alias s.
const QString kLeaf = QStringLiteral("s.Deleted = 0 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)");

// Income and expense leaves: they take only the year's accumulated amount.
QString profitAndLoss(const Database &db)
{
    QStringList roots;
    for (const QString &role : {QStringLiteral("ACCOUNT_ROOT_INCOME_ID"), QStringLiteral("ACCOUNT_ROOT_OUTLAY_ID")}) {
        const QString root = roleSubject(db, role);
        if (!root.isEmpty())
            roots << QStringLiteral("substr(s.SelfID, 1, 5) = '%1'").arg(root.left(5).remove(QLatin1Char('\'')));
    }
    return roots.isEmpty() ? QStringLiteral("0 = 1") : QStringLiteral("(%1)").arg(roots.join(QStringLiteral(" OR ")));
}

qint64 sumUnits(const Database &db, const QString &expression, const QString &where)
{
    return exactValue(db.query(QStringLiteral("SELECT coalesce(sum(%1), 0) FROM AAAAAGE s WHERE %2").arg(expression, where))
                          .rows.value(0)
                          .value(0),
                      Decimal::kMoneyScale)
        .units();
}

// The ledger's opening balance of a leaf in the debit sense, against the business figure.
int compareBusiness(const Database &db, const QString &subject, int code)
{
    const QHash<QString, BusinessFigure> business = businessOpenings(db);
    const auto figure = business.constFind(subject);
    if (subject.isEmpty() || figure == business.cend())
        return kDone;
    // Money columns sum as units of the money scale.
    const Decimal ledgerSense = exactValue(
        db.query(QStringLiteral("SELECT coalesce(sum(DEBITTTL00 - LENDTTL00), 0) FROM AAAAAGE WHERE SelfID = ?"), {subject})
            .rows.value(0)
            .value(0),
        Decimal::kMoneyScale);
    return ledgerSense == (figure->debit - figure->credit).rescaled(Decimal::kMoneyScale) ? kDone : code;
}

// Why the opening figures cannot open the books, or kDone.
int openingRefusal(const Database &db, int period)
{
    const QString profitLoss = profitAndLoss(db);
    if (sumUnits(db, QStringLiteral("abs(DEBITTTL00) + abs(LENDTTL00)"), kLeaf + QStringLiteral(" AND ") + profitLoss) != 0)
        return kIncomeBalance;
    if (sumUnits(db, QStringLiteral("DEBITTTL00 - LENDTTL00"), kLeaf) != 0
        || sumUnits(db, QStringLiteral("DEBIT00 - LEND00"), kLeaf) != 0)
        return kOpeningUnbalanced;
    // A foreign-currency leaf with foreign figures needs the opening period's rate.
    const QString year =
        db.query(QStringLiteral("SELECT substr(StartDate, 1, 4) FROM AAAAAGH WHERE period = 1")).rows.value(0).value(0).toString();
    const wire::DataPacket missing = db.query(
        QStringLiteral("SELECT 1 FROM AAAAAGE s WHERE %1 AND s.CheckWaiBi <> 0 "
                       "AND (wDEBITTTL00 <> 0 OR wLENDTTL00 <> 0 OR wDEBIT00 <> 0 OR wLEND00 <> 0) "
                       "AND NOT EXISTS (SELECT 1 FROM AAAAAGW r WHERE r.ForeignID = s.CheckWaiBiID AND r.Year = ? "
                       "AND r.Period = ? AND r.Rate <> 0) LIMIT 1")
            .arg(kLeaf),
        {year, period});
    if (!missing.rows.isEmpty())
        return kNoRate;
    // On the subjects the cards stand on, which the fixed-asset items may have moved.
    if (const int refused = compareBusiness(db, fixedAssetCostSubject(db), kFixedAssetCost); refused != kDone)
        return refused;
    return compareBusiness(db, fixedAssetDepreciationSubject(db), kFixedAssetDepreciation);
}

bool isDateText(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return shape.match(text).hasMatch() && QDate::fromString(text, Qt::ISODate).isValid();
}

int openBooks(const Database &db, int period, const QString &workingDate)
{
    const SetParameters parameters(db);
    if (parameters.booksOpened())
        return kAlreadyOpen;
    if (period < 1 || period > 12 || (!workingDate.isEmpty() && !isDateText(workingDate)))
        return kOpeningFailed;
    if (db.query(QStringLiteral("SELECT 1 FROM AAAAAGH WHERE period = ? AND StartDate <> ''"), {period}).rows.isEmpty())
        return kOpeningFailed;   // no such period in the calendar
    // Vouchers kept from before a return to the opening stage stay where they were dated: a
    // later opening period would leave them where nothing can post them.
    if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND Period < ? LIMIT 1"), {period}).rows.isEmpty())
        return kVouchersBeforeOpening;
    if (const int refused = openingRefusal(db, period); refused != kDone)
        return refused;
    parameters.write(QStringLiteral("INIOVER"), 1);
    parameters.write(QStringLiteral("period"), period);
    parameters.write(QStringLiteral("OpenPeriod"), period);
    parameters.write(QStringLiteral("INIDATE"), workingDate);
    return kDone;
}

int reopenOpeningStage(const Database &db)
{
    if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND length(ACCOUNTE) >= 5 LIMIT 1")).rows.isEmpty())
        return kPostedVouchers;
    SetParameters(db).write(QStringLiteral("INIOVER"), 0);
    return kDone;
}

// (mode 1 open / 0 back to the opening stage; var result; opening period; working date).
// The period and date travel with the request so that opening is one transaction; an older
// client that wrote "period" first leaves them out.
void openLedgerBooks(Session &session, OperationArgs &args)
{
    const qint64 mode = args.integer("Mode");
    const Database &db = session.database();
    int result = kOpeningFailed;
    if (mode == 1) {
        const SetParameters parameters(db);
        const int period = args.has("Period") ? int(args.integer("Period")) : parameters.currentPeriod();
        const QString date =
            args.has("WorkingDate") ? args.text("WorkingDate").trimmed() : parameters.text(QStringLiteral("INIDATE"));
        result = openBooks(db, period, date);
    } else if (mode == 0) {
        result = reopenOpeningStage(db);
    }
    args.setRef("Result", qint64(result));
}

} // namespace

void registerOpeningBooksOperations(OperationRegistry &registry)
{
    registry.add(QStringLiteral("OpenLedgerBooks"), openLedgerBooks, {.right = kSupervisorRight});
}

} // namespace server
