#pragma once
// Everything a session can be asked to run: the dispatch operations and the coded stored
// procedures of every subsystem. Filled once at start, read-only while sessions run.

#include "OperationRegistry.h"
#include "Procedures.h"

namespace server {

struct Catalogue {
    OperationRegistry operations;
    ProcedureRegistry procedures;
};

} // namespace server
