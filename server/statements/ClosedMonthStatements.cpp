#include "ClosedMonthStatements.h"

#include "BookRows.h"
#include "Database.h"
#include "SetParameters.h"
#include "StatementComputing.h"
#include "StatementsSubsystem.h"

namespace server {

namespace {

// A fixed statement as its window saves it: the kind, the definition key, the working head's
// tag, the caption and the titles of the data columns.
struct FixedStatement {
    int kind;
    qint64 definitionKey;
    int workingTag;
    QString caption;
    QStringList titles;
};

const QList<FixedStatement> &savedStatements()
{
    static const QList<FixedStatement> statements{
        {-1, -100, -1000, QStringLiteral("资产负债表"),
         {QStringLiteral("资产"), QStringLiteral("行次"), QStringLiteral("年初数"), QStringLiteral("期末数"),
          QStringLiteral("负债及所有者权益"), QStringLiteral("行次　"), QStringLiteral("年初数　"), QStringLiteral("期末数　")}},
        {-2, -200, -2000, QStringLiteral("利润表"),
         {QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("本月数"), QStringLiteral("本年累计数")}},
        {-3, -300, -3000, QStringLiteral("现金流量表"),
         {QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("金额")}},
        {-4, -400, -4000, QStringLiteral("利润分配表"),
         {QStringLiteral("项目"), QStringLiteral("行次"), QStringLiteral("本年实际"), QStringLiteral("上年实际")}},
    };
    return statements;
}

QString columnList(int columns)
{
    QString names;
    for (int c = 0; c < columns; ++c)
        names += QStringLiteral(", ") + QChar(u'A' + c);
    return names;
}

QString placeholders(int count)
{
    QString marks;
    for (int i = 0; i < count; ++i)
        marks += QStringLiteral(", ?");
    return marks;
}

// A head as the window inserts it (its grid's column count counts the row-number column); its
// SelfID, found as the window finds it: the largest with its tag.
qint64 insertHead(const Database &db, const FixedStatement &s, const QString &name, const QString &footnote, int tag,
                  int month)
{
    const int columns = int(s.titles.size());
    QVariantList values{name, footnote, columns + 1, tag, QString(), QString(), QString::number(month)};
    for (const QString &title : s.titles)
        values << title;
    db.execute(QStringLiteral("INSERT INTO AAAAAGN (LongName, Memo, ColCount, Tag, LockEID, AuditEID, Version%1) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?%2)")
                   .arg(columnList(columns), placeholders(columns)),
               values);
    return db.query(QStringLiteral("SELECT MAX(SelfID) FROM AAAAAGN WHERE Tag = ?"), {tag}).rows.value(0).value(0).toLongLong();
}

// The computed rows become the head's as the window saves them: written under a batch number
// that names no head and holds no rows, every row with a data cell that is not empty, then
// the batch made the head's rows.
void saveValues(const Database &db, qint64 head, const QList<QStringList> &values, int columns)
{
    const qint64 batch = db.query(QStringLiteral("SELECT COALESCE(MAX(k), 0) + 1 FROM (SELECT MAX(SelfID) AS k FROM AAAAAGN "
                                                 "UNION ALL SELECT MAX(SelfID) FROM AAAAAGK) AS owners"))
                             .rows.value(0).value(0).toLongLong();
    const QString insert =
        QStringLiteral("INSERT INTO AAAAAGK (SelfID%1) VALUES (?%2)").arg(columnList(columns), placeholders(columns));
    for (const QStringList &row : values) {
        QVariantList cells{batch};
        bool empty = true;
        for (int c = 0; c < columns; ++c) {
            cells << row.value(c);
            empty = empty && row.value(c).isEmpty();
        }
        if (!empty)
            db.execute(insert, cells);
    }
    makeBatchTheKeysRows(db, head, batch);
}

} // namespace

void saveClosedMonthStatements(const Database &db)
{
    const SetParameters parameters(db);
    const int lastClosed = parameters.lastPeriodClosed() ? 12 : parameters.currentPeriod() - 1;
    const QString company = parameters.companyName();
    for (const FixedStatement &s : savedStatements()) {
        const int columns = int(s.titles.size());
        const QList<QStringList> definition = storedDefinitionRows(db, s.definitionKey, columns);
        const bool hasWorkingHead =
            !db.query(QStringLiteral("SELECT 1 FROM AAAAAGN WHERE Tag = ?"), {s.workingTag}).rows.isEmpty();
        for (int month = parameters.openPeriod(); month <= lastClosed; ++month) {
            const PeriodDates dates = periodDates(db, month);
            const QList<QStringList> values = computeOverBooks(db, definition, columns, s.kind, month, false).values;
            // As the window's 报表 tab and footnote read for the month.
            const QString name = QStringLiteral("%1年%2月报表").arg(dates.end.left(4)).arg(month);
            const QString footnote = QStringLiteral("制表单位:%1，制表日期：%2").arg(company, dates.end);
            saveValues(db, insertHead(db, s, name, footnote, s.kind, month), values, columns);
            if (month == lastClosed && !hasWorkingHead)
                saveValues(db, insertHead(db, s, s.caption, footnote, s.workingTag, month), values, columns);
        }
    }
}

} // namespace server
