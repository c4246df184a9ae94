#pragma once
// The message a stored procedure leaves in @prm_ErrorMsg, made ready for a message box.

#include <QString>

class TParams;

// The procedure's @prm_ErrorMsg, trimmed and broken into lines for a message box. A blank
// message tells the user that there is nothing to show and gives the empty text.
QString ServerMessageText(TParams &params);
