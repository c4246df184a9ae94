#pragma once
// The data module: owner of the one connection to the application server, of the shared
// client data sets and of the session of the logged-in operator.

#include "IVornServerAllDisp.h"

#include "ClientDataSet.h"
#include "SocketConnection.h"
#include "ToolbarImages.h"

#include <QDate>
#include <QObject>
#include <functional>

class TDataModule1 : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule1(QObject *owner = nullptr);
    ~TDataModule1() override;

    TSocketConnection *ComConnect;     // Tag 1
    TSocketConnection *LocalConnect;   // Tag 3: the local machine's server of offline mode
    TClientDataSet *QueryDataSet;
    TClientDataSet *QueryDataSet2;
    TClientDataSet *SubDataSet;
    TClientDataSet *TSeleDataSet;
    TClientDataSet *BasicDataSet;
    TClientDataSet *AppSQLDataSet;
    TClientDataSet *LocalDataSet;
    TImageList *ImageList;             // the toolbars' 24 x 24 images

    // Failed reconnects since the last success.
    int ReconnectFailures = 0;

    // The server object; a dropped connection is re-established here (three silent attempts,
    // then the operator chooses between reconnecting and the offline twin database).
    IVornServerAllDisp GetAppServer();
    // Online, the operator's session comes back through the resume ticket of the login;
    // the offline twin needs a login of its own (OnOfflineLogin).
    bool ReconnectServer(bool Offline);

    // The operator logs in to the offline twin that the connection has just opened; true when
    // he did. Without it the twin cannot be worked on. Set by the program.
    std::function<bool()> OnOfflineLogin;
    // The operator gave up on the connection: the program ends. Quits the application
    // unless replaced.
    std::function<void()> OnGiveUp;

    QString GetOperatorID() const { return m_operatorID; }
    QString GetOperatorName() const { return m_operatorName; }
    bool IsOperatorManager() const { return m_operatorManager; }
    QString GetSupervisorName() const { return m_supervisorName; }
    QString GetRightsString() const { return m_rights; }
    bool OperatorHasRightBit(int Position) const;
    QString GetCurrentDBName() const { return m_dbName; }
    QString GetAccountSetName() const { return m_accountSetName; }

    // Filled by the login and the operator re-check. Id and name are cut to 25 and 50 characters.
    void SetOperator(const QString &id, const QString &name, bool manager);
    void SetRightsString(const QString &rights) { m_rights = rights; }
    void SetSupervisorName(const QString &name) { m_supervisorName = name; }
    void SetAccountSet(const QString &dbName, const QString &displayName);
    // The working date chosen at login: the current day of queries and postings.
    QDate GetWorkingDate() const { return m_workingDate; }
    QString GetWorkingDateText() const { return m_workingDate.toString(QStringLiteral("yyyy-MM-dd")); }
    void SetWorkingDate(const QDate &date) { m_workingDate = date; }
    // The server that the login chose; reconnects go back to it.
    void SetServer(const QString &host, quint16 port);

    // AfterClose of the module's data sets: the next user of a shared set starts clean.
    void QueryDataSetAfterClose(TClientDataSet &DataSet);

private:
    // After a failed switch to the offline twin: reconnect again, or give up and end the program.
    void OfferRetryOrExit();
    void ResumeOperatorSession(IVornServerAllDisp &server);
    TClientDataSet *MakeDataSet(const char *name, const char *provider, TSocketConnection *connection);

    QString m_operatorID;
    QString m_operatorName;
    bool m_operatorManager = false;
    QString m_supervisorName;
    QString m_rights;
    QString m_dbName;
    QString m_accountSetName;
    QDate m_workingDate = QDate::currentDate();
    QString m_serverHost = QStringLiteral("127.0.0.1");
    quint16 m_serverPort = 2211;
};

// The program's one data module (set by its constructor, cleared by its destructor).
extern TDataModule1 *DataModule1;
