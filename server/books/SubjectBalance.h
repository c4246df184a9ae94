#pragma once
// Balances of a subject (with everything under it) and optionally one auxiliary combination,
// from the opening figures and the period balance table of posted lines, plus the finished
// unposted lines when asked. Exact.

#include "ChartFigures.h"

#include <QString>
#include <QVariantList>

namespace server {

class Database;
class ProcedureRegistry;

struct AuxFilter {
    QString dept, person, client, items;   // empty: any
};

// " AND <column> LIKE '<subject>%'" with its value added to binds, and before it a range
// of the column that an index on it can search: every id under a subject of letters and
// digits lies from the subject up to (not including) the subject with its last character
// counted up, under the collation too. Other subjects get the LIKE alone.
QString underSubject(const QString &column, const QString &subject, QVariantList &binds);

// Movements of the periods up to and including lastPeriod (0: none).
SubjectFigures subjectFigures(const Database &db, const QString &subject, const AuxFilter &aux, int lastPeriod,
                              bool withUnposted);

// Everything up to and including the day ("YYYY-MM-DD"): whole periods that ended by then
// and the lines of the period the day lies in, up to it.
SubjectFigures subjectFiguresAt(const Database &db, const QString &subject, const AuxFilter &aux, const QString &endDate,
                                bool withUnposted);

// AAAABEM and AAAABEO: the opening of a subject at a date of the year.
void registerBalanceProcedures(ProcedureRegistry &registry);

} // namespace server
