#pragma once
// What the cashier's windows share: their questions, the close date, day numbers of date
// texts, the refusal and form-creation boxes, the month lists and the amount texts of the
// journals.

#include "Decimal.h"

#include <QDate>
#include <QString>
#include <initializer_list>
#include <QStringList>
#include <exception>
#include <optional>

// The answer of a question box.
enum class TAnswer { Yes, No, Cancel };

// "提示" with the question icon: Yes and No (true for Yes); Yes, No and Cancel.
bool AskYesNo(const QString &text);
TAnswer AskYesNoCancel(const QString &text);

// "OpenPeriod" as a number, 0 when empty.
int GetOpenPeriod();
// "RPSettleDate"; "1800-01-01" when it holds no whole date, so that nothing is closed.
QString GetRPSettleDate();
// The day number of a "YYYY-MM-DD" text; an empty or bad text gives today's number when
// todayDefault is set, else 0.
qint64 CashierDateToDays(const QString &text, bool todayDefault);

// The login date, moved into the current period when it lies outside it: the date the
// cashier's windows start from, as the books work in that period.
QDate CashierWorkingDate();
// The last day of the current period; invalid when the periods cannot be read.
QDate CurrentPeriodEnd();

// A refusal box titled "错误" with the stop icon.
void ShowCashierError(const QString &text);
// The box of a dialog that could not be created.
void ShowFormCreationError(const std::exception &error);

// "01 一月" .. "12 十二月", the numbers and names separated by `gap`.
QStringList MonthItems(const QString &gap = QStringLiteral(" "));

// An amount as the cashier's fields show it (the set's places, "0.00" for zero), and read
// back from such a text (blank reads 0; nothing for a text that is no amount).
QString AmountFieldText(const Decimal &value);
std::optional<Decimal> ReadAmountText(const QString &text);

// Stores an opening balance (kind 0 cash, 1 bank journal, 2 bank statement) through SaveCashierOpeningBalance;
// false, after saying why, when it fails.
bool SaveCashierOpening(int Kind, const QString &SubjectID, const QString &SubjectName, const Decimal &Amount);

class TStringExGrid;

// One column of a cashier list: its caption and width.
struct TListColumn {
    const char *caption;
    int width;
};
// A list grid of fixed columns without a footer, with a hidden link grid of that many
// columns when asked.
void SetupListGrid(TStringExGrid &Grid, std::initializer_list<TListColumn> Columns, int LinkColumns = 0);

// One cash or bank subject as the windows name it, with its stored opening.
struct TCashierSubject {
    QString SelfID, CodeName, LongName;
    Decimal Opening;
    bool Found() const { return !SelfID.isEmpty(); }
};
// The first leaf subject whose tree id begins with the prefix, with its opening of the
// journal kind (AAAAAHV).
TCashierSubject FirstLeafSubject(const QString &prefix, int kind);
