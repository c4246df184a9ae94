#pragma once
// 账表打印 on the server: the subjects a book kind prints, a subject's voucher rows of the
// year (PrepareAuxPrintData, 5048) and the print settings kept per subject
// (PrepareAuxPrintRows, 5057).

namespace server {

class OperationRegistry;

void registerBookPrintOperations(OperationRegistry &registry);

} // namespace server
