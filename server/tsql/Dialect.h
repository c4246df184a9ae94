#pragma once
// What the parser must know of the database a text will run on: the statements and
// tables of the engine itself, which a client text never reaches.

#include <QString>

namespace tsql {

class Dialect {
public:
    virtual ~Dialect() = default;
    // A statement word (upper case) of the engine's own: ATTACH, PRAGMA...
    virtual bool isEngineStatement(const QString &upperWord) const = 0;
    // A table of the engine's own catalogue; the client sees the catalogue as sysobjects.
    virtual bool isEngineTable(const QString &table) const = 0;
};

} // namespace tsql
