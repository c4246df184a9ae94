/*
 * Holds the program's one data module: the constructor wires the online connection, the local one
 * for offline mode and the shared data sets, then publishes itself through DataModule1.
 * GetAppServer is the gate to the server: when connected it returns the server object, otherwise
 * it reconnects silently up to kSilentReconnects times and then asks the operator to retry or to
 * switch to the local offline twin. ReconnectServer reopens the socket, opens the product session
 * and the account set, and then resumes the operator's session online or asks for a login offline.
 * While a TLentConnection exists, GetAppServer refuses.
 */
#include "uDataModule1.h"
#include "ClientLog.h"
#include "LentConnection.h"
#include "ServerIdentityQuestion.h"
#include "SilentAbort.h"
#include "uMessageForm.h"
#include "RightRule.h"
#include "SetState.h"

#include <QCoreApplication>
#include <algorithm>

TDataModule1 *DataModule1 = nullptr;

namespace {
ServerIdentityQuestion s_serverIdentityQuestion;
// True only while a TLentConnection exists; GetAppServer then throws instead of touching the
// socket.
bool s_connectionLent = false;
// Reconnects tried without a word before the operator is asked.
constexpr int kSilentReconnects = 3;
const QString kServerName = QStringLiteral("VornServerAll.DataModuleServer");
const QString kServerGUID = QStringLiteral("{C1C424E1-600A-461D-8759-8D739C78CBDC}");
} // namespace

TLentConnection::TLentConnection() { s_connectionLent = true; }
TLentConnection::~TLentConnection() { s_connectionLent = false; }

void SetServerIdentityQuestion(ServerIdentityQuestion question)
{
    s_serverIdentityQuestion = std::move(question);
}

TDataModule1::TDataModule1(QObject *owner) : QObject(owner)
{
    // A new module starts with no set's state read, so the first question reads from this server.
    SetState::Forget();
    ImageList = new TImageList(this);
    ImageList->setObjectName(QStringLiteral("ImageList"));
    ComConnect = new TSocketConnection(this);
    ComConnect->setObjectName(QStringLiteral("ComConnect"));
    ComConnect->ServerName = kServerName;
    ComConnect->ServerGUID = kServerGUID;
    ComConnect->Address = m_serverHost;
    ComConnect->Port = m_serverPort;
    ComConnect->SetTag(1);
    // A lost connection runs GetAppServer, which reconnects and may ask the operator.
    ComConnect->OnLost = [this] { GetAppServer(); };

    LocalConnect = new TSocketConnection(this);
    LocalConnect->setObjectName(QStringLiteral("LocalConnect"));
    LocalConnect->ServerName = kServerName;
    LocalConnect->ServerGUID = kServerGUID;
    LocalConnect->Host = QStringLiteral("localhost");
    LocalConnect->SetTag(3);

    QueryDataSet = MakeDataSet("QueryDataSet", "QueryProvider", ComConnect);
    QueryDataSet2 = MakeDataSet("QueryDataSet2", "QueryProvider2", ComConnect);
    SubDataSet = MakeDataSet("SubDataSet", "SubProvider", ComConnect);
    TSeleDataSet = MakeDataSet("TSeleDataSet", "SubProvider", ComConnect);
    BasicDataSet = MakeDataSet("BasicDataSet", "BasicProvider", ComConnect);
    AppSQLDataSet = MakeDataSet("AppSQLDataSet", "QueryProvider2", ComConnect);
    LocalDataSet = MakeDataSet("LocalDataSet", "QueryProvider2", LocalConnect);

    // Queued, so OfferRetryOrExit's throw unwinds first and the quit happens once control is back
    // in the event loop.
    OnGiveUp = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    DataModule1 = this;
}

TDataModule1::~TDataModule1()
{
    ComConnect->Close();
    LocalConnect->Close();
    if (DataModule1 == this)
        DataModule1 = nullptr;
}

TClientDataSet *TDataModule1::MakeDataSet(const char *name, const char *provider, TSocketConnection *connection)
{
    auto *ds = new TClientDataSet(this);
    ds->setObjectName(QLatin1String(name));
    ds->ProviderName = QLatin1String(provider);
    ds->RemoteServer = connection;
    ds->AfterClose = [this](TClientDataSet &d) { QueryDataSetAfterClose(d); };
    return ds;
}

void TDataModule1::QueryDataSetAfterClose(TClientDataSet &DataSet)
{
    DataSet.Params.Clear();
    DataSet.SetFiltered(false);
    DataSet.SetFilter(QString());
}

IVornServerAllDisp TDataModule1::GetAppServer()
{
    // Checked before any reconnect, so the connection of a long request is never closed under it.
    if (s_connectionLent)
        throw ESocketError(QStringLiteral("the connection is busy with a long request"));
    // Leaves only by returning a server object or by an exception, such as the ESilentAbort of
    // OfferRetryOrExit.
    for (;;) {
        if (ComConnect->Connected()) {
            try {
                // If building the server object throws, the connection is taken as dead and
                // reopened.
                return IVornServerAllDisp(&ComConnect->AppServer());
            } catch (const std::exception &) {
                ReconnectServer(false);
                continue;
            }
        }
        // ReconnectServer counts the failures: after three failed tries in a row (0, 1, 2) the
        // count is 3 and the operator is asked.
        if (ReconnectFailures < kSilentReconnects) {
            ReconnectServer(false);
            continue;
        }
        const QString answer = ShowMessageForm(
            QStringLiteral("提示"),
            QStringLiteral("客户端和服务连接中断，可能是网络断开或服务器已关闭，\r点[确定]重新连接，[取消]进入离线模式。"),
            QStringLiteral("myokcancel"), QString(), QString());
        // OK resets the count, so if this try fails, three more silent tries follow before the
        // operator is asked again.
        if (answer == QLatin1String("myok")) {
            ReconnectFailures = 0;
            ReconnectServer(false);
        } else if (!ReconnectServer(true)) {
            OfferRetryOrExit();
        }
    }
}

void TDataModule1::OfferRetryOrExit()
{
    // Without a twin to work on, asking the first question again would be a dead end.
    const QString answer = ShowMessageForm(
        QStringLiteral("提示"),
        QStringLiteral("无法进入离线模式：本机的应用服务器未启动，或离线账套“%1”不存在或未能登录。\r"
                       "点[确定]重新连接服务器，[取消]退出系统。")
            .arg(GetCurrentDBName() + QStringLiteral("Offline")),
        QStringLiteral("myokcancel"), QString(), QStringLiteral("stop"));
    // Returns to GetAppServer's loop with the count at 0; the socket is closed, so the loop goes
    // on trying the online server.
    if (answer == QLatin1String("myok")) {
        ReconnectFailures = 0;
        return;
    }
    qCWarning(lcAppServer) << "the operator gave up on the lost connection";
    if (OnGiveUp)
        OnGiveUp();
    // Thrown after OnGiveUp so that the request which needed the server does not go on.
    throw ESilentAbort();
}

bool TDataModule1::ReconnectServer(bool Offline)
{
    try {
        ComConnect->Close();
        if (Offline) {
            // Offline points ComConnect at LocalConnect's host and port; online goes back to the
            // server chosen at login.
            ComConnect->Address.clear();
            ComConnect->Host = LocalConnect->Host;
            ComConnect->Port = LocalConnect->Port;
        } else {
            ComConnect->Address = m_serverHost;
            ComConnect->Port = m_serverPort;
        }
        ComConnect->Open();
        IVornServerAllDisp server(ComConnect);
        int result = 0;
        server.OpenProductSession(QStringLiteral("CW"), result);
        // Each step runs only while result stays 0; a step that fails leaves it non-zero and the
        // rest are skipped.
        if (result == 0) {
            // Before the wizard has opened a set the session stands on the registry ("Master").
            const QString online = m_dbName.isEmpty() ? QStringLiteral("Master") : m_dbName;
            // The twin is named after the online set plus "Offline": set "Books" opens
            // "BooksOffline".
            const QString db = Offline ? GetCurrentDBName() + QStringLiteral("Offline") : online;
            server.OpenAccountSet(db, result, QString());
        }
        if (result == 0 && !Offline)
            ResumeOperatorSession(server);
        // Without OnOfflineLogin, or when the login is refused, the offline attempt counts as
        // failed.
        if (result == 0 && Offline && !(OnOfflineLogin && OnOfflineLogin()))
            result = -1;
        if (result == 0 && ComConnect->Connected()) {
            ReconnectFailures = 0;
            return true;
        }
    } catch (const EServerIdentity &e) {
        qCWarning(lcAppServer) << "server" << e.Server << "came back with a certificate not confirmed:" << e.Fingerprint;
        if (!Offline && s_serverIdentityQuestion && s_serverIdentityQuestion(e)) {
            ComConnect->TrustServer(e.Fingerprint);
            // Once the operator confirms, the fingerprint is trusted and the online reconnect is
            // tried again at once; offline the question is never asked.
            return ReconnectServer(false);
        }
        // The same certificate would come back at every silent try: ask the operator at once.
        ComConnect->Close();
        // The count rises to at least kSilentReconnects (1 becomes 3, 5 stays 5), so GetAppServer
        // asks on its next turn.
        ReconnectFailures = std::max(ReconnectFailures, kSilentReconnects);
        return false;
    } catch (const std::exception &) {
    }
    // A connection whose session did not open is no connection: the next GetAppServer retries.
    ComConnect->Close();
    ++ReconnectFailures;
    return false;
}

void TDataModule1::ResumeOperatorSession(IVornServerAllDisp &server)
{
    // The offline twin is another database: a ticket of the online set means nothing there,
    // and the twin needs a login of its own.
    const QString ticket = ComConnect->ResumeTicket();
    if (ticket.isEmpty())
        return;
    int resumed = -1;
    try {
        server.ResumeSession(ticket, resumed);
    } catch (const wire::ServerError &) {
        // Answered, so connected: like a refusal.
    }
    if (resumed != 0) {
        // Expired or revoked: the connection stands, but only a new login opens the books again.
        ComConnect->ForgetResumeTicket();
        qCWarning(lcAppServer) << "the server did not resume the operator's session; a new login is needed";
    }
}

bool TDataModule1::OperatorHasRightBit(int Position) const
{
    // An administrator passes every right check, whatever the rights string holds.
    return rightrule::isAdministrator(m_operatorID) || rightrule::grantsRight(m_rights, Position);
}

void TDataModule1::SetOperator(const QString &id, const QString &name, bool manager)
{
    m_operatorID = id.left(25);
    m_operatorName = name.left(50);
    m_operatorManager = manager;
}

void TDataModule1::SetAccountSet(const QString &dbName, const QString &displayName)
{
    // A new set has parameters of its own, so the state read for the old one is dropped.
    SetState::Forget();
    m_dbName = dbName;
    m_accountSetName = displayName;
}

void TDataModule1::SetServer(const QString &host, quint16 port)
{
    m_serverHost = host;
    m_serverPort = port;
}
