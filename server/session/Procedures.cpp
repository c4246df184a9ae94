#include "Procedures.h"

#include "Decimal.h"
#include "StatementRows.h"

#include <QDateTime>
#include <cmath>
#include <stdexcept>

namespace server {

wire::Param *ProcedureCall::find(const QString &name) const
{
    // Bodies mostly read their parameters in the list's order: the search goes on from the last one found.
    for (qsizetype n = 0; n < m_params.size(); ++n) {
        const qsizetype i = (m_lastFound + n) % m_params.size();
        if (m_params[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            m_lastFound = i;
            return &m_params[i];
        }
    }
    return nullptr;
}

wire::Param &ProcedureCall::param(const QString &name) const
{
    if (wire::Param *p = find(name))
        return *p;
    throw std::logic_error("procedure has no parameter " + name.toStdString());
}

ProcedureCall::ProcedureCall(Session &session, const Database &db, QList<wire::Param> &params)
    : m_session(session), m_db(db), m_params(params)
{
}

ProcedureCall::~ProcedureCall() = default;

void ProcedureCall::setRowCursor(std::unique_ptr<StatementRows> rows)
{
    m_rows.reset();
    m_cursor = std::move(rows);
}

std::unique_ptr<StatementRows> ProcedureCall::takeRowCursor()
{
    return std::move(m_cursor);
}

std::optional<wire::DataPacket> &ProcedureCall::rows()
{
    if (m_cursor) {
        m_rows = wire::DataPacket{m_cursor->fields(), m_cursor->next(-1, 0), {}};
        m_cursor.reset();
    }
    return m_rows;
}

QVariant ProcedureCall::value(const QString &name) const
{
    return param(name).value;
}

void ProcedureCall::set(const QString &name, const QVariant &value)
{
    wire::Param &p = param(name);
    p.value = toParamType(value, p.type);
}

int ProcedureCall::refuse(int code, const QString &message)
{
    if (find(QStringLiteral("@prm_AppCode")))
        set(QStringLiteral("@prm_AppCode"), code);
    set(find(QStringLiteral("@prm_ErrorMsg")) ? QStringLiteral("@prm_ErrorMsg") : QStringLiteral("@ErrorMessage"), message);
    return code;
}

void ProcedureRegistry::add(Procedure procedure)
{
    const QString key = procedure.name.toUpper();
    if (m_byName.contains(key))
        throw std::logic_error("procedure " + procedure.name.toStdString() + " is registered twice");
    m_byName.insert(key, std::move(procedure));
}

QList<const Procedure *> ProcedureRegistry::all() const
{
    QList<const Procedure *> list;
    for (const Procedure &p : m_byName)
        list.append(&p);
    return list;
}

const Procedure *ProcedureRegistry::find(const QString &name) const
{
    const auto it = m_byName.constFind(name.toUpper());
    return it == m_byName.cend() ? nullptr : &*it;
}

QList<wire::Param> parameterList(const Procedure &procedure)
{
    QList<wire::Param> list;
    list.append({kReturnValue, wire::FieldType::Integer, wire::ParamDirection::Result, qint64(0)});
    for (const ProcedureParam &p : procedure.params) {
        QVariant value = p.defaultValue;
        if (!value.isValid())
            value = p.type == wire::FieldType::Text ? QVariant(QString()) : toParamType(qint64(0), p.type);
        list.append({p.name, p.type, p.direction, value});
    }
    return list;
}

QVariant sentParamValue(const QVariant &sent, wire::FieldType type)
{
    if (type != wire::FieldType::Integer || !sent.isValid() || sent.isNull())
        return toParamType(sent, type);
    qint64 value = 0;
    switch (readIntegerArgument(sent, value)) {
    case IntegerReading::Whole:
        return value;
    case IntegerReading::NotWhole:
        throw std::invalid_argument("not an integer");
    case IntegerReading::OutOfRange:
        throw std::overflow_error("out of range");
    }
    return value;
}

QVariant toParamType(const QVariant &value, wire::FieldType type)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::QVariantList)
        throw std::invalid_argument("an array is not a parameter value");
    bool ok = true;
    switch (type) {
    case wire::FieldType::Integer: {
        if (value.metaType() == QMetaType::fromType<Decimal>()) {
            const Decimal d = value.value<Decimal>();
            if (d.rescaled(0) != d)
                throw std::invalid_argument("not an integer");
            return d.rescaled(0).units();
        }
        if (value.typeId() == QMetaType::Double) {
            const double d = value.toDouble();
            // 2^63 itself is past the largest qint64.
            if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::trunc(d))
                throw std::invalid_argument("not an integer");
            return qint64(d);
        }
        const qint64 v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok)
                                                              : value.toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument("not an integer");
        return v;
    }
    case wire::FieldType::Float: {
        const double v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                              : value.toDouble(&ok);
        if (!ok)
            throw std::invalid_argument("not a number");
        return v;
    }
    case wire::FieldType::Decimal: {
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return value;
        std::optional<Decimal> d;
        if (value.typeId() == QMetaType::QString)
            d = Decimal::parse(value.toString());
        else if (value.typeId() == QMetaType::Double)
            d = Decimal::fromDouble(value.toDouble());
        else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            d = Decimal(value.toLongLong(), 0);
        if (!d)
            throw std::invalid_argument("not a number");
        return QVariant::fromValue(*d);
    }
    case wire::FieldType::Boolean:
        if (value.typeId() == QMetaType::QString)
            return value.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                || value.toString() == QLatin1String("1");
        return value.toBool();
    case wire::FieldType::DateTime: {
        const QDateTime dt = value.typeId() == QMetaType::QDateTime
            ? value.toDateTime()
            : QDateTime::fromString(value.toString(), Qt::ISODate);
        if (!dt.isValid())
            throw std::invalid_argument("not a date-time");
        return dt;
    }
    case wire::FieldType::Bytes:
        return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    case wire::FieldType::Text:
        if (value.typeId() == QMetaType::QByteArray)
            throw std::invalid_argument("bytes are not text");
        return value.toString();
    }
    return value;
}

} // namespace server
