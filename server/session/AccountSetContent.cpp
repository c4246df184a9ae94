#include "AccountSetContent.h"

#include "Database.h"
#include "RowScript.h"
#include "StandardPayroll.h"
#include "StandardStatements.h"

#include <QDate>
#include <QFile>

namespace server {

namespace {

DemoBooksFollowUp s_demoBooksFollowUp = nullptr;

QString dataText(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read %1").arg(resource));
    return QString::fromUtf8(file.readAll());
}

void runDataScript(const Database &db, const QString &resource)
{
    db.executeScript(dataText(resource));
}

// The books, the cashier that follows them and the asset cards behind their fixed assets
// are written for any year: their dates and years stand as @YEAR@.
void addDemoBooks(const Database &db, int year)
{
    for (const char *script : {":/data/demo/books.sql", ":/data/demo/cashier.sql", ":/data/demo/fixedassets.sql"})
        runRowScript(db, dataText(QString::fromLatin1(script)).replace(QLatin1String("@YEAR@"), QString::number(year)));
}

void addStandardContent(const Database &db, int year)
{
    runDataScript(db, QStringLiteral(":/data/accountset/standard.sql"));
    runDataScript(db, QStringLiteral(":/data/accountset/fixedassets.sql"));
    for (int month = 1; month <= 12; ++month)
        db.execute(QStringLiteral("INSERT INTO AAAAAGH (period, StartDate, EndDate) VALUES (?, ?, ?)"),
                   {month, monthStart(year, month), monthEnd(year, month)});
}

} // namespace

QString monthStart(int year, int month)
{
    return QDate(year, month, 1).toString(Qt::ISODate);
}

QString monthEnd(int year, int month)
{
    return QDate(year, month, 1).addMonths(1).addDays(-1).toString(Qt::ISODate);
}

void seedAccountSet(const Database &db, SetContent content)
{
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("INSERT INTO AAAAADG (SelfID, ParentID, LongName, CodeName) VALUES ('00000', '', ?, '00000')"),
               {QStringLiteral("系统管理员")});
    db.execute(QStringLiteral("INSERT INTO AAAAAHA (PersonID, IsManager, \"Limit\") VALUES ('00000', 0, '')"));
    const int year = QDate::currentDate().year();
    addStandardContent(db, year);
    addStandardStatements(db);
    addStandardPayroll(db);
    if (content == SetContent::Standard)
        return;
    runDataScript(db, QStringLiteral(":/data/demo/demo.sql"));
    runDataScript(db, QStringLiteral(":/data/demo/payroll.sql"));
    if (content == SetContent::Demo)
        addDemoBooks(db, year);
}

void setDemoBooksFollowUp(DemoBooksFollowUp followUp)
{
    s_demoBooksFollowUp = followUp;
}

void followDemoBooks(const Database &db)
{
    if (s_demoBooksFollowUp)
        s_demoBooksFollowUp(db);
}

void addStandardStatementsToEarlySet(const Database &db)
{
    Transaction step(db, Transaction::Write);
    addStandardStatements(db);
    step.commit();
}

void addLaterStandardStatements(const Database &db)
{
    const qint64 held = db.query(QStringLiteral("SELECT count(DISTINCT SelfID) FROM AAAAAGK WHERE SelfID IN (-100, -200, -300, -400)"))
                            .rows.value(0).value(0).toLongLong();
    if (held < 4)
        addStandardStatementsToEarlySet(db);
}

void addFixedAssetContentToEarlySet(const Database &db)
{
    Transaction step(db, Transaction::Write);
    ServerWrite serverRows(db);
    runDataScript(db, QStringLiteral(":/data/accountset/fixedassets.sql"));
    step.commit();
}

void addStandardPayrollToEarlySet(const Database &db)
{
    Transaction step(db, Transaction::Write);
    addStandardPayroll(db);
    step.commit();
}

void addStandardContentToEarlySet(const Database &db)
{
    Transaction step(db, Transaction::Write);
    // Another connection may have done it meanwhile; a set with content has subjects.
    if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAGE LIMIT 1")).rows.isEmpty())
        return;
    ServerWrite serverRows(db);
    addStandardContent(db, QDate::currentDate().year());
    step.commit();
}

} // namespace server
