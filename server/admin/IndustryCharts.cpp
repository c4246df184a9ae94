#include "IndustryCharts.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "Procedures.h"
#include "ResultCodes.h"
#include "SetParameters.h"

#include <QFile>

namespace server {

using namespace resultcode;

namespace {

constexpr int kSupervisorRight = 10;

const QStringList kIndustries{QStringLiteral("新会计制度"),       QStringLiteral("行政单位"),
                              QStringLiteral("普通事业单位"),     QStringLiteral("工业企业"),
                              QStringLiteral("商品流通企业"),     QStringLiteral("运输(交通)企业"),
                              QStringLiteral("旅游饮食服务企业"), QStringLiteral("施工企业"),
                              QStringLiteral("小企业会计制度"),   QStringLiteral("新会计制度二"),
                              QStringLiteral("小企业会计准则")};

// The script that holds an industry's chart; the small-enterprise standard's is the one every
// new set starts with.
QString chartScript(const QString &industry)
{
    if (industry == QStringLiteral("小企业会计准则"))
        return QStringLiteral(":/data/accountset/standard.sql");
    const QString shipped = QStringLiteral(":/data/charts/%1.sql").arg(industry);
    return kIndustries.contains(industry) && QFile::exists(shipped) ? shipped : QString();
}

// The statements of a script that make the chart: its subjects, the default subjects by role
// and the subjects that take part in cash flow.
QString chartStatements(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read %1").arg(resource));
    QStringList kept;
    for (const QString &statement : QString::fromUtf8(file.readAll()).split(QStringLiteral(";\n"))) {
        QStringList lines;
        for (const QString &line : statement.split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QLatin1String("--")))
                lines << line;
        const QString text = lines.join(QLatin1Char('\n')).trimmed();
        if (text.startsWith(QLatin1String("INSERT INTO AAAAAGE ")) || text.startsWith(QLatin1String("INSERT INTO AAAAAGF "))
            || text.startsWith(QLatin1String("UPDATE AAAAAGE SET CheckMoneySpare ")))
            kept << text;
    }
    return kept.join(QStringLiteral(";\n")) + QLatin1Char(';');
}

QString shippedList()
{
    QStringList names;
    for (const QString &name : kIndustries)
        if (isShippedChart(name))
            names << name;
    return names.join(QStringLiteral("、"));
}

// (@AccountVocation): replaces the chart of accounts by the industry's and sets the length of
// level-one codes to the chart's. Refused, with the reason, for an industry whose chart is not
// shipped and for a set that already keeps books; an index outside the list answers -2.
int loadIndustryChart(ProcedureCall &call)
{
    const Database &db = call.db();
    const int index = int(call.integer(QStringLiteral("@AccountVocation")));
    const QString industry = industryName(index);
    if (industry.isEmpty())
        return kNoIndustry;
    if (!isShippedChart(industry))
        throw Refusal(QStringLiteral("本系统没有提供“%1”的行业科目，提供的有：%2").arg(industry, shippedList()));
    const bool keepsBooks =
        !db.query(QStringLiteral("SELECT 1 FROM AAAAAHR LIMIT 1")).rows.isEmpty()
        || !db.query(QStringLiteral("SELECT 1 FROM AAAAAGP LIMIT 1")).rows.isEmpty()
        || !db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE DEBITTTL00 <> 0 OR LENDTTL00 <> 0 OR DEBIT00 <> 0 "
                                    "OR LEND00 <> 0 OR DEBITLEND <> 0 LIMIT 1"))
                .rows.isEmpty()
        || SetParameters(db).booksOpened();
    if (keepsBooks)
        throw Refusal(QStringLiteral("账套已经有凭证或期初数据，不能更换行业科目！"));
    ServerWrite owned(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAGE"));
    db.execute(QStringLiteral("DELETE FROM AAAAAGF WHERE ProjectID = '00000'"));
    db.executeScript(chartStatements(chartScript(industry)));
    SetParameters parameters(db);
    parameters.write(QStringLiteral("AccountVocation"), index);
    // New subjects are coded by the level lengths, so level one follows the chart's codes.
    const QString firstCode = db.query(QStringLiteral("SELECT CodeName FROM AAAAAGE WHERE ParentID = '00001' LIMIT 1"))
                                  .rows.value(0).value(0).toString();
    parameters.write(QStringLiteral("ATypeIDLength1"), int(firstCode.size()));
    return 0;
}

} // namespace

QString industryName(int index)
{
    return kIndustries.value(index);
}

bool isShippedChart(const QString &industry)
{
    return !chartScript(industry).isEmpty();
}

void registerIndustryChartProcedures(ProcedureRegistry &registry)
{
    registry.add({QStringLiteral("AAAABLA"), {input(QStringLiteral("@AccountVocation"), wire::FieldType::Integer, -1)},
                  loadIndustryChart, /*beforeLogin=*/false, /*writes=*/true, kSupervisorRight});
}

} // namespace server
