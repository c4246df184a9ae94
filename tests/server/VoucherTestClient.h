#pragma once
// Saving and changing vouchers over the wire as the voucher window does it: head, lines,
// finish (or replace), and the state changes.

#include "ServerTestClient.h"

#include <QDate>
#include <functional>
#include <memory>

struct TestLine {
    QString subject;
    double debit = 0;
    double credit = 0;
    QString dept = {};
    QString person = {};
    QString client = {};
    QString settle = {};
    double quantity = 0;
    QString custom1 = {};
    double debitForeign = 0;
    double creditForeign = 0;
    QString comment = QStringLiteral("摘要");
};

struct SaveResult {
    int result = 0;     // the closing call's function result (or the head's when negative)
    QString message;
    qint64 id = 0;      // the staged id, which becomes the voucher's id when finished
};

class VoucherTestClient : public ServerTestClient {
public:
    // A new voucher, or with replaceId the replacement of a stored one.
    SaveResult saveVoucher(const QString &date, const QList<TestLine> &lines, qint64 type = 1, qint64 number = 0,
                           qint64 replaceId = 0);
    // Head, lines and finish in one batch, the lines and the finish naming the head by 0
    // (its id not known yet); the replies in order: head, each line, finish.
    QList<wire::Reply> saveVoucherPipelined(const QString &date, const QList<TestLine> &lines, qint64 type = 1);
    // The requests of such a batch: the head as the voucher window sends it, a line of the
    // staged voucher id (0: the head staged last), the finish.
    wire::Request headRequest(const QString &date, qint64 type = 1, qint64 number = 0) const;
    wire::Request lineRequest(qint64 id, const QString &date, const TestLine &line);
    static wire::Request finishRequest(qint64 id);
    // Called with the staged id after the lines and before the closing call, when set.
    std::function<void(qint64 stagedId)> beforeClose;
    // The head's summary of the vouchers saved next.
    QString headSummary = QStringLiteral("备注");
    int setState(const QString &mode, qint64 id);
    SaveResult deleteVoucher(qint64 id);
    QString nextNumber(const QString &date, qint64 type);
    bool numberTaken(int period, qint64 number, qint64 type, qint64 exceptId = 0);

private:
    QList<wire::Param> m_lineParams;   // fetched on first use
};

// A new connection logged in to the demonstration set as the operator (empty password).
std::unique_ptr<VoucherTestClient> demoVoucherClient(const ServerProcess &server, const QString &operatorId);

// A date in the given period of the sets' fiscal year (the current calendar year).
inline QString dayIn(int month, int day = 15)
{
    return QDate(QDate::currentDate().year(), month, day).toString(Qt::ISODate);
}
