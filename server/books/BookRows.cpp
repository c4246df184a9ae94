#include "BookRows.h"

#include "Database.h"
#include "Session.h"

namespace server {

QString voucherStates(bool withUnposted)
{
    return withUnposted ? QStringLiteral(" AND h.Draft = 2") : QStringLiteral(" AND h.Draft = 2 AND h.ACCOUNTE <> ''");
}

wire::DataPacket subjectRows(const Database &db, const QString &condition, const QVariantList &binds)
{
    return db.query(QStringLiteral("SELECT s.CodeName, s.LongName, s.SelfID, s.DIRECTION, s.CHECKQTY, s.CheckWaiBi, "
                                   "s.CheckWaiBiID, s.CheckMtypeID, coalesce(v.ShortName, '') AS WaibiName "
                                   "FROM AAAAAGE s LEFT JOIN AAAAAGV v ON v.ForeignId = s.CheckWaiBiID "
                                   "WHERE s.Deleted = 0 AND length(s.SelfID) >= 5 AND s.SelfID <> '00000' AND (%1) ORDER BY %2, s.SelfID")
                        .arg(condition, db.collated(QStringLiteral("s.CodeName"))),
                    binds);
}

ProcedureParam textParam(const char *name)
{
    return input(QString::fromLatin1(name), wire::FieldType::Text, QString());
}

ProcedureParam integerParam(const char *name)
{
    return input(QString::fromLatin1(name), wire::FieldType::Integer, 0);
}

Procedure bookProcedure(const char *name, std::initializer_list<const char *> inputs, ProcedureBody body, bool writes)
{
    QList<ProcedureParam> params;
    for (const char *input : inputs)
        params << (input[0] == '#' ? integerParam(input + 1) : textParam(input));
    return {QString::fromLatin1(name), params, std::move(body), /*beforeLogin=*/false, writes};
}

bool mayReadBooks(const Session &session)
{
    for (int right : {206, 207, 209, 210, 211})
        if (session.hasRight(right))
            return true;
    return false;
}

PeriodDates periodDates(const Database &db, int period)
{
    const wire::DataPacket p =
        db.query(QStringLiteral("SELECT StartDate, EndDate FROM AAAAAGH WHERE period = ?"), {period});
    return {p.rows.value(0).value(0).toString(), p.rows.value(0).value(1).toString()};
}

} // namespace server
