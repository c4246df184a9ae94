#pragma once
// The statement window's calls over the wire: a grid written as rows under a batch number with
// ExecSql, made the key's rows by SaveStatementHeader, and read back by PrepareStatementRows.

#include "ServerTestClient.h"

#include <QStringList>

// PrepareStatementRows' result and, with rows, their cells A, B, ... up to `columns`.
struct StatementRows {
    int result = 0;
    QList<QStringList> rows;
};

inline StatementRows readStatementRows(ServerTestClient &c, qint64 key, int columns)
{
    QVariantList args{key, 0};
    c.invoke(QStringLiteral("PrepareStatementRows"), args, {1});
    StatementRows answer{args[1].toInt(), {}};
    if (answer.result < 0)
        return answer;
    const wire::DataPacket packet = c.dataRequest(QStringLiteral("QueryProvider"));
    for (int r = 0; r < packet.rows.size(); ++r) {
        QStringList cells;
        for (int col = 0; col < columns; ++col)
            cells << cell(packet, r, QString(QChar(u'A' + col))).toString();
        answer.rows << cells;
    }
    return answer;
}

// The window's insert of one row under the batch: every text a literal with its quotes doubled.
inline QString batchInsertSql(qint64 batch, const QStringList &cells)
{
    QString sql = QStringLiteral("Insert into AAAAAGK( SelfID");
    for (int c = 0; c < cells.size(); ++c)
        sql += QStringLiteral(",") + QChar(u'A' + c);
    sql += QStringLiteral(") Values (") + QString::number(batch);
    for (const QString &cell : cells)
        sql += QStringLiteral(",'") + QString(cell).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'");
    return sql + QStringLiteral(")");
}

inline int saveStatementHeader(ServerTestClient &c, qint64 key, qint64 batch)
{
    QVariantList args{key, batch, 0};
    c.invoke(QStringLiteral("SaveStatementHeader"), args, {2});
    return args[2].toInt();
}

// The whole save of a definition as the window makes it; SaveStatementHeader's result.
inline int saveStatementRows(ServerTestClient &c, qint64 key, qint64 batch, const QList<QStringList> &rows)
{
    for (const QStringList &row : rows)
        if (c.execSql(batchInsertSql(batch, row)) < 0)
            return -1;
    return saveStatementHeader(c, key, batch);
}

// LockStatementFormulas and AuditStatementReport: their results.
inline int lockStatementFormulas(ServerTestClient &c, qint64 key, bool lock)
{
    QVariantList args{key, lock ? 1 : 0, 0};
    c.invoke(QStringLiteral("LockStatementFormulas"), args, {2});
    return args[2].toInt();
}

inline int auditStatementReport(ServerTestClient &c, qint64 report, bool audit)
{
    QVariantList args{report, audit ? 1 : 0, 0};
    c.invoke(QStringLiteral("AuditStatementReport"), args, {2});
    return args[2].toInt();
}

// DeleteStatementReport, as the report list's 删除 sends it: its result.
inline int deleteStatementReport(ServerTestClient &c, qint64 report)
{
    QVariantList args{report, 0};
    c.invoke(QStringLiteral("DeleteStatementReport"), args, {1});
    return args[1].toInt();
}
