#pragma once
// The file layer under the engine: the system's own, except that the frames a commit
// appends to a write-ahead log reach the file in one write instead of two per page.

namespace server {

// The name of that layer, registered on first use, to open connections with.
const char *walWriteVfs();

} // namespace server
