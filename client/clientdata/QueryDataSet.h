#pragma once
// The data set of one coded stored procedure, the result-code verdict and the shared way of
// loading the rows of an SQL text.

#include "ClientDataSet.h"

#include <functional>

// How a procedure runs: Execute for its parameters alone, Open to bring its rows back with
// the same request.
enum class TProcedureMode { Execute, Open };

// Calling order: Close, SetProcedureName, Params.Clear(); FetchProcedureParams; set the
// inputs by "@" name; Execute (or Open for rows); read Params[0] (the return value).
// CallProcedure does all of it in one call.
class TQueryDataSet : public TClientDataSet
{
    Q_OBJECT
public:
    // Provider "DataSetProvider" on the data module's ComConnect.
    explicit TQueryDataSet(QObject *owner = nullptr);

    QString ProcedureName() const { return m_procedureName; }
    void SetProcedureName(const QString &Name) { m_procedureName = Name; }

    // The whole calling order: the procedure's parameters fetched anew, the inputs set by
    // their "@" names; the return value.
    int CallProcedure(const QString &Name, const QVariantMap &Inputs, TProcedureMode Mode);

    void FetchProcedureParams();
    void GetProcedureParams(const QString &Name, TParams &ProcParams);
    void Execute() override;
    void ServerExecute(const QString &Name, const QString &CommandText, TParams &ProcParams);
    // The request Execute sends, to go in a batch with others (TSocketConnection::CallAll);
    // its answer's first parameter is the return value.
    wire::Request ExecuteRequest() const;

protected:
    wire::DataPacket DoGetRecords(int count, const QString &commandText, TParams &params) override;
    QVariant DoRowRequest(const QVariant &row, int requestType, const QVariant &ownerData) override;
    void DoExecute(TParams &params) override;

private:
    // [class name, procedure name], sent with every request.
    QVariant OwnerData(const QString &procedure) const;

    QString m_procedureName;
};

// True for 0, 1..1000000000 and -108; otherwise False, with the code's message (and
// ExtraText) in a box titled "提示信息" unless the code is -130.
bool CheckResultCode(int Code, const QString &ExtraText = QString());

// Runs the text with OpenQuery and, given a data set, loads the rows the server left in its
// provider. False on a result other than 0 or an error, which goes to the log.
bool OpenSqlIntoDataSet(const QString &Sql, TClientDataSet *DataSet);
// The same verdict for a procedure that brings its rows back (a call of ServerProcedures.h).
bool ProcedureRowsRead(const std::function<int()> &Call);
