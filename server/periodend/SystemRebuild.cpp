// System rebuild (AAAABHL): after a backup the server makes itself, the set's books start
// again: every voucher and the balances go, and by the options the opening figures (with
// the opening stage), the drafts, basic information marked deleted and the cashier's data.

#include "PeriodEnd.h"

#include "CashFlowRows.h"
#include "CashierSubsystem.h"
#include "Database.h"
#include "FixedAssetDepreciation.h"
#include "PayrollSubsystem.h"
#include "PeriodBooks.h"
#include "Procedures.h"
#include "Session.h"
#include "VoucherHeads.h"
#include "VoucherRules.h"
#include "ResultCodes.h"
#include "SetParameters.h"

namespace server {

using namespace resultcode;

namespace {

constexpr int kSupervisorRight = 10;

struct DeletedKind {
    const char *table;
    const char *stillUsed;   // a condition on the row `r` while something keeps its id
};

// Rows marked deleted leave unless an opening row, a kept draft, a subject role or a unit
// still names them.
const DeletedKind kDeletedKinds[] = {
    {"AAAAAGE", "EXISTS (SELECT 1 FROM AAAAAGP p WHERE p.AccountID = r.SelfID) OR EXISTS (SELECT 1 FROM AAAAAHO l "
                "WHERE l.AccountID = r.SelfID) OR EXISTS (SELECT 1 FROM AAAAAGF f WHERE f.AccountID = r.SelfID) "
                "OR EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = r.SelfID)"},
    {"AAAAABY", "EXISTS (SELECT 1 FROM AAAAAGP p WHERE p.ClientID = r.SelfID OR p.client2id = r.SelfID) "
                "OR EXISTS (SELECT 1 FROM AAAAAHO l WHERE l.ClientID = r.SelfID) "
                "OR EXISTS (SELECT 1 FROM AAAAABY c WHERE c.ParentID = r.SelfID)"},
    {"AAAAABS", "EXISTS (SELECT 1 FROM AAAAAGP p WHERE p.BranchID = r.SelfID) "
                "OR EXISTS (SELECT 1 FROM AAAAAHO l WHERE l.PROJECTID = r.SelfID) "
                "OR EXISTS (SELECT 1 FROM AAAAABS c WHERE c.ParentID = r.SelfID)"},
    {"AAAAAIJ", "EXISTS (SELECT 1 FROM AAAAAGP p WHERE p.ItemsID = r.SelfID) "
                "OR EXISTS (SELECT 1 FROM AAAAAHO l WHERE l.ItemsID = r.SelfID) "
                "OR EXISTS (SELECT 1 FROM AAAAAIJ c WHERE c.ParentID = r.SelfID)"},
    {"AAAAAIK", "EXISTS (SELECT 1 FROM AAAAAHO l WHERE l.SettleID = r.SelfID) "
                "OR EXISTS (SELECT 1 FROM AAAAAIK c WHERE c.ParentID = r.SelfID)"},
    {"AAAAAAJ", "EXISTS (SELECT 1 FROM AAAAABY u WHERE u.AreaID = r.SelfID) "
                "OR EXISTS (SELECT 1 FROM AAAAAAJ c WHERE c.ParentID = r.SelfID)"},
};

int rebuild(ProcedureCall &call)
{
    Session &session = call.session();
    const Database &db = call.db();
    const qint64 cashierOption = call.integer(QStringLiteral("@iClearCN"));
    if (cashierOption < -1 || cashierOption > 1)
        return kFailed;
    if (!serverBackup(session, ServerBackupKind::Rebuild))
        return kRebuildFailed;
    const bool clearOpenings = call.integer(QStringLiteral("@lBeginPeriod")) == 1;
    const bool clearDrafts = call.integer(QStringLiteral("@lBakDly")) == 1;
    const bool clearDeleted = call.integer(QStringLiteral("@lBasicinfo")) == 1;
    QString cashier, fixedAssets, payroll;
    {
        ServerWrite serverRows(db);
        deleteAllVouchers(db, clearDrafts);
        db.execute(QStringLiteral("DELETE FROM PeriodBalance"));
        rebuildCashFlowRows(db);
        db.execute(QStringLiteral("UPDATE AAAAAGW SET IsOvervch = '0'"));
        if (clearOpenings) {
            db.execute(QStringLiteral("DELETE FROM AAAAAGP"));
            db.execute(QStringLiteral("UPDATE AAAAAGE SET DEBIT00 = 0, LEND00 = 0, DEBITTTL00 = 0, LENDTTL00 = 0, DEBITLEND = 0, "
                                      "wDEBIT00 = 0, wLEND00 = 0, wDEBITTTL00 = 0, wLENDTTL00 = 0, wDEBITLEND = 0"));
        }
        if (clearDeleted) {
            for (const DeletedKind &kind : kDeletedKinds)
                db.execute(QStringLiteral("DELETE FROM %1 WHERE SelfID IN (SELECT r.SelfID FROM %1 r WHERE r.Deleted = 1 "
                                          "AND NOT (%2))")
                               .arg(QLatin1String(kind.table), QLatin1String(kind.stillUsed)));
        }
        cashier = rebuildCashier(db, CashierRebuild(cashierOption));
        fixedAssets = rebuildFixedAssets(db, call.integer(QStringLiteral("@iClearGD")) == 1);
        payroll = rebuildPayroll(db, call.integer(QStringLiteral("@iClearGZ")) == 1);
    }
    // Cleared openings reopen the opening stage; kept ones keep the books open from the
    // opening period.
    const SetParameters parameters(db);
    if (clearOpenings) {
        parameters.write(QStringLiteral("INIOVER"), 0);
        parameters.write(QStringLiteral("OpenPeriod"), 1);
    }
    parameters.write(QStringLiteral("period"), parameters.openPeriod());
    parameters.write(QStringLiteral("CheckOut12"), 0);
    logPeriodEnd(session, db, QStringLiteral("系统重建"), QStringLiteral("重建"),
                 QStringLiteral("系统重建：期初%1，草稿%2，已删除基本信息%3，固定资产%5，工资%6，出纳%4")
                     .arg(clearOpenings ? QStringLiteral("清除") : QStringLiteral("保留"),
                          clearDrafts ? QStringLiteral("清除") : QStringLiteral("保留"),
                          clearDeleted ? QStringLiteral("清除") : QStringLiteral("保留"), cashier, fixedAssets, payroll));
    return resultcode::kDone;
}

} // namespace

void registerSystemRebuild(ProcedureRegistry &registry)
{
    using wire::FieldType;
    registry.add({QStringLiteral("AAAABHL"),
                  {input(QStringLiteral("@szCurOperateId"), FieldType::Text, QString()),
                   input(QStringLiteral("@lBeginPeriod"), FieldType::Integer, 1),
                   input(QStringLiteral("@lBakDly"), FieldType::Integer, 1),
                   input(QStringLiteral("@lBasicinfo"), FieldType::Integer, 1),
                   input(QStringLiteral("@iClearGD"), FieldType::Integer, 1),
                   input(QStringLiteral("@iClearGZ"), FieldType::Integer, 1),
                   input(QStringLiteral("@iClearCN"), FieldType::Integer, -1)},
                  rebuild, /*beforeLogin=*/false, /*writes=*/true, kSupervisorRight});
}

} // namespace server
