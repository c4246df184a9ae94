#include "BusinessOpenings.h"

#include "Database.h"

#include <QList>
#include <QMutex>

namespace server {

namespace {

struct Sources {
    QMutex lock;
    QList<BusinessOpeningSource> all;
};

Sources &sources()
{
    static Sources s;
    return s;
}

// The subject of a fixed-asset business item, else the default subject of the role.
QString fixedAssetSubject(const Database &db, const QString &item, const QString &role)
{
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE AccountID <> '' AND ((ModelID = 1 AND ProjectID = ?) "
                       "OR (ProjectID = '00000' AND ProjectNameEn = ?)) ORDER BY ModelID DESC LIMIT 1"),
        {item, role});
    return rows.rows.value(0).value(0).toString();
}

} // namespace

void addBusinessOpeningSource(BusinessOpeningSource source)
{
    Sources &s = sources();
    QMutexLocker locked(&s.lock);
    s.all.append(std::move(source));
}

QHash<QString, BusinessFigure> businessOpenings(const Database &db)
{
    QList<BusinessOpeningSource> all;
    {
        Sources &s = sources();
        QMutexLocker locked(&s.lock);
        all = s.all;
    }
    QHash<QString, BusinessFigure> sum;
    for (const BusinessOpeningSource &source : all) {
        const QHash<QString, BusinessFigure> figures = source(db);
        for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
            BusinessFigure &f = sum[it.key()];
            f.debit = f.debit + it->debit;
            f.credit = f.credit + it->credit;
        }
    }
    return sum;
}

QHash<QString, BusinessFigure> fixedAssetOpenings(const Database &db)
{
    QHash<QString, BusinessFigure> figures;
    // The cards entered with the opening data (period 0), also those decreased since: they
    // were there when the year began. The depreciation booked on them since then is not.
    const wire::DataPacket cards = db.query(QStringLiteral(
        "SELECT COALESCE(SUM(OriTotal), 0), COALESCE(SUM(Hisdep), 0), "
        "(SELECT COALESCE(SUM(d.SumTo), 0) FROM AAAAAIC d JOIN AAAAAID c ON c.BillID = d.FixCode "
        "WHERE c.Period = 0 AND c.IsBaseInfo = 0), COUNT(*) "
        "FROM AAAAAID WHERE Period = 0 AND IsBaseInfo = 0"));
    // A company that keeps no opening cards does not run its fixed assets here: the ledger's
    // 1601 and 1602 stand alone.
    if (cards.rows[0][3].toLongLong() == 0)
        return figures;
    BusinessFigure cost, depreciation;
    cost.debit = exactValue(cards.rows[0][0], Decimal::kMoneyScale);
    depreciation.credit = exactValue(cards.rows[0][1], Decimal::kMoneyScale) - exactValue(cards.rows[0][2], Decimal::kMoneyScale);
    const QString costSubject = fixedAssetCostSubject(db);
    const QString depreciationSubject = fixedAssetDepreciationSubject(db);
    if (!costSubject.isEmpty())
        figures[costSubject] = cost;
    if (!depreciationSubject.isEmpty()) {
        BusinessFigure &f = figures[depreciationSubject];
        f.debit = f.debit + depreciation.debit;
        f.credit = f.credit + depreciation.credit;
    }
    return figures;
}

QString fixedAssetCostSubject(const Database &db)
{
    return fixedAssetSubject(db, QStringLiteral("00001"), QStringLiteral("ACCOUNT_FIX_VALUE_ID"));
}

QString fixedAssetDepreciationSubject(const Database &db)
{
    return fixedAssetSubject(db, QStringLiteral("00002"), QStringLiteral("FixDep"));
}

} // namespace server
