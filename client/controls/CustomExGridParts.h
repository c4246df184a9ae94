#pragma once
// What the grid's own source files share: the index error and the pixels a cell takes.

#include <QString>

namespace GridParts {
inline QString IndexError() { return QStringLiteral("Grid index out of range"); }

// Pixels a cell takes with its line; a hidden cell (extent -1) takes none.
inline int Span(int extent, int lineWidth) { return extent < 0 ? 0 : extent + lineWidth; }
} // namespace GridParts
