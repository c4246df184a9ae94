#pragma once
// A request the server will not carry out; the client receives its text as an error.

#include <QString>
#include <stdexcept>

namespace server {

class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString &text) : std::runtime_error(text.toStdString()) {}
};

} // namespace server
