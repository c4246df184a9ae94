#include "PosRig.h"
#include "TestPaths.h"

#include "GbkText.h"
#include "IniFile.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

// The text is decoded from GBK, so the "<missing>" marker also comes back as text.
QString TPosRun::Result(const QString &name, int n) const
{
    return FromGbk(RawResult(name, n));
}

QByteArray TPosRun::RawResult(const QString &name, int n) const
{
    // Only lines that begin with the prefix count down n. With n = 1 the first match takes n from
    // 1 to 0 and fails the test, and the second match returns.
    const QByteArray prefix = name.toLatin1() + '\t';
    for (const QByteArray &line : raw)
        if (line.startsWith(prefix) && n-- == 0)
            return line.mid(prefix.size());
    // The "<missing>" marker differs from an empty result, so a check that expects QString() still
    // fails when the command printed nothing at all.
    return QByteArray("<missing>");
}

PosRig::PosRig()
{
    // The copy results are not checked; a missing binary only shows up later, when Host starts.
    const QString bin = LedraBinDir();
    for (const char *file : {"libKelPaydll.so", "kelpos-host", "KelPosQtHost"})
        QFile::copy(bin + u'/' + QLatin1String(file), Path(QLatin1String(file)));
}

PosRig::~PosRig()
{
    // A service that was never started leaves its pointer null and is skipped. Each running one is
    // killed and waited for, so no child process outlives the rig.
    for (auto *process : {m_relay.get(), m_lc.get()})
        if (process) {
            process->kill();
            process->waitForFinished();
        }
}

QString PosRig::StartService(std::unique_ptr<QProcess> &process, const QString &program, const QStringList &arguments)
{
    // Any process already held in this slot is replaced.
    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The real port is not chosen here; it is read from the service's first output line. Its
    // requests go into the rig's "journal" file.
    process->start(LedraBinDir() + QStringLiteral("/") + program,
                   QStringList{u"--port"_qs, u"0"_qs, u"--journal"_qs, Path(u"journal"_qs)} + arguments);
    // The service gets 5 seconds to print its first line. A timeout or an unexpected first line
    // gives an empty address, which the Start functions turn into false.
    if (!process->waitForReadyRead(5000))
        return QString();
    const QByteArray line = process->readLine().trimmed();
    if (!line.startsWith("listening "))
        return QString();
    return u"http://127.0.0.1:"_qs + QString::fromLatin1(line.mid(10));
}

bool PosRig::StartRelay(const QString &scenario, const QStringList &extra)
{
    // The same refund word goes to the relay and into the settings, so the plug-in and the relay
    // agree on it.
    const QString url = StartService(m_relay, u"KelPayRelay"_qs,
                                     QStringList{u"--scenario"_qs, scenario, u"--refund-word"_qs, kRefundWord} + extra);
    if (url.isEmpty())
        return false;
    SetSetting(u"RELAY"_qs, u"Url"_qs, url);
    SetSetting(u"RELAY"_qs, u"RefundWord"_qs, kRefundWord);
    return true;
}

bool PosRig::StartLc(const QString &scenario, const QStringList &extra)
{
    // The LC token is also written below as WSAPPKEY, so the service and the plug-in share it.
    const QString url =
        StartService(m_lc, u"KelPayLc"_qs, QStringList{u"--scenario"_qs, scenario, u"--token"_qs, kLcToken} + extra);
    if (url.isEmpty())
        return false;
    SetSetting(u"LCPAY"_qs, u"Url"_qs, url);
    SetSetting(u"PDAGATE"_qs, u"WSSTOREID"_qs, u"M100200"_qs);
    SetSetting(u"PDAGATE"_qs, u"WSAPPID"_qs, u"T0001"_qs);
    SetSetting(u"PDAGATE"_qs, u"WSAPPKEY"_qs, kLcToken);
    // Both payment kinds are set to mode 2 here; the IWX tests set mode 1.
    SetSetting(u"PDAGATE"_qs, u"AliPay_Mod"_qs, u"2"_qs);
    SetSetting(u"PDAGATE"_qs, u"WeiXPay_Mod"_qs, u"2"_qs);
    return true;
}

namespace {

// The bank-API library's texts are GBK, the terminal's UTF-8.
bool SpeaksGbk(const QString &stem)
{
    // Only MerSAPI's scenario and journal are GBK; every other library's are UTF-8.
    return stem == u"MerSAPI"_qs;
}

} // namespace

void PosRig::InstallLibrary(const QString &stem, const QStringList &scenario)
{
    const QString file = u"lib"_qs + stem + u".so"_qs;
    QFile::copy(LedraBinDir() + QStringLiteral("/") + file, Path(file));
    QFile script(Path(stem + u".scenario"_qs));
    if (script.open(QIODevice::WriteOnly))
        script.write((SpeaksGbk(stem) ? ToGbk(scenario.join(u'\n')) : scenario.join(u'\n').toUtf8()) + '\n');
}

QStringList PosRig::LibraryJournal(const QString &stem) const
{
    QFile file(Path(stem + u".journal"_qs));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray journal = file.readAll();
    // A journal that does not exist, for example because the library was never loaded, gives an
    // empty list.
    return (SpeaksGbk(stem) ? FromGbk(journal) : QString::fromUtf8(journal)).split(u'\n', Qt::SkipEmptyParts);
}

QString PosRig::Setting(const QString &section, const QString &key) const
{
    // The ini file is opened afresh on each call, so values the plug-in wrote during a run are
    // seen.
    return TIniFile(Path(u"wxkel.ini"_qs)).ReadString(section, key, QString());
}

void PosRig::SetSetting(const QString &section, const QString &key, const QString &value)
{
    TIniFile(Path(u"wxkel.ini"_qs)).WriteString(section, key, value);
}

void PosRig::Script(const QStringList &answers)
{
    QFile file(Path(u"script"_qs));
    // One answer per line, used in order by the host through KELPAY_TEST_SCRIPT. This must be
    // written before Host runs.
    if (file.open(QIODevice::WriteOnly))
        file.write(answers.join(u'\n').toUtf8() + '\n');
}

TPosRun PosRig::Host(const QStringList &commands, bool qtHost)
{
    QProcess host;
    // The offscreen platform lets the Qt windows run without a display. The script and transcript
    // paths and the time scale reach the plug-in only through these variables.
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
    // Each run gets one minute. On a timeout the host is killed and an empty run with exitCode -1
    // is returned.
    if (!host.waitForFinished(60000)) {
        host.kill();
        host.waitForFinished();
        return run;
    }
    // A crash is reported as -1 rather than as whatever exit code Qt holds.
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    // Splitting on '\n' leaves a final empty element after the last newline. raw and lines are
    // filled together, so their indexes match.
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
    // The transcript is UTF-8, unlike the host's GBK output.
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
    // Every RimPay.log under Log is found at any depth; Log() joins them in the order the iterator
    // yields.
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
    // "fields" is an array of [name, value] pairs in the order they were sent, so repeats are
    // possible and the first match wins.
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
