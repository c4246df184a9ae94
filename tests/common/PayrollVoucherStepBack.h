#pragma once
// Takes a set back before the schema step of the payroll's vouchers (067): the allocation
// set-up, the payroll's voucher list and the ledger figures it reads go.

#include <QString>

inline const QString kUndoPayrollVoucherStep =
    QStringLiteral("DROP VIEW AAAAAIM; DROP TABLE PayrollVoucher; DROP TABLE AAAAAIU;");
