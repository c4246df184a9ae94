/*
 * Keeps one process-wide table of dbo. functions, keyed by upper-cased name and guarded by a
 * single read-write lock. Registration writes under the write lock, and lookups hold the read lock
 * only while they copy the entry out, so a copied function runs with no lock held. For a function
 * registered as Money, a non-null answer is brought to money's scale before it is returned.
 */
#include "ScalarFunctions.h"

#include "Decimal.h"
#include "SqlType.h"
#include "TsqlError.h"

#include <QHash>
#include <QReadWriteLock>
#include <optional>

namespace tsql {

namespace {

QReadWriteLock &registryLock()
{
    static QReadWriteLock lock;
    return lock;
}

struct Registered {
    ScalarFunction function;
    ScalarResult result = ScalarResult::AsStored;
};

QHash<QString, Registered> &registry()
{
    static QHash<QString, Registered> functions;
    return functions;
}

} // namespace

QVariant callScalarFunction(const server::Database &db, const QString &name, const QVariantList &args)
{
    Registered registered;
    {
        QReadLocker lock(&registryLock());
        // An unregistered name yields a default entry whose function is empty, and the next line
        // rejects it.
        registered = registry().value(name.toUpper());
    }
    if (!registered.function) throw Error(QStringLiteral("unknown function dbo.%1").arg(name));
    const QVariant answer = registered.function(db, args);
    if (registered.result != ScalarResult::Money || answer.isNull()) return answer;
    const int scale = SqlType::moneyType().scale;
    if (answer.metaType() == QMetaType::fromType<Decimal>()) return QVariant::fromValue(answer.value<Decimal>().rescaled(scale));
    // Any answer that is not a Decimal goes through its text. A double 12.5 reads as "12.5" and
    // leaves as a Decimal at money's scale of 4.
    const std::optional<Decimal> parsed = Decimal::parse(answer.toString());
    if (!parsed) throw Error(QStringLiteral("dbo.%1 answered no amount").arg(name));
    return QVariant::fromValue(parsed->rescaled(scale));
}

void registerScalarFunction(const QString &name, ScalarFunction function, ScalarResult result)
{
    QWriteLocker lock(&registryLock());
    registry().insert(name.toUpper(), Registered{std::move(function), result});
}

ScalarResult scalarFunctionResult(const QString &name)
{
    QReadLocker lock(&registryLock());
    return registry().value(name.toUpper()).result;
}

} // namespace tsql
