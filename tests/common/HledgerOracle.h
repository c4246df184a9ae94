#pragma once
// hledger as an independent engine of the books. The finished vouchers' stored lines (and
// the leaves' opening figures) are read through the server, written as an hledger journal,
// and hledger's `balance` and `register` answer the figures the books must show, exactly.
//
// Journal form: one transaction per finished voucher, marked cleared ("*") when posted; the
// account of a subject is its tree id cut into its five-character levels ("s00001:00002"),
// so hledger sums the parents itself; every posting is tagged with its side (side:d, side:c;
// side:o for the opening figures, dated the day before the year), red lines keep their sign
// on their own side, and with the line's auxiliary items (dept:, emp:, unit:, proj:, each a
// tree id) and its account again (acct:). Quantities and foreign amounts go to unbalanced virtual postings under
// "qty:" and "fx:" with the same accounts and tags.
//
// Links only what ledra_testcommon links; needs the hledger program (1.25 or later).

#include "Decimal.h"
#include "WireClient.h"

#include <QHash>
#include <QList>
#include <QTemporaryDir>

namespace oracle {

struct StoredLine {
    qint64 billId = 0;
    QString date;
    int period = 0;
    bool posted = false;
    QString subject;
    QString dept, person, unit, project;   // the line's auxiliary items, empty when none
    Decimal debit, credit;
    Decimal debitQty, creditQty;
    Decimal debitForeign, creditForeign;
};

struct Opening {
    QString subject;            // a leaf
    Decimal balance, foreign;   // debit minus credit
};

// The lines of every finished voucher (drafts and staged vouchers never count), ordered as
// the books list them: date, voucher type, number, voucher, line.
QList<StoredLine> readStoredLines(wire::WireClient &client);
// The leaves' opening figures that are not zero.
QList<Opening> readOpenings(wire::WireClient &client);

// "s00001:00002" for "0000100002".
QString accountOf(const QString &subject);
// The journal text; openings are dated the day before yearStart ("YYYY-MM-DD").
QString writeJournal(const QList<StoredLine> &lines, const QList<Opening> &openings, const QString &yearStart);

enum class Measure { Amount, Quantity, Foreign };
enum class Side { Net, Debit, Credit };

struct Query {
    QString begin;             // first day, "YYYY-MM-DD"; empty: from the start
    QString end;               // the day after the last one; empty: to the end
    bool postedOnly = false;
    Measure measure = Measure::Amount;
    Side side = Side::Net;     // Debit and Credit answer their side's sum (credit positive)
    bool historical = false;   // balances at the end, with everything before begin
    QStringList tags = {};     // "unit=0000100003": only postings with that item
};

struct RegisterRow {
    QString date;
    qint64 billId = 0;
    Decimal amount;            // debit positive
    Decimal runningTotal;      // debit-sense balance after the row
};

class HledgerOracle {
public:
    explicit HledgerOracle(const QString &journal);

    // For every subject of the level (1: five characters, 2: ten, ...) with postings in the
    // query: its figure, everything under it included. Subjects absent answered zero.
    QHash<QString, Decimal> sums(int level, const Query &query) const;
    // The subject's figure (everything under it included) per item of one auxiliary kind
    // ("dept", "emp", "unit", "proj"), hledger pivoting the postings on the item's tag.
    // Items absent answered zero.
    QHash<QString, Decimal> sumsByItem(const QString &subject, const QString &tag, const Query &query) const;
    // One subject (with everything under it): its figure.
    Decimal sum(const QString &subject, const Query &query) const;
    // The postings of a subject (and under it) in the query's range, with hledger's running
    // total; with query.historical the total starts from the balance before begin.
    QList<RegisterRow> reg(const QString &subject, const Query &query) const;

    QString journalPath() const;
    // The last failure of the hledger program (empty when it ran).
    QString error() const { return m_error; }

private:
    QStringList run(const QStringList &arguments) const;
    QStringList filters(const Query &query) const;

    QTemporaryDir m_dir;
    mutable QString m_error;
    mutable QHash<QString, QHash<QString, Decimal>> m_sums;   // hledger's answers by question
};

// The hledger program answers.
bool hledgerAvailable();

} // namespace oracle
