#pragma once
// The arguments of one dispatch operation, checked as they are read; by-reference values
// and the function result go into the answer.

#include "Messages.h"
#include "Refusal.h"

namespace server {

class OperationArgs {
public:
    OperationArgs(const wire::Request &request, wire::Answer &answer) : m_request(request), m_answer(answer) {}

    void expect(int least, int most) const
    {
        const auto n = m_request.args.size();
        if (n < least || n > most)
            throw Refusal(QStringLiteral("%1 的参数个数不对").arg(m_request.operation));
    }
    QString text(int i) const
    {
        const QVariant &v = m_request.args.at(i);
        if (v.typeId() == QMetaType::UnknownType)
            return QString();
        if (v.typeId() != QMetaType::QString)
            throw Refusal(QStringLiteral("%1 的第 %2 个参数应为文本").arg(m_request.operation).arg(i + 1));
        return v.toString();
    }
    // A whole number, sent as a number or as its digits.
    qint64 integer(int i) const
    {
        const QVariant &v = m_request.args.at(i);
        bool ok = false;
        const qint64 n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok || (v.typeId() == QMetaType::Double && double(n) != v.toDouble()))
            throw Refusal(QStringLiteral("%1 的第 %2 个参数应为整数").arg(m_request.operation).arg(i + 1));
        return n;
    }
    // A value the client sends as a variant (text, number or Boolean), as text.
    QString valueText(int i) const
    {
        const QVariant &v = m_request.args.at(i);
        if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QVariantMap
            || v.typeId() == QMetaType::QByteArray)
            throw Refusal(QStringLiteral("%1 的第 %2 个参数应为文本或数值").arg(m_request.operation).arg(i + 1));
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return v.toString();
    }
    void setRef(int i, const QVariant &value)
    {
        if (!m_request.byRef.contains(i))
            throw Refusal(QStringLiteral("%1 的第 %2 个参数应按引用传递").arg(m_request.operation).arg(i + 1));
        m_answer.refs[i] = value;
    }
    void setResult(const QVariant &value) { m_answer.result = value; }
    int count() const { return int(m_request.args.size()); }

private:
    const wire::Request &m_request;
    wire::Answer &m_answer;
};

} // namespace server
