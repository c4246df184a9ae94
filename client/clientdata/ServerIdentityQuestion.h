#pragma once
// What a reconnect does when the server shows a certificate the operator has not confirmed
// (a new key after a reinstall, or someone in between): the question answers true when he
// now takes it deliberately. Unset, a reconnect never takes such a server. The main window
// sets it, so the question has a window to belong to.

#include <functional>

class EServerIdentity;

using ServerIdentityQuestion = std::function<bool(const EServerIdentity &)>;
void SetServerIdentityQuestion(ServerIdentityQuestion question);
