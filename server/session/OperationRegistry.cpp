#include "OperationRegistry.h"

#include "Operations.h"

#include <algorithm>

namespace server {

QString OperationArgs::text(int i) const
{
    const QVariant &v = m_request.args.at(i);
    if (v.typeId() == QMetaType::UnknownType)
        return QString();
    if (v.typeId() != QMetaType::QString)
        throw Refusal(QStringLiteral("%1 的第 %2 个参数应为文本").arg(m_request.operation).arg(i + 1),
                      wire::ErrorCode::BadArgument);
    return v.toString();
}

qint64 OperationArgs::integer(int i) const
{
    const QVariant &v = m_request.args.at(i);
    bool ok = false;
    const qint64 n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
    if (!ok || (v.typeId() == QMetaType::Double && double(n) != v.toDouble()))
        throw Refusal(QStringLiteral("%1 的第 %2 个参数应为整数").arg(m_request.operation).arg(i + 1),
                      wire::ErrorCode::BadArgument);
    return n;
}

QString OperationArgs::valueText(int i) const
{
    const QVariant &v = m_request.args.at(i);
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QVariantMap
        || v.typeId() == QMetaType::QByteArray)
        throw Refusal(QStringLiteral("%1 的第 %2 个参数应为文本或数值").arg(m_request.operation).arg(i + 1),
                      wire::ErrorCode::BadArgument);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

void OperationArgs::setRef(int i, const QVariant &value)
{
    if (!m_request.byRef.contains(i))
        throw Refusal(QStringLiteral("%1 的第 %2 个参数应按引用传递").arg(m_request.operation).arg(i + 1),
                      wire::ErrorCode::BadArgument);
    m_answer.refs[i] = value;
}

bool OperationArgs::answersRefusal() const
{
    const auto negative = [](const QVariant &v) {
        const int type = v.typeId();
        return (type == QMetaType::Int || type == QMetaType::LongLong) && v.toLongLong() < 0;
    };
    return negative(m_answer.result) || std::any_of(m_answer.refs.cbegin(), m_answer.refs.cend(), negative);
}

void checkByRef(const Operation &operation, const wire::Request &request)
{
    for (int i : operation.byRef)
        if (i < request.args.size() && !request.byRef.contains(i))
            throw Refusal(QStringLiteral("%1 的第 %2 个参数应按引用传递").arg(request.operation).arg(i + 1),
                          wire::ErrorCode::BadArgument);
    for (int i : request.byRef)
        if (!operation.byRef.contains(i))
            throw Refusal(QStringLiteral("%1 的第 %2 个参数不应按引用传递").arg(request.operation).arg(i + 1),
                          wire::ErrorCode::BadArgument);
}

void OperationRegistry::add(const QString &name, OperationFunction run, OperationNeeds needs)
{
    const wire::OperationInfo *info = wire::operationInfo(name);
    if (!info || info->arguments < 0)
        throw std::logic_error("operation " + name.toStdString() + " is not in protocol's table with its arguments");
    if (m_byName.contains(name))
        throw std::logic_error("operation " + name.toStdString() + " is registered twice");
    m_byName.insert(name,
                    Operation{name, info->number, info->arguments, info->optionalArguments, info->byRef, run, needs});
}

const Operation *OperationRegistry::find(const QString &name) const
{
    const auto it = m_byName.constFind(name);
    return it == m_byName.cend() ? nullptr : &*it;
}

QList<const Operation *> OperationRegistry::all() const
{
    QList<const Operation *> list;
    for (const Operation &op : m_byName)
        list.append(&op);
    return list;
}

} // namespace server
