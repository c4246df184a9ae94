#pragma once
// The balance figures of subjects (each with everything under it), worked out once for what
// a connection reads: the year's opening, each period's posted and unposted movements, and
// the lines of a period up to a day. The first few leaves asked are read one statement
// each; past them, or for a subject with others under it or a day inside a period, every
// subject of the chart is read in one pass over each table, its rows added to the subjects
// above them, so that a query over the chart, or a book of many subjects, costs about one
// grouped scan instead of several statements per subject and period. The figures are kept
// with the connection while it reads the same data.

#include "Decimal.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

class Database;

struct SubjectFigures {
    Decimal opening{0, Decimal::kMoneyScale};         // debit-sense opening balance of the year
    Decimal debit{0, Decimal::kMoneyScale}, credit{0, Decimal::kMoneyScale};   // movements
    Decimal debitQty{0, 8}, creditQty{0, 8};
    Decimal foreignOpening{0, Decimal::kMoneyScale};  // the same in the foreign currency the subject keeps
    Decimal debitForeign{0, Decimal::kMoneyScale}, creditForeign{0, Decimal::kMoneyScale};
};

class ChartFigures {
public:
    ChartFigures();
    ~ChartFigures();
    // Those of what the connection reads now.
    static std::shared_ptr<ChartFigures> of(const Database &db);

    // The subject's DIRECTION; nullopt when the chart has no such subject.
    std::optional<QString> direction(const Database &db, const QString &subject);
    // The opening and the movements of the periods up to and including lastPeriod (0: none).
    SubjectFigures upTo(const Database &db, const QString &subject, int lastPeriod, bool withUnposted);
    // The last period that ended by the day, and the period the day lies in when it does not
    // end it (0: none).
    struct DayPeriods {
        int lastWhole = 0;
        int partial = 0;
    };
    DayPeriods periodsAt(const Database &db, const QString &day);
    // Everything up to and including the day ("YYYY-MM-DD"): whole periods that ended by then
    // and the lines of the period the day lies in, up to it.
    SubjectFigures at(const Database &db, const QString &subject, const QString &endDate, bool withUnposted);

    // One kind of figures: its statement and what it holds so far.
    struct Layer;

private:
    struct PeriodRow {
        int period;
        QString start, end;
    };
    // A subject asked: its DIRECTION (none: not in the chart), and whether the figures read
    // for the whole chart answer for it.
    struct Subject {
        std::optional<QString> direction;
        std::u32string key;
        bool fromChart = false;
    };

    // Past the first few leaves asked, the chart is read and answers for the rest.
    Subject &subject(const Database &db, const QString &id);
    void readChart(const Database &db);
    // The layer's figures of the subject, of the periods up to and including `period`.
    SubjectFigures upToPeriod(const Database &db, Layer &layer, const QString &id, int period);
    void readWholeLayer(const Database &db, Layer &layer);
    const QList<PeriodRow> &periods(const Database &db);
    SubjectFigures atDay(const Database &db, const QString &subject, const QString &endDate, bool withUnposted);
    // What upTo and at answered, worked out once: a query asks several figures of a subject.
    struct Asked {
        QString subject, day;   // no day: up to the period
        int period;
        bool withUnposted;
        bool operator==(const Asked &) const = default;
        friend size_t qHash(const Asked &a, size_t seed = 0)
        {
            return qHashMulti(seed, a.subject, a.day, a.period, a.withUnposted);
        }
    };
    template <typename WorkOut>
    SubjectFigures answer(const Asked &asked, WorkOut workOut);

    std::unique_ptr<Layer> m_opening, m_posted, m_unposted;
    std::map<QString, std::unique_ptr<Layer>> m_days;   // the lines of a period up to a day
    QHash<QString, Subject> m_subjects;
    Subject m_other;   // the last id asked that the chart does not hold
    // The chart's subjects by their collation key, once read, and the lengths of the keys.
    bool m_chartRead = false;
    std::unordered_map<std::u32string, QString> m_directions;
    std::vector<size_t> m_keyLengths;
    std::optional<QList<PeriodRow>> m_periods;
    QHash<Asked, SubjectFigures> m_answers;
};

} // namespace server
