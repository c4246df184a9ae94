/*
 * Appends log lines and masks secrets before they are written. AppendLogLine resolves a bare file
 * name to a monthly folder under the host executable's folder, creating that folder, and writes
 * each line as GBK text in a single append-mode write. MaskReply finds secret JSON fields with one
 * pattern, including escaped JSON inside JSON, and hands each value to MaskValue. Other texts keep
 * their first two comma parts and have the rest masked.
 */
#include "PayLog.h"

#include "GbkText.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

QString HostProgramFolder()
{
    // /proc/self/exe is the running program, even when this code lives in a loaded library.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

bool AppendLogLine(const QString &fileName, const QString &text)
{
    if (text.isEmpty())
        return false;
    QString path = fileName;
    if (!fileName.contains(u'/')) {
        const QString folder = HostProgramFolder() + QStringLiteral("/Log/")
                               + QDate::currentDate().toString(QStringLiteral("yyyyMM"));
        if (!QDir().mkpath(folder))
            return false;
        path = folder + u'/' + fileName;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray line = ToGbk(text) + "\r\n";
    // Success requires every byte to go out in that one write.
    const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    ::close(fd);
    return written;
}

QString MaskValue(const QString &value)
{
    // Worked example: 18 characters keep 4 at each end and hide 10; 7 characters keep 1 at each
    // end and hide 5; fewer than 4 become all stars.
    const qsizetype keep = std::min<qsizetype>(value.size() / 4, 4);
    if (keep == 0)
        return QString(value.size(), u'*');
    return value.left(keep) + QString(value.size() - 2 * keep, u'*') + value.right(keep);
}

QString MaskReply(const QString &reply)
{
    // The text stays as the peer wrote it; only the values of these fields change.
    static const QRegularExpression secretField(QStringLiteral(
        "(\\\\?\"(?:alibuyer|wxbuyer|buyer_id|user_id|authcode|auth_code|auth_no|pos_pin_code|pin_code|"
        "buyer_longon_id)\\\\?\"\\s*:\\s*(?:\\\\?\")?)([^\\\\\",}\\s]*)"));
    // Requests whose JSON carries JSON texts (escaped quotes) are masked the same way.
    if (reply.trimmed().startsWith(u'{')) {
        QString masked;
        qsizetype last = 0;
        for (auto it = secretField.globalMatch(reply); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            masked += reply.mid(last, match.capturedStart(2) - last) + MaskValue(match.captured(2));
            last = match.capturedEnd(2);
        }
        return masked + reply.mid(last);
    }
    // A pay result: letter and pay id, the paid amount, then the buyer.
    const QStringList parts = reply.split(u',');
    if (parts.size() >= 3)
        return parts.mid(0, 2).join(u',') + u',' + MaskValue(parts.mid(2).join(u','));
    return reply;
}
