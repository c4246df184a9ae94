/*
 * A client data set bound to one named server procedure, whose every server request carries the
 * class name and the procedure name as owner data. CallProcedure runs the whole order: close,
 * name, clear and refetch the parameters, set the inputs, then open or execute and read parameter
 * 0. After an execute or a row fetch, a procedure that changes the set's parameters makes SetState
 * forget its kept state. The free functions give the result-code verdict with a message box, and
 * turn failures of OpenQuery or a procedure call into false.
 */
#include "QueryDataSet.h"
#include "ClientLog.h"
#include "SetState.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include "Messages.h"
#include "ResultCodes.h"
#include "ResultMessages.h"

namespace {

// A procedure that wrote the set's parameters leaves the kept state behind the server's; its
// errors are raised before this is reached.
void ForgetSetStateAfter(const QString &procedure)
{
    if (ProcedureChangesSetState(procedure))
        SetState::Forget();
}

} // namespace

TQueryDataSet::TQueryDataSet(QObject *owner) : TClientDataSet(owner)
{
    ProviderName = QStringLiteral("DataSetProvider");
    // Without a data module the set has no remote server.
    RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
}

QVariant TQueryDataSet::OwnerData(const QString &procedure) const
{
    return QVariantList{QString::fromLatin1(metaObject()->className()), procedure};
}

int TQueryDataSet::CallProcedure(const QString &Name, const QVariantMap &Inputs, TProcedureMode Mode)
{
    Close();
    SetProcedureName(Name);
    // Clearing before the fetch leaves only the named procedure's parameters. ParamByName then
    // binds each input to its "@" name.
    Params.Clear();
    FetchProcedureParams();
    for (auto it = Inputs.cbegin(); it != Inputs.cend(); ++it)
        Params.ParamByName(it.key()).SetValue(it.value());
    if (Mode == TProcedureMode::Open)
        Open();
    else
        Execute();
    // Parameter 0 is the procedure's return value, read once Open or Execute has filled it.
    return Params[0].AsInteger();
}

void TQueryDataSet::FetchProcedureParams()
{
    GetProcedureParams(m_procedureName, Params);
}

void TQueryDataSet::GetProcedureParams(const QString &Name, TParams &ProcParams)
{
    GetParamsWith(ProcParams, OwnerData(Name));
}

void TQueryDataSet::Execute()
{
    DoExecute(Params);
}

void TQueryDataSet::DoExecute(TParams &params)
{
    ServerExecute(m_procedureName, CommandText, params);
}

void TQueryDataSet::ServerExecute(const QString &Name, const QString &CommandText, TParams &ProcParams)
{
    ExecuteWith(CommandText, ProcParams, OwnerData(Name));
    ForgetSetStateAfter(Name);
}

wire::Request TQueryDataSet::ExecuteRequest() const
{
    // Only builds the request. Unlike ServerExecute, it does not make SetState forget anything.
    return ExecuteRequestWith(CommandText, Params, OwnerData(m_procedureName));
}

wire::DataPacket TQueryDataSet::DoGetRecords(int count, const QString &commandText, TParams &params)
{
    wire::DataPacket rows = GetRecordsWith(count, commandText, params, OwnerData(m_procedureName));
    // The rows are fetched first and the state forgotten afterwards, so the packet returned is the
    // one the server sent.
    ForgetSetStateAfter(m_procedureName);
    return rows;
}

QVariant TQueryDataSet::DoRowRequest(const QVariant &row, int requestType, const QVariant &)
{
    return RowRequestWith(row, requestType, OwnerData(m_procedureName));
}

bool CheckResultCode(int Code, const QString &ExtraText)
{
    // Non-negative codes up to 1000000000 pass silently; for example 5 returns true with no box,
    // while 1000000001 falls through to the checks below.
    if (Code >= 0 && Code <= 1000000000)
        return true;
    if (Code == resultcode::kQuietSuccess)
        return true;
    if (Code == resultcode::kQuietFailure)
        return false;
    const QString known = resultcode::message(Code);
    // An unknown code shows the 错误号 prefix followed by the number, for example "-7", with
    // ExtraText appended.
    const QString text = (known.isEmpty() ? QStringLiteral("错误号：") + QString::number(Code) : known) + ExtraText;
    ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QString());
    return false;
}

bool OpenSqlIntoDataSet(const QString &Sql, TClientDataSet *DataSet)
{
    try {
        if (DataSet) {
            DataSet->Close();
            DataSet->SetFilter(QString());
            DataSet->Params.Clear();
        }
        int result = 0;
        DataModule1->GetAppServer().OpenQuery(Sql, result);
        // A non-zero result returns false before any rows are loaded, so the data set stays
        // closed, unfiltered and without params.
        if (result != 0)
            return false;
        if (DataSet)
            DataSet->SetData(DataSet->DataRequest(QVariant()));
        return true;
    } catch (const std::exception &e) {
        // The failure is only logged; no message box is shown.
        qCWarning(lcAppServer).noquote() << "OpenSqlIntoDataSet failed:" << QString::fromUtf8(e.what());
        return false;
    }
}

bool ProcedureRowsRead(const std::function<int()> &Call)
{
    try {
        // Only a return of 0 counts as rows read. Any exception from Call is logged and reported
        // as false.
        return Call() == 0;
    } catch (const std::exception &e) {
        qCWarning(lcAppServer).noquote() << "ProcedureRowsRead failed:" << QString::fromUtf8(e.what());
        return false;
    }
}
