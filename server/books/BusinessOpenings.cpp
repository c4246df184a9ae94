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

// An amount column as the module stores it (exact, or a float of an older table).
Decimal money(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().rescaled(Decimal::kMoneyScale);
    if (value.typeId() == QMetaType::Double)
        return Decimal::fromDouble(value.toDouble(), Decimal::kMoneyScale);
    return Decimal(value.toLongLong(), 0).rescaled(Decimal::kMoneyScale);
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
    if (!db.tableExists(QStringLiteral("AAAAAID")))
        return figures;   // the fixed-asset module keeps no cards in this set
    // The live cards entered with the opening data (period 0).
    const wire::DataPacket cards =
        db.query(QStringLiteral("SELECT OriTotal, Hisdep FROM AAAAAID WHERE Period = 0 AND IsBaseInfo = 0 AND deleted = 0"));
    BusinessFigure cost, depreciation;
    for (const QVariantList &card : cards.rows) {
        cost.debit = cost.debit + money(card.value(0));
        depreciation.credit = depreciation.credit + money(card.value(1));
    }
    const QString costSubject = fixedAssetSubject(db, QStringLiteral("00001"), QStringLiteral("ACCOUNT_FIX_VALUE_ID"));
    const QString depreciationSubject = fixedAssetSubject(db, QStringLiteral("00002"), QStringLiteral("FixDep"));
    if (!costSubject.isEmpty())
        figures[costSubject] = cost;
    if (!depreciationSubject.isEmpty()) {
        BusinessFigure &f = figures[depreciationSubject];
        f.debit = f.debit + depreciation.debit;
        f.credit = f.credit + depreciation.credit;
    }
    return figures;
}

} // namespace server
