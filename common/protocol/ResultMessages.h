#pragma once
// The operator's words for the shared result codes: the client shows them for a refusal, the
// server names them where one answer carries the reasons of several refusals.

#include <QString>

namespace resultcode {

// The message of a code of the shared table; "" for a code without one.
QString message(int code);

} // namespace resultcode
