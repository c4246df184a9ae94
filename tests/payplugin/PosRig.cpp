#include "PosRig.h"

#include "GbkText.h"
#include "IniFile.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

QString TPosRun::Result(const QString &name, int n) const
{
    return FromGbk(RawResult(name, n));
}

QByteArray TPosRun::RawResult(const QString &name, int n) const
{
    const QByteArray prefix = name.toLatin1() + '\t';
    for (const QByteArray &line : raw)
        if (line.startsWith(prefix) && n-- == 0)
            return line.mid(prefix.size());
    return QByteArray("<missing>");
}

PosRig::PosRig()
{
    const QString bin = QStringLiteral(LEDRA_BIN_DIR);
    for (const char *file : {"libKelPaydll.so", "kelpos-host", "KelPosQtHost"})
        QFile::copy(bin + u'/' + QLatin1String(file), Path(QLatin1String(file)));
}

PosRig::~PosRig()
{
    if (m_relay) {
        m_relay->kill();
        m_relay->waitForFinished();
    }
}

bool PosRig::StartRelay(const QString &scenario, const QStringList &extra)
{
    m_relay = std::make_unique<QProcess>();
    m_relay->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_relay->start(QStringLiteral(LEDRA_BIN_DIR "/KelPayRelay"),
                   QStringList{u"--port"_qs, u"0"_qs, u"--scenario"_qs, scenario, u"--refund-word"_qs, kRefundWord,
                               u"--journal"_qs, Path(u"journal"_qs)}
                       + extra);
    if (!m_relay->waitForReadyRead(5000))
        return false;
    const QByteArray line = m_relay->readLine().trimmed();
    if (!line.startsWith("listening "))
        return false;
    SetSetting(u"RELAY"_qs, u"Url"_qs, u"http://127.0.0.1:"_qs + QString::fromLatin1(line.mid(10)));
    SetSetting(u"RELAY"_qs, u"RefundWord"_qs, kRefundWord);
    return true;
}

void PosRig::SetSetting(const QString &section, const QString &key, const QString &value)
{
    TIniFile(Path(u"wxkel.ini"_qs)).WriteString(section, key, value);
}

void PosRig::Script(const QStringList &answers)
{
    QFile file(Path(u"script"_qs));
    if (file.open(QIODevice::WriteOnly))
        file.write(answers.join(u'\n').toUtf8() + '\n');
}

TPosRun PosRig::Host(const QStringList &commands, bool qtHost)
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"KELPAY_TEST_SCRIPT"_qs, Path(u"script"_qs));
    env.insert(u"KELPAY_TEST_TRANSCRIPT"_qs, Path(u"transcript"_qs));
    env.insert(u"KELPAY_TIME_SCALE"_qs, u"0.001"_qs);
    host.setProcessEnvironment(env);
    host.setWorkingDirectory(Path(QString()));
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(Path(qtHost ? u"KelPosQtHost"_qs : u"kelpos-host"_qs), QStringList{Path(u"libKelPaydll.so"_qs)} + commands);
    TPosRun run;
    if (!host.waitForFinished(60000)) {
        host.kill();
        host.waitForFinished();
        return run;
    }
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    for (const QByteArray &line : host.readAllStandardOutput().split('\n')) {
        run.raw << line;
        run.lines << FromGbk(line);
    }
    return run;
}

QStringList PosRig::Transcript() const
{
    QFile file(Path(u"transcript"_qs));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList PosRig::Messages() const
{
    QStringList messages;
    for (const QString &line : Transcript())
        if (line.startsWith(u"message\t"_qs))
            messages << line.mid(8);
    return messages;
}

QStringList PosRig::LogFiles() const
{
    QStringList files;
    for (QDirIterator it(Path(u"Log"_qs), {u"RimPay.log"_qs}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    return files;
}

QString PosRig::Log() const
{
    QString text;
    for (const QString &path : LogFiles()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += FromGbk(file.readAll());
    }
    return text;
}

QList<QJsonObject> PosRig::Journal() const
{
    QList<QJsonObject> requests;
    QFile file(Path(u"journal"_qs));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                requests << QJsonDocument::fromJson(line).object();
    return requests;
}

QList<QJsonObject> PosRig::Requests(const QString &path) const
{
    QList<QJsonObject> matching;
    for (const QJsonObject &request : Journal())
        if (request[u"path"_qs].toString() == path)
            matching << request;
    return matching;
}

QString PosRig::FieldOf(const QJsonObject &request, const QString &name)
{
    for (const QJsonValue &pair : request[u"fields"_qs].toArray())
        if (pair[0].toString() == name)
            return pair[1].toString();
    return u"<missing>"_qs;
}

QString PosRig::FieldNames(const QJsonObject &request)
{
    QStringList names;
    for (const QJsonValue &pair : request[u"fields"_qs].toArray())
        names << pair[0].toString();
    return names.join(u',');
}
