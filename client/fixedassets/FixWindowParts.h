#pragma once
// What the fixed-asset windows share: the title, the toolbar buttons, a grid of whole rows
// numbered from 1 and the removal of a row with the renumbering below it; the first value a
// SELECT gives.

class QDialog;
class QKeyEvent;

#include "Decimal.h"
#include "SqlLiteral.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QEvent;

class QLabel;
class QTableWidget;
class QToolButton;
class QWidget;

QLabel *MakeFixTitle(const QString &caption, QWidget *parent);
QToolButton *MakeFixTool(const QString &caption, QWidget *parent);
// Rows chosen whole, nothing edited in place, column 0 the row number.
QTableWidget *MakeFixGrid(int rows, const QStringList &headings, QWidget *parent);
// The toolbar on top, then the widgets and layouts of the body from top to bottom.
void LayOutFixList(QWidget *form, const QList<QToolButton *> &tools, const QList<QObject *> &body);
// The keys of a list grid: Enter, Insert and Delete run their commands, Esc closes the
// form; true when the event was one of them.
bool FixListKey(QEvent *event, QWidget *form, const std::function<void()> &enter, const std::function<void()> &insert,
                const std::function<void()> &remove);
// Esc on a card or record dialog: asks whether to save first, then saves or rejects; true
// when the event was Esc.
bool FixEditEscape(QKeyEvent *event, QDialog *dialog, const std::function<void()> &save);
// The operation-log line of a list window's command (by its caption), written before the
// command runs; the command a tool button or a toolbar action.
void LogFixCommand(const QWidget *window, const QString &caption);
template <typename Command>
void LogFixCommand(const QWidget *window, const Command *command)
{
    LogFixCommand(window, command->text());
}
// Removes the row of `filled` filled rows, renumbers those below and makes the row above
// current; the grid keeps at least `minimumRows` rows.
void RemoveFixRow(QTableWidget *grid, int row, int &filled, int minimumRows);

// Whether a change ('C'), an impairment ('D') or a reduction ('R') of the asset may begin in
// the current period, as the server judges it: when it may not, the server's reason is shown
// and true returned (also without a reason, for an asset that is gone).
bool FixMoveRefused(qint64 AssetID, QChar Kind);

// The first column of the first row the SELECT gives (through OpenQuery); invalid when the
// server finds no row.
QVariant FixQueryValue(const QString &sql);

// The amount typed for `name` (blank counts 0), taken exactly; nothing after the message
// that says what is wrong with it: no number, more places than the set's amounts, or
// beyond what the books keep.
std::optional<Decimal> FixTypedAmount(const QString &text, const QString &name);
