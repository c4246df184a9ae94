#pragma once
// The voucher interface file on the server: the subject mapping and the export listing
// (AAAABIO), the check of one import line (AAAABDS), the head of an imported voucher staged
// as the voucher window stages one (AAAABFP), and the import of a whole file's lines in one
// transaction (ImportVouchers).

namespace server {

class OperationRegistry;
class ProcedureRegistry;

void registerVoucherInterface(OperationRegistry &operations, ProcedureRegistry &procedures);

} // namespace server
