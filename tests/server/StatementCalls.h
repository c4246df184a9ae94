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
    const wire::OperationCall call = c.invoke(QStringLiteral("PrepareStatementRows"), {{"Key", key}});
    StatementRows answer{call.value("Result").toInt(), {}};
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
    const wire::OperationCall answered = c.invoke(QStringLiteral("SaveStatementHeader"), {{"Key", key},
                                                                                          {"Batch", batch}});
    return answered.value("Result").toInt();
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
    const wire::OperationCall call = c.invoke(QStringLiteral("LockStatementFormulas"), {{"Key", key},
                                                                                        {"Lock", lock ? 1 : 0}});
    return call.value("Result").toInt();
}

inline int auditStatementReport(ServerTestClient &c, qint64 report, bool audit)
{
    const wire::OperationCall answered = c.invoke(QStringLiteral("AuditStatementReport"), {{"Report", report},
                                                                                           {"Audit", audit ? 1 : 0}});
    return answered.value("Result").toInt();
}

// DeleteStatementReport, as the report list's 删除 sends it: its result.
inline int deleteStatementReport(ServerTestClient &c, qint64 report)
{
    const wire::OperationCall answered = c.invoke(QStringLiteral("DeleteStatementReport"), {{"Report", report}});
    return answered.value("Result").toInt();
}
