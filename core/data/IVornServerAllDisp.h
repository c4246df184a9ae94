#pragma once
// The dispatch interface of the application server: one method per operation, each sent
// with its name and dispatch number; by-reference arguments come back into the caller's
// variables. Errors of the server and of the connection are raised as exceptions.

#include <QDateTime>
#include <QVariant>

class TSocketConnection;

class IVornServerAllDisp
{
public:
    explicit IVornServerAllDisp(TSocketConnection *connection) : m_connection(connection) {}

    void OpenProductSession(const QString &ProductCode, int &Result);
    void OpenAccountSet(const QString &DBName, int &Result, const QString &ClientVersion);
    // Value keeps what it held when the server sends no time.
    void GetServerTime(QDateTime &Value);
    // Rows of a SELECT stay in "QueryProvider" and "QueryProvider2".
    // Function result 1: this client does not fit the server (Result 1: the server holds a
    // newer client to update to).
    int CheckClientVersion(const QString &ProductCode, const QString &Version, const QDateTime &FileDate,
                           int &Result);
    // The account-set registry rows stay in "QueryProvider".
    void OpenMasterQuery(const QString &Text, int &Result);
    // The operators of the open account set stay in "QueryProvider".
    void PrepareLoginUsers(int &Result);
    void OpenQuery(const QString &Sql, int &Result);
    // Mode "S" leaves the period's row (all periods for month 0) in "QueryProvider"; "I", "U"
    // and "D" insert, update and delete. Result > 0 found, 0 done, negative refused.
    void CustomPeriodRequest(int Month, const QString &StartDate, const QString &EndDate, const QString &Mode,
                             int &Result);
    void ExecSql(const QString &Sql, int &Result);
    // Logs this session in again as the operator of a resume ticket (after OpenAccountSet of
    // the ticket's account set); Result 0 resumed, -1 refused.
    void ResumeSession(const QString &Ticket, int &Result);

    // Master-data cards: the last argument is the result (0 or more success).
    void SaveUnit(int Modify, const QString &ID, const QString &TableCode, const QString &FullName,
                  const QString &ShortName, const QString &Code, const QString &Telephone, const QString &Address,
                  const QString &PostalCode, const QString &Linkman, const QString &TaxNumber, const QString &Bank,
                  int Reserved1, int Reserved2, const QString &Memo, const QString &PinYin, int UnitType,
                  const QString &AreaID, const QString &Fax, int PriceCode, int Reserved3, int &Result);
    void SaveEmployee(int Modify, const QString &ID, const QString &TableCode, const QString &FullName,
                      const QString &Code, const QString &DepartmentID, const QString &Telephone, const QString &Address,
                      const QString &Memo, const QString &PinYin, const QString &Birthday, double CreditLimit,
                      int &Result);
    void SaveRegion(int Modify, const QString &ID, const QString &FullName, const QString &Code, const QString &Memo,
                    const QString &PinYin, int &Result);
    // Voucher summaries; the rows of PrepareSummaries stay in "QueryProvider".
    void PrepareSummaries(int A, int KindID, const QString &Text, const QString &Mode, int &Result);
    void SaveSummaries(int ID, int KindID, const QString &Text, const QString &PinYin, const QString &UserCode,
                       const QString &Mode, int &Result);
    void DeleteSummaries(int ID, int KindID, const QString &Mode, int &Result);

    TSocketConnection *Connection() const { return m_connection; }

private:
    // Calls the operation (its number from the wire's table) and writes the by-reference
    // arguments back into args.
    QVariant Invoke(const char *name, QVariantList &args, const QList<int> &byRef);
    // The same for an operation whose only by-reference argument is its last, the result.
    int InvokeForResult(const char *name, QVariantList args);

    TSocketConnection *m_connection;
};
