/*
 * Reads an account set's parameters into a hash keyed by case-folded name and answers typed
 * questions from it, while options are queried again on every call. row() loads all rows of
 * AAAAAHJ at its first call through m_query, which wraps either a Database or a caller's own
 * query. The typed getters pass through text() and the ParameterText rules. Only an object built
 * on a Database can write: write() upserts the row and updates the loaded hash so later reads see
 * the new value, and setOption() upserts into AAAAAHK.
 */
#include "SetParameters.h"

#include "Database.h"

#include <algorithm>
#include <stdexcept>

namespace server {

namespace {

// Names compare as the set's collation compares them: case and trailing blanks aside.
QString keyOf(const QString &name)
{
    // Only spaces are trimmed, and only at the end: "Period  " gives the key "period", while
    // leading blanks stay part of the key.
    qsizetype end = name.size();
    while (end > 0 && name[end - 1] == QLatin1Char(' '))
        --end;
    return name.left(end).toCaseFolded();
}

} // namespace

// The lambda holds a reference to db, so the Database must outlive this object and every copy of
// its query.
SetParameters::SetParameters(const Database &db)
    : m_db(&db), m_query([&db](const QString &sql, const QVariantList &binds) { return db.query(sql, binds); })
{
}

SetParameters::SetParameters(Query query) : m_query(std::move(query)) {}

const SetParameters::Row *SetParameters::row(const QString &name) const
{
    // The table is read once per object, so a change written by another connection after the first
    // question is not seen here.
    if (!m_rows) {
        QHash<QString, Row> rows;
        // Stored names that differ only in case or trailing blanks share one key, and the row read
        // last replaces the earlier one.
        for (const QVariantList &r : m_query(QStringLiteral("SELECT Name, Value, Owner FROM AAAAAHJ"), {}).rows)
            rows.insert(keyOf(r[0].toString()), {r[0].toString(), r[1].toString(), r[2].toInt()});
        m_rows = std::move(rows);
    }
    const auto found = m_rows->constFind(keyOf(name));
    return found == m_rows->cend() ? nullptr : &*found;
}

QString SetParameters::text(const QString &name) const
{
    const Row *r = row(name);
    return r ? r->value : QString();
}

int SetParameters::number(const QString &name) const
{
    return ParameterNumber(text(name));
}

bool SetParameters::isOn(const QString &name) const
{
    return ParameterIsOn(text(name));
}

bool SetParameters::booksOpened() const
{
    return isOn(QStringLiteral("INIOVER"));
}

int SetParameters::currentPeriod() const
{
    // A stored 0 reads as period 1 and a stored 15 as period 12.
    return std::clamp(number(QStringLiteral("period")), 1, 12);
}

int SetParameters::amountDecimals() const
{
    const int places = number(QStringLiteral("Sum_CustomDecimal"));
    // Any value outside 1..8 gives 2; a value of 5 gives 5 unless the money scale is smaller.
    return places < 1 || places > 8 ? 2 : std::min(places, Decimal::kMoneyScale);
}

int SetParameters::openPeriod() const
{
    return std::clamp(number(QStringLiteral("OpenPeriod")), 1, 12);
}

bool SetParameters::lastPeriodClosed() const
{
    return isOn(QStringLiteral("CheckOut12"));
}

bool SetParameters::cashierStarted() const
{
    const QString started = text(QStringLiteral("RPInitOver"));
    // Only the empty text and exactly "0" mean not started, so "00" counts as started.
    return !started.isEmpty() && started != QLatin1String("0");
}

bool SetParameters::tradingApart() const
{
    return isOn(QStringLiteral("JXCAndCW"));
}

int SetParameters::voucherTypeGroup() const
{
    return number(QStringLiteral("vtGroupNo"));
}

QString SetParameters::companyName() const
{
    return text(QStringLiteral("CO_LongName"));
}

int SetParameters::subjectSegmentLength(int level) const
{
    const int length = number(QStringLiteral("ATypeIDLength%1").arg(level));
    // Only a reading above zero counts; otherwise level 1 gives 4 and every deeper level gives 2.
    return length > 0 ? length : (level == 1 ? 4 : 2);
}

SetParameters::Owner SetParameters::owner(const QString &name) const
{
    const Row *r = row(name);
    return r ? Owner(r->owner) : Owner::AnyClient;
}

QString SetParameters::storedName(const QString &name) const
{
    const Row *r = row(name);
    return r ? r->name : name;
}

bool SetParameters::option(int number) const
{
    return optionStats(number) == 1;
}

qint64 SetParameters::optionStats(int number) const
{
    // When no row matches, value(0) yields an invalid QVariant, which converts to 0.
    return m_query(QStringLiteral("SELECT Stats FROM AAAAAHK WHERE ConID = ?"), {number}).rows.value(0).value(0).toLongLong();
}

const Database &SetParameters::writable() const
{
    if (!m_db)
        throw std::logic_error("the set's parameters were read from kept answers and cannot be written");
    return *m_db;
}

QList<std::pair<QString, QString>> SetParameters::all() const
{
    // Loads the hash if no question has loaded it yet; the name asked for is not used.
    row(QString());
    QList<std::pair<QString, QString>> all;
    for (const Row &r : *m_rows)
        all.append({r.name, r.value});
    // Sorts by name, then by value.
    std::sort(all.begin(), all.end());
    return all;
}

QList<int> SetParameters::optionsOn() const
{
    QList<int> on;
    for (const QVariantList &r : m_query(QStringLiteral("SELECT ConID FROM AAAAAHK WHERE Stats = 1 ORDER BY ConID"), {}).rows)
        on.append(r[0].toInt());
    return on;
}

void SetParameters::setOption(int number, qint64 stats) const
{
    writable().execute(QStringLiteral("INSERT INTO AAAAAHK (ConID, Stats) VALUES (?, ?) "
                                      "ON CONFLICT (ConID) DO UPDATE SET Stats = excluded.Stats"),
                       {number, stats});
}

void SetParameters::write(const QString &name, const QString &value, const QString &description) const
{
    const Database &db = writable();
    // The stored spelling: PostgreSQL's key is not case-blind.
    const QString stored = storedName(name);
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("INSERT INTO AAAAAHJ (Name, Value, Description) VALUES (?, ?, ?) "
                              "ON CONFLICT (Name) DO UPDATE SET Value = excluded.Value, "
                              "Description = CASE WHEN excluded.Description <> '' THEN excluded.Description "
                              "ELSE AAAAAHJ.Description END"),
               {stored, value, description});
    // Keeps the Owner that was read, because the upsert does not write that column; a name added
    // here starts as any client's.
    const Row *kept = row(name);
    (*m_rows)[keyOf(stored)] = {stored, value, kept ? kept->owner : 0};
}

} // namespace server
