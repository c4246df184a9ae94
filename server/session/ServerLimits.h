#pragma once
// What one connection or session may take of the server, so that no client (idle, slow,
// hostile or just asking too much) can hold it for the others. Set from the command line.

#include <QtGlobal>

namespace server {

struct ServerLimits {
    int maxConnections = 256;        // connections at once
    int maxPerAddress = 64;          // of which from one peer address
    int frameSeconds = 10;           // a frame must arrive whole this long after its first byte
    int loginSeconds = 30;           // a connection not logged in by then is closed
    int idleSeconds = 4 * 3600;      // a logged-in session without a request this long is closed
    int statementSeconds = 60;       // client SQL running longer is stopped
    qint64 maxRows = 2'000'000;      // rows of one result
    qint64 maxResultBytes = 1024ll * 1024 * 1024;  // server memory one result may take
    qint64 maxSqlChars = 1024 * 1024;  // a client SQL text longer than this is refused unparsed
    qint64 maxValueBytes = 8ll * 1024 * 1024;  // one text or byte value of a request
    int keptServerBackups = 10;      // of each set and kind, the server's own backups before a run
    qint64 maxLogBytes = 64ll * 1024 * 1024;  // the log's size before it is rotated
};

} // namespace server
