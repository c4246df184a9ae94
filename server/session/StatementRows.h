#pragma once
// The rows of an open statement read as a client fetches them, each row turned into the
// values it answers by an optional mapping; one row is read ahead, so that the end is known
// with the last row. Exact columns come as decimals of their declared scale.

#include "Database.h"
#include "TsqlEngine.h"

#include <functional>

namespace server {

class StatementRows : public tsql::RowCursor {
public:
    // Turns the statement's values into the row answered.
    using Mapping = std::function<QVariantList(QVariantList)>;

    // fields: the answered rows' definitions; empty, the statement's own columns.
    StatementRows(const Database &db, const QString &sql, const QVariantList &binds, QList<wire::FieldDef> fields = {},
                  Mapping mapping = {});
    const QList<wire::FieldDef> &fields() const { return m_fields; }

    QList<QVariantList> next(qint64 maxRows, qint64 maxBytes) override;
    qint64 encodeNext(QByteArray &out, qint64 maxRows, qint64 maxBytes) override;
    bool atEnd() const override { return !m_hasRow; }

private:
    Statement m_statement;
    QList<int> m_scales;   // of exact columns, whose values are stored in units; -1 for others
    QList<wire::FieldDef> m_fields;
    Mapping m_mapping;
    bool m_hasRow = false;
};

} // namespace server
