#pragma once
// The client's data module connected to a bench server and logged in as the administrator.

#include "KnownIds.h"
#include "QueryDataSet.h"
#include "uDataModule1.h"

// With a fingerprint the connection runs over TLS, trusting that certificate (the pin is kept
// in trustFile).
// The client's calls (TQueryDataSet, OpenSqlIntoDataSet) go through the current module
// (DataModule1, the one made last); a benchmark that holds one module per server makes the
// one it speaks to current before each call.
inline void MakeCurrent(TDataModule1 &dm)
{
    DataModule1 = &dm;
}

inline bool ConnectAsAdministrator(TDataModule1 &dm, quint16 port, const QString &accountSet,
                                   const QString &fingerprint = {}, const QString &trustFile = {})
{
    MakeCurrent(dm);
    dm.SetServer(QStringLiteral("127.0.0.1"), port);
    if (!fingerprint.isEmpty()) {
        dm.ComConnect->EncryptLoopback = true;
        dm.ComConnect->TrustFile = trustFile;
        dm.ComConnect->Address = QStringLiteral("127.0.0.1");
        dm.ComConnect->Port = port;
        dm.ComConnect->TrustServer(fingerprint);
    }
    dm.SetAccountSet(accountSet, QStringLiteral("基准账套"));
    if (!dm.ReconnectServer(false))
        return false;
    TQueryDataSet login;
    login.SetProcedureName(QStringLiteral("AAAABDT"));
    login.FetchProcedureParams();
    login.Params.ParamByName(QStringLiteral("@szOperatorID")).SetAsString(knownid::kAdministrator);
    login.Execute();
    return true;
}
