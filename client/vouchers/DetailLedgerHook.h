#pragma once
// The voucher window's 联查明细账 opens the subsidiary ledger of a line's subject. The ledger
// lives in the books, which build on the vouchers; they register the routine here.

#include <QString>

#include <functional>

// One subject's detail-ledger query as the voucher window fills it.
struct TDetailLedgerRequest {
    QString SAtypeId;      // subject SelfID
    QString AtypeCode;     // user code
    QString AtypeName;     // full name
    QString Direction;     // "d" debit, else credit
    int CheckQty = 0;
    int Accounte = 1;      // include unposted vouchers
    QString DepartmentId;
    int FirstPeriod = 0;
    int LastPeriod = 0;
};

class QWidget;

// (right to ask, request, the asking window): shows the ledger.
using TShowDetailLedgerHook = std::function<void(int Right, const TDetailLedgerRequest &Request, QWidget *Parent)>;
// The books register their routine; an empty one takes it back.
void SetShowDetailLedgerHook(TShowDetailLedgerHook hook);
// Empty while no ledger is registered: the command is then disabled.
const TShowDetailLedgerHook &ShowDetailLedgerHook();
