#pragma once
// A voucher as it is typed and stored: its head, its lines and the state of its cash-flow
// split, with the checks a voucher passes before it goes to the server. The voucher window
// shows a document and writes its edits into it; TVoucherSaver (VoucherSaver.h) reads it
// from the server and saves it.

#include "VoucherLine.h"

#include <QString>

#include <functional>
#include <optional>

struct TSubjectAuxFlags;

// One voucher type of the account set's scheme: subjects its debit and credit sides must or
// must not hold (comma lists of subject ids; an id stands for the subjects under it too).
struct TVoucherType {
    int vtid = 0;
    QString Name, ShortName;
    QString dContain, lContain, dlContain, dNotContain, lNotContain, dlNotContain;
};

struct TVoucherHead {
    int KindCode = 1000;
    int BillID = 0;                    // 0 for a voucher not stored yet
    QChar State = QLatin1Char('B');    // 'B' new (with an id: a stored one taken over), 'D' stored
    int CountType = 0;                 // the voucher type's vtid
    int Number = 0;                    // 0: none typed
    QString Date;                      // yyyy-mm-dd as typed
    int Attachments = 0;
    QString Remark;
    QString Maker, Auditor, Cashier, Poster, ErrorMarker;
    QString Abolish, OldAbolish;
    int CashFlowLock = 0;
    int OriginVchcode = 0;
    int HeadKind = 1000;
    int ModeNo = 0;                    // made by a business document: 11 goods, 2 fixed assets
    bool Unfinished = false;           // a draft, not a voucher of the books yet
};

// A cash-flow split made while the voucher had unsaved lines waits for the save, which sends
// it with the voucher (the split's rows stay with the split dialog's grid).
struct TCashFlowSplit {
    bool Pending = false;
    int Mode = -1;
};

// What the checks refuse: the message, and whether the date box is at fault.
struct TVoucherRefusal {
    QString Text;
    bool AtDate = false;
};

class TVoucherDocument {
public:
    TVoucherHead Head;
    TVoucherLines Lines;
    TCashFlowSplit CashFlow;

    // A new voucher of the kind dated Date: no lines, no marks.
    void Reset(int KindCode, const QString &Date);

    // The subject flags the checks need, one subject at a time (null when unreadable).
    using SubjectFlagsLookup = std::function<const TSubjectAuxFlags *(const QString &SubjectID)>;

    // The first refusal of the checks a save makes, in the order the accountant meets them:
    // the date, each line (a receivable without its unit, a line without an amount), required
    // custom items, the voucher type's subject lists, balance, both sides (option 31), and at
    // least one line. Nothing when the voucher may go to the server.
    std::optional<TVoucherRefusal> Check(const TVoucherType *Type, const SubjectFlagsLookup &SubjectFlags) const;
    // Every foreign line's local amount agrees with its foreign amount at its rate.
    bool ForeignAmountsAgree() const;
    // Lines of profit (本年利润) and of income or expense subjects: the voucher closes the
    // profit and loss, which the accountant confirms.
    bool HasProfitAndIncomeLines() const;
    // The debit and credit totals of every row, a row without a subject too: its amount
    // leaves the voucher unbalanced rather than dropped.
    Decimal DebitTotal() const;
    Decimal LendTotal() const;

private:
    std::optional<TVoucherRefusal> CheckRequiredCustomItems(const SubjectFlagsLookup &SubjectFlags) const;
    std::optional<TVoucherRefusal> CheckTypeLimits(const TVoucherType &Type) const;
};
