#pragma once
// What a batch answers: its first result set, the rows past its first window, its code.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace tsql {

struct ResultSet {
    QStringList columns;
    QList<QMetaType::Type> types;   // best known type of each column (Decimal for exact ones)
    QList<int> scales;              // the scale of each exact column, -1 for the others
    QList<QVariantList> rows;
    // The rows already in their wire form (one CBOR array each) instead: the first window of
    // a streamed query comes so, without values made of it.
    QByteArray encodedRows;
    qint64 encodedCount = 0;
};

// The rows of a result after its first window. The query stays open on its connection
// (keep the connection open meanwhile); dropping the cursor finalises it.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    // The next rows: at most maxRows, and no more once they take maxBytes (0: no bound).
    // Throws LimitReached past the run's limits, Error when the database fails.
    virtual QList<QVariantList> next(qint64 maxRows, qint64 maxBytes) = 0;
    // The same rows in their wire form (one CBOR array each) appended to out, without
    // making values of them; answers how many.
    virtual qint64 encodeNext(QByteArray &out, qint64 maxRows, qint64 maxBytes) = 0;
    virtual bool atEnd() const = 0;
};

struct BatchResult {
    int code = 0;                    // the OpenQuery result: 0 rows, -2 none, -100, rowcount, EXEC's code
    std::optional<ResultSet> rows;   // the batch's first result set (the one a client data set opens)
    std::unique_ptr<RowCursor> rest; // its rows past the first window, when there are more
    qint64 rowsAffected = 0;         // rows changed by the batch's INSERT, UPDATE and DELETE
};

} // namespace tsql
