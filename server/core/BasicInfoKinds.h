#pragma once
// The table of each kind of basic information, by its kind letter ('A' subjects, 'B', 'C',
// 'S', 'O' and the other unit letters units, 'D' departments, 'E' employees, 'J' settlement
// modes, 'M' projects, 'Z' areas). The names come from this fixed list only, so they may
// stand in SQL text.

#include <QString>

namespace server {

// Empty for a letter without a table.
QString basicInfoTable(const QString &kind);

} // namespace server
