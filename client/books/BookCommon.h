#pragma once
// What the book windows share: placing a window among the main window's tabs, the working
// year's header text, exact amounts of a data set's fields and their texts, the opening
// figures of a subject, the colours of opening and total rows, and the drill to a voucher.

#include "Decimal.h"
#include "LedgerAmounts.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "SqlLiteral.h"

#include <QColor>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class QAction;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QToolBar;
class QWidget;
class TClientDataSet;

// A book's grid: two-line headers, and no footer, as the books write their own total rows.
class TStringExGrid;
void PrepareBookGrid(TStringExGrid &grid);

// A toolbar item with its object name.
QAction *AddToolItem(QToolBar *bar, const QString &text, const char *name);
// The print bridge's tags: a value label printed as a field, a control kept off printouts.
inline constexpr int kPrintedValueLabel = 88;
inline constexpr int kScreenOnly = 99;
// A row of the title panel: each label text (may be empty) before its widget, name boxes
// as wide as their names. Printouts carry the row's captions and values, except
// controls kept off them first.
void AddTitleRow(QWidget *panel, std::initializer_list<std::pair<QString, QWidget *>> items);
// Controls that only serve the screen (display modes, paths) stay off printouts.
void KeepOffPrintouts(std::initializer_list<QWidget *> controls);
// The dialog's button row: OK (named "btnOK", accepting nothing by itself) and cancel
// (rejecting), right-aligned.
QHBoxLayout *DialogButtons(QDialog *dialog, const QString &okText, const QString &cancelText, QPushButton **ok);

// Enter or Return in the box runs `handler` and goes no further: a dialog would otherwise
// press its default button, or the button the handler moved the focus to.
void OnEnterKey(QWidget *box, std::function<void()> handler);

// A titled pair of radio buttons, the first one checked.
QGroupBox *RadioPair(const QString &title, const QString &first, const QString &second, QRadioButton *&a, QRadioButton *&b,
                     QWidget *parent);
// A period box "01".."12" on the given period.
QComboBox *PeriodBox(QWidget *parent, int period);

// The working date's year followed by "年".
QString WorkingYearText();

Decimal FieldExact(const TClientDataSet &DataSet, const QString &Name);
// Quantity texts; empty for zero (amounts: AmountText of LedgerAmounts.h).
QString QuantityText(const Decimal &value);
// The side word ("借", "贷", "平") and the amount text of a balance signed in the subject's
// direction.
QString SideWord(const QString &Direction, const Decimal &Balance);
QString BalanceText(const Decimal &Balance);

// Background of opening and total rows ($00EEE8DB) and of day totals and the last row
// ($00EEEED9).
inline QColor TotalRowColor() { return QColor(0xDB, 0xE8, 0xEE); }
inline QColor DayRowColor() { return QColor(0xD9, 0xEE, 0xEE); }


// A subject's figures up to and including a day: balance in its direction, quantity, foreign
// balance and the year-to-date sums.
struct TOpeningFigures {
    Decimal Balance, Quantity, Foreign;
    Decimal YearDebit, YearCredit, YearDebitQty, YearCreditQty, YearForeignDebit, YearForeignCredit;
};
// Six running sums of a book: debit and credit amount, quantity and foreign amount.
struct TBookSums {
    Decimal debit, credit, debitQty, creditQty, debitForeign, creditForeign;
    void add(const TBookSums &o)
    {
        debit = debit + o.debit;
        credit = credit + o.credit;
        debitQty = debitQty + o.debitQty;
        creditQty = creditQty + o.creditQty;
        debitForeign = debitForeign + o.debitForeign;
        creditForeign = creditForeign + o.creditForeign;
    }
};
// The subject's balance as of EndDate, posted only or with the unposted vouchers: of all
// departments (without foreign figures), or of one department (all of them for none or the root).
TOpeningFigures ReadOpeningFigures(const QString &SubjectId, const QString &EndDate, bool WithUnposted);
TOpeningFigures ReadDepartmentOpeningFigures(const QString &SubjectId, const QString &DepartmentId, const QString &EndDate,
                                             bool WithUnposted);
// The figures in the output parameters of a balance call (ReadSubjectBalance, ReadAuxBalance...).
class TParams;
TOpeningFigures OpeningFiguresOf(TParams &Params);
// The day before the first day of a period, "YYYY-MM-DD".
QString DayBeforePeriod(int Period);

// Fills the subject fields of a record (SelfID, code, name, direction, quantity flag) from
// the subject of the code that is not deleted; false, after "没有找到对应的科目信息！", when
// there is none.
bool SubjectRecordByCode(const QString &Code, TEveryRecord &Record);

// A book procedure's rows a packet at a time (PacketRecords > 0): the first packet comes
// with the procedure's answer, each next one (GetNextPacket) by the mark the server answers
// while it holds more of the result.
class TBookLinesDataSet : public TQueryDataSet
{
public:
    using TQueryDataSet::TQueryDataSet;
    // The server holds more rows of the result than have come.
    bool MoreLines() const { return m_rest.isValid(); }

protected:
    wire::DataPacket DoGetRecords(int count, const QString &commandText, TParams &params) override;

private:
    QVariant m_rest;   // the mark of the rest, while there is one
};

// The voucher window opens a book row's voucher read-only.
void OpenBookVoucher(qint64 BillID, QWidget *parent);
