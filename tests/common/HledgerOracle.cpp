/*
 * Builds an hledger journal from the posted voucher lines and the opening balances, then runs
 * hledger over it so tests can compare their own figures against independent sums and registers.
 * readStoredLines and readOpenings read rows through the wire client, and writeJournal turns them
 * into journal text. writeJournal maps each subject to a colon-separated account, puts quantities
 * and foreign amounts on virtual "qty:" and "fx:" accounts, and tags each posting with its side,
 * its account and its auxiliary items. The HledgerOracle constructor writes that text to
 * books.journal, and every later query runs hledger against that file. The queries build their
 * arguments from a Query through filters and parse the CSV that run returns. run leaves its last
 * failure in m_error. sums keeps each distinct answer, so repeated questions start no new process.
 */
#include "HledgerOracle.h"

#include "SeededVouchers.h"

#include <QDate>
#include <QFile>
#include <QProcess>

namespace oracle {

namespace {

// The bare name, so QProcess looks hledger up on the PATH.
QString program()
{
    return QStringLiteral("hledger");
}

// The fields of one line of hledger's CSV (every field quoted, quotes doubled inside).
QStringList csvFields(const QString &line)
{
    // Walks the line character by character with one quoted flag. For example, "x""y","1" gives
    // the fields x"y and 1, and a comma inside quotes stays part of the field.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"')
                field += c, ++i;
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

// "s00001:00002" (or "qty:s00001:00002") back to "0000100002".
QString subjectOf(QString account)
{
    // The first 's' marks the start of the levels even behind a "qty:" or "fx:" prefix. For
    // example, "s00001:00002" becomes "0000100002" once the colons are removed.
    const qsizetype at = account.indexOf(QLatin1String("s"));
    account = account.mid(at + 1);
    account.remove(u':');
    return account;
}

Decimal amountOf(const QString &text)
{
    // Text that does not parse counts as a default Decimal rather than failing the query.
    return Decimal::parse(text.trimmed()).value_or(Decimal());
}

QString prefixOf(Measure m)
{
    // Each prefix ends in the 's' that accountOf itself adds, so callers that join the two use
    // chopped(1).
    return m == Measure::Quantity ? QStringLiteral("qty:s") : m == Measure::Foreign ? QStringLiteral("fx:s") : QStringLiteral("s");
}

QString posting(const QString &account, const Decimal &amount, char side, bool virtualPosting, const QString &items = {})
{
    // Parentheses make an hledger posting virtual, so quantity, foreign and opening postings need
    // not balance their transaction.
    const QString name = virtualPosting ? QStringLiteral("(%1)").arg(account) : account;
    // At least two spaces must separate the account from the amount for hledger to read them
    // apart. The trailing comment carries the side and acct tags that filters and sumsByItem
    // query.
    return QStringLiteral("    %1    %2  ; side:%3, acct:%4%5\n").arg(name, amount.toString(), QChar::fromLatin1(side), account, items);
}

// The tags of a line's auxiliary items, each after ", ".
QString itemTags(const StoredLine &l)
{
    QString tags;
    // Only the items a line actually has become tags, so --pivot on a tag skips lines without it.
    for (const auto &[tag, id] : {std::pair{"dept", l.dept}, {"emp", l.person}, {"unit", l.unit}, {"proj", l.project}})
        if (!id.isEmpty())
            tags += QStringLiteral(", %1:%2").arg(QLatin1String(tag), id);
    return tags;
}

} // namespace

QString accountOf(const QString &subject)
{
    QStringList levels;
    // Cuts the subject into five-character levels. For example, "0000100002" becomes
    // "s00001:00002", and a length that is not a multiple of five leaves a shorter last level.
    for (qsizetype at = 0; at < subject.size(); at += 5)
        levels << subject.mid(at, 5);
    return QLatin1Char('s') + levels.join(u':');
}

QList<StoredLine> readStoredLines(wire::WireClient &client)
{
    using seeded::exact;
    // Only vouchers with Draft = 2 are read. The order keeps each bill's lines together and in
    // BillSerial order, which writeJournal relies on to start one transaction per bill.
    const wire::DataPacket rows = seeded::queryRows(
        client, QStringLiteral("SELECT h.BillID, h.[DATE], h.Period, h.ACCOUNTE, l.AccountID, l.DEBITTOTAL, l.LENDTOTAL, "
                               "l.DEBITQTY, l.LENDQTY, l.DebitForeignTotal, l.LendForeignTotal, "
                               "l.PROJECTID, l.PersonID, l.ClientID, l.ItemsID FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID WHERE h.Draft = 2 "
                               "ORDER BY h.[DATE], h.COUNTTYPE, h.VoucherNo, h.BillID, l.BillSerial"));
    QList<StoredLine> lines;
    for (const QVariantList &r : rows.rows) {
        StoredLine l;
        l.billId = r[0].toLongLong();
        l.date = r[1].toString().left(10);
        l.period = r[2].toInt();
        // A voucher counts as posted when ACCOUNTE holds any non-blank text.
        l.posted = !r[3].toString().trimmed().isEmpty();
        l.subject = r[4].toString();
        l.debit = exact(r[5]);
        l.credit = exact(r[6]);
        l.debitQty = exact(r[7]);
        l.creditQty = exact(r[8]);
        l.debitForeign = exact(r[9]);
        l.creditForeign = exact(r[10]);
        l.dept = r[11].toString();
        l.person = r[12].toString();
        l.unit = r[13].toString();
        l.project = r[14].toString();
        lines << l;
    }
    return lines;
}

QList<Opening> readOpenings(wire::WireClient &client)
{
    using seeded::exact;
    QList<Opening> openings;
    // Only leaf subjects whose opening debit and credit differ, in amount or in foreign currency,
    // are read. A parent's opening is therefore never counted twice.
    const wire::DataPacket rows = seeded::queryRows(
        client, QStringLiteral("SELECT SelfID, DEBITTTL00 - LENDTTL00, wDEBITTTL00 - wLENDTTL00 FROM AAAAAGE s "
                               "WHERE NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID) "
                               "AND (DEBITTTL00 <> LENDTTL00 OR wDEBITTTL00 <> wLENDTTL00) ORDER BY SelfID"));
    for (const QVariantList &r : rows.rows)
        openings << Opening{r[0].toString(), exact(r[1]), exact(r[2])};
    return openings;
}

QString writeJournal(const QList<StoredLine> &lines, const QList<Opening> &openings, const QString &yearStart)
{
    QString out;
    if (!openings.isEmpty()) {
        // Openings form one transaction dated the day before the year's first day, so a balance
        // asked for with -H from that first day includes them.
        out += QDate::fromString(yearStart, Qt::ISODate).addDays(-1).toString(Qt::ISODate) + QStringLiteral(" * 期初\n");
        for (const Opening &o : openings) {
            // Openings carry side 'o', so a debit or credit filter never picks them up.
            out += posting(accountOf(o.subject), o.balance, 'o', true);
            if (!o.foreign.isZero())
                out += posting(QStringLiteral("fx:") + accountOf(o.subject), o.foreign, 'o', true);
        }
        out += u'\n';
    }
    qint64 open = 0;
    for (const StoredLine &l : lines) {
        // A new transaction header starts whenever the bill id changes. A posted bill gets "* "
        // (cleared, for -C), and the bill id becomes the code in parentheses that reg reads back.
        if (l.billId != open) {
            open = l.billId;
            out += QStringLiteral("\n%1 %2(%3) 凭证\n").arg(l.date, l.posted ? QStringLiteral("* ") : QString()).arg(l.billId);
        }
        // One side carries the line's amount (red amounts are negative on it).
        const bool debit = !l.debit.isZero();
        const char side = debit ? 'd' : 'c';
        const QString items = itemTags(l);
        // Credits are written negated, so the real postings of a balanced voucher sum to zero as
        // hledger requires.
        out += posting(accountOf(l.subject), debit ? l.debit : -l.credit, side, false, items);
        const Decimal qty = debit ? l.debitQty : -l.creditQty;
        if (!qty.isZero())
            out += posting(QStringLiteral("qty:") + accountOf(l.subject), qty, side, true, items);
        const Decimal foreign = debit ? l.debitForeign : -l.creditForeign;
        if (!foreign.isZero())
            out += posting(QStringLiteral("fx:") + accountOf(l.subject), foreign, side, true, items);
    }
    return out;
}

HledgerOracle::HledgerOracle(const QString &journal)
{
    // If the file cannot be opened for writing, nothing is written.
    QFile file(journalPath());
    if (file.open(QIODevice::WriteOnly))
        file.write(journal.toUtf8());
}

QString HledgerOracle::journalPath() const
{
    return m_dir.filePath(QStringLiteral("books.journal"));
}

QStringList HledgerOracle::run(const QStringList &arguments) const
{
    QProcess hledger;
    // The journal is UTF-8 whatever the session's locale (a zh_CN desktop without that
    // locale installed would have hledger read it as ASCII).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Fixing the locale overrides whatever the session sets, so that only this child process reads
    // the journal as UTF-8.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    hledger.setProcessEnvironment(environment);
    hledger.start(program(), QStringList{QStringLiteral("-f"), journalPath()} + arguments);
    // A timeout after 60 s, a crash or a non-zero exit leaves the command and hledger's stderr in
    // m_error and yields no rows. A success clears m_error, so it always describes the latest run.
    if (!hledger.waitForFinished(60000) || hledger.exitStatus() != QProcess::NormalExit || hledger.exitCode() != 0) {
        m_error = QStringLiteral("hledger %1: %2").arg(arguments.join(u' '), QString::fromUtf8(hledger.readAllStandardError()));
        return {};
    }
    m_error.clear();
    QStringList lines = QString::fromUtf8(hledger.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        lines.removeFirst();   // the header
    return lines;
}

// "-e" is hledger's end date, which excludes that day. Each tag given as name=value becomes an
// anchored regex, so "dept=D1" does not also match D10.
QStringList HledgerOracle::filters(const Query &query) const
{
    QStringList args;
    if (!query.begin.isEmpty())
        args << QStringLiteral("-b") << query.begin;
    if (!query.end.isEmpty())
        args << QStringLiteral("-e") << query.end;
    if (query.postedOnly)
        args << QStringLiteral("-C");
    if (query.historical)
        args << QStringLiteral("-H");
    if (query.side == Side::Debit)
        args << QStringLiteral("tag:side=d");
    else if (query.side == Side::Credit)
        args << QStringLiteral("tag:side=c");
    for (const QString &tag : query.tags) {
        const qsizetype at = tag.indexOf(u'=');
        args << QStringLiteral("tag:%1=^%2$").arg(tag.left(at), tag.mid(at + 1));
    }
    return args;
}

QHash<QString, Decimal> HledgerOracle::sums(int level, const Query &query) const
{
    // Quantity and foreign accounts sit one level deeper under their prefix. Level 2 therefore
    // asks for --depth 2 on amounts but --depth 3 on "qty:".
    const int depth = level + (query.measure == Measure::Amount ? 0 : 1);
    const QStringList arguments = QStringList{QStringLiteral("balance"), QStringLiteral("-O"), QStringLiteral("csv"),
                                              QStringLiteral("-N"), QStringLiteral("--flat"), QStringLiteral("--depth"),
                                              QString::number(depth), QLatin1Char('^') + prefixOf(query.measure)}
                                  + filters(query);
    // The journal never changes, and a statement asks the same level and dates for many
    // subjects: each distinct question is one run of hledger.
    const QString key = arguments.join(QChar(0x1f)) + QChar(0x1f) + QString::number(level);
    // The key joins the arguments with a unit separator, so two different argument lists cannot
    // produce the same key.
    const auto kept = m_sums.constFind(key);
    if (kept != m_sums.constEnd())
        return *kept;
    QHash<QString, Decimal> out;
    const QStringList rows = run(arguments);
    for (const QString &row : rows) {
        const QStringList f = csvFields(row);
        if (f.size() < 2)
            continue;
        const QString subject = subjectOf(f[0]);
        // Drops accounts shallower than the level asked for, which --flat can still list when they
        // hold postings of their own.
        if (subject.size() != level * 5)
            continue;
        const Decimal amount = amountOf(f[1]);
        // Credit postings are stored negative, so a credit-side sum is negated back to a positive
        // figure.
        out.insert(subject, query.side == Side::Credit ? -amount : amount);
    }
    // A failed run is not kept, so the same question runs hledger again next time.
    if (m_error.isEmpty())
        m_sums.insert(key, out);
    return out;
}

QHash<QString, Decimal> HledgerOracle::sumsByItem(const QString &subject, const QString &tag, const Query &query) const
{
    QHash<QString, Decimal> out;
    // The acct tag holds the account without parentheses, for example "qty:s00001". The "(:|$)" in
    // the filter takes the subject and everything below it.
    const QString account = prefixOf(query.measure).chopped(1) + accountOf(subject);
    // --pivot groups the postings by the tag's value instead of by account. "tag:%1" drops
    // postings without that tag, and unlike sums these answers are not cached.
    const QStringList rows = run(QStringList{QStringLiteral("balance"), QStringLiteral("-O"), QStringLiteral("csv"),
                                             QStringLiteral("-N"), QStringLiteral("--flat"), QStringLiteral("--pivot"), tag,
                                             QStringLiteral("tag:acct=^%1(:|$)").arg(account), QStringLiteral("tag:%1").arg(tag)}
                                 + filters(query));
    for (const QString &row : rows) {
        const QStringList f = csvFields(row);
        if (f.size() < 2 || f[0].isEmpty())
            continue;
        const Decimal amount = amountOf(f[1]);
        out.insert(f[0], query.side == Side::Credit ? -amount : amount);
    }
    return out;
}

Decimal HledgerOracle::sum(const QString &subject, const Query &query) const
{
    // The level is the subject's length in five-character steps. A subject with no postings gets
    // Decimal(0, 2) instead of being absent.
    return sums(int(subject.size() / 5), query).value(subject, Decimal(0, 2));
}

QList<RegisterRow> HledgerOracle::reg(const QString &subject, const Query &query) const
{
    QList<RegisterRow> out;
    const QString account = prefixOf(query.measure).chopped(1) + accountOf(subject);
    const QStringList rows = run(QStringList{QStringLiteral("register"), QStringLiteral("-O"), QStringLiteral("csv"),
                                             QStringLiteral("^%1(:|$)").arg(account)}
                                 + filters(query));
    for (const QString &row : rows) {
        const QStringList f = csvFields(row);   // txnidx, date, code, description, account, amount, total
        if (f.size() < 7)
            continue;
        // Yields the date, the bill id read from the transaction code, the posting's amount and
        // hledger's running total.
        out << RegisterRow{f[1], f[2].toLongLong(), amountOf(f[5]), amountOf(f[6])};
    }
    return out;
}

bool hledgerAvailable()
{
    QProcess hledger;
    hledger.start(program(), {QStringLiteral("--version")});
    // False when hledger cannot be started, runs longer than 10 s, or exits with an error.
    return hledger.waitForFinished(10000) && hledger.exitCode() == 0;
}

} // namespace oracle
