// AAAABGC: the auxiliary books. One dimension of the voucher lines (department, employee,
// customer or supplier, project) read against the subjects: the subject list ('A'), for
// one item a row per subject ("XK"), for one subject a row per item ("KX"), the periods of
// one subject and item ("SL"), and the lines behind each of them (kind + "M").
//
// Every row of a list and every group of lines carries its own opening figures, so that a
// book is one query however many rows it has.

#include "AuxiliaryBooks.h"

#include "BookRows.h"
#include "Database.h"
#include "DetailBooks.h"
#include "Procedures.h"
#include "Session.h"
#include "SubjectBalance.h"
#include "ResultCodes.h"
#include "KnownIds.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace server {

using namespace resultcode;

namespace {

// The four auxiliary items of a line, and where each is kept: on the voucher line, in the
// period balance table, in the opening rows; and the table of the items themselves.
enum Item { Dept, Person, Unit, Project, ItemCount };
struct ItemColumns {
    const char *line, *balance, *opening, *table;
};
constexpr std::array<ItemColumns, ItemCount> kItems{{{"l.PROJECTID", "DeptID", "BranchID", "AAAAABS"},
                                                     {"l.PersonID", "PersonID", "PersonID", "AAAAADG"},
                                                     {"l.ClientID", "ClientID", "ClientID", "AAAAABY"},
                                                     {"l.ItemsID", "ItemsID", "ItemsID", "AAAAAIJ"}}};

std::optional<Item> itemOfDimension(const QString &letter)
{
    const QString d = letter.trimmed().toUpper();
    if (d == QLatin1String("D"))
        return Dept;
    if (d == QLatin1String("E"))
        return Person;
    if (d == QLatin1String("C") || d == QLatin1String("S"))
        return Unit;
    if (d == QLatin1String("M"))
        return Project;
    return std::nullopt;
}

enum class Source { Balance, Line, Opening };

QString columnOf(Item item, Source source)
{
    const ItemColumns &c = kItems[item];
    return QString::fromLatin1(source == Source::Line ? c.line : source == Source::Balance ? c.balance : c.opening);
}

// The ids a book keeps to, per item: each id stands for itself and everything under it in
// its tree; no ids: any.
using ItemIds = std::array<QStringList, ItemCount>;

QString itemCondition(const ItemIds &ids, Source source, QVariantList &binds)
{
    QString sql;
    for (int item = 0; item < ItemCount; ++item) {
        if (ids[item].isEmpty())
            continue;
        const QString column = columnOf(Item(item), source);
        QStringList alternatives;
        for (const QString &id : ids[item]) {
            // An opening row names a second unit as well.
            alternatives << QStringLiteral("(1 = 1%1)").arg(underSubject(column, id, binds));
            if (item == Unit && source == Source::Opening)
                alternatives << QStringLiteral("(1 = 1%1)").arg(underSubject(QStringLiteral("client2id"), id, binds));
        }
        sql += QStringLiteral(" AND (%1)").arg(alternatives.join(QStringLiteral(" OR ")));
    }
    return sql;
}

// "" and "00000" (the root of every tree) stand for any.
QStringList oneId(const QString &text)
{
    const QString id = text.trimmed();
    return id.isEmpty() || id == knownid::kTreeRoot ? QStringList() : QStringList{id};
}

// The list of items a book is asked for: ids in single quotes separated by commas, every one
// an item of the dimension's table; nothing else is taken. An empty list, or one holding the
// root, asks for every item.
std::optional<QStringList> parseItemList(const Database &db, Item item, const QString &text, int &failure)
{
    QStringList ids;
    failure = kFailed;
    const QString list = text.trimmed();
    if (list.isEmpty())
        return ids;
    for (const QString &part : list.split(u',')) {
        const QString quoted = part.trimmed();
        if (quoted.size() < 3 || !quoted.startsWith(u'\'') || !quoted.endsWith(u'\''))
            return std::nullopt;
        const QString id = quoted.mid(1, quoted.size() - 2);
        if (id.contains(u'\'') || id.trimmed() != id)
            return std::nullopt;
        if (id == knownid::kTreeRoot)
            return QStringList();
        if (!ids.contains(id))
            ids << id;
    }
    QVariantList binds;
    QStringList marks;
    for (const QString &id : ids) {
        binds << id;
        marks << QStringLiteral("?");
    }
    const qint64 known = db.query(QStringLiteral("SELECT count(*) FROM %1 WHERE SelfID IN (%2)")
                                      .arg(QString::fromLatin1(kItems[item].table), marks.join(u',')),
                                  binds)
                             .rows[0][0]
                             .toLongLong();
    if (known != ids.size()) {
        failure = kNotFound;
        return std::nullopt;
    }
    return ids;
}

// Debit, credit, their quantities and their foreign amounts.
using Movements = std::array<Decimal, 6>;
enum { Debit, Credit, DebitQty, CreditQty, DebitForeign, CreditForeign };

struct GroupFigures {
    Decimal opening, foreignOpening;   // debit-sense opening of the year
    Movements before{};                // the year before the first period
    Movements range{};                 // the periods asked for
};

struct Request {
    QString subject;       // with everything under it; empty: every subject
    ItemIds ids;
    Item dimension;        // lines without it never count
    int firstPeriod = 1, lastPeriod = 12;
    bool withUnposted = false;
};

// What a group is keyed by: the subject, the dimension's item or the period.
enum class GroupBy { Subject, DimensionItem, Period };

QString groupColumn(GroupBy by, const Request &r, Source source)
{
    const QString line = source == Source::Line ? QStringLiteral("l.") : QString();
    if (by == GroupBy::Subject)
        return line + QStringLiteral("AccountID");
    if (by == GroupBy::Period)
        return line + QStringLiteral("Period");
    return columnOf(r.dimension, source);
}

QString conditions(const Request &r, Source source, QVariantList &binds)
{
    const QString line = source == Source::Line ? QStringLiteral("l.") : QString();
    QString sql = QStringLiteral(" AND %1 <> ''").arg(columnOf(r.dimension, source));
    if (!r.subject.isEmpty())
        sql += underSubject(line + QStringLiteral("AccountID"), r.subject, binds);
    return sql + itemCondition(r.ids, source, binds);
}

// Quantities are kept to eight places, amounts to the money scale.
int scaleOf(int figure)
{
    return figure == DebitQty || figure == CreditQty ? 8 : Decimal::kMoneyScale;
}

// Adds one query's movements, split at the first period, to the groups. The rows are
// summed here, not by a GROUP BY: a list of tens of thousands of units spent most of its
// time in the engine's sorter under the Chinese collation and in a CASE per sum and row.
// Rows of one key mostly come together, so the group is looked up only when the key changes.
void addMovements(std::map<QString, GroupFigures> &groups, const Database &db, const QString &from,
                  const std::array<QString, 6> &columns, const QString &periodColumn, const QString &key,
                  const QString &where, const QVariantList &binds, int firstPeriod)
{
    QStringList figures(columns.begin(), columns.end());
    Statement rows(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5")
                           .arg(key, periodColumn, figures.join(QStringLiteral(", ")), from, where)
                           .toUtf8());
    rows.bindAll(binds);
    QByteArray lastKey;
    GroupFigures *g = nullptr;
    while (rows.step()) {
        const QByteArrayView k = rows.utf8(0);
        if (!g || k != lastKey) {
            lastKey = k.toByteArray();
            g = &groups[QString::fromUtf8(lastKey)];
        }
        Movements &m = rows.int64(1) < firstPeriod ? g->before : g->range;
        for (int c = 0; c < 6; ++c)
            if (const qint64 units = rows.int64(2 + c))
                m[c] = m[c] + Decimal(units, scaleOf(c));
    }
}

// The figures of every group with anything to show: posted movements from the period
// balance table, the finished unposted lines when asked, and the opening rows of the year.
std::map<QString, GroupFigures> groupFigures(const Database &db, const Request &r, GroupBy by)
{
    std::map<QString, GroupFigures> groups;
    QVariantList binds{r.lastPeriod};
    QString where = QStringLiteral("Period <= ?") + conditions(r, Source::Balance, binds);
    addMovements(groups, db, QStringLiteral("PeriodBalance"),
                 {QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("DebitQty"), QStringLiteral("CreditQty"),
                  QStringLiteral("DebitForeign"), QStringLiteral("CreditForeign")},
                 QStringLiteral("Period"), groupColumn(by, r, Source::Balance), where, binds, r.firstPeriod);
    if (r.withUnposted) {
        binds = {r.lastPeriod};
        where = QStringLiteral("h.Draft = 2 AND h.ACCOUNTE = '' AND l.Period <= ?") + conditions(r, Source::Line, binds);
        addMovements(groups, db, QStringLiteral("AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID"),
                     {QStringLiteral("l.DEBITTOTAL"), QStringLiteral("l.LENDTOTAL"), QStringLiteral("l.DEBITQTY"),
                      QStringLiteral("l.LENDQTY"), QStringLiteral("l.DebitForeignTotal"), QStringLiteral("l.LendForeignTotal")},
                     QStringLiteral("l.Period"), groupColumn(by, r, Source::Line), where, binds, r.firstPeriod);
    }
    if (by != GroupBy::Period) {
        binds.clear();
        const QString key = groupColumn(by, r, Source::Opening);
        const wire::DataPacket openings = db.query(
            QStringLiteral("SELECT %1, coalesce(sum(DEBITTTL00 - LENDTTL00), 0), coalesce(sum(wDEBITTTL00 - wLENDTTL00), 0) "
                           "FROM AAAAAGP WHERE 1 = 1%2 GROUP BY %1")
                .arg(key, conditions(r, Source::Opening, binds)),
            binds);
        for (const QVariantList &row : openings.rows) {
            if (moneyUnits(row[1]).isZero() && moneyUnits(row[2]).isZero())
                continue;
            GroupFigures &g = groups[row[0].toString()];
            g.opening = g.opening + moneyUnits(row[1]);
            g.foreignOpening = g.foreignOpening + moneyUnits(row[2]);
        }
    }
    return groups;
}

struct Named {
    QString code, name, direction;
};

// Code, full name (and for subjects the direction) of every row of a table.
QHash<QString, Named> namesOf(const Database &db, const QString &table, bool withDirection)
{
    QHash<QString, Named> names;
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT SelfID, CodeName, LongName, %1 FROM %2").arg(withDirection ? QStringLiteral("DIRECTION") : QStringLiteral("''"), table));
    names.reserve(rows.rows.size());
    for (const QVariantList &r : rows.rows)
        names.insert(r[0].toString(), {r[1].toString(), r[2].toString(), r[3].toString()});
    return names;
}

QVariant exact(const Decimal &d)
{
    return QVariant::fromValue(d);
}

struct Column {
    const char *name;
    wire::FieldType type;
    int scale;
};
constexpr int kMoney = Decimal::kMoneyScale;
constexpr int kQty = 8;

QList<wire::FieldDef> fieldsOf(std::initializer_list<Column> columns)
{
    QList<wire::FieldDef> fields;
    for (const Column &c : columns)
        fields << wire::FieldDef{QString::fromLatin1(c.name), c.type, c.scale};
    return fields;
}

constexpr auto kText = wire::FieldType::Text;
constexpr auto kInteger = wire::FieldType::Integer;
constexpr auto kDecimal = wire::FieldType::Decimal;

// The opening figures a group carries: the balance at the start of the first period in the
// subject's own direction (QICYUE, QICQTY, WQICYUE) and the year's movements before it.
const std::initializer_list<Column> kOpeningColumns{
    {"QICYUE", kDecimal, kMoney},     {"QICQTY", kDecimal, kQty},     {"WQICYUE", kDecimal, kMoney},
    {"LJDEBIT", kDecimal, kMoney},    {"LJDEBITQTY", kDecimal, kQty}, {"LJLEND", kDecimal, kMoney},
    {"LJLENDQTY", kDecimal, kQty},    {"WLJDEBIT", kDecimal, kMoney}, {"WLJLEND", kDecimal, kMoney}};

QVariantList openingCells(const GroupFigures &g, bool creditSubject)
{
    const Movements &b = g.before;
    const Decimal balance = g.opening + b[Debit] - b[Credit];
    const Decimal foreign = g.foreignOpening + b[DebitForeign] - b[CreditForeign];
    const Decimal qty = b[DebitQty] - b[CreditQty];
    return {exact(creditSubject ? -balance : balance), exact(creditSubject ? -qty : qty),
            exact(creditSubject ? -foreign : foreign),  exact(b[Debit]),
            exact(b[DebitQty]),                         exact(b[Credit]),
            exact(b[CreditQty]),                        exact(b[DebitForeign]),
            exact(b[CreditForeign])};
}

bool isCredit(const QString &direction)
{
    return direction.trimmed().compare(QLatin1String("l"), Qt::CaseInsensitive) == 0;
}

QString subjectDirection(const Database &db, const QString &subject)
{
    return db.query(QStringLiteral("SELECT DIRECTION FROM AAAAAGE WHERE SelfID = ?"), {subject}).rows.value(0).value(0).toString();
}

bool hasFigures(const GroupFigures &g)
{
    const auto moved = [](const Movements &m) { return std::any_of(m.begin(), m.end(), [](const Decimal &d) { return !d.isZero(); }); };
    return !g.opening.isZero() || !g.foreignOpening.isZero() || moved(g.before) || moved(g.range);
}

// "XK" and "KX": one row per subject of the item, or per item of the subject, in code order.
wire::DataPacket listRows(const Database &db, const Request &r, bool bySubject)
{
    const std::map<QString, GroupFigures> groups = groupFigures(db, r, bySubject ? GroupBy::Subject : GroupBy::DimensionItem);
    const QHash<QString, Named> names =
        bySubject ? namesOf(db, QStringLiteral("AAAAAGE"), true) : namesOf(db, QString::fromLatin1(kItems[r.dimension].table), false);
    const bool creditBook = !bySubject && isCredit(subjectDirection(db, r.subject));
    // The groups sorted by reference: a unit list holds tens of thousands of them.
    const Named unnamed;
    std::vector<std::pair<const Named *, const QString *>> order;
    order.reserve(groups.size());
    for (const auto &[key, g] : groups)
        if (hasFigures(g)) {
            const auto named = names.constFind(key);
            order.emplace_back(named == names.cend() ? &unnamed : &*named, &key);
        }
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return std::tie(a.first->code, *a.second) < std::tie(b.first->code, *b.second);
    });
    wire::DataPacket out;
    out.fields = fieldsOf({{"SelfID", kText, 0},         {"CodeName", kText, 0},        {"LongName", kText, 0},
                           {"NDEBITTTL", kDecimal, kMoney}, {"NDEBITQTY", kDecimal, kQty}, {"NLENDTTL", kDecimal, kMoney},
                           {"NLENDQTY", kDecimal, kQty},   {"wNDEBITTTL", kDecimal, kMoney}, {"wNLENDTTL", kDecimal, kMoney},
                           {"BDEBITTTL", kDecimal, kMoney}, {"BDEBITQTY", kDecimal, kQty}, {"BLENDTTL", kDecimal, kMoney},
                           {"BLENDQTY", kDecimal, kQty},   {"wBDEBITTTL", kDecimal, kMoney}, {"wBLENDTTL", kDecimal, kMoney}})
                 + fieldsOf(kOpeningColumns);
    out.rows.reserve(order.size());
    for (const auto &[namedAt, keyAt] : order) {
        const Named &named = *namedAt;
        const QString &key = *keyAt;
        const GroupFigures &g = groups.at(key);
        QVariantList row;
        // Sized once: rows grown cell by cell made the heap grow and shrink on every list.
        row.reserve(out.fields.size());
        row << key << named.code << named.name;
        for (const Movements *m : {&g.range, &g.before})
            for (const auto figure : {Debit, DebitQty, Credit, CreditQty, DebitForeign, CreditForeign})
                row << exact((*m)[figure]);
        row << openingCells(g, bySubject ? isCredit(named.direction) : creditBook);
        out.rows.append(std::move(row));
    }
    return out;
}

// "SL": the periods of the range with movements of the subject and item.
wire::DataPacket periodRows(const Database &db, const Request &r)
{
    const std::map<QString, GroupFigures> groups = groupFigures(db, r, GroupBy::Period);
    QList<int> periods;
    for (const auto &[key, g] : groups)
        if (key.toInt() >= r.firstPeriod && key.toInt() <= r.lastPeriod
            && std::any_of(g.range.begin(), g.range.end(), [](const Decimal &d) { return !d.isZero(); }))
            periods << key.toInt();
    std::sort(periods.begin(), periods.end());
    wire::DataPacket out;
    out.fields = fieldsOf({{"period", kInteger, 0},         {"DEBITQTY", kDecimal, kQty},     {"DEBITTOTAL", kDecimal, kMoney},
                           {"LENDQTY", kDecimal, kQty},     {"LENDTOTAL", kDecimal, kMoney}, {"wDEBITTOTAL", kDecimal, kMoney},
                           {"wLENDTOTAL", kDecimal, kMoney}});
    for (int p : periods) {
        const Movements &n = groups.at(QString::number(p)).range;
        out.rows.append({p, exact(n[DebitQty]), exact(n[Debit]), exact(n[CreditQty]), exact(n[Credit]), exact(n[DebitForeign]),
                         exact(n[CreditForeign])});
    }
    return out;
}

// Kind + "M": the lines of the range, grouped by subject ("XK") or by item, the groups in
// code order and the lines of a group in date order; each line carries its group's opening.
wire::DataPacket lineRows(const Database &db, const Request &r, bool bySubject, const QString &mask)
{
    const GroupBy by = bySubject ? GroupBy::Subject : GroupBy::DimensionItem;
    Request beforeRange = r;
    beforeRange.lastPeriod = r.firstPeriod - 1;
    const std::map<QString, GroupFigures> openings = groupFigures(db, beforeRange, by);
    const QString key = groupColumn(by, r, Source::Line);
    const SummarySql summary = summarySql(mask);
    const QString names = bySubject ? QStringLiteral("AAAAAGE") : QString::fromLatin1(kItems[r.dimension].table);
    QVariantList binds{r.firstPeriod, r.lastPeriod};
    const QString where = QStringLiteral("l.Period >= ? AND l.Period <= ?") + voucherStates(r.withUnposted)
                          + conditions(r, Source::Line, binds);
    const wire::DataPacket lines = db.query(
        QStringLiteral("SELECT %1, coalesce(g.CodeName, ''), coalesce(g.LongName, ''), l.Period, h.\"DATE\", "
                       "coalesce(t.vtShortName, ''), h.VoucherNo, l.DEBITTOTAL, l.DEBITQTY, l.DebitForeignTotal, l.LENDTOTAL, "
                       "l.LENDQTY, l.LendForeignTotal, h.Abolish, h.BillID, %2 FROM AAAAAHO l "
                       "JOIN AAAAAHR h ON h.BillID = l.BillID LEFT JOIN %3 g ON g.SelfID = %1 "
                       "LEFT JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE%4 WHERE %5 "
                       "ORDER BY %6, %1, h.\"DATE\", h.COUNTTYPE, h.VoucherNo, h.BillID, l.BillSerial")
            .arg(key, summary.sources, names, summary.joins, where, db.collated(QStringLiteral("g.CodeName"))),
        binds);
    QHash<QString, bool> creditGroup;
    const bool creditBook = !bySubject && isCredit(subjectDirection(db, r.subject));
    wire::DataPacket out;
    out.fields = fieldsOf({{"SelfID", kText, 0},          {"CodeName", kText, 0},          {"LongName", kText, 0},
                           {"PERIOD", kInteger, 0},        {"DATE", kText, 0},              {"COMMENT", kText, 0},
                           {"SUMMARY", kText, 0},          {"DEBITTOTAL", kDecimal, kMoney}, {"DEBITQTY", kDecimal, kQty},
                           {"WDEBITTOTAL", kDecimal, kMoney}, {"LENDTOTAL", kDecimal, kMoney}, {"LENDQTY", kDecimal, kQty},
                           {"WLENDTOTAL", kDecimal, kMoney}, {"Abolish", kText, 0},          {"BillID", kInteger, 0}})
                 + fieldsOf(kOpeningColumns);
    out.rows.reserve(lines.rows.size());
    QString group;
    QVariantList opening;
    for (const QVariantList &l : lines.rows) {
        if (l[0].toString() != group || opening.isEmpty()) {
            group = l[0].toString();
            const bool credit = bySubject ? isCredit(subjectDirection(db, group)) : creditBook;
            const auto it = openings.find(group);
            opening = openingCells(it == openings.end() ? GroupFigures{} : it->second, credit);
        }
        const QString number = voucherText(l[5], l[6]);
        QVariantList row{l[0], l[1], l[2], l[3], l[4], number, summaryText(l, 15, mask), l[7], l[8], l[9], l[10], l[11], l[12],
                         l[13], l[14]};
        row << opening;
        out.rows.append(std::move(row));
    }
    return out;
}

int auxiliaryBook(ProcedureCall &call)
{
    if (!mayReadAuxiliaryBooks(call.session()))
        return kNoSubjectRight;
    const Database &db = call.db();
    const QString kind = call.text(QStringLiteral("@prm_AccountType")).trimmed().toUpper();
    if (kind == QLatin1String("A")) {
        call.setRows(subjectRows(db, QStringLiteral("1 = 1"), {}));
        return kDone;
    }
    const std::optional<Item> dimension = itemOfDimension(call.text(QStringLiteral("@prm_Xtype")));
    if (!dimension)
        return kFailed;
    Request r;
    r.dimension = *dimension;
    r.subject = oneId(call.text(QStringLiteral("@prm_Atypeid"))).value(0);
    r.ids[Dept] = oneId(call.text(QStringLiteral("@prm_Dtypeid")));
    r.ids[Person] = oneId(call.text(QStringLiteral("@prm_Etypeid")));
    r.ids[Unit] = oneId(call.text(QStringLiteral("@prm_Btypeid")));
    r.ids[Project] = oneId(call.text(QStringLiteral("@prm_Mtypeid")));
    r.firstPeriod = int(call.integer(QStringLiteral("@prm_SPeriod")));
    r.lastPeriod = int(call.integer(QStringLiteral("@prm_EPeriod")));
    r.withUnposted = call.integer(QStringLiteral("@prm_Account")) != 0;
    if (r.firstPeriod < 1 || r.lastPeriod > 12 || r.firstPeriod > r.lastPeriod)
        return kFailed;
    int failure = kFailed;
    const std::optional<QStringList> listed = parseItemList(db, r.dimension, call.text(QStringLiteral("@Prm_AtypeSQL")), failure);
    if (!listed)
        return failure;
    if (!listed->isEmpty())
        r.ids[r.dimension] = *listed;
    const QString book = kind.left(2);
    const bool lines = kind.size() == 3 && kind.endsWith(u'M');
    if (book != QLatin1String("XK") && book != QLatin1String("KX") && book != QLatin1String("SL"))
        return kFailed;
    if (kind.size() != 2 && !lines)
        return kFailed;
    // A list of items or lines of items reads one subject; the subject of each row is the
    // row's own only in "XK".
    if (book != QLatin1String("XK") && r.subject.isEmpty())
        return kFailed;
    if (lines)
        call.setRows(lineRows(db, r, book == QLatin1String("XK"), call.text(QStringLiteral("@prm_SummFlat"))));
    else if (book == QLatin1String("SL"))
        call.setRows(periodRows(db, r));
    else
        call.setRows(listRows(db, r, book == QLatin1String("XK")));
    return kDone;
}

} // namespace

// The main window shows the auxiliary books to holders of right 102; each book has its own.
bool mayReadAuxiliaryBooks(const Session &session)
{
    if (session.hasRight(102))
        return true;
    for (int right = 104; right <= 111; ++right)
        if (session.hasRight(right))
            return true;
    for (int right = 419; right <= 434; ++right)
        if (session.hasRight(right))
            return true;
    return false;
}

void registerAuxiliaryBooks(ProcedureRegistry &registry)
{
    registry.add(bookProcedure("AAAABGC",
                               {"@prm_AccountType", "@prm_Xtype", "@prm_OperateID", "@prm_SummFlat", "@prm_Atypeid",
                                "@prm_Dtypeid", "@prm_Etypeid", "@prm_Btypeid", "@prm_Mtypeid", "@prm_MtypeidDL",
                                "#@prm_SPeriod", "#@prm_EPeriod", "#@prm_Account", "@Prm_AtypeSQL"},
                               auxiliaryBook));
}

} // namespace server
