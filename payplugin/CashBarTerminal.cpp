#include "CashBarTerminal.h"

#include "PayClock.h"

#include <QFile>

#include <dlfcn.h>

TCashBarTerminal::TCashBarTerminal(const QString &folder)
{
    const QString path = folder + u'/' + FileName();
    if (!QFile::exists(path))
        return;
    m_handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    const auto boot = m_handle ? reinterpret_cast<TVoid>(::dlsym(m_handle, "bootCashBarSDK")) : nullptr;
    const auto needUi = m_handle ? reinterpret_cast<TSetFlag>(::dlsym(m_handle, "setNeedUICashBarSDK")) : nullptr;
    m_call = m_handle ? reinterpret_cast<TRequest>(::dlsym(m_handle, "callCashBarSDKAndWaitResult")) : nullptr;
    if (!boot || !needUi || !m_call) {
        if (m_handle)
            ::dlclose(m_handle);
        m_handle = nullptr;
        m_state = Unloadable;
        return;
    }
    boot();
    PaySleep(100);
    needUi(0);
    PaySleep(100);
    m_state = Booted;
}

TCashBarTerminal::~TCashBarTerminal()
{
    if (!m_handle)
        return;
    if (const auto quit = reinterpret_cast<TVoid>(::dlsym(m_handle, "quitCashBarSDK")))
        quit();
    PaySleep(1000);
    if (const auto clean = reinterpret_cast<TVoid>(::dlsym(m_handle, "cleanCashBarSDK")))
        clean();
    ::dlclose(m_handle);
}

QByteArray TCashBarTerminal::Call(const QByteArray &request)
{
    if (m_state != Booted)
        return QByteArray();
    const char *reply = m_call(request.constData());
    return reply ? QByteArray(reply) : QByteArray();
}
