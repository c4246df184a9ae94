/*
 * Seeds an account set's payroll: it claims the payroll parameters for the server, then fills the
 * wage items from one bundled resource and the income-tax brackets from another, each only when
 * its table is empty. Resources are read whole as UTF-8, and an unreadable resource or line ends
 * in DbError.
 */
#include "StandardPayroll.h"

#include "Database.h"
#include "IncomeTaxFile.h"

#include <QFile>
#include <QRegularExpression>
#include <tuple>

namespace server {

namespace {

const QString kWageItems = QStringLiteral(":/data/payroll/wage-items.txt");
const QString kTaxTable = QStringLiteral(":/data/payroll/income-tax-2018.txt");

QString resourceText(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read %1").arg(resource));
    return QString::fromUtf8(file.readAll());
}

bool isEmpty(const Database &db, const QString &table)
{
    // Any single row means the table is not empty; the table name is put into the SQL text, so
    // only fixed names are passed here.
    return db.query(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).rows.isEmpty();
}

// A subject's tree id and name by its code; empty when the chart has no such subject.
std::pair<QString, QString> subjectOfCode(const Database &db, const QString &code)
{
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT SelfID, LongName FROM AAAAAGE WHERE CodeName = ? AND Deleted = 0"), {code});
    if (rows.rows.isEmpty())
        return {};
    return {rows.rows[0][0].toString(), rows.rows[0][1].toString()};
}

void addWageItems(const Database &db)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &line : resourceText(kWageItems).split(u'\n')) {
        // Text after '#' is a comment and a blank line is skipped; any other line must have
        // exactly six words starting with "item": id, short name, type, tax flag and subject code,
        // so "item 7 X Y 1 Z" gives Id and orderid 7, Tax 1 and the subject whose code is Z.
        const QStringList words = line.left(line.indexOf(u'#')).split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (words.size() != 6 || words[0] != QLatin1String("item"))
            throw DbError(QStringLiteral("%1: cannot read \"%2\"").arg(kWageItems, line));
        const qint64 id = words[1].toLongLong();
        // A code missing from the chart leaves the item's subject id and name empty.
        const auto [subjectId, subjectName] = subjectOfCode(db, words[5]);
        db.execute(QStringLiteral("INSERT INTO AAAAAIR (Id, orderid, ShortName, type, state, Tax, AccountID, AccountNAME) "
                                  "VALUES (?, ?, ?, ?, 'Enabled', ?, ?, ?)"),
                   {id, id, words[2], words[3], words[4].toInt(), subjectId, subjectName});
    }
}

void addTaxTable(const Database &db)
{
    QString error;
    const std::optional<TIncomeTaxFile> file = ParseIncomeTaxFile(resourceText(kTaxTable), &error);
    if (!file)
        throw DbError(QStringLiteral("%1: %2").arg(kTaxTable, error));
    writeTaxBrackets(db, file->Table);
}

} // namespace

void writeTaxBrackets(const Database &db, const TIncomeTaxTable &table)
{
    // Each value is rescaled to its column's places: a rate of 0.03 is stored to six places,
    // bounds and quick deduction to four.
    const auto stored = [](const Decimal &d, int scale) { return QVariant::fromValue(d.rescaled(scale)); };
    // Existing brackets all go first, so the table replaces them instead of merging with them.
    db.execute(QStringLiteral("DELETE FROM AAAAAIO"));
    for (const TTaxBracket &b : table.Ordered())
        db.execute(QStringLiteral("INSERT INTO AAAAAIO (Min, Max, Rate, Tax) VALUES (?, ?, ?, ?)"),
                   {stored(b.Min, kBracketAmountScale), stored(b.Max, kBracketAmountScale),
                    stored(b.Rate, kBracketRateScale), stored(b.QuickDeduction, kBracketAmountScale)});
}

void ownPayrollParameters(const Database &db)
{
    ServerWrite serverRows(db);
    const int serverOnly = 1;
    // On conflict only Owner changes: an existing parameter keeps its value and description, while
    // a missing one gets the default listed here.
    for (const auto &[name, value, description] :
         {std::tuple{QStringLiteral("TaxInitTotal"), QStringLiteral("5000"), QStringLiteral("个人所得税起征金额")},
          std::tuple{QStringLiteral("TaxWorkOrder"), QStringLiteral("1"), QStringLiteral("按计件工资计算个人所得税")},
          std::tuple{QStringLiteral("PayAllotSetup"), QString(), QStringLiteral("工资分摊设置")}})
        db.execute(QStringLiteral("INSERT INTO AAAAAHJ (Name, Value, Description, Owner) VALUES (?, ?, ?, ?) "
                                  "ON CONFLICT (Name) DO UPDATE SET Owner = excluded.Owner"),
                   {name, value, description, serverOnly});
}

void addStandardPayroll(const Database &db)
{
    ServerWrite serverRows(db);
    ownPayrollParameters(db);
    // Parameters are claimed on every call; items and brackets are each seeded only when their own
    // table is empty, so one can be filled while the other is kept.
    if (isEmpty(db, QStringLiteral("AAAAAIR")))
        addWageItems(db);
    if (isEmpty(db, QStringLiteral("AAAAAIO")))
        addTaxTable(db);
}

} // namespace server
