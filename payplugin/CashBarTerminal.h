#pragma once
// The payment terminal's library "libCashBar_RTM.so" beside the plug-in, loaded by absolute
// path, booted when loaded and shut down when released.

#include <QByteArray>
#include <QString>

class TCashBarTerminal {
public:
    enum TState { Absent, Unloadable, Booted };
    // Loads and boots the library in folder when its file is there.
    explicit TCashBarTerminal(const QString &folder);
    ~TCashBarTerminal();
    TCashBarTerminal(const TCashBarTerminal &) = delete;
    TCashBarTerminal &operator=(const TCashBarTerminal &) = delete;

    TState State() const { return m_state; }
    static QString FileName() { return QStringLiteral("libCashBar_RTM.so"); }
    // Sends a UTF-8 request and waits for the terminal's reply.
    QByteArray Call(const QByteArray &request);

private:
    using TVoid = void (*)();
    using TSetFlag = void (*)(int);
    using TRequest = const char *(*)(const char *);

    void *m_handle = nullptr;
    TState m_state = Absent;
    TRequest m_call = nullptr;
};
