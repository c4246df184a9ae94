#pragma once
// Dispatch operations of the application core: system parameters by name, the accounting
// periods, the operation log, the server's backup folder and the names of basic
// information by id.

namespace server {

class OperationArgs;
class Session;

// (name; var value): the parameter's text, empty when it was never written.
void readSystemValue(Session &session, OperationArgs &args);
// (name, value, description; var result): 0 when written. A parameter the server owns is
// refused with an error.
void writeSystemValue(Session &session, OperationArgs &args);
// (month, start, end, mode "S"/"I"/"U"/"D"; var result).
void customPeriodRequest(Session &session, OperationArgs &args);
// (operator, company, mode "I"/"Q"/"D", computer, address, working date, module, event,
// content, "", ""; var result).
void workLogRequest(Session &session, OperationArgs &args);
// (kind 0; var folder): the folder under which the server keeps backups.
void getServerFolder(Session &session, OperationArgs &args);
// (kind letter, "U" code or "F" full name, id; var text; var result).
void getBasicInfoText(Session &session, OperationArgs &args);
// (subject id, "", unit id, employee id, ""; var result): one row AFULLNAME, BFULLNAME,
// EFULLNAME in "SubProvider".
void getSubjectFullNames(Session &session, OperationArgs &args);

} // namespace server
