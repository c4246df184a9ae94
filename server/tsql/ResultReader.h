#pragma once
// Reads the rows of one prepared query into values of the client's types, a window at a
// time: the statement stays open between windows, on its connection's snapshot.

#include "Database.h"
#include "ResultLimits.h"
#include "ResultSet.h"
#include "SqlType.h"
#include "TranslatedStatement.h"

#include "Cbor.h"

#include <memory>
#include <vector>

namespace tsql {

class ResultReader : public RowCursor {
public:
    // `types`: the translator's type of each column, when it knows them all; `dboColumns`:
    // the columns computed by the server's functions of `db` from the arguments they carry;
    // `kept`: where the statement keeps its head, taken from there when a run kept it.
    ResultReader(std::unique_ptr<server::Statement> statement, const QList<SqlType> &types, ResultLimits limits,
                 const server::Database &db, const QList<DboColumn> &dboColumns, const KeptHead *kept = nullptr);

    // The column names, types and scales, without rows. The type of a column that neither
    // the translator nor a declaration tells is settled by the values of the first window.
    const ResultSet &head() const { return m_head; }

    QList<QVariantList> next(qint64 maxRows, qint64 maxBytes) override;
    qint64 encodeNext(QByteArray &out, qint64 maxRows, qint64 maxBytes) override;
    bool atEnd() const override { return m_end; }

private:
    QVariantList readRow() const;
    bool computed(int column) const;
    QVariant cellValue(int column) const;
    // A cell of a column whose type the first window settles, as it went on the wire.
    struct StoredCell {
        int column;
        qsizetype offset;
        QVariant value;
    };
    qint64 encodeRow(QByteArray &out, QList<StoredCell> *stored = nullptr);
    void settleEncoded(QByteArray &out, qsizetype start, const QList<StoredCell> &stored);
    template <typename Take> qint64 stepRows(qint64 maxRows, qint64 maxBytes, Take take);
    void settleTypes(QList<QVariantList> &rows);
    void checkLimits() const;

    std::unique_ptr<server::Statement> m_statement;
    const server::Database &m_db;
    QStringList m_dboFunctions;   // by column: the function that computes it, none when empty
    ResultSet m_head;
    ResultLimits m_limits;
    QList<int> m_unsettled;   // columns whose type the first window decides
    bool m_started = false;
    bool m_end = false;
    qint64 m_rows = 0;
    qint64 m_bytes = 0;
    qsizetype m_wireRowBytes = 0;   // of the last window, to reserve the next
    // The cells of the row being encoded: as the statement has them, or written already
    // when they needed a conversion.
    struct EncodedCell {
        server::SqlCell sql;
        QByteArray converted;
    };
    std::vector<EncodedCell> m_cells;
};

} // namespace tsql
