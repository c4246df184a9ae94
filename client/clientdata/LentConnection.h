#pragma once
// While a long server call (backup, restore, upgrade) runs on a worker thread, the
// connection belongs to that thread: anything the main thread's event loop runs meanwhile
// (a status line, a timer) must not use it. GetAppServer refuses with ESocketError then.

// Marks the connection lent to a worker for the object's lifetime.
class TLentConnection {
public:
    TLentConnection();
    ~TLentConnection();
    TLentConnection(const TLentConnection &) = delete;
    TLentConnection &operator=(const TLentConnection &) = delete;
};
