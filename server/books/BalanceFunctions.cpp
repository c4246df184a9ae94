#include "BalanceFunctions.h"

#include "ChartFigures.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "SubjectBalance.h"
#include "TsqlEngine.h"

#include <QDate>

namespace server {

namespace {

QVariant exact(const Decimal &value)
{
    return QVariant::fromValue(value);
}

// The figures in local currency, or in the foreign currency the subject keeps.
struct Side {
    Decimal opening, debit, credit;
};

Side sideOf(const SubjectFigures &f, bool foreign)
{
    return foreign ? Side{f.foreignOpening, f.debitForeign, f.creditForeign} : Side{f.opening, f.debit, f.credit};
}

// dbo.AAAAAOJ(subject, a, b, currency, period), posted figures: (0,0)/(0,1) the balance at
// the start of the period on the debit/credit side, (1,2)/(1,3) the period's debit/credit,
// (2,2)/(2,3) the year's up to the period, (2,0)/(2,1) the balance at its end; currency 0
// local, 1 foreign.
QVariant subjectFigure(const Database &db, const QVariantList &args)
{
    if (args.size() < 5)
        throw tsql::Error(QStringLiteral("dbo.AAAAAOJ 需要五个参数"));
    const QString subject = args[0].toString().trimmed();
    const std::shared_ptr<ChartFigures> chart = ChartFigures::of(db);
    if (!chart->direction(db, subject))
        return QVariant();
    const int a = args[1].toInt();
    const int b = args[2].toInt();
    const bool foreign = args[3].toInt() == 1;
    const int period = std::clamp(args[4].toString().trimmed().toInt(), 0, 12);
    const Side before = sideOf(chart->upTo(db, subject, period - 1, false), foreign);
    const Side upTo = sideOf(chart->upTo(db, subject, period, false), foreign);
    const Decimal opening = before.opening + before.debit - before.credit;
    const Decimal closing = upTo.opening + upTo.debit - upTo.credit;
    if (a == 0 && (b == 0 || b == 1))
        return exact(b == 0 ? opening : -opening);
    if (a == 1 && (b == 2 || b == 3))
        return exact(b == 2 ? upTo.debit - before.debit : upTo.credit - before.credit);
    if (a == 2 && (b == 2 || b == 3))
        return exact(b == 2 ? upTo.debit : upTo.credit);
    if (a == 2 && (b == 0 || b == 1))
        return exact(b == 0 ? closing : -closing);
    throw tsql::Error(QStringLiteral("dbo.AAAAAOJ 不认识参数 %1, %2").arg(a).arg(b));
}

// dbo.AAAAAOA(subject, currency, side, state, first date, last date): the balance before the
// first date (the lines of its period before that day included), on the debit (0) or credit
// (1) side; currency 0 local, 1 foreign; state 0 posted vouchers, 1 and 2 with the finished
// unposted ones.
QVariant openingFigure(const Database &db, const QVariantList &args)
{
    if (args.size() < 6)
        throw tsql::Error(QStringLiteral("dbo.AAAAAOA 需要六个参数"));
    const QString subject = args[0].toString().trimmed();
    const std::shared_ptr<ChartFigures> chart = ChartFigures::of(db);
    if (!chart->direction(db, subject))
        return QVariant();
    const QDate first = QDate::fromString(args[4].toString().trimmed(), Qt::ISODate);
    if (!first.isValid())
        throw tsql::Error(QStringLiteral("dbo.AAAAAOA 的日期不正确：%1").arg(args[4].toString().left(32)));
    const SubjectFigures figures = chart->at(db, subject, first.addDays(-1).toString(Qt::ISODate), args[3].toInt() != 0);
    const Side f = sideOf(figures, args[1].toInt() == 1);
    const Decimal balance = f.opening + f.debit - f.credit;
    return exact(args[2].toInt() == 1 ? -balance : balance);
}

} // namespace

void getYearTotals(Session &session, OperationArgs &args)
{
    const SubjectFigures f = subjectFigures(session.database(), args.valueText("SubjectId").trimmed(), {}, 12, args.integer("Mode") != 0);
    args.setRef("Debit", exact(f.debit));
    args.setRef("Credit", exact(f.credit));
}

void registerBalanceFunctions()
{
    tsql::registerScalarFunction(QStringLiteral("AAAAAOJ"), subjectFigure, tsql::ScalarResult::Money);
    tsql::registerScalarFunction(QStringLiteral("AAAAAOA"), openingFigure, tsql::ScalarResult::Money);
}

} // namespace server
