#pragma once
// Report files (.REP): a statement grid in the grid's own save-file format. A file is taken
// only whole and only when it was written for the same statement's columns.

#include <QList>
#include <QStringList>
#include <stdexcept>

// The data rows (below the titles) of the file, cells A, B, ...; throws std::runtime_error
// saying why when the file cannot be read, is cut short or malformed, or its columns are
// not `columnNames` (the data columns, after the row-number column).
QList<QStringList> ReadReportFile(const QString &path, const QStringList &columnNames);
