#include "ChartFigures.h"

#include "BookRows.h"
#include "Collation.h"
#include "Database.h"
#include "ReadSnapshot.h"
#include "SubjectBalance.h"

#include <algorithm>
#include <vector>

namespace server {

namespace {

// Leaves read one statement each before the whole chart is read at once.
constexpr qsizetype kFewSubjects = 4;
// Layers of lines up to a day kept at most.
constexpr size_t kMostDays = 16;
// Answers kept at most: a few figures of every subject of a chart.
constexpr qsizetype kMostAnswers = 8192;

// The text's collation weights, trailing blanks left out: equal keys for ids the collation
// finds equal, and a subject's key starts every key of an id LIKE 'subject%'.
std::u32string collationKey(const QString &text)
{
    std::u32string key;
    key.reserve(size_t(text.size()));
    for (char32_t c : text.toUcs4())
        key.push_back(char32_t(tsql::collationWeight(c)));
    while (!key.empty() && key.back() == U' ')
        key.pop_back();
    return key;
}

int collated(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return tsql::collationCompare(x.constData(), int(x.size()), y.constData(), int(y.size()));
}

// An id without LIKE's wildcards or trailing blanks: what lies under it is every id that
// starts with it.
bool literalPrefix(const QString &subject)
{
    return !subject.contains(u'%') && !subject.contains(u'_') && !subject.contains(u'[') && !subject.endsWith(u' ');
}

void add(SubjectFigures &to, const SubjectFigures &f)
{
    to.opening = to.opening + f.opening;
    to.debit = to.debit + f.debit;
    to.credit = to.credit + f.credit;
    to.debitQty = to.debitQty + f.debitQty;
    to.creditQty = to.creditQty + f.creditQty;
    to.foreignOpening = to.foreignOpening + f.foreignOpening;
    to.debitForeign = to.debitForeign + f.debitForeign;
    to.creditForeign = to.creditForeign + f.creditForeign;
}

// The eight sums of a row from column `first` on, in the order of SubjectFigures.
SubjectFigures figuresOf(const QVariantList &row, int first)
{
    SubjectFigures f;
    f.opening = moneyUnits(row[first]);
    f.debit = moneyUnits(row[first + 1]);
    f.credit = moneyUnits(row[first + 2]);
    f.debitQty = quantityUnits(row[first + 3]);
    f.creditQty = quantityUnits(row[first + 4]);
    f.foreignOpening = moneyUnits(row[first + 5]);
    f.debitForeign = moneyUnits(row[first + 6]);
    f.creditForeign = moneyUnits(row[first + 7]);
    return f;
}

const QString kLineSums = QStringLiteral("0, sum(l.DEBITTOTAL), sum(l.LENDTOTAL), sum(l.DEBITQTY), sum(l.LENDQTY), 0, "
                                         "sum(l.DebitForeignTotal), sum(l.LendForeignTotal)");
const QString kFinishedLines =
    QStringLiteral("FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID WHERE h.Draft = 2");

} // namespace

struct ChartFigures::Layer {
    QString from;      // "FROM ... WHERE ...", with the values of binds
    QVariantList binds;
    QString account;   // the column holding the row's subject
    QString period;    // the column holding its period; empty: one figure for all
    QString sums;      // the eight figures, in the order of SubjectFigures
    // Figures of each period with those of every period before it: of the subjects read
    // alone (by the id asked), or of every subject of the chart (by its key).
    QHash<QString, QMap<int, SubjectFigures>> alone;
    bool wholeChart = false;
    std::unordered_map<std::u32string, QMap<int, SubjectFigures>> chart;
};

namespace {

using Layer = ChartFigures::Layer;

std::unique_ptr<Layer> makeLayer(const QString &from, const QString &account, const QString &period, const QString &sums)
{
    auto l = std::make_unique<Layer>();
    l->from = from;
    l->account = account;
    l->period = period;
    l->sums = sums;
    return l;
}

// Running sums: each period's figures with those of the periods before it.
void accumulate(QMap<int, SubjectFigures> &periods)
{
    SubjectFigures running;
    for (SubjectFigures &f : periods) {
        add(running, f);
        f = running;
    }
}

QMap<int, SubjectFigures> readAlone(const Database &db, const Layer &layer, const QString &id)
{
    QVariantList binds = layer.binds;
    QString sql = QStringLiteral("SELECT %1, %2 %3").arg(layer.period.isEmpty() ? QStringLiteral("0") : layer.period,
                                                        layer.sums, layer.from)
                  + underSubject(layer.account, id, binds);
    if (!layer.period.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + layer.period;
    QMap<int, SubjectFigures> figures;
    for (const QVariantList &r : db.query(sql, binds).rows)
        add(figures[r[0].toInt()], figuresOf(r, 1));
    accumulate(figures);
    return figures;
}

} // namespace

ChartFigures::ChartFigures()
    : m_opening(makeLayer(
          QStringLiteral("FROM AAAAAGE s WHERE NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)"),
          QStringLiteral("s.SelfID"), QString(),
          QStringLiteral("sum(DEBITTTL00 - LENDTTL00), 0, 0, 0, 0, sum(wDEBITTTL00 - wLENDTTL00), 0, 0"))),
      m_posted(makeLayer(QStringLiteral("FROM PeriodBalance WHERE 1 = 1"), QStringLiteral("AccountID"), QStringLiteral("Period"),
                         QStringLiteral("0, sum(Debit), sum(Credit), sum(DebitQty), sum(CreditQty), 0, sum(DebitForeign), "
                                        "sum(CreditForeign)"))),
      m_unposted(makeLayer(kFinishedLines + QStringLiteral(" AND h.ACCOUNTE = ''"), QStringLiteral("l.AccountID"),
                           QStringLiteral("l.Period"), kLineSums))
{
}

ChartFigures::~ChartFigures() = default;

std::shared_ptr<ChartFigures> ChartFigures::of(const Database &db)
{
    static const char slotKey = 0;
    return keptForSnapshot<ChartFigures>(db, &slotKey);
}

ChartFigures::Subject &ChartFigures::subject(const Database &db, const QString &id)
{
    const auto known = m_subjects.find(id);
    if (known != m_subjects.end())
        return *known;
    Subject s;
    if (!m_chartRead && m_subjects.size() < kFewSubjects) {
        // A subject with others under it gathers the rows of many ids: read alone it costs
        // about what the chart costs.
        const wire::DataPacket p = db.query(
            QStringLiteral("SELECT DIRECTION, EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID) FROM AAAAAGE s "
                           "WHERE SelfID = ?"),
            {id});
        if (p.rows.isEmpty() || p.rows[0].value(1).toInt() == 0) {
            if (!p.rows.isEmpty())
                s.direction = p.rows[0].value(0).toString();
            return *m_subjects.insert(id, s);
        }
    }
    if (!m_chartRead)
        readChart(db);
    s.key = collationKey(id);
    const auto it = m_directions.find(s.key);
    if (it != m_directions.end())
        s.direction = it->second;
    s.fromChart = s.direction && literalPrefix(id);
    if (!s.direction) {
        m_other = s;   // ids that are no subject are not kept
        return m_other;
    }
    return *m_subjects.insert(id, s);
}

std::optional<QString> ChartFigures::direction(const Database &db, const QString &id)
{
    return subject(db, id).direction;
}

void ChartFigures::readChart(const Database &db)
{
    for (const QVariantList &r : db.query(QStringLiteral("SELECT SelfID, DIRECTION FROM AAAAAGE")).rows) {
        const std::u32string key = collationKey(r[0].toString());
        if (m_directions.try_emplace(key, r[1].toString()).second)
            m_keyLengths.push_back(key.size());
    }
    std::sort(m_keyLengths.begin(), m_keyLengths.end());
    m_keyLengths.erase(std::unique(m_keyLengths.begin(), m_keyLengths.end()), m_keyLengths.end());
    m_chartRead = true;
    m_subjects.clear();   // asked alone so far: the chart answers for them now
}

void ChartFigures::readWholeLayer(const Database &db, Layer &layer)
{
    const QString group = layer.period.isEmpty() ? layer.account : layer.account + QStringLiteral(", ") + layer.period;
    const wire::DataPacket rows =
        db.query(QStringLiteral("SELECT %1, %2, %3 %4 GROUP BY %5")
                     .arg(layer.account, layer.period.isEmpty() ? QStringLiteral("0") : layer.period, layer.sums, layer.from, group),
                 layer.binds);
    // Each row counts for every subject of the chart its id starts with.
    QHash<QString, std::vector<QMap<int, SubjectFigures> *>> above;
    for (const QVariantList &r : rows.rows) {
        const QString id = r[0].toString();
        auto it = above.find(id);
        if (it == above.end()) {
            std::vector<QMap<int, SubjectFigures> *> subjects;
            const std::u32string key = collationKey(id);
            for (size_t n : m_keyLengths)
                if (n <= key.size() && m_directions.count(key.substr(0, n)))
                    subjects.push_back(&layer.chart[key.substr(0, n)]);
            it = above.insert(id, std::move(subjects));
        }
        const SubjectFigures f = figuresOf(r, 2);
        for (QMap<int, SubjectFigures> *periods : *it)
            add((*periods)[r[1].toInt()], f);
    }
    for (auto &[key, periods] : layer.chart)
        accumulate(periods);
    layer.wholeChart = true;
}

SubjectFigures ChartFigures::upToPeriod(const Database &db, Layer &layer, const QString &id, int period)
{
    const Subject &s = subject(db, id);
    const QMap<int, SubjectFigures> *periods = nullptr;
    QMap<int, SubjectFigures> read;
    if (s.fromChart) {
        if (!layer.wholeChart)
            readWholeLayer(db, layer);
        const auto it = layer.chart.find(s.key);
        if (it == layer.chart.end())
            return {};
        periods = &it->second;
    } else if (const auto it = layer.alone.constFind(id); it != layer.alone.cend()) {
        periods = &*it;
    } else {
        read = readAlone(db, layer, id);
        // Once the chart is read only odd ids come here: they are not kept.
        periods = m_chartRead ? &read : &*layer.alone.insert(id, read);
    }
    const auto after = periods->upperBound(period);
    return after == periods->cbegin() ? SubjectFigures() : *std::prev(after);
}

template <typename WorkOut>
SubjectFigures ChartFigures::answer(const Asked &asked, WorkOut workOut)
{
    if (const auto it = m_answers.constFind(asked); it != m_answers.cend())
        return *it;
    const SubjectFigures f = workOut();
    if (m_answers.size() >= kMostAnswers)
        m_answers.clear();   // a client asking for many ids starts over
    m_answers.insert(asked, f);
    return f;
}

SubjectFigures ChartFigures::upTo(const Database &db, const QString &subject, int lastPeriod, bool withUnposted)
{
    return answer({subject, QString(), lastPeriod, withUnposted}, [&] {
        SubjectFigures f = upToPeriod(db, *m_opening, subject, 0);
        add(f, upToPeriod(db, *m_posted, subject, lastPeriod));
        if (withUnposted)
            add(f, upToPeriod(db, *m_unposted, subject, lastPeriod));
        return f;
    });
}

const QList<ChartFigures::PeriodRow> &ChartFigures::periods(const Database &db)
{
    if (!m_periods) {
        m_periods.emplace();
        for (const QVariantList &r : db.query(QStringLiteral("SELECT period, StartDate, EndDate FROM AAAAAGH")).rows)
            m_periods->append({r[0].toInt(), r[1].toString(), r[2].toString()});
    }
    return *m_periods;
}

ChartFigures::DayPeriods ChartFigures::periodsAt(const Database &db, const QString &day)
{
    DayPeriods d;
    for (const PeriodRow &p : periods(db))
        if (collated(p.end, QString()) != 0 && collated(p.end, day) <= 0)
            d.lastWhole = std::max(d.lastWhole, p.period);
    for (const PeriodRow &p : periods(db))
        if (p.period == d.lastWhole + 1 && !p.start.isEmpty() && p.start <= day)
            d.partial = p.period;
    return d;
}

SubjectFigures ChartFigures::at(const Database &db, const QString &subject, const QString &endDate, bool withUnposted)
{
    return answer({subject, endDate, 0, withUnposted}, [&] { return atDay(db, subject, endDate, withUnposted); });
}

SubjectFigures ChartFigures::atDay(const Database &db, const QString &subject, const QString &endDate, bool withUnposted)
{
    const DayPeriods d = periodsAt(db, endDate);
    // The lines up to the day are found through the vouchers of their period: one pass that
    // costs the same for one subject as for all, so the whole chart answers from the start.
    if (d.partial != 0 && !m_chartRead)
        readChart(db);
    SubjectFigures f = upTo(db, subject, d.lastWhole, withUnposted);
    if (d.partial == 0)
        return f;
    const QString name = QStringLiteral("%1 %2 %3").arg(d.partial).arg(withUnposted).arg(endDate);
    auto day = m_days.find(name);
    if (day == m_days.end()) {
        if (m_days.size() >= kMostDays)
            m_days.clear();   // a client asking for many days starts over
        day = m_days.emplace(name, makeLayer(kFinishedLines + (withUnposted ? QString() : QStringLiteral(" AND h.ACCOUNTE <> ''"))
                                                 + QStringLiteral(" AND l.Period = ? AND h.Period = ? AND h.\"DATE\" <= ?"),
                                             QStringLiteral("l.AccountID"), QString(), kLineSums))
                  .first;
        // A line's period is its voucher's: the heads' index by period finds them.
        day->second->binds = {d.partial, d.partial, endDate};
    }
    add(f, upToPeriod(db, *day->second, subject, 0));
    return f;
}

} // namespace server
