/*
 * Fills a new account set's database with the administrator '00000' and its rights row, then the
 * standard data script and twelve monthly periods of the current year. Demo content also runs the
 * demo script. Data scripts come from Qt resources, and one that cannot be opened throws DbError
 * before any of its statements run.
 */
#include "AccountSetContent.h"

#include "Database.h"

#include <QDate>
#include <QFile>

namespace server {

namespace {

void runDataScript(const Database &db, const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read %1").arg(resource));
    db.executeScript(QString::fromUtf8(file.readAll()));
}

} // namespace

QString monthStart(int year, int month)
{
    return QDate(year, month, 1).toString(Qt::ISODate);
}

QString monthEnd(int year, int month)
{
    // Takes the first of the next month and steps back one day, so February gives the 28th or 29th
    // and month 12 rolls into January before ending on the 31st.
    return QDate(year, month, 1).addMonths(1).addDays(-1).toString(Qt::ISODate);
}

void seedAccountSet(const Database &db, SetContent content)
{
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("INSERT INTO AAAAADG (SelfID, ParentID, LongName, CodeName) VALUES ('00000', '', ?, '00000')"),
               {QStringLiteral("系统管理员")});
    db.execute(QStringLiteral("INSERT INTO AAAAAHA (PersonID, IsManager, \"Limit\") VALUES ('00000', 0, '')"));
    runDataScript(db, QStringLiteral(":/data/accountset/standard.sql"));
    // The periods follow the server clock's year at the time the set is seeded.
    const int year = QDate::currentDate().year();
    for (int month = 1; month <= 12; ++month)
        db.execute(QStringLiteral("INSERT INTO AAAAAGH (period, StartDate, EndDate) VALUES (?, ?, ?)"),
                   {month, monthStart(year, month), monthEnd(year, month)});
    if (content == SetContent::Demo)
        runDataScript(db, QStringLiteral(":/data/demo/demo.sql"));
}

} // namespace server
