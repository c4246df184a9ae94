#pragma once
// A voucher document to and from the server. Reading: the stored head and lines. Saving: the
// number check, then the staged protocol: head, one line procedure per line and, for a new
// voucher without a cash-flow split, the finish in one round trip (a replace of a stored
// voucher, or a split to save, follows as calls of their own once the staged id is known).

#include "VoucherDocument.h"

#include <QString>

#include <functional>
#include <memory>

namespace wire { struct Request; struct Answer; }
class TQueryDataSet;

// How a save or a draft ended.
struct TVoucherSaveResult {
    enum Outcome {
        Saved,
        NotStaged,       // the head or a line was refused: "保存失败，请稍候重试！"
        Refused,         // the server refused the finish, with its Message
        SplitRefused,    // the cash-flow split was refused (its sender told why)
    };
    Outcome outcome = NotStaged;
    int id = -1;         // the saved voucher's (or draft's) id
    QString Message;
};

class TVoucherSaver {
public:
    TVoucherSaver();
    ~TVoucherSaver();

    // Voucher BillID's head and lines into Doc, which takes the id and State. False when the
    // voucher is not there (Doc then holds the new voucher it was reset to).
    bool Load(TVoucherDocument &Doc, int BillID, QChar State);
    // The typed number is another voucher's in the period of the voucher's date.
    bool NumberTaken(const TVoucherDocument &Doc);
    // Saves Doc: a new voucher is finished, a stored one replaced. With a pending split
    // SendSplit takes the staged id and sends the split before the finish (false stops the
    // save). Once saved, Doc is the stored voucher: its new id, state 'D', the session's
    // operator as maker and no split pending.
    TVoucherSaveResult Save(TVoucherDocument &Doc, const std::function<bool(int StagedID)> &SendSplit = {});
    // Keeps Doc as a draft, replacing draft ReplacedID (0: none).
    TVoucherSaveResult SaveDraft(const TVoucherDocument &Doc, int ReplacedID);

private:
    // Head and lines staged in one round trip, with `closing` (naming the voucher by 0) after
    // them when given. The staged id, or -1; the closing call's answer goes to *closed.
    int Stage(const TVoucherDocument &Doc, const wire::Request *closing = nullptr, wire::Answer *closed = nullptr);
    TQueryDataSet &LineProcedure();

    std::unique_ptr<TQueryDataSet> m_lineProcedure;
};
