#pragma once
// The file layer under the engine: the system's own, except that the frames a commit
// appends to a write-ahead log reach the file in one write instead of two per page, that
// closing a file and locking one never overlap in the process, and that a read mark of the
// log's index a reader let go of stays held for the process's next reader a little while.

namespace server {

// The name of that layer, registered on first use, to open connections with.
const char *walWriteVfs();

// From now on the files this process opens are held by it alone: its first connection to a
// file takes a write lock of the whole file, its connections then lock among themselves in
// memory, and the log's index lives in the process's memory instead of a mapped "-shm"
// file, so that a read begins and ends without a system call. Until the last connection of
// the process to a file closes, another process finds that file busy. Before the first
// connection opens (a logic_error after): every connection of the process must lock the
// same way, or one would drop the system's locks under the others.
void holdFilesAlone();

} // namespace server
