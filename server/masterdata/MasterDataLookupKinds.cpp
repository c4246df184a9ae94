/*
 * Turns a kind letter or a table key into the lookup table and flags used to pick
 * basic-information rows, and builds SQL fragments for those picks: the select list, a condition
 * on unit types and LIKE escaping. All unit letters share one table and are told apart by
 * isClient.
 */
#include "MasterDataLookupKinds.h"

#include "Database.h"
#include "SetParameters.h"

#include <QHash>

namespace server {

namespace {

const QString kSubjects = QStringLiteral("AAAAAGE");
const QString kUnits = QStringLiteral("AAAAABY");

// 'K', 'T' and any letter not listed get an empty table name.
LookupKind kindOf(QChar letter)
{
    switch (letter.unicode()) {
    case 'A':
        return {letter, kSubjects, false, false};
    case 'B': case 'C': case 'S': case 'F': case 'O': case 'R': case 'X':
        return {letter, kUnits, true, false};
    case 'D':
        return {letter, QStringLiteral("AAAAABS"), false, true};
    case 'E':
        return {letter, QStringLiteral("AAAAADG"), false, true};
    case 'J':
        return {letter, QStringLiteral("AAAAAIK"), false, false};
    case 'M':
        return {letter, QStringLiteral("AAAAAIJ"), false, false};
    case 'Z':
        return {letter, QStringLiteral("AAAAAAJ"), false, false};
    default:   // 'K' warehouses and 'T' items on behalf: kinds of the inventory product
        return {letter, QString(), false, false};
    }
}

} // namespace

// A single character is upper-cased and must be one of the listed letters; anything longer is
// lower-cased and looked up as a key. Example: "Client" gives 'C' and the units table, "x" gives
// 'X', "q" gives nothing, and a blank string fails the key lookup.
std::optional<LookupKind> lookupKind(const QString &letterOrKey)
{
    static const QHash<QString, QChar> byKey = {
        {QStringLiteral("aaaaage"), 'A'}, {QStringLiteral("client"), 'C'},   {QStringLiteral("supply"), 'S'},
        {QStringLiteral("aaaaabs"), 'D'}, {QStringLiteral("aaaaadg"), 'E'},  {QStringLiteral("aaaaaik"), 'J'},
        {QStringLiteral("stock"), 'K'},   {QStringLiteral("aaaaaij"), 'M'},  {QStringLiteral("zerotype"), 'T'},
        {QStringLiteral("aaaaaaj"), 'Z'}, {QStringLiteral("aaaaaby"), 'F'}};
    const QString name = letterOrKey.trimmed();
    if (name.size() == 1) {
        static const QString letters = QStringLiteral("ABCSFORXDEJKMTZ");
        const QChar letter = name.at(0).toUpper();
        if (!letters.contains(letter))
            return std::nullopt;
        return kindOf(letter);
    }
    const auto it = byKey.constFind(name.toLower());
    if (it == byKey.cend())
        return std::nullopt;
    return kindOf(*it);
}

QString pickerColumns(const LookupKind &kind)
{
    QString columns = QStringLiteral("t.CodeName AS CodeName, t.LongName AS LongName, t.SelfID AS SelfID, ");
    // Tables without IndexID select 0 instead, so every kind yields the same columns.
    columns += kind.hasIndexId ? QStringLiteral("COALESCE(t.IndexID, 0) AS IndexID, ") : QStringLiteral("0 AS IndexID, ");
    columns += QStringLiteral("t.NodeSum AS NodeSum");
    if (kind.unit)
        columns += QStringLiteral(", t.prepPrice AS prepPrice");
    return columns;
}

// Class rows (NodeSum > 0) always pass, so the tree stays browsable; 'F' and kinds that are not
// units add no condition. Example: 'C' with separate keeps types 0 and 1, and without it keeps
// everything except 3.
QString unitTypeCondition(const LookupKind &kind, bool separate)
{
    if (!kind.unit)
        return QString();
    // isClient: 0 customer and supplier, 1 customer, 2 supplier, 3 other unit, 4 and 5 stores.
    QString types;
    switch (kind.letter.unicode()) {
    case 'F':
        return QString();
    case 'O': case 'R': case 'X':
        types = QStringLiteral("t.isClient = 3");
        break;
    case 'C':
        types = separate ? QStringLiteral("t.isClient IN (0, 1)") : QStringLiteral("t.isClient <> 3");
        break;
    case 'S':
        types = separate ? QStringLiteral("t.isClient IN (0, 2)") : QStringLiteral("t.isClient <> 3");
        break;
    default:   // 'B'
        types = QStringLiteral("t.isClient <> 3");
        break;
    }
    return QStringLiteral("(t.NodeSum > 0 OR %1)").arg(types);
}

bool unitsChosenApart(const Database &db)
{
    return SetParameters(db).option(26);
}

QString likeLiteral(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled first, so the escapes then added before % and _ are not doubled
    // again. Example: "5%_a" becomes "5\%\_a".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return escaped;
}

} // namespace server
