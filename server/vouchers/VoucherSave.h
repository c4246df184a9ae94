#pragma once
// Saving a voucher: head and lines are staged in the session and made real only by the
// closing call, which checks the rules and writes everything in one transaction or nothing.

#include "VoucherRules.h"
#include "StagedVoucher.h"

namespace server {

class OperationArgs;
class ProcedureRegistry;
class Session;

// (1, kind, BillID, "PP-N", type; var "yes"/"no") or (2, kind, date, "", type; var number).
void getNextVoucherNumber(Session &session, OperationArgs &args);
// Eighteen arguments (see README.md); the function result is the staged voucher's id.
void saveVoucherHead(Session &session, OperationArgs &args);
// (staged id or 0 for the head staged last, 0, 0; var message): the function result is 0,
// or a negative code.
void finishVoucher(Session &session, OperationArgs &args);
// (staged id, the draft it replaces or 0; var message): writes the staged voucher as a draft
// of the session's operator (no number, no checks beyond a line); the result is its id.
void saveVoucherDraft(Session &session, OperationArgs &args);
// (stored id, 0 or staged id; var message): deletes the stored voucher, or replaces it by
// the staged copy.
void deleteVoucher(Session &session, OperationArgs &args);

// Deletes a finished voucher when the session's operator may (not audited, not reversed,
// his own), with its audit trail entry; else the refusal.
std::optional<VoucherRefusal> deleteFinishedVoucher(Session &session, qint64 billId);

// Writes a voucher the server makes itself (carry-forward, exchange gain and loss) as a
// finished one in the period given, numbered next in its type, with its maker; inside the
// caller's write transaction. Its id is staged.id (reserve it first).
void writeServerVoucher(const Database &db, const QString &maker, const StagedVoucher &staged, int period);

// A head is about to be staged: until one is, 0 names no voucher, so that the lines and the
// finish sent after a refused head find nothing to add to or write.
void beginVoucherHead(Session &session);
// Keeps a new head in the session (the oldest of too many is dropped), as the head staged
// last, and answers its id.
qint64 stageVoucherHead(Session &session, const StagedVoucher &voucher);

// Checks a voucher as a finish does and writes it as a finished one made by the session's
// operator, inside the caller's write transaction (a refusal writes nothing of it).
std::optional<VoucherRefusal> writeCheckedVoucher(const Session &session, const StagedVoucher &staged, const QString &action);

// AAAABFN: one line of a staged voucher (0: the head staged last).
void registerVoucherSaveProcedures(ProcedureRegistry &registry);

} // namespace server
