#include "ResumeTickets.h"

#include "DataFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

namespace server {

namespace {

constexpr int kTicketBytes = 32;   // 256 random bits

QByteArray hashOf(const QString &text)
{
    return QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Sha256);
}

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

ResumeTicket ResumeTickets::issue(const QString &setName, const QString &operatorId) const
{
    QByteArray random(kTicketBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    ResumeTicket ticket;
    ticket.text = QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    ticket.hash = hashOf(ticket.text);
    Database master = m_folder.openMaster();
    Transaction write(master, Transaction::Write);
    master.execute(QStringLiteral("DELETE FROM ResumeTicket WHERE ExpiresAt <= ?"), {now()});
    master.execute(QStringLiteral("INSERT INTO ResumeTicket (TicketHash, DBName, PersonID, ExpiresAt) VALUES (?, ?, ?, ?)"),
                   {ticket.hash, setName, operatorId, now() + kLifetimeMs});
    write.commit();
    return ticket;
}

std::optional<QString> ResumeTickets::redeem(const QString &text, const QString &setName) const
{
    // Only the ticket's own alphabet is hashed and looked up; anything else cannot be one.
    if (text.size() != (kTicketBytes * 4 + 2) / 3)
        return std::nullopt;
    for (const QChar c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_')
            return std::nullopt;
    Database master = m_folder.openMaster();
    Transaction write(master, Transaction::Write);
    const wire::DataPacket rows = master.query(
        QStringLiteral("DELETE FROM ResumeTicket WHERE TicketHash = ? RETURNING DBName, PersonID, ExpiresAt"),
        {hashOf(text)});
    write.commit();
    if (rows.rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = rows.rows[0];
    if (row[2].toLongLong() <= now() || row[0].toString().compare(setName, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return row[1].toString();
}

void ResumeTickets::release(const QByteArray &hash) const
{
    const qint64 until = now() + kGraceMs;
    m_folder.openMaster().execute(
        QStringLiteral("UPDATE ResumeTicket SET ExpiresAt = CASE WHEN ExpiresAt < ? THEN ExpiresAt ELSE ? END "
                       "WHERE TicketHash = ?"),
        {until, until, hash});
}

void ResumeTickets::revoke(const QByteArray &hash) const
{
    m_folder.openMaster().execute(QStringLiteral("DELETE FROM ResumeTicket WHERE TicketHash = ?"), {hash});
}

void ResumeTickets::revokeOperator(const QString &setName, const QString &operatorId, const QByteArray &keep) const
{
    m_folder.openMaster().execute(
        QStringLiteral("DELETE FROM ResumeTicket WHERE DBName = ? AND PersonID = ? AND TicketHash <> ?"),
        {setName, operatorId, keep});
}

} // namespace server
