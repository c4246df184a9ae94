#pragma once
// What the statement window's units share (uBalanceSheetReport*.cpp): the rights of its
// commands and small helpers over the rows the server leaves on "QueryProvider".

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TClientDataSet;

namespace StatementWindow {

inline constexpr int kComputeRight = 152, kRoundingRight = 153, kChecksRight = 159, kSaveFormulasRight = 156,
                     kAuditRight = 157, kOpenReportRight = 158, kReportFileRight = 154, kCustomReportRight = 244;

void Say(const QString &caption, const QString &text, const QString &icon = QStringLiteral("warning"));
// The column letter of data column `col` (A = 0).
QString Letter(int col);
// A data set on the provider the statement operations and OpenQuery leave their rows in.
std::unique_ptr<TClientDataSet> QueryProviderSet();
// The rows the last operation left on "QueryProvider", cells A, B, ... up to `columns`.
QList<QStringList> ProviderRows(int columns);
// The first column of the first row of a query; empty when there is none.
QString QueryScalarText(const QString &sql);

} // namespace StatementWindow
