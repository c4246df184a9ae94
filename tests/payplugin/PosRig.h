#pragma once
// A point of sale on loopback for the plug-in's tests: a folder holding a copy of
// libKelPaydll.so (its settings "wxkel.ini" beside it) and of the host programs (the log
// goes under their folder), the relay stand-in as a child process, and the test seams:
// scripted answers for the modal windows, a transcript of what was shown, a short clock.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

inline const QString kRefundWord = QStringLiteral("kelrefund");
inline const QString kLcToken = QStringLiteral("lc-token-7f3a");

struct TPosRun {
    int exitCode = -1;
    QStringList lines;  // the host's output, decoded from GBK
    QList<QByteArray> raw;
    // The text of the n-th output line that begins with name + TAB.
    QString Result(const QString &name, int n = 0) const;
    QByteArray RawResult(const QString &name, int n = 0) const;
};

class PosRig {
public:
    PosRig();
    ~PosRig();

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // Starts the relay with --scenario and extra options; points the settings at it.
    bool StartRelay(const QString &scenario, const QStringList &extra = {});
    // Starts the LC service with --scenario and extra options; points the settings at it
    // with the merchant, terminal and token, and both payment kinds on the LC channel.
    bool StartLc(const QString &scenario, const QStringList &extra = {});
    // Puts a stand-in library ("MerSAPI", "CashBar_RTM") beside the plug-in with its
    // scenario lines "KEY<TAB>ANSWER", in the library's encoding.
    void InstallLibrary(const QString &stem, const QStringList &scenario);
    // The calls the library received, "KEY<TAB>REQUEST".
    QStringList LibraryJournal(const QString &stem) const;
    QString Setting(const QString &section, const QString &key) const;
    // A plain value in "wxkel.ini".
    void SetSetting(const QString &section, const QString &key, const QString &value);
    // Answers for the modal windows, in order.
    void Script(const QStringList &answers);
    // Runs the host without Qt (or the Qt host) with the commands of PosScript.h.
    TPosRun Host(const QStringList &commands, bool qtHost = false);

    QStringList Transcript() const;          // "kind\ttext" lines
    QStringList Messages() const;            // texts of the message boxes, "title|text"
    QString Log() const;                     // every RimPay.log line of the run, decoded
    QStringList LogFiles() const;
    QList<QJsonObject> Journal() const;      // the relay's requests
    QList<QJsonObject> Requests(const QString &path) const;
    static QString FieldOf(const QJsonObject &request, const QString &name);
    // The form's field names in the order sent, joined by commas.
    static QString FieldNames(const QJsonObject &request);

private:
    // Starts a stand-in service; its address, or an empty text when it did not come up.
    QString StartService(std::unique_ptr<QProcess> &process, const QString &program, const QStringList &arguments);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_relay, m_lc;
};
