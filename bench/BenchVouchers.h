#pragma once
// Vouchers for the benchmarks, made through the voucher window as a user's typing leaves
// them: odd lines debit 1001 库存现金, even lines credit 5001 主营业务收入.

#include "VoucherGrid.h"
#include "uAccountBillVoucherForm.h"

#include <QtGlobal>
#include <memory>

inline void FillBenchVoucher(TfrmBill_AccountForm &w, int lines)
{
    w.normal_grid->SetRowCount(lines);
    for (int row = 1; row <= lines; ++row) {
        const bool debit = row % 2 == 1;
        w.Lines[row].AccountID = debit ? QStringLiteral("0000100003") : QStringLiteral("0000300001");
        w.normal_grid->SetSubject(row, debit ? QStringLiteral("库存现金") : QStringLiteral("主营业务收入"));
        w.normal_grid->SetSubjectCode(row, debit ? QStringLiteral("1001") : QStringLiteral("5001"));
        w.normal_grid->SetAbstract(row, QStringLiteral("基准分录 %1").arg(row));
        (debit ? w.normal_grid->SetDebit(row, Decimal(100 + row, 0)) : w.normal_grid->SetLend(row, Decimal(100 + row - 1, 0)));
    }
    w.Modified = true;
}

// A window on a new voucher with the lines typed in.
inline std::unique_ptr<TfrmBill_AccountForm> BenchVoucherWindow(int lines)
{
    auto w = std::make_unique<TfrmBill_AccountForm>();
    w->FillVoucherTypes();
    w->SetVoucherEditable();
    w->LoadVoucher(1000, 0, u'B');
    FillBenchVoucher(*w, lines);
    return w;
}

// Saves a new voucher of that many lines; its id.
inline int SaveBenchVoucher(int lines)
{
    auto w = BenchVoucherWindow(lines);
    w->TakeEdits();
    if (w->CheckVoucherEntries() || !w->SaveVoucher())
        qFatal("voucher not saved");
    return w->Head.BillID;
}
