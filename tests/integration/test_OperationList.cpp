// protocol/'s table of operations is the one list: the client's proxy sends what it says
// (name, number, argument count, by-reference positions), and the server registers only
// operations it holds, with their arguments written.

#include "Catalogue.h"
#include "TestPaths.h"
#include "Frame.h"
#include "IVornServerAllDisp.h"
#include "Messages.h"
#include "Operations.h"
#include "SocketConnection.h"
#include "Subsystems.h"

#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A loopback peer that records every request and answers it with its arguments as sent,
// so that the proxy's calls can be seen exactly as they travel.
class Recorder : public QThread {
public:
    // Starts the thread and blocks on the semaphore until run() has bound the listener and stored
    // its port. Without the acquire, the caller could read m_port while it is still 0, before the
    // socket exists.
    quint16 start()
    {
        QThread::start();
        m_ready.acquire();
        return m_port;
    }
    // Returns a copy of the recorded list, taken under the same mutex that run() appends under.
    // Recorded() calls this only after wait(), so by then the list holds every request in arrival
    // order.
    QList<wire::Request> requests()
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }

protected:
    // Serves exactly one connection. If no client connects within 10 seconds it returns and
    // records nothing, and then the callers' size assertions fail. The read loop ends when the
    // peer disconnects or when 5 seconds pass without data.
    void run() override
    {
        // The listener is created inside run() so that it and the accepted socket belong to the
        // recorder's own thread.
        QTcpServer listener;
        // Port 0 lets the system choose a free port, so separate runs do not collide on a fixed
        // number.
        listener.listen(QHostAddress::LocalHost, 0);
        // The port is stored before the semaphore is released, so start() sees the real value once
        // its acquire returns.
        m_port = listener.serverPort();
        m_ready.release();
        // A timeout here returns early. m_ready has already been released, so start() does not
        // hang.
        if (!listener.waitForNewConnection(10000))
            return;
        QTcpSocket *socket = listener.nextPendingConnection();
        // The reader buffers bytes across reads and hands back only complete frame bodies. A frame
        // split over two reads is therefore joined, and kMaxRequestSize bounds what a single frame
        // may claim.
        wire::FrameReader reader(wire::kMaxRequestSize);
        while (socket->state() == QAbstractSocket::ConnectedState && socket->waitForReadyRead(5000)) {
            reader.append(socket->readAll());
            // Drains every complete frame from the buffer. One readAll() may carry several
            // requests, or only part of one, in which case next() yields nothing until more bytes
            // arrive.
            while (const auto body = reader.next()) {
                // Each decoded request is recorded before it is answered, so the list order
                // matches the order in which the proxy sent its calls.
                const wire::Request request = wire::decodeRequest(*body);
                {
                    // The lock is held only for the append and released before the socket write,
                    // so requests() never waits on network I/O.
                    QMutexLocker lock(&m_mutex);
                    m_requests.append(request);
                }
                // The answer copies the request id and, for each by-reference position, the
                // argument exactly as it arrived. For example, a call whose byRef is {2,3} gets
                // refs[2] and refs[3] back as sent. If a position lies beyond the sent arguments,
                // value(i) yields an empty QVariant.
                wire::Answer answer;
                answer.id = request.id;
                for (int i : request.byRef)
                    answer.refs[i] = request.args.value(i);
                // The answer is flushed before the next frame is handled, so answers leave in the
                // same order as their requests.
                socket->write(wire::answerFrame(answer));
                socket->waitForBytesWritten(5000);
            }
        }
    }

private:
    // Released once by run() after the port is known, and acquired once by start().
    QSemaphore m_ready;
    // Written only by run() before m_ready is released, and read by start() after the acquire.
    quint16 m_port = 0;
    // Guards m_requests, which run() fills on the recorder thread while the test thread may read
    // it.
    QMutex m_mutex;
    QList<wire::Request> m_requests;
};

// The requests that the calls send through a proxy, as they travel.
QList<wire::Request> Recorded(const std::function<void(IVornServerAllDisp &)> &calls)
{
    // The recorder is started before the connection opens, so the port it returns is already
    // listening when Open() connects to it.
    Recorder recorder;
    TSocketConnection connection;
    // Loopback address, matching QHostAddress::LocalHost in the recorder's listen call.
    connection.Address = QStringLiteral("127.0.0.1");
    connection.Port = recorder.start();
    connection.Open();
    // The proxy holds a pointer to the connection. Because it is declared after the connection, it
    // is destroyed first, and the connection outlives every call.
    IVornServerAllDisp proxy(&connection);
    calls(proxy);
    // Closing the connection disconnects the recorder's socket, which ends its read loop promptly
    // rather than after the 5-second idle timeout.
    connection.Close();
    // Joins the recorder thread, so every request it decoded is in the list before requests()
    // copies it.
    recorder.wait();
    return recorder.requests();
}

// One entry per proxy method. The tests compare `method` with the operation name the proxy puts on
// the wire, so it must be that name exactly.
struct ProxyCall {
    // Name of the operation as the table and the proxy spell it. EveryProxyMethodIsCalledHere
    // matches it against the header's declarations.
    const char *method;
    // Makes a single proxy call. TheProxySendsWhatTheTableSays expects one recorded request per
    // entry, in list order.
    std::function<void(IVornServerAllDisp &)> call;
};

// One call of every method of the proxy.
const QList<ProxyCall> kProxyCalls = {
    {"OpenProductSession", [](IVornServerAllDisp &s) { int r = 0; s.OpenProductSession(QStringLiteral("CW"), r); }},
    {"OpenAccountSet", [](IVornServerAllDisp &s) { int r = 0; s.OpenAccountSet(QStringLiteral("Books"), r, QString()); }},
    {"GetServerTime", [](IVornServerAllDisp &s) { QDateTime t; s.GetServerTime(t); }},
    {"OpenQuery", [](IVornServerAllDisp &s) { int r = 0; s.OpenQuery(QStringLiteral("select 1"), r); }},
    {"ExecSql", [](IVornServerAllDisp &s) { int r = 0; s.ExecSql(QStringLiteral("delete AAAAAGE"), r); }},
    {"CustomPeriodRequest", [](IVornServerAllDisp &s) { int r = 0; s.CustomPeriodRequest(4, QString(), QString(), QStringLiteral("S"), r); }},
    {"PrepareBasicInfoList",
     [](IVornServerAllDisp &s) { int r = 0; s.PrepareBasicInfoList({.ParentOrCode = "00000", .Kind = "E", .OperatorID = "00000"}, r); }},
    {"PrepareBasicInfoPick", [](IVornServerAllDisp &s) { int r = 0; s.PrepareBasicInfoPick("E", "00000", 0, r, "00000"); }},
    {"PrepareBasicInfoByWhere", [](IVornServerAllDisp &s) { int r = 0; s.PrepareBasicInfoByWhere("AAAAADG", "00000", r); }},
    {"PrepareBasicInfoMatch", [](IVornServerAllDisp &s) { int r = 0; s.PrepareBasicInfoMatch("01", "0", "", "", r, "00000"); }},
    {"PrepareBasicInfoParents",
     [](IVornServerAllDisp &s) { int r = 0; s.PrepareBasicInfoParents("AAAAAIJ", "0000100002", r, "00000"); }},
    {"PrepareSubjectList", [](IVornServerAllDisp &s) { int r = 0; s.PrepareSubjectList("", 0, "00000", r); }},
    {"AddSubject", [](IVornServerAllDisp &s) { int r = 0; s.AddSubject("A", "00001", "00000", r); }},
    {"PrepareBasicInfoRecord", [](IVornServerAllDisp &s) { int r = 0; s.PrepareBasicInfoRecord("E", "00001", r); }},
    {"PrepareBasicInfoLevel", [](IVornServerAllDisp &s) { int r = 0; s.PrepareBasicInfoLevel("E", "00000", "CodeName", r); }},
    {"SaveUnits", [](IVornServerAllDisp &s) { QList<int> r; s.SaveUnits("99999", {}, r); }},
    {"DeleteBasicInfo", [](IVornServerAllDisp &s) { int r = 0; s.DeleteBasicInfo("99999", "AAAAAIK", r); }},
    {"ClassifyBasicInfo", [](IVornServerAllDisp &s) { int r = 0; s.ClassifyBasicInfo("99999", "AAAAAIK", r); }},
    {"ReadSystemValue", [](IVornServerAllDisp &s) { QString v; s.ReadSystemValue("CO_LongName", v); }},
    {"ReadSetState", [](IVornServerAllDisp &s) { QVariant n, v, o; s.ReadSetState(n, v, o); }},
    {"WriteSystemValue", [](IVornServerAllDisp &s) { int r = 0; s.WriteSystemValue("CO_Faxes", "1", "", r); }},
    {"GetBasicInfoText", [](IVornServerAllDisp &s) { QString t; int r = 0; s.GetBasicInfoText("E", "F", "00001", t, r); }},
    {"GetSubjectFullNames", [](IVornServerAllDisp &s) { int r = 0; s.GetSubjectFullNames("00001", "", "", "", "", r); }},
    {"WorkLogRequest", [](IVornServerAllDisp &s) { int r = 0; s.WorkLogRequest({.Mode = QStringLiteral("Q")}, r); }},
    {"RunQueryTool", [](IVornServerAllDisp &s) { int r = 0; s.RunQueryTool(QStringLiteral("select 1"), r); }},
    {"GetYearTotals", [](IVornServerAllDisp &s) { Decimal d, c; s.GetYearTotals(0, "00001", d, c); }},
    {"ResumeSession", [](IVornServerAllDisp &s) { int r = 0; s.ResumeSession(QStringLiteral("ticket"), r); }},
    {"CheckClientVersion",
     [](IVornServerAllDisp &s) { int r = 0; s.CheckClientVersion(QStringLiteral("CW"), QStringLiteral("9.23"), QDateTime(), r); }},
    {"OpenMasterQuery", [](IVornServerAllDisp &s) { int r = 0; s.OpenMasterQuery(QStringLiteral("FerroDataBaseCW"), r); }},
    {"PrepareLoginUsers", [](IVornServerAllDisp &s) { int r = 0; s.PrepareLoginUsers(r); }},
    {"SaveUnit",
     [](IVornServerAllDisp &s) {
         // The result variable is passed by reference, so it has to be an lvalue even though the
         // recorder's echo is not checked here.
         int r = 0;
         // The fields are set by designated initializers. Fields left out keep their defaults, and
         // the request still carries one argument per table position.
         s.SaveUnit({.ID = "00001", .FullName = "全名", .ShortName = "简名", .Code = "01", .PinYin = "QM", .UnitType = 1, .PriceCode = 1}, r);
     }},
    {"SaveEmployee",
     [](IVornServerAllDisp &s) { int r = 0; s.SaveEmployee({.ID = "00000", .FullName = "职员", .Code = "01", .PinYin = "ZY"}, r); }},
    {"SaveRegion", [](IVornServerAllDisp &s) { int r = 0; s.SaveRegion(0, "00000", "地区", "01", "", "DQ", r); }},
    {"PrepareSummaries", [](IVornServerAllDisp &s) { int r = 0; s.PrepareSummaries(0, 0, QString(), "A", r); }},
    {"SaveSummaries", [](IVornServerAllDisp &s) { int r = 0; s.SaveSummaries(0, 0, "类别", "", "", "A", r); }},
    {"DeleteSummaries", [](IVornServerAllDisp &s) { int r = 0; s.DeleteSummaries(1, 0, "O", r); }},
    {"PrepareFixedAssetBasicInfo", [](IVornServerAllDisp &s) { int r = 0; s.PrepareFixedAssetBasicInfo(QStringLiteral("C"), r); }},
    {"DeleteFixedAssetBasicInfo", [](IVornServerAllDisp &s) { int r = 0; s.DeleteFixedAssetBasicInfo(999999, r); }},
    {"PrepareFixedAssetList", [](IVornServerAllDisp &s) { int r = 0; s.PrepareFixedAssetList(QStringLiteral("A"), 0, 0, 0, r); }},
    {"DeleteFixedAsset", [](IVornServerAllDisp &s) { int r = 0; QVariant m; s.DeleteFixedAsset(QStringLiteral("A"), 999999, m, r); }},
    {"FixedAssetEquipmentRequest",
     [](IVornServerAllDisp &s) { int r = 0; s.FixedAssetEquipmentRequest({.Operation = QStringLiteral("S"), .CardID = 999999}, r); }},
    {"MakeFixedAssetVoucher",
     [](IVornServerAllDisp &s) { int r = 0; QVariant m; s.MakeFixedAssetVoucher({.Kind = QStringLiteral("Z"), .Date = QStringLiteral("2026-01-31"), .Number = 1, .OperatorID = QStringLiteral("00000")}, m, r); }},
    {"ReverseDepreciation", [](IVornServerAllDisp &s) { int r = 0; s.ReverseDepreciation(1, r); }},
    {"PrepareFixedAssetWorkload", [](IVornServerAllDisp &s) { int r = 0; s.PrepareFixedAssetWorkload(QStringLiteral("1"), r); }},
    {"SaveFixedAssetWorkload", [](IVornServerAllDisp &s) { int r = 0; s.SaveFixedAssetWorkload(999999, 1, QStringLiteral("1"), r); }},
    {"CancelFixedAssetVoucher", [](IVornServerAllDisp &s) { int r = 0; s.CancelFixedAssetVoucher(999999, r); }},
    {"CancelFixedAssetEdit", [](IVornServerAllDisp &s) { int r = 0; s.CancelFixedAssetEdit(999999, QStringLiteral("dly"), r); }},
    {"GetServerFolder", [](IVornServerAllDisp &s) { QVariant f; s.GetServerFolder(0, f); }},
    {"ListBackupFiles", [](IVornServerAllDisp &s) { QVariant l; s.ListBackupFiles(QStringLiteral("CW"), QStringLiteral("\\Demo"), l); }},
    {"BackupAccountSet",
     [](IVornServerAllDisp &s) { int r = 0; s.BackupAccountSet(QStringLiteral("CW"), QStringLiteral("Books"), QStringLiteral("b"), QStringLiteral("Backup"), r); }},
    {"RestoreAccountSet",
     [](IVornServerAllDisp &s) {
         // Holds the by-reference result that the recorder echoes back.
         int r = 0;
         // Six arguments: five strings and the by-reference result. The argument count sent is
         // what the table check compares, not the values themselves.
         s.RestoreAccountSet(QStringLiteral("CW"), QStringLiteral("New"), QStringLiteral("\\Backup\\b"), QStringLiteral("新"),
                             QStringLiteral("Backup"), r);
     }},
    {"RestoreAccountSetConfirmed",
     [](IVornServerAllDisp &s) {
         // Holds the result slot for the confirmed restore.
         int r = 0;
         // Takes a struct instead of loose arguments. NamedArgumentsReachTheirArguments shows that
         // the proxy also fills in ProductCode and Kind itself, so the caller never sets them.
         s.RestoreAccountSetConfirmed({.DBName = QStringLiteral("New"),
                                       .FilePath = QStringLiteral("\\Backup\\b"),
                                       .Caption = QStringLiteral("新"),
                                       .Login = QStringLiteral("sa"),
                                       .Password = QStringLiteral("pw")},
                                      r);
     }},
    {"UpgradeDatabase",
     [](IVornServerAllDisp &s) {
         // Result slot passed by reference.
         int r = 0;
         // Message slot, also passed by reference. It follows the result in this method's
         // signature.
         QVariant m;
         // Result and message come last here, in that order. The byRef positions the table lists
         // are compared with the ones the proxy actually sends.
         s.UpgradeDatabase(QStringLiteral("CW"), QStringLiteral("Data"), QStringLiteral("UpgradeCWTab"), QStringLiteral("ZIP"), r, m);
     }},
    {"CreateAccountSet",
     [](IVornServerAllDisp &s) {
         // Result slot for account-set creation.
         int r = 0;
         // Six strings followed by the by-reference result. Only the argument count and the
         // by-reference positions are checked against the table.
         s.CreateAccountSet(QStringLiteral("CW"), QStringLiteral("sa"), QStringLiteral("pw"), QStringLiteral("New"),
                            QStringLiteral("新"), QStringLiteral("CW"), r);
     }},
    {"DeleteAccountSet", [](IVornServerAllDisp &s) { int r = 0; s.DeleteAccountSet(QStringLiteral("sa"), QStringLiteral("pw"), 1, r); }},
    {"RunAdminSql", [](IVornServerAllDisp &s) { int r = 0; s.RunAdminSql(QStringLiteral("CHECK"), false, r); }},
    {"PrepareOperatorList", [](IVornServerAllDisp &s) { int r = 0; s.PrepareOperatorList(r); }},
    {"OperatorRequest", [](IVornServerAllDisp &s) { int r = 0; s.OperatorRequest(5, "00002", "", "", r); }},
    {"GetPhoneLoginSetting", [](IVornServerAllDisp &s) { int r = 0; QString db; s.GetPhoneLoginSetting(r, db); }},
    {"CheckPhoneLogin",
     [](IVornServerAllDisp &s) { int r = 0; QString db, name; s.CheckPhoneLogin(QStringLiteral("1"), r, db, name); }},
    {"AddUserGroup", [](IVornServerAllDisp &s) { int r = 0; s.AddUserGroup(QStringLiteral("组"), QString(), r); }},
    {"ChangeUserGroup", [](IVornServerAllDisp &s) { int r = 0; s.ChangeUserGroup(1, QStringLiteral("组"), QString(), r); }},
    {"DeleteUserGroup", [](IVornServerAllDisp &s) { int r = 0; s.DeleteUserGroup(1, r); }},
    {"SetGroupRights", [](IVornServerAllDisp &s) { int r = 0; s.SetGroupRights(1, QStringLiteral("1"), r); }},
    {"SetGroupExclusions", [](IVornServerAllDisp &s) { int r = 0; s.SetGroupExclusions(1, QStringLiteral("2"), r); }},
    {"SetOperatorGroups",
     [](IVornServerAllDisp &s) { int r = 0; s.SetOperatorGroups(QStringLiteral("00003"), QStringLiteral("1"), r); }},
    {"OpenLedgerBooks", [](IVornServerAllDisp &s) { int r = 0; s.OpenLedgerBooks(1, r, 3, QStringLiteral("2026-03-01")); }},
    {"RenumberVouchers", [](IVornServerAllDisp &s) { int r = 0; s.RenumberVouchers(1, r); }},
    {"CloseAccountingPeriod", [](IVornServerAllDisp &s) { int r = 0; s.CloseAccountingPeriod(QStringLiteral("C"), r); }},
    {"CloseYear", [](IVornServerAllDisp &s) { int r = 0; s.CloseYear(0, r); }},
    {"SaveAccountSetConfig",
     [](IVornServerAllDisp &s) { int r = 0; s.SaveAccountSetConfig(QStringLiteral("B"), QStringLiteral("W"), 2, r); }},
    {"GetNextVoucherNumber",
     [](IVornServerAllDisp &s) { QString a; s.GetNextVoucherNumber(2, 1000, QStringLiteral("2026-03-01"), QString(), 1, a); }},
    {"PrepareVoucherHead", [](IVornServerAllDisp &s) { s.PrepareVoucherHead(1); }},
    {"PrepareVoucherLines", [](IVornServerAllDisp &s) { s.PrepareVoucherLines(1); }},
    {"SetVoucherState", [](IVornServerAllDisp &s) { int r = 0; s.SetVoucherState(QStringLiteral("A"), 1, QStringLiteral("00000"), r); }},
    {"LocateVoucher", [](IVornServerAllDisp &s) { int id = 0; s.LocateVoucher(1000, 1, QString(), QStringLiteral("00000"), id); }},
    {"PrepareStatementRows", [](IVornServerAllDisp &s) { int r = 0; s.PrepareStatementRows(-100, r); }},
    {"SaveStatementHeader", [](IVornServerAllDisp &s) { int r = 0; s.SaveStatementHeader(-100, 7, r); }},
    {"ComputeStatement",
     [](IVornServerAllDisp &s) {
         // Two text outputs that the proxy passes by reference alongside the result.
         QString missing, errors;
         // Result slot, passed by reference after the two text outputs.
         int r = 0;
         // Key, Kind and Month are set and the other struct fields keep their defaults. Those
         // defaults still fill their argument slots in the request.
         s.ComputeStatement({.Key = -100, .Kind = -1, .Month = 3}, missing, errors, r);
     }},
    {"SaveCheckFormulas", [](IVornServerAllDisp &s) { s.SaveCheckFormulas(0, QString()); }},
    {"SaveRoundingFormulas", [](IVornServerAllDisp &s) { s.SaveRoundingFormulas(-1, QString(), 0); }},
    {"PrepareStatementCheck", [](IVornServerAllDisp &s) { int r = 0; s.PrepareStatementCheck(QString(), -1, 3, r); }},
    {"PrepareAnalysisItems", [](IVornServerAllDisp &s) { s.PrepareAnalysisItems(QStringLiteral("11,24"), QStringLiteral("1,14")); }},
    {"PostVouchers", [](IVornServerAllDisp &s) { int r = 0; s.PostVouchers(QStringLiteral("R"), QStringLiteral("00000"), r); }},
    {"SaveVoucherDraft", [](IVornServerAllDisp &s) { QString m; s.SaveVoucherDraft(1, 0, m); }},
    {"ImportVouchers", [](IVornServerAllDisp &s) { QString m; s.ImportVouchers(QString(), QString(), m); }},
    {"PrepareCashFlowItems", [](IVornServerAllDisp &s) { int r = 0; s.PrepareCashFlowItems(1, r); }},
    {"PrepareVoucherCashFlow", [](IVornServerAllDisp &s) { int r = 0; s.PrepareVoucherCashFlow(1, r); }},
    {"CashFlowAssignmentRows",
     [](IVornServerAllDisp &s) { int r = 0; s.CashFlowAssignmentRows(0, QString(), 1, 2, 1.5, 0, r); }},
    {"FinishCashFlowAssignment", [](IVornServerAllDisp &s) { QString m; s.FinishCashFlowAssignment(1, m); }},
    {"SaveCashFlowItem",
     [](IVornServerAllDisp &s) { int r = 0; s.SaveCashFlowItem({.Code = QStringLiteral("09"), .Name = QStringLiteral("x"), .Direction = QStringLiteral("+")}, r); }},
    {"DeleteCashFlowItem", [](IVornServerAllDisp &s) { int r = 0; s.DeleteCashFlowItem(1, r); }},
    {"PrepareCashFlowVouchers",
     [](IVornServerAllDisp &s) { int r = 0; s.PrepareCashFlowVouchers(QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31"), 1, r); }},
    {"LockCashFlowVoucher", [](IVornServerAllDisp &s) { int r = 0; s.LockCashFlowVoucher(1, QStringLiteral("00000"), 1, r); }},
    {"PrepareSubjectSummary",
     [](IVornServerAllDisp &s) {
         // Result slot for the subject summary request.
         int r = 0;
         // Only three of the struct's fields are set. NamedArgumentsReachTheirArguments covers the
         // full mapping of all fifteen named arguments.
         s.PrepareSubjectSummary({.OperatorID = "00000", .PeriodNo = 1, .SubjectLevel = 1}, r);
     }},
    {"PrepareSubjectReconciliationRows",
     [](IVornServerAllDisp &s) { s.PrepareSubjectReconciliationRows("00001", "2026-01-01", "2026-12-31"); }},
    {"ReconcileEntry", [](IVornServerAllDisp &s) { int r = 0; s.ReconcileEntry(-1, 1, QStringLiteral("a"), r); }},
    {"PrepareGraphCompare", [](IVornServerAllDisp &s) { int r = 0; s.PrepareGraphCompare("00001", r); }},
    {"PrepareAuxPrintData", [](IVornServerAllDisp &s) { int r = 0; s.PrepareAuxPrintData("C", "00000", "00000", r); }},
    {"PrepareAuxPrintRows",
     [](IVornServerAllDisp &s) { int r = 0; s.PrepareAuxPrintRows({.Mode = "R", .SubjectID = "00001"}, r); }},
    {"AccGetSystemValue", [](IVornServerAllDisp &s) { QVariant v; s.AccGetSystemValue("CO_LongName", v); }},
    {"SetCashierOpenMonth", [](IVornServerAllDisp &s) { int r = 0; s.SetCashierOpenMonth(2, r); }},
    {"StartCashier", [](IVornServerAllDisp &s) { QString subject; int r = 0; s.StartCashier(subject, r); }},
    {"StopCashier", [](IVornServerAllDisp &s) { int r = 0; s.StopCashier(r); }},
    {"CloseCashier", [](IVornServerAllDisp &s) { QString last; int r = 0; s.CloseCashier("2026-02-28", last, r); }},
    {"ReverseCashierClose", [](IVornServerAllDisp &s) { QString date; int r = 0; s.ReverseCashierClose(date, r); }},
    {"GetCashierBalance",
     [](IVornServerAllDisp &s) { Decimal b; int r = 0; s.GetCashierBalance(0, "0000100003", "2026-02-28", b, r); }},
    {"PrepareBankJournalRows", [](IVornServerAllDisp &s) { int r = 0; s.PrepareBankJournalRows(1, "000010000400001", 0, r); }},
    {"BankReconciliationRequest", [](IVornServerAllDisp &s) { int r = 0; s.BankReconciliationRequest(3, 0, 0, 0, "", "", r); }},
    {"PrepareBankBalanceAdjust", [](IVornServerAllDisp &s) { int r = 0; s.PrepareBankBalanceAdjust("000010000400001", "2026-02-28", r); }},
    {"GetInitialBankBalance", [](IVornServerAllDisp &s) { Decimal b; int r = 0; s.GetInitialBankBalance(1, "000010000400001", b, r); }},
    {"GetInitialBankAdjust",
     [](IVornServerAllDisp &s) { Decimal a, b; int r = 0; s.GetInitialBankAdjust(1, "000010000400001", a, b, r); }},
    {"PrepareCashierLedgerCheck",
     [](IVornServerAllDisp &s) { int r = 0; s.PrepareCashierLedgerCheck("0000100003", "2026-02-01", "2026-02-28", 2, r); }},
    {"PrepareCashBankDailyReport",
     [](IVornServerAllDisp &s) { int r = 0; s.PrepareCashBankDailyReport("A", "00000", "00000", "00000", 0, "00000", r); }},
    {"BillBookRequest", [](IVornServerAllDisp &s) { int r = 0; s.BillBookRequest({.Mode = "S", .Flag = -1}, r); }},
    {"BuyCheques",
     [](IVornServerAllDisp &s) { int r = 0; s.BuyCheques("银行", "2026-02-01 09-00-00", "0001", "张三", 0, "000010000400001", r); }},
    {"ChequeUseRequest",
     [](IVornServerAllDisp &s) { int r = 0; s.ChequeUseRequest({.ID = 1, .Status = 1, .UsedBy = "李四", .UseTime = "2026-02-02 09:00:00"}, r); }},
    {"DeleteCheque", [](IVornServerAllDisp &s) { int r = 0; s.DeleteCheque(1, r); }},
    {"GetNextDailySerial", [](IVornServerAllDisp &s) { int r = 0; s.GetNextDailySerial(10, "2026-02-28", r); }},
    {"PrepareDailyAccountEdit", [](IVornServerAllDisp &s) { int r = 0; s.PrepareDailyAccountEdit(1, 7, r); }},
    {"DailyAccountRequest", [](IVornServerAllDisp &s) { int r = 0; s.DeleteDailyAccount(2, 7, r); }},
    {"AccQuerySingleBasicInfo", [](IVornServerAllDisp &s) { int r = 0; s.AccQuerySingleBasicInfo("E", "00001", r); }},
    {"SaveIncomeTaxTable", [](IVornServerAllDisp &s) { int r = 0; s.SaveIncomeTaxTable("5000", "0\t0\t0.03\t0", r); }},
    {"SaveIncomeTaxSetup", [](IVornServerAllDisp &s) { int r = 0; s.SaveIncomeTaxSetup("5000", 0, "1\t1", r); }},
    {"SaveBaseWage", [](IVornServerAllDisp &s) { int r = 0; s.SaveBaseWage(1, "4500.00", 1, r); }},
    {"PreparePayItems", [](IVornServerAllDisp &s) { int r = 0; s.PreparePayItems(r); }},
    {"PrepareWorkClasses", [](IVornServerAllDisp &s) { int r = 0; s.PrepareWorkClasses(r); }},
    {"PrepareWorkProcedures", [](IVornServerAllDisp &s) { int r = 0; s.PrepareWorkProcedures(r); }},
    {"SaveWorkClass", [](IVornServerAllDisp &s) { int r = 0; s.SaveWorkClass(0, "", "装卸", "", 0, "A", r); }},
    {"SaveWorkProcedure", [](IVornServerAllDisp &s) { int r = 0; s.SaveWorkProcedure({.ClassName = "装卸", .Name = "装车", .Price = Decimal(25, 1), .Mode = "A"}, r); }},
    {"DeleteWorkClass", [](IVornServerAllDisp &s) { int r = 0; s.DeleteWorkClass(999999, r); }},
    {"DeleteWorkProcedure", [](IVornServerAllDisp &s) { int r = 0; s.DeleteWorkProcedure(999999, r); }},
    {"SavePieceRate", [](IVornServerAllDisp &s) { int r = 0; s.SavePieceRate(1, "00001", "2026-03-02", 1, Decimal(3, 0), "A", r); }},
    {"DeletePieceRate", [](IVornServerAllDisp &s) { int r = 0; s.DeletePieceRate(999999, r); }},
    {"PreparePieceRates", [](IVornServerAllDisp &s) { int r = 0; s.PreparePieceRates("F", "", "", r); }},
    {"RepricePieceWages", [](IVornServerAllDisp &s) { int r = 0; qint64 n = 0; s.RepricePieceWages("T", "2026-03-01", "2026-03-31", n, r); }},
    {"GetPayrollTotal", [](IVornServerAllDisp &s) { int r = 0; double a = 0; s.GetPayrollTotal("00001", "2026-03-01", "2026-03-31", a, r); }},
    {"PreparePayrollInput", [](IVornServerAllDisp &s) { int r = 0; s.PreparePayrollInput(-400, "2026-03-01", "2026-03-31", r); }},
    {"WritePayrollValue", [](IVornServerAllDisp &s) { int r = 0; s.WritePayrollValue(1, 1, "2026-03-01", "1.00", r); }},
    {"SavePayrollSheet", [](IVornServerAllDisp &s) { int r = 0; QString m; s.SavePayrollSheet("2026-03-01", "", "", 0, r, m); }},
    {"AllocatePayroll", [](IVornServerAllDisp &s) { int r = 0; qint64 v = 0; QString m; s.AllocatePayroll("2026-03-01", "2026-03-31", "00001", "", v, r, m); }},
    {"PayPayroll", [](IVornServerAllDisp &s) { int r = 0; qint64 v = 0; QString m; s.PayPayroll({.FirstDay = "2026-03-01", .VoucherDate = "2026-03-31", .AccountID = "0000100003", .Handler = "00001", .Amount = Decimal(100, 2)}, v, r, m); }},
    {"ReallocatePayroll", [](IVornServerAllDisp &s) { int r = 0; qint64 v = 0; QString m; s.ReallocatePayroll("2026-03-01", "2026-03-31", "00001", "", v, r, m); }},
    {"PreparePayAllotFigures", [](IVornServerAllDisp &s) { int a = 0, c = 0, r = 0; QString m; s.PreparePayAllotFigures("2026-03-01", a, c, m, r); }},
    {"PreparePayrollPayment", [](IVornServerAllDisp &s) { int r = 0; QString p, o; s.PreparePayrollPayment(p, o, r); }},
    {"UndoPayrollPayment", [](IVornServerAllDisp &s) { int r = 0; QString m; s.UndoPayrollPayment("2026-03-01", r, m); }},
    {"UndoPayrollAllocation", [](IVornServerAllDisp &s) { int r = 0; QString m; s.UndoPayrollAllocation("2026-03-01", r, m); }},
    {"CheckFixedAssetMove", [](IVornServerAllDisp &s) { int r = 0; QString m; s.CheckFixedAssetMove(1, "C", m, r); }},
    {"SavePayAllotSetup", [](IVornServerAllDisp &s) { int r = 0; s.SavePayAllotSetup(0, "", r); }},
    {"PrepareWorkOrderTemplates", [](IVornServerAllDisp &s) { int r = 0; s.PrepareWorkOrderTemplates("A", r); }},
    {"PrepareWorkOrderTemplateLines", [](IVornServerAllDisp &s) { int r = 0; s.PrepareWorkOrderTemplateLines(0, "A", r); }},
    {"SaveWorkOrderTemplate", [](IVornServerAllDisp &s) { int r = 0; s.SaveWorkOrderTemplate(0, "白班", "", 1, "", "A", r); }},
    {"SaveWorkOrderTemplateLine", [](IVornServerAllDisp &s) { int r = 0; s.SaveWorkOrderTemplateLine({.TemplateID = 1, .PersonID = "00001", .ProcedureID = 1, .Quantity = 5, .Mode = "A"}, r); }},
};

// The public methods that the proxy's header declares (found by its name, which is unique
// in the source tree, wherever its library keeps it).
QStringList declaredProxyMethods()
{
    // Holds the last header found outside any path containing "/build". It stays empty if there is
    // none, and the caller's ASSERT_FALSE then fails.
    QString path;
    // Walks every subdirectory under the source root looking for files with this exact name.
    for (QDirIterator it(LedraSourceDir(), {QStringLiteral("IVornServerAllDisp.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString found = it.next();
        // Skips copies under a build directory, such as generated or installed headers. If several
        // other matches exist, the last one the iterator yields wins.
        if (!found.contains(QLatin1String("/build")))
            path = found;
    }
    QFile header(path);
    // An empty path or an unreadable file returns an empty list, which makes the calling test fail
    // its first assertion instead of passing vacuously.
    if (path.isEmpty() || !header.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(header.readAll());
    // Keeps the text between the first "public:" and the first "private:" after it. For example,
    // "public: void A(); private: void B();" leaves " void A(); ", so only A's declaration is
    // scanned.
    const QString publicPart = text.section(QStringLiteral("public:"), 1).section(QStringLiteral("private:"), 0, 0);
    // Matches only void-returning declarations that begin a line, capturing the name before "(". A
    // method declared on the same line as another token, or one that returns something else, is
    // not found.
    static const QRegularExpression method(QStringLiteral(R"(\n\s*void\s+(\w+)\s*\()"));
    QStringList names;
    // Collects every match in order. A name declared twice, as with overloads, appears twice.
    for (auto it = method.globalMatch(publicPart); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

// Checks that the header's proxy methods and kProxyCalls stay in step. Any declared method that
// the operation table knows must have an entry here, so a new operation cannot slip past the wire
// checks below.
TEST(OperationList, EveryProxyMethodIsCalledHere)
{
    // Read from the header on disk, not from a hand-kept list, so adding a method to the proxy is
    // enough to trigger this test.
    const QStringList declared = declaredProxyMethods();
    // Guards against a missing header or an empty parse, either of which would otherwise make the
    // loop below check nothing.
    ASSERT_FALSE(declared.isEmpty());
    // Names taken from the entries, not from what the lambdas call. The comparison is against
    // these labels.
    QStringList called;
    for (const ProxyCall &c : kProxyCalls)
        called << QLatin1String(c.method);
    // Methods for which operationInfo() returns null are skipped. Only operations in the table are
    // required here.
    for (const QString &name : declared)
        if (wire::operationInfo(name))   // not the connection's plumbing
            EXPECT_TRUE(called.contains(name)) << name.toStdString() << " is not called by this test";
}

// Runs every entry through one connection, then compares each recorded request with the table:
// operation name, number, argument count and by-reference positions.
TEST(OperationList, TheProxySendsWhatTheTableSays)
{
    // All calls share one proxy and one recorder, so their requests arrive in kProxyCalls order
    // and can be paired by index.
    const QList<wire::Request> requests = Recorded([](IVornServerAllDisp &proxy) {
        for (const ProxyCall &c : kProxyCalls)
            c.call(proxy);
    });
    // Fails if any call sent zero or two requests. It also stops the test before the indexed loop
    // could read past either list.
    ASSERT_EQ(requests.size(), kProxyCalls.size());
    for (int i = 0; i < requests.size(); ++i) {
        const wire::Request &q = requests[i];
        // Labels every failure below with the method being checked, since the loop otherwise gives
        // only an index.
        SCOPED_TRACE(kProxyCalls[i].method);
        // Index i pairs the i-th request with the i-th entry. This holds only because each entry
        // sends exactly one request.
        EXPECT_EQ(q.operation, QLatin1String(kProxyCalls[i].method));
        const wire::OperationInfo *info = wire::operationInfo(q.operation);
        // Stops this test before info is dereferenced if the proxy sent a name the table does not
        // hold.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(q.number, info->number);
        // The proxy must send one value per table argument, including by-reference and optional
        // ones.
        EXPECT_EQ(q.args.size(), info->arguments);
        // Compared as whole lists, so both the positions and their order must match the table.
        EXPECT_EQ(q.byRef, info->byRef);
    }
}

// Money leaves the proxy as exact decimals and comes back as such: three hundred trillion
// and a fen is beyond a double's steps (1/16 there).
TEST(OperationList, MoneyTravelsAsExactDecimals)
{
    // Two values 0.02 apart at a magnitude where a double's steps are larger. If either were
    // carried as a double, the comparisons below would fail.
    const Decimal big = *Decimal::parse(u"300000000000000.01"), other = *Decimal::parse(u"300000000000000.03");
    // Both are passed by reference to GetYearTotals, and the recorder sends them back as they
    // arrived.
    Decimal debit = big, credit = other;   // the recorder answers the refs as sent
    const QList<wire::Request> requests = Recorded([&](IVornServerAllDisp &proxy) {
        // Shared result slot for the first three calls.
        int result = 0;
        // Message slot that MakeFixedAssetVoucher takes by reference.
        QVariant message;
        // CreditLimit carries the large value. The test later looks for it in the argument named
        // "CreditLimit".
        proxy.SaveEmployee({.ID = "00000", .FullName = "职员", .Code = "01", .PinYin = "ZY", .CreditLimit = big}, result);
        // OpeningInflow and OpeningOutflow are read back below under the table's argument names
        // "Debit" and "Credit".
        proxy.SaveCashFlowItem({.ID = 7,
                                .Code = QStringLiteral("0102"),
                                .Name = QStringLiteral("x"),
                                .Direction = QStringLiteral("+"),
                                .OpeningInflow = big,
                                .OpeningOutflow = other,
                                .OpeningMonth = 4,
                                .OpeningAmounts = true},
                               result);
        // Three figures and an amount carry decimals. Figure3 is Decimal(1, 2), which the tests'
        // expected strings elsewhere show as 0.01.
        proxy.MakeFixedAssetVoucher({.Kind = QStringLiteral("D"),
                                     .Date = QStringLiteral("2026-01-31"),
                                     .Number = 1,
                                     .OperatorID = QStringLiteral("00000"),
                                     .Amount = big,
                                     .Figure1 = big,
                                     .Figure2 = other,
                                     .Figure3 = Decimal(1, 2)},
                                    message, result);
        // Both totals go out by reference and come back in the answer, so this exercises both
        // directions of the round trip.
        proxy.GetYearTotals(0, QStringLiteral("00001"), debit, credit);
    });

    // After the echo, the values must be unchanged. A detour through double would turn the
    // trailing .01 into a nearby multiple of 1/16.
    EXPECT_EQ(debit, big);
    EXPECT_EQ(credit, other);
    // One request per call above: SaveEmployee, SaveCashFlowItem, MakeFixedAssetVoucher and
    // GetYearTotals, in that order.
    ASSERT_EQ(requests.size(), 4);
    // Finds an argument by its table name in request `call`, checks that it travelled typed as
    // Decimal rather than as a double or a string, and returns it.
    const auto sent = [&](int call, const char *argument) {
        // An index beyond the sent arguments yields an empty QVariant, whose type check on the
        // next line then fails with the argument's name.
        const QVariant v = requests[call].args.value(wire::argumentIndex(*wire::operationInfo(requests[call].operation), argument));
        // A type match alone is not enough, so the caller also compares the returned value
        // exactly.
        EXPECT_EQ(v.metaType(), QMetaType::fromType<Decimal>()) << argument;
        return v.value<Decimal>();
    };
    EXPECT_EQ(sent(0, "CreditLimit"), big);
    // The struct field OpeningInflow travels as the table's "Debit" argument, and OpeningOutflow
    // as "Credit".
    EXPECT_EQ(sent(1, "Debit"), big);
    EXPECT_EQ(sent(1, "Credit"), other);
    EXPECT_EQ(sent(2, "Figure1"), big);
    EXPECT_EQ(sent(2, "Figure2"), other);
    // A small value goes through the same path, so the scale is checked as well as the magnitude.
    EXPECT_EQ(sent(2, "Figure3"), Decimal(1, 2));
}

// The operations whose arguments the callers name: every field reaches the argument of its
// name (each given a value of its own), the reserved ones go as before.
TEST(OperationList, NamedArgumentsReachTheirArguments)
{
    // One method, one call with every named field set to a distinct value, and the expected text
    // of each table argument by its table name.
    struct Case {
        // Operation name that the recorded request must carry.
        const char *method;
        // A single proxy call whose struct fields each get a value no other field shares, so a
        // field landing in the wrong slot shows up as a mismatch.
        std::function<void(IVornServerAllDisp &)> call;
        // Pairs of table argument name and expected text. Some names differ from the struct's:
        // NamePart goes to LongName, Contact to Linkman, and Specification to Stand.
        QList<std::pair<const char *, QString>> sent;
    };
    // Each case is checked by position, so the order of cases must match the order of the calls
    // the recorder sees.
    const QList<Case> cases = {
        {"PrepareBasicInfoList",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference. It is not among the named arguments.
             int r = 0;
             // The table names Text3 and Text4 are not set by any field and are expected to be
             // empty. Scope travels as the argument "Number".
             s.PrepareBasicInfoList({.ParentOrCode = "p", .NamePart = "n", .Extra = "x", .Kind = "E", .Scope = 5, .OperatorID = "o"}, r);
         },
         {{"ParentOrCode", "p"}, {"LongName", "n"}, {"Text3", ""}, {"Text4", ""}, {"Extra", "x"}, {"Kind", "E"}, {"Number", "5"},
          {"OperatorID", "o"}}},
        {"SaveUnit",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // The expected values show what the proxy adds itself: a fixed TableCode, and
             // Reserved1 through Reserved3 as "0". Contact arrives as "Linkman", and Modify=true
             // as "1".
             s.SaveUnit({.Modify = true, .ID = "i", .FullName = "f", .ShortName = "s", .Code = "c", .Telephone = "t",
                         .Address = "a", .PostalCode = "z", .Contact = "l", .TaxNumber = "n", .Bank = "b", .Memo = "m",
                         .PinYin = "y", .UnitType = 2, .AreaID = "r", .Fax = "x", .PriceCode = 3},
                        r);
         },
         {{"Modify", "1"}, {"ID", "i"}, {"TableCode", "AAAAABY"}, {"FullName", "f"}, {"ShortName", "s"}, {"Code", "c"},
          {"Telephone", "t"}, {"Address", "a"}, {"PostalCode", "z"}, {"Linkman", "l"}, {"TaxNumber", "n"}, {"Bank", "b"},
          {"Reserved1", "0"}, {"Reserved2", "0"}, {"Memo", "m"}, {"PinYin", "y"}, {"UnitType", "2"}, {"AreaID", "r"},
          {"Fax", "x"}, {"PriceCode", "3"}, {"Reserved3", "0"}}},
        {"SaveEmployee",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // CreditLimit is Decimal(125, 2), expected as "1.25". That is 125 with two decimal
             // places, sent as text that keeps its scale.
             s.SaveEmployee({.Modify = true, .ID = "i", .FullName = "f", .Code = "c", .DepartmentID = "d", .Telephone = "t",
                             .Address = "a", .Memo = "m", .PinYin = "y", .Birthday = "2000-01-02", .CreditLimit = Decimal(125, 2)},
                            r);
         },
         {{"Modify", "1"}, {"ID", "i"}, {"TableCode", "AAAAADG"}, {"FullName", "f"}, {"Code", "c"}, {"DepartmentID", "d"},
          {"Telephone", "t"}, {"Address", "a"}, {"Memo", "m"}, {"PinYin", "y"}, {"Birthday", "2000-01-02"},
          {"CreditLimit", "1.25"}}},
        {"RestoreAccountSetConfirmed",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // The caller sets five fields. The expected list adds ProductCode "CW" and Kind
             // "Backup", which the proxy supplies.
             s.RestoreAccountSetConfirmed({.DBName = "d", .FilePath = "f", .Caption = "c", .Login = "l", .Password = "p"}, r);
         },
         {{"ProductCode", "CW"}, {"DBName", "d"}, {"FilePath", "f"}, {"Caption", "c"}, {"Kind", "Backup"}, {"Login", "l"},
          {"Password", "p"}}},
        {"ComputeStatement",
         [](IVornServerAllDisp &s) {
             // Two text outputs passed by reference. They count toward byRef, not toward `sent`.
             QString missing, errors;
             // Result slot passed by reference.
             int r = 0;
             // WholeYear=true travels as the argument "YearMode" with the text "1".
             s.ComputeStatement({.Key = 7, .Rows = "w", .Kind = 2, .Month = 3, .WholeYear = true}, missing, errors, r);
         },
         {{"Key", "7"}, {"Rows", "w"}, {"Kind", "2"}, {"Month", "3"}, {"YearMode", "1"}}},
        {"SaveStatementReport",
         [](IVornServerAllDisp &s) {
             // This call has no result argument. Audit=true is expected as "1", like the other
             // booleans that travel as numbers.
             s.SaveStatementReport({.Kind = 2, .Report = 9, .Name = "n", .Memo = "m", .Month = 4, .Titles = "t", .Rows = "w", .Audit = true});
         },
         {{"Kind", "2"}, {"Report", "9"}, {"Name", "n"}, {"Memo", "m"}, {"Month", "4"}, {"Titles", "t"}, {"Rows", "w"}, {"Audit", "1"}}},
        {"SaveCashFlowItem",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // OpeningInflow Decimal(15, 1) reaches "Debit" as "1.5", and OpeningOutflow reaches
             // "Credit" as "2.5". OpeningAmounts=true goes to "Kind" as "1".
             s.SaveCashFlowItem({.ID = 7, .ParentCode = "p", .Code = "c", .Name = "n", .Direction = "-", .OpeningInflow = Decimal(15, 1),
                                 .OpeningOutflow = Decimal(25, 1), .OpeningMonth = 4, .OpeningAmounts = true},
                                r);
         },
         {{"ID", "7"}, {"ParentCode", "p"}, {"Code", "c"}, {"Name", "n"}, {"Direction", "-"}, {"Debit", "1.5"}, {"Credit", "2.5"},
          {"Month", "4"}, {"Kind", "1"}}},
        {"PrepareSubjectSummary",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // Fifteen fields, each with a distinct value from 1 to 9 or its own letter. Every one
             // maps to the argument of the same name.
             s.PrepareSubjectSummary({.OperatorID = "o", .ZeroFilter = 1, .PeriodNo = 2, .VoucherTypeId = 3, .DebitIds = "d",
                                      .CreditIds = "c", .Logic = 4, .DebitCondition = 5, .CreditCondition = 6, .MakerId = "m",
                                      .SubjectLevel = 7, .RangeKind = 8, .RangeFirst = "f", .RangeLast = "l", .PostState = 9},
                                     r);
         },
         {{"OperatorID", "o"}, {"ZeroFilter", "1"}, {"PeriodNo", "2"}, {"VoucherTypeId", "3"}, {"DebitIds", "d"},
          {"CreditIds", "c"}, {"Logic", "4"}, {"DebitCondition", "5"}, {"CreditCondition", "6"}, {"MakerId", "m"},
          {"SubjectLevel", "7"}, {"RangeKind", "8"}, {"RangeFirst", "f"}, {"RangeLast", "l"}, {"PostState", "9"}}},
        {"PrepareAuxPrintRows",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // These booleans travel as the words "TRUE" and "FALSE", not as 1 and 0. Fields left
             // unset, such as PrintNextTotal, are expected as "FALSE".
             s.PrepareAuxPrintRows({.Mode = "W", .SubjectID = "s", .PrintNextPage = true, .PrintBeforePage = true,
                                    .PrintMonthNewPage = true, .PageRowCount = 30, .PageCount = 2},
                                   r);
         },
         {{"Mode", "W"}, {"SubjectID", "s"}, {"PrintNextPage", "TRUE"}, {"PrintNextTotal", "FALSE"},
          {"PrintBeforePage", "TRUE"}, {"PrintBeforeTotal", "FALSE"}, {"PrintMonthNewPage", "TRUE"},
          {"PrintAllYear", "FALSE"}, {"PageRowCount", "30"}, {"PageCount", "2"}}},
        {"BillBookRequest",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // Amount Decimal(305, 2) is expected as "3.05". The leading zero digit after the
             // point survives the trip.
             s.BillBookRequest({.Mode = "U", .ID = 5, .TicketNo = "t", .Unit = "u", .Amount = Decimal(305, 2), .Date = "d",
                                .Memo = "m", .Flag = 1},
                               r);
         },
         {{"Mode", "U"}, {"ID", "5"}, {"TicketNo", "t"}, {"Unit", "u"}, {"Amount", "3.05"}, {"Date", "d"}, {"Memo", "m"},
          {"Flag", "1"}}},
        {"ChequeUseRequest",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // The struct names are renamed on the wire: UsedBy becomes UseMan, Limit becomes
             // UseLimit, Amount becomes UseMoney, and WrittenOffBy becomes WriteOffMan.
             s.ChequeUseRequest({.ID = 5, .Status = 2, .UsedBy = "u", .UseTime = "t", .Limit = Decimal(1, 0), .Amount = Decimal(2, 0),
                                 .Payee = "p", .WrittenOffBy = "w", .Purpose = "q", .WriteOffTime = "o"},
                                r);
         },
         {{"ID", "5"}, {"Status", "2"}, {"UseMan", "u"}, {"UseTime", "t"}, {"UseLimit", "1"}, {"UseMoney", "2"}, {"Payee", "p"},
          {"WriteOffMan", "w"}, {"Purpose", "q"}, {"WriteOffTime", "o"}}},
        {"FixedAssetEquipmentRequest",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // CardID travels as "BillID" and Specification as "Stand". Decimal(250, 2) keeps its
             // trailing zero as "2.50", while the double Quantity 1.5 is "1.5".
             s.FixedAssetEquipmentRequest({.Operation = "I", .CardID = 5, .Name = "n", .Specification = "s", .Unit = "u",
                                           .Quantity = 1.5, .Amount = Decimal(250, 2), .UseDate = 36526, .Comment = "c"},
                                          r);
         },
         {{"Operation", "I"}, {"BillID", "5"}, {"Name", "n"}, {"Stand", "s"}, {"Unit", "u"}, {"Quantity", "1.5"},
          {"Amount", "2.50"}, {"UseDate", "36526"}, {"Comment", "c"}}},
        {"MakeFixedAssetVoucher",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // Message slot, placed before the result in this method's signature.
             QVariant m;
             // The Figure values use scale 0, so they read "1", "2" and "3", while Amount with
             // scale 2 reads "1.00".
             s.MakeFixedAssetVoucher({.Kind = "V", .Date = "d", .Number = 3, .OperatorID = "o", .SubjectID = "s",
                                      .Amount = Decimal(100, 2), .Name = "n", .Figure1 = Decimal(1, 0), .Figure2 = Decimal(2, 0),
                                      .Figure3 = Decimal(3, 0), .DepartmentID = "p"},
                                     m, r);
         },
         {{"Kind", "V"}, {"Date", "d"}, {"Number", "3"}, {"OperatorID", "o"}, {"SubjectID", "s"}, {"Amount", "1.00"},
          {"Name", "n"}, {"Figure1", "1"}, {"Figure2", "2"}, {"Figure3", "3"}, {"DepartmentID", "p"}}},
        {"PayPayroll",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // Holds a 64-bit output that the proxy passes by reference.
             qint64 v = 0;
             // Message output passed by reference after the result.
             QString m;
             // Decimal(150, 2) reaches "Amount" as "1.50". Every other field maps to the argument
             // of its own name.
             s.PayPayroll({.FirstDay = "f", .VoucherDate = "v", .AccountID = "a", .PayableID = "p", .Handler = "h",
                           .Amount = Decimal(150, 2), .Settle = "s"},
                          v, r, m);
         },
         {{"FirstDay", "f"}, {"VoucherDate", "v"}, {"AccountID", "a"}, {"PayableID", "p"}, {"Handler", "h"}, {"Amount", "1.50"},
          {"Settle", "s"}}},
        {"SaveWorkProcedure",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // Price travels as "Cost". The proxy also sends a fixed "Zero" argument as "0", which
             // no field sets.
             s.SaveWorkProcedure({.ID = 4, .Since = "d", .ClassName = "c", .Name = "n", .Price = Decimal(105, 2), .Mode = "U"}, r);
         },
         {{"ID", "4"}, {"Since", "d"}, {"ClassName", "c"}, {"Name", "n"}, {"Cost", "1.05"}, {"Zero", "0"}, {"Mode", "U"}}},
        {"SaveWorkOrderTemplateLine",
         [](IVornServerAllDisp &s) {
             // Result slot passed by reference.
             int r = 0;
             // TemplateID travels as the argument "ID", and InUse=false as "Use" with the text
             // "0".
             s.SaveWorkOrderTemplateLine({.IndexID = 4, .TemplateID = 5, .PersonID = "p", .ProcedureID = 6, .Quantity = 2.5,
                                          .InUse = false, .Mode = "M"},
                                         r);
         },
         {{"IndexID", "4"}, {"ID", "5"}, {"PersonID", "p"}, {"ProcedureID", "6"}, {"Quantity", "2.5"}, {"Use", "0"}, {"Mode", "M"}}},
    };
    // The cases are captured by reference and called in order over one connection, so the i-th
    // request belongs to the i-th case.
    const QList<wire::Request> requests = Recorded([&cases](IVornServerAllDisp &proxy) {
        for (const Case &c : cases)
            c.call(proxy);
    });
    // One request per case. This also keeps the indexing below in range.
    ASSERT_EQ(requests.size(), cases.size());
    for (int i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(cases[i].method);
        const wire::Request &q = requests[i];
        // Stops this case if the request belongs to a different operation, before its arguments
        // are compared under the wrong names.
        ASSERT_EQ(q.operation, QLatin1String(cases[i].method));
        const wire::OperationInfo &info = *wire::operationInfo(q.operation);
        // Every argument not by reference is named here.
        EXPECT_EQ(cases[i].sent.size() + info.byRef.size(), info.arguments);
        // Each value is compared as text through QVariant::toString(), so decimals, integers and
        // booleans are checked in the form the expected strings give them.
        for (const auto &[argument, value] : cases[i].sent)
            EXPECT_EQ(q.args.value(wire::argumentIndex(info, argument)).toString().toStdString(), value.toStdString()) << argument;
    }
}

// Checks the server side against the same table, and checks that the proxy and the server agree on
// which operations exist.
TEST(OperationList, TheServerRegistersOnlyWhatTheTableHolds)
{
    // All operations the server's catalogue holds. An empty catalogue fails at once, rather than
    // passing with nothing checked.
    const QList<const server::Operation *> registered = server::catalogue().operations.all();
    ASSERT_FALSE(registered.isEmpty());
    // Each registered operation must have a table entry with the same number, argument count and
    // optional argument count.
    for (const server::Operation *op : registered) {
        SCOPED_TRACE(op->name.toStdString());
        const wire::OperationInfo *info = wire::operationInfo(op->name);
        // Stops the check for this operation if the server registers a name the table lacks.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(op->number, info->number);
        EXPECT_EQ(op->arguments, info->arguments);
        EXPECT_EQ(op->optionalArguments, info->optionalArguments);
        // A non-negative count lets the bound below mean something for every by-reference index.
        EXPECT_GE(info->arguments, 0);
        // Each by-reference position must name an existing argument. Only the upper bound is
        // checked here.
        for (int i : info->byRef)
            EXPECT_LT(i, info->arguments);
    }
    // Every operation that the proxy calls is served.
    for (const ProxyCall &c : kProxyCalls)
        EXPECT_NE(server::catalogue().operations.find(QLatin1String(c.method)), nullptr) << c.method;
}
