#pragma once
// The login throttle's counts in the registry database of a PostgreSQL cluster (table
// LoginFailure), so that every server of the cluster counts the failures made through any
// of them; an operator's turn is a lock of the registry's, held by the turn's own
// connection: a server that crashes mid-check leaves no turn behind.

#include "Database.h"
#include "Passwords.h"

#include <functional>

namespace server {

class ThrottleCountsInRegistry : public LoginThrottle::Store {
public:
    explicit ThrottleCountsInRegistry(std::function<Database()> openRegistry) : m_openRegistry(std::move(openRegistry)) {}
    std::unique_ptr<LoginThrottle::Turn> turn(const QString &operatorKey) override;

private:
    const std::function<Database()> m_openRegistry;
};

} // namespace server
