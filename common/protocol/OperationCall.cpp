/*
 * Builds one client call of a dispatch operation and checks it against the operations table. The
 * constructor looks up the operation's declared entry. It then checks the number of values against
 * the required and optional arguments, and each value's type. named() fills every slot with an
 * empty value by its type, sets the named ones, and then goes through the same checks. request()
 * turns the arguments into a Request; take() writes the by-reference values from the answer back
 * into the arguments and keeps the answer for value(), result() and code().
 */
#include "OperationCall.h"

#include <stdexcept>

namespace wire {

namespace {

// A wrong name, count or type is a fault of the calling code, so it throws std::logic_error rather
// than a wire error.
[[noreturn]] void fault(const QString &text)
{
    throw std::logic_error(text.toStdString());
}

} // namespace

const OperationInfo &declaredOperation(const QString &operation)
{
    const OperationInfo *info = operationInfo(operation);
    if (!info || !info->declared)
        fault(QStringLiteral("operation %1 has no arguments in protocol's table").arg(operation));
    return *info;
}

int argumentIndex(const OperationInfo &info, const char *argument)
{
    const int i = info.indexOf(argument);
    if (i < 0)
        fault(QStringLiteral("operation %1 has no argument %2").arg(QLatin1String(info.name), QLatin1String(argument)));
    return i;
}

// Reads an answer of a batch without an OperationCall; an index the answer lacks gives an invalid
// (null) QVariant.
QVariant refOf(const Answer &answer, const QString &operation, const char *argument)
{
    return answer.refs.value(argumentIndex(declaredOperation(operation), argument));
}

// A null value fits every type, and Bool counts as whole. So true fits Integer and Double, and a
// qint64 fits Double, but a double never fits Integer.
bool fitsArgument(ArgumentType type, const QVariant &value)
{
    const int id = value.typeId();
    if (id == QMetaType::UnknownType || type == ArgumentType::Variant)
        return true;
    const bool whole = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt
                       || id == QMetaType::ULongLong || id == QMetaType::Bool;
    switch (type) {
    case ArgumentType::Integer:
        return whole;
    case ArgumentType::Double:
        return whole || id == QMetaType::Double;
    case ArgumentType::Text:
        return id == QMetaType::QString;
    case ArgumentType::Date:
        return id == QMetaType::QDateTime || id == QMetaType::QDate;
    case ArgumentType::Variant:
        break;
    }
    return true;
}

OperationCall::OperationCall(const QString &operation, QVariantList args)
    : m_info(declaredOperation(operation)), m_args(std::move(args))
{
    const int n = int(m_args.size());
    // Example: with 5 arguments, 2 of them optional, 3 to 5 values pass.
    if (n > m_info.arguments || n < m_info.arguments - m_info.optionalArguments)
        fault(QStringLiteral("operation %1 takes %2 arguments, not %3").arg(operation).arg(m_info.arguments).arg(n));
    for (int i = 0; i < n; ++i)
        if (!fitsArgument(m_info.args[i].type, m_args[i]))
            fault(QStringLiteral("argument %1 of %2 does not fit its type (%3)")
                      .arg(QLatin1String(m_info.args[i].name), operation, QLatin1String(m_args[i].typeName())));
}

OperationCall OperationCall::named(const QString &operation, Named values)
{
    const OperationInfo &info = declaredOperation(operation);
    QVariantList args;
    // Date and Variant arguments start as null.
    for (const Argument &a : info.args)
        args << (a.type == ArgumentType::Integer ? QVariant(0)
                 : a.type == ArgumentType::Double ? QVariant(0.0)
                 : a.type == ArgumentType::Text   ? QVariant(QString())
                                                  : QVariant());
    QList<int> given;
    for (const auto &[name, value] : values) {
        const int i = argumentIndex(info, name);
        if (given.contains(i))
            fault(QStringLiteral("argument %1 of %2 named twice").arg(QLatin1String(name), operation));
        given << i;
        args[i] = value;
    }
    return OperationCall(operation, std::move(args));
}

Request OperationCall::request() const
{
    QList<int> byRef;
    // Drops by-reference indexes of trailing optional arguments that were not given.
    for (int i : m_info.byRef)
        if (i < m_args.size())
            byRef.append(i);
    return operationRequest(QLatin1String(m_info.name), m_args, byRef);
}

void OperationCall::take(const Answer &answer)
{
    takeRefs(answer, m_info.byRef, m_args);
    m_answer = answer;
}

QVariant OperationCall::code() const
{
    // With a result argument, the code is its value after take(); before take() it is the value as
    // sent.
    return m_info.resultArgument >= 0 ? m_args.value(m_info.resultArgument) : m_answer.result;
}

QVariant OperationCall::value(const char *argument) const
{
    return m_args.value(argumentIndex(m_info, argument));
}

} // namespace wire
