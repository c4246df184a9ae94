/*
 * Reads a dispatch operation's arguments by declared name and type. Client values that do not fit
 * become a Refusal with BadArgument, and server-side misuse becomes std::logic_error.
 * OperationRegistry builds each Operation from protocol's table, checkByRef matches a request's
 * by-reference positions before dispatch, and answersRefusal lets the dispatcher see a negative
 * result code after the run.
 */
#include "OperationRegistry.h"

#include "Operations.h"

#include "Decimal.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace server {

IntegerReading readIntegerArgument(const QVariant &sent, qint64 &value)
{
    // The accepted range is 32-bit although value is 64-bit; the check on the last line applies it
    // to every branch.
    constexpr qint64 kLowest = std::numeric_limits<qint32>::min(), kHighest = std::numeric_limits<qint32>::max();
    switch (sent.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        value = sent.toLongLong();
        break;
    case QMetaType::Double: {
        const double d = sent.toDouble();
        // Finiteness and range are tested before the cast, since converting NaN, infinity or an
        // oversized double to qint64 is undefined. 3.0 gives 3, while 3.5 and NaN give NotWhole.
        if (!std::isfinite(d) || std::trunc(d) != d)
            return IntegerReading::NotWhole;
        if (d < double(kLowest) || d > double(kHighest))
            return IntegerReading::OutOfRange;
        value = qint64(d);
        break;
    }
    case QMetaType::QString: {
        // Digits with a sign at most; a number too long for 64 bits is out of range all the same.
        static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
        const QString text = sent.toString().trimmed();
        // The pattern admits no point or exponent, so "3.0" is NotWhole, and trimming lets " 42 "
        // through. "99999999999999999999" matches but fails toLongLong (OutOfRange); "2147483648"
        // parses and is caught by the final range check.
        if (!digits.match(text).hasMatch())
            return IntegerReading::NotWhole;
        bool ok = false;
        value = text.toLongLong(&ok);
        if (!ok)
            return IntegerReading::OutOfRange;
        break;
    }
    default: {
        if (sent.metaType() != QMetaType::fromType<Decimal>())
            return IntegerReading::NotWhole;
        const Decimal d = sent.value<Decimal>();
        // Truncating to scale 0 and comparing with the original detects a fraction, since the two
        // differ only when one was dropped.
        const Decimal whole = d.rescaled(0, /*truncate=*/true);
        if (whole != d)
            return IntegerReading::NotWhole;
        value = whole.units();
    }
    }
    return value < kLowest || value > kHighest ? IntegerReading::OutOfRange : IntegerReading::Whole;
}

int OperationArgs::position(const char *name, std::initializer_list<wire::ArgumentType> types) const
{
    const int i = m_info.indexOf(name);
    // Both throws mark a mistake in the server's own operation code, not in what the client sent.
    if (i < 0)
        throw std::logic_error(std::string("operation ") + m_info.name + " has no argument " + name);
    if (std::find(types.begin(), types.end(), m_info.args[i].type) == types.end())
        throw std::logic_error(std::string("argument ") + name + " of " + m_info.name + " is read as another type");
    return i;
}

void OperationArgs::refuse(int i, const QString &what) const
{
    throw Refusal(QStringLiteral("%1 的第 %2 个参数%3").arg(m_request.operation).arg(i + 1).arg(what),
                  wire::ErrorCode::BadArgument);
}

bool OperationArgs::has(const char *name) const
{
    const int i = m_info.indexOf(name);
    // An optional trailing argument counts as present only when its index lies within what the
    // client sent.
    return i >= 0 && i < m_request.args.size();
}

QString OperationArgs::text(const char *name) const
{
    const int i = position(name, {wire::ArgumentType::Text});
    const QVariant &v = m_request.args.at(i);
    // A null value reads as empty text, not as a refusal.
    if (v.typeId() == QMetaType::UnknownType)
        return QString();
    if (v.typeId() != QMetaType::QString)
        refuse(i, QStringLiteral("应为文本"));
    return v.toString();
}

qint64 OperationArgs::integer(const char *name) const
{
    const int i = position(name, {wire::ArgumentType::Integer, wire::ArgumentType::Variant});
    qint64 n = 0;
    // refuse never returns, so these cases do not fall through; the final return is never reached.
    switch (readIntegerArgument(m_request.args.at(i), n)) {
    case IntegerReading::Whole:
        return n;
    case IntegerReading::NotWhole:
        refuse(i, QStringLiteral("应为整数"));
    case IntegerReading::OutOfRange:
        refuse(i, QStringLiteral("超出整数范围"));
    }
    return n;
}

QString OperationArgs::valueText(const char *name) const
{
    const int i = position(name, {wire::ArgumentType::Variant});
    const QVariant &v = m_request.args.at(i);
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QVariantMap
        || v.typeId() == QMetaType::QByteArray)
        refuse(i, QStringLiteral("应为文本或数值"));
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

void OperationArgs::setRef(const char *name, const QVariant &value)
{
    const int i = m_info.indexOf(name);
    // A missing name or a by-value argument is a server fault; a client that sent a by-reference
    // argument by value is refused instead.
    if (i < 0 || m_info.args[i].passing == wire::Passing::ByValue)
        throw std::logic_error(std::string("operation ") + m_info.name + " has no by-reference argument " + name);
    if (!m_request.byRef.contains(i))
        refuse(i, QStringLiteral("应按引用传递"));
    m_answer.refs[i] = value;
}

bool OperationArgs::answersRefusal() const
{
    const QVariant &result =
        m_info.resultArgument >= 0 ? m_answer.refs.value(m_info.resultArgument) : m_answer.result;
    const int type = result.typeId();
    // Only an integer type counts, so a negative value sent as a double, Decimal or text is not
    // taken as a refusal.
    return (type == QMetaType::Int || type == QMetaType::LongLong) && result.toLongLong() < 0;
}

void checkByRef(const Operation &operation, const wire::Request &request)
{
    // Every declared by-reference position the client sent must be sent by reference; positions
    // left out entirely are skipped. The second loop refuses by-reference positions the operation
    // does not declare.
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
    if (!info || !info->declared)
        throw std::logic_error("operation " + name.toStdString() + " is not in protocol's table with its arguments");
    if (m_byName.contains(name))
        throw std::logic_error("operation " + name.toStdString() + " is registered twice");
    m_byName.insert(name,
                    Operation{name, info->number, info->arguments, info->optionalArguments, info->byRef, info, run, needs});
}

const Operation *OperationRegistry::find(const QString &name) const
{
    const auto it = m_byName.constFind(name);
    // The pointer refers into the hash and stays valid only while no later add rehashes it.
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
