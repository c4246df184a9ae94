#include "ConditionSetStore.h"

#include "Database.h"
#include "Procedures.h"
#include "Session.h"
#include "ResultCodes.h"

namespace server {

using namespace resultcode;

namespace {

constexpr int kConditions = 20;
constexpr int kFieldLength = 512;

QString conditionName(int n)
{
    return QStringLiteral("Condition%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The set's owner is the session's operator, whatever the client names in @prm_Etypeid.
int conditionSets(ProcedureCall &call)
{
    const Database &db = call.db();
    const QString owner = call.session().operatorId();
    const QString mode = call.text(QStringLiteral("@prm_Mode")).trimmed().toUpper();
    const QString module = call.text(QStringLiteral("@prm_ModuleName")).trimmed();
    const QString name = call.text(QStringLiteral("@prm_BookName"));
    const bool summary = call.text(QStringLiteral("@prm_Summary")).trimmed() == QLatin1String("1");
    const QString kind = summary ? QStringLiteral("我的摘要") : QStringLiteral("我的账簿");
    QString columns;
    for (int n = 1; n <= kConditions; ++n)
        columns += QStringLiteral(", ") + conditionName(n);
    if (mode == QLatin1String("R")) {
        call.setRows(db.query(QStringLiteral("SELECT BookName, LastUses%1 FROM AAAAAHE WHERE PersonID = ? AND ModuleName = ? "
                                             "ORDER BY Id")
                                  .arg(columns),
                              {owner, module}));
        return call.refuse(kDone, QString());
    }
    if (module.isEmpty() || name.trimmed().isEmpty())
        return call.refuse(kFailed, QStringLiteral("%1名称不能为空！").arg(kind));
    QVariantList conditions;
    for (int n = 1; n <= kConditions; ++n) {
        const QString value = call.text(QLatin1Char('@') + QStringLiteral("prm_") + conditionName(n));
        if (value.size() > kFieldLength)
            return call.refuse(kFailed, QStringLiteral("%1的条件超过%2个字符！").arg(kind).arg(kFieldLength));
        conditions << value;
    }
    const QVariantList key{owner, module, name};
    const bool exists = !db.query(QStringLiteral("SELECT 1 FROM AAAAAHE WHERE PersonID = ? AND ModuleName = ? AND BookName = ?"),
                                  key)
                             .rows.isEmpty();
    if (mode == QLatin1String("I")) {
        if (exists)
            return call.refuse(kExists, QStringLiteral("%1“%2”已经存在！").arg(kind, name));
        QString marks;
        for (int n = 0; n < kConditions; ++n)
            marks += QStringLiteral(", ?");
        db.execute(QStringLiteral("INSERT INTO AAAAAHE (PersonID, ModuleName, BookName, Summary%1) VALUES (?, ?, ?, ?%2)")
                       .arg(columns, marks),
                   key + QVariantList{summary ? QStringLiteral("1") : QStringLiteral("0")} + conditions);
        return call.refuse(kDone, QString());
    }
    if (!exists)
        return call.refuse(kMissing, QStringLiteral("%1“%2”不存在！").arg(kind, name));
    if (mode == QLatin1String("U")) {
        QString sets;
        for (int n = 1; n <= kConditions; ++n)
            sets += (n > 1 ? QStringLiteral(", ") : QString()) + conditionName(n) + QStringLiteral(" = ?");
        db.execute(QStringLiteral("UPDATE AAAAAHE SET %1 WHERE PersonID = ? AND ModuleName = ? AND BookName = ?").arg(sets),
                   conditions + key);
    } else if (mode == QLatin1String("D")) {
        db.execute(QStringLiteral("DELETE FROM AAAAAHE WHERE PersonID = ? AND ModuleName = ? AND BookName = ?"), key);
    } else if (mode == QLatin1String("L")) {
        db.execute(QStringLiteral("UPDATE AAAAAHE SET LastUses = CASE WHEN BookName = ? THEN '1' ELSE '0' END "
                                  "WHERE PersonID = ? AND ModuleName = ?"),
                   {name, owner, module});
    } else {
        return call.refuse(kFailed, QStringLiteral("不认识的操作方式“%1”！").arg(mode));
    }
    return call.refuse(kDone, QString());
}

} // namespace

void registerConditionSets(ProcedureRegistry &registry)
{
    using wire::FieldType;
    QList<ProcedureParam> params;
    for (const char *name : {"@prm_Mode", "@prm_Summary", "@prm_Etypeid", "@prm_ModuleName", "@prm_BookName"})
        params << input(QString::fromLatin1(name), FieldType::Text, QString());
    for (int n = 1; n <= kConditions; ++n)
        params << input(QStringLiteral("@prm_") + conditionName(n), FieldType::Text, QString());
    params << output(QStringLiteral("@prm_AppCode"), FieldType::Integer, 0)
           << output(QStringLiteral("@prm_ErrorMsg"), FieldType::Text, QString());
    registry.add({QStringLiteral("AAAABII"), params, conditionSets, /*beforeLogin=*/false, /*writes=*/true});
}

} // namespace server
