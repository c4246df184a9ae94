// What the statement windows save, each in one operation and one transaction: a computed or
// audited report (its head with name, footnote, column titles and month, and its rows), a
// definition's rows, and a report type's head. Each answers the id it wrote, so that no window
// looks a new head up by the largest id of its kind, which another operator saving at the
// same moment, or a head that failed to go in, would make another report's.

#include "StatementSaves.h"

#include "ResultCodes.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "RightNumbers.h"
#include "Session.h"
#include "StatementLocks.h"
#include "StatementsSubsystem.h"

#include <algorithm>

namespace server {

namespace {

constexpr int kMostColumns = 26, kMostName = 66, kMostMemo = 255;

QString letter(int column)
{
    return QString(QChar(u'A' + column));
}

bool blank(const QStringList &cells)
{
    return std::all_of(cells.cbegin(), cells.cend(), [](const QString &c) { return c.trimmed().isEmpty(); });
}

// One line a row, its cells separated by tabs.
QList<QStringList> rowsOf(const QString &text)
{
    QList<QStringList> rows;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() > kMostColumns)
            throw Refusal(QStringLiteral("报表最多%1列").arg(kMostColumns));
        rows << cells;
    }
    return rows;
}

// The key's rows become these, in their order, in place of its former rows.
void replaceRows(const Database &db, qint64 key, const QList<QStringList> &rows)
{
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAGK WHERE SelfID = ?"), {key});
    for (const QStringList &cells : rows) {
        QStringList columns, values;
        QVariantList binds{key};
        for (int c = 0; c < cells.size(); ++c) {
            columns << letter(c);
            values << QStringLiteral("?");
            binds << cells[c];
        }
        db.execute(QStringLiteral("INSERT INTO AAAAAGK (SelfID, %1) VALUES (?, %2)")
                       .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                   binds);
    }
}

// A head's name, remark, column count and titles: a new row with the extra columns given, or
// the row `head` changed.
qint64 writeHead(const Database &db, qint64 head, const QString &name, const QString &memo, int columnCount,
                 const QStringList &titles, const QList<std::pair<QString, QVariant>> &extra = {})
{
    ServerWrite serverRows(db);
    QStringList columns{QStringLiteral("LongName"), QStringLiteral("Memo"), QStringLiteral("ColCount")};
    QVariantList binds{name.left(kMostName), memo.left(kMostMemo), columnCount};
    for (int c = 0; c < titles.size(); ++c) {
        columns << letter(c);
        binds << titles[c];
    }
    if (head > 0) {
        binds << head;
        db.execute(QStringLiteral("UPDATE AAAAAGN SET %1 = ? WHERE SelfID = ?").arg(columns.join(QStringLiteral(" = ?, "))), binds);
        return head;
    }
    for (const auto &[column, value] : extra) {
        columns << column;
        binds << value;
    }
    QStringList marks;
    for (int c = 0; c < columns.size(); ++c)
        marks << QStringLiteral("?");
    db.execute(QStringLiteral("INSERT INTO AAAAAGN (%1) VALUES (%2)")
                   .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               binds);
    return db.lastInsertId();
}

QStringList titlesOf(const OperationArgs &args)
{
    const QStringList titles = args.text("Titles").split(QLatin1Char('\t'));
    if (titles.size() > kMostColumns)
        throw Refusal(QStringLiteral("报表最多%1列").arg(kMostColumns));
    return titles;
}

// (kind -1..-4 or a report type's id, report: 0 a new saved report, -1 the fixed statement's
// working head, else the open saved report of the kind; name, footnote, month 1..12, titles,
// rows, 1 to audit it; var result): the head's id, -100 when the open report is gone, -1 for
// a kind that is no statement.
void saveStatementReport(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 kind = args.integer("Kind"), report = args.integer("Report");
    const bool audit = args.integer("Audit") != 0;
    const auto answer = [&](qint64 result) { args.setRef("Result", result); };
    if (audit || !session.hasRight(rights::kComputeStatement))
        session.requireRight(rights::kAuditStatement);
    const bool fixed = kind >= -4 && kind <= -1;
    if (!fixed && (kind <= 4 || db.query(QStringLiteral("SELECT 1 FROM AAAAAGN WHERE SelfID = ? AND Tag = 0"), {kind}).rows.isEmpty()))
        return answer(resultcode::kStatementNoSuchReport);
    session.requireRight(fixed ? fixedKindRight(int(kind)) : rights::kCustomReports);
    if (report < -1 || (report == -1 && (!fixed || audit)))
        return answer(resultcode::kStatementBadArgument);
    const QStringList titles = titlesOf(args);
    QList<QStringList> rows = rowsOf(args.text("Rows"));
    rows.removeIf(blank);   // a saved report has no empty lines
    const qint64 tag = report == -1 ? kind * 1000 : kind;

    qint64 head = 0;
    if (report > 0) {
        if (db.query(QStringLiteral("SELECT 1 FROM AAAAAGN WHERE SelfID = ? AND Tag = ?"), {report, tag}).rows.isEmpty())
            return answer(resultcode::kStatementReportGone);
        head = report;
    } else if (report == -1) {
        head = db.query(QStringLiteral("SELECT MAX(SelfID) FROM AAAAAGN WHERE Tag = ?"), {tag}).rows.value(0).value(0).toLongLong();
    }
    if (head > 0 && !db.query(QStringLiteral("SELECT 1 FROM AAAAAGN WHERE SelfID = ? AND AuditEID <> ''"), {head}).rows.isEmpty())
        throw Refusal(QStringLiteral("报表已审核，不能修改"));
    head = writeHead(db, head, args.text("Name"), args.text("Memo"), int(titles.size()) + 1, titles,
                     {{QStringLiteral("Tag"), tag}, {QStringLiteral("Version"), QString::number(args.integer("Month"))}});
    replaceRows(db, head, rows);
    ServerWrite serverRows(db);
    // A saved report records who held the formula lock when it was saved; the working head
    // carries the lock itself, which only the lock command changes.
    if (report != -1)
        db.execute(QStringLiteral("UPDATE AAAAAGN SET LockEID = ? WHERE SelfID = ?"),
                   {definitionLockHolder(db, fixed ? kind * 100 : kind), head});
    if (audit)
        db.execute(QStringLiteral("UPDATE AAAAAGN SET AuditEID = ? WHERE SelfID = ?"), {session.operatorId(), head});
    answer(head);
}

// (definition key -100..-400 or a report type's id, rows; var result): the definition's rows,
// from its first row with a cell filled on (the empty rows after it are kept, as the grid
// numbers them); the result is the number of rows stored, -1 for a key that is no definition.
void saveStatementDefinition(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 key = args.integer("Key");
    const bool fixed = key == -100 || key == -200 || key == -300 || key == -400;
    if (!fixed && (key <= 4 || db.query(QStringLiteral("SELECT 1 FROM AAAAAGN WHERE SelfID = ? AND Tag = 0"), {key}).rows.isEmpty())) {
        args.setRef("Result", qint64(resultcode::kStatementNoSuchReport));
        return;
    }
    session.requireRight(fixed ? fixedKindRight(int(key / 100)) : rights::kCustomReports);
    requireDefinitionNotLockedByOther(session, key);
    QList<QStringList> rows = rowsOf(args.text("Rows"));
    while (!rows.isEmpty() && blank(rows.first()))
        rows.removeFirst();
    replaceRows(db, key, rows);
    args.setRef("Result", qint64(rows.size()));
}

// (type id, 0 for a new one; name, remark, column count 1..26, titles; var result): the report
// type's head; the result is its id, -1 for an id that is no report type of the operator's
// own. A type whose formulas are locked keeps its head until the lock is taken off.
void saveStatementReportType(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 id = args.integer("ID");
    const QString name = args.text("Name").trimmed();
    const qint64 count = args.integer("ColCount");
    if (name.isEmpty())
        throw Refusal(QStringLiteral("名称不能为空。"));
    if (count < 1 || count > kMostColumns)
        throw Refusal(QStringLiteral("报表列数应在1到%1之间").arg(kMostColumns));
    if (id >= 1 && id <= 4)
        throw Refusal(QStringLiteral("系统必备报表不能修改。"));
    if (id != 0) {
        const wire::DataPacket found = db.query(QStringLiteral("SELECT LockEID FROM AAAAAGN WHERE SelfID = ? AND Tag = 0"), {id});
        if (id < 0 || found.rows.isEmpty()) {
            args.setRef("Result", qint64(resultcode::kStatementNoSuchReport));
            return;
        }
        if (!found.rows[0][0].toString().trimmed().isEmpty())
            throw Refusal(QStringLiteral("报表公式已锁定，不能修改。"));
    }
    const QStringList titles = titlesOf(args).mid(0, int(count));
    args.setRef("Result", writeHead(db, id, name, args.text("Memo"), int(count), titles, {{QStringLiteral("Tag"), 0}}));
}

} // namespace

void registerStatementSaves(OperationRegistry &operations)
{
    const OperationNeeds write{.transaction = TransactionKind::Write};
    operations.add(QStringLiteral("SaveStatementReport"), saveStatementReport, write);
    operations.add(QStringLiteral("SaveStatementDefinition"), saveStatementDefinition,
                   {.transaction = TransactionKind::Write, .right = rights::kSaveFormulas});
    operations.add(QStringLiteral("SaveStatementReportType"), saveStatementReportType,
                   {.transaction = TransactionKind::Write, .right = rights::kCustomReports});
}

} // namespace server
