#pragma once
// A parameter of the set as the server holds it now, past what the client keeps.

#include "SetState.h"

inline QString StoredParameter(const QString &name)
{
    SetState::Refresh();
    return SetState::Text(name);
}
