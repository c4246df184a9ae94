#pragma once
// LedraWebStandIn as a child process on an ephemeral loopback port: the files of a folder
// over HTTP, or over HTTPS with a certificate made for the test by openssl, and the cloud
// login form.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class WebStandInProcess {
public:
    WebStandInProcess() = default;
    ~WebStandInProcess();
    WebStandInProcess(const WebStandInProcess &) = delete;
    WebStandInProcess &operator=(const WebStandInProcess &) = delete;

    // Starts it with the given options (--root, --accounts); https: with a fresh self-signed
    // certificate for 127.0.0.1 and localhost (certificateFile() names it).
    bool start(const QStringList &options, bool https = false);
    quint16 port() const { return m_port; }
    QString certificateFile() const;

    // A command of the test's own: false (with its output printed) when it fails.
    static bool run(const QString &program, const QStringList &arguments);

private:
    QProcess m_process;
    QTemporaryDir m_folder;
    quint16 m_port = 0;
};
