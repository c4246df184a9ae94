#pragma once
// The silent abort: ends an action without a message. Every caller on the way stops, and the
// application's event handling drops it.

#include <exception>

class ESilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "silent abort"; }
};
