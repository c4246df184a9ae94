/*
 * Wraps a prepared statement as a row cursor: the constructor binds, notes each column's exact
 * scale, derives fields when none are given and reads the first row ahead; next and encodeNext
 * then step through the rows, converting exact values and applying the mapping.
 */
#include "StatementRows.h"

#include "Cbor.h"
#include "Decimal.h"

namespace server {

StatementRows::StatementRows(const Database &db, const QString &sql, const QVariantList &binds,
                             QList<wire::FieldDef> fields, Mapping mapping)
    : m_statement(db, sql.toUtf8()), m_fields(std::move(fields)), m_mapping(std::move(mapping))
{
    m_statement.bindAll(binds);
    // Read as the client fetches: its first rows come before the last are read.
    m_statement.readInBatches();
    const bool ownFields = m_fields.isEmpty();
    for (int i = 0; i < m_statement.columnCount(); ++i) {
        const QString declared = QString::fromUtf8(m_statement.declaredType(i));
        const ExactDeclaration exact = exactDeclaration(declared);
        // A declared exact type gives its scale; any other column gets -1, which next leaves
        // unconverted.
        m_scales.append(exact.isExact() ? exact.scale : -1);
        if (ownFields)
            m_fields.append({m_statement.columnName(i), fieldTypeForDeclared(declared), exact.isExact() ? exact.scale : 0});
    }
    m_hasRow = m_statement.step();
}

QList<QVariantList> StatementRows::next(qint64 maxRows, qint64)
{
    QList<QVariantList> rows;
    // A negative maxRows means no limit; maxBytes is not used.
    while (m_hasRow && (maxRows < 0 || rows.size() < maxRows)) {
        QVariantList row;
        row.reserve(m_scales.size());
        for (int i = 0; i < m_scales.size(); ++i) {
            QVariant value = m_statement.value(i);
            // An exact value read as an integer counts units of its scale: 12345 at scale 2 stands
            // for 123.45.
            if (m_scales[i] >= 0 && value.typeId() == QMetaType::LongLong)
                value = QVariant::fromValue(Decimal(value.toLongLong(), m_scales[i]));
            row.append(std::move(value));
        }
        rows.append(m_mapping ? m_mapping(std::move(row)) : std::move(row));
        m_hasRow = m_statement.step();
    }
    return rows;
}

qint64 StatementRows::encodeNext(QByteArray &out, qint64 maxRows, qint64 maxBytes)
{
    wire::CborWriter w(out);
    const QList<QVariantList> rows = next(maxRows, maxBytes);
    for (const QVariantList &row : rows) {
        // Each row goes out as an array of its values; the count of rows written is returned.
        w.array(row.size());
        for (const QVariant &value : row)
            wire::writeValue(w, value);
    }
    return rows.size();
}

} // namespace server
