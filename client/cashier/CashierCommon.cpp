/*
 * Helpers the cashier windows share. The message boxes are built on ShowMessageForm and turn its
 * reply words into a bool or a TAnswer. Other helpers read the open period, the settle date and
 * the period bounds, turn date texts into day numbers, build month lists, and format and parse
 * amounts. SaveCashierOpening saves an opening balance and shows the error boxes. FirstLeafSubject
 * is a one-row lookup on DataModule1's shared QueryDataSet2, so DataModule1 must exist when it is
 * called. Each helper keeps no state between calls.
 */
#include "CashierCommon.h"
#include "AccountingPeriods.h"

#include "LedgerAmounts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerParams.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "IVornServerAllDisp.h"
#include "ResultCodes.h"
#include "uMessageForm.h"

#include <QDate>

namespace {

// GetRPSettleDate returns this whenever the stored settle date is shorter than a full YYYY-MM-DD
// text.
const QString kNoClose = QStringLiteral("1800-01-01");

} // namespace

bool AskYesNo(const QString &text)
{
    // Only the "myok" reply counts as Yes; any other reply the form returns reads as No.
    return ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myyesno"), QString(), QStringLiteral("question"))
           == QLatin1String("myok");
}

TAnswer AskYesNoCancel(const QString &text)
{
    const QString answer =
        ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myyesnocancel"), QString(), QStringLiteral("question"));
    if (answer == QLatin1String("myok"))
        return TAnswer::Yes;
    // The form reports Cancel as "myignore"; "myok" is Yes, and every other reply falls to No.
    return answer == QLatin1String("myignore") ? TAnswer::Cancel : TAnswer::No;
}

bool SaveCashierOpening(int Kind, const QString &SubjectID, const QString &SubjectName, const Decimal &Amount)
{
    int result = 0;
    try {
        TQueryDataSet save;
        // If this call throws, the catch returns before result is looked at. So a 0 below always
        // means the save call itself returned 0.
        result = SaveCashierOpeningBalance(save, Kind, SubjectID, Amount);
    } catch (const std::exception &e) {
        ShowCashierError(QString::fromUtf8(e.what()));
        return false;
    }
    // This code names the subject by SubjectName, which is why callers pass the name next to the
    // id.
    if (result == resultcode::kJournalSubjectGone) {
        ShowCashierError(QStringLiteral("存盘时发生错误！%1错误信息：科目\"%2\"已被分类或删除！").arg(QStringLiteral("\n"), SubjectName));
        return false;
    }
    // Any other nonzero code is shown only as its number.
    if (result != 0) {
        ShowCashierError(QStringLiteral("存盘时发生未知错误！%1错误代码： %2 ").arg(QStringLiteral("\n")).arg(result));
        return false;
    }
    return true;
}

void SetupListGrid(TStringExGrid &Grid, std::initializer_list<TListColumn> Columns, int LinkColumns)
{
    Grid.AutoColWidth = false;
    Grid.SetDrawFooter(false);
    // The column count comes from the initializer list, so callers add or drop columns only there;
    // captions are read as UTF-8 literals.
    Grid.SetColCount(int(Columns.size()));
    // The link grid is made only when LinkColumns is positive. It gets a column count but no
    // captions or widths.
    if (LinkColumns > 0) {
        Grid.SetCreateLinkGrid(true);
        Grid.LinkGrid()->SetColCount(LinkColumns);
    }
    int c = 0;
    for (const TListColumn &column : Columns) {
        Grid.GridCols()[c]->SetCaption(QString::fromUtf8(column.caption));
        Grid.SetColWidths(c++, column.width);
    }
}

int GetOpenPeriod()
{
    return SetState::OpenPeriod();
}

QString GetRPSettleDate()
{
    const QString date = SetState::CashierSettleDate();
    // Any shorter text, including an empty one, is replaced by kNoClose rather than returned as it
    // stands.
    return date.size() < 10 ? kNoClose : date;
}

qint64 CashierDateToDays(const QString &text, bool todayDefault)
{
    // Only the first ten characters after trimming are parsed, so a time part after the date is
    // ignored.
    const QDate date = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    if (date.isValid())
        return date.toJulianDay();
    // Returning 0 when todayDefault is false lets callers tell an unparsable text apart from a
    // real day.
    return todayDefault ? QDate::currentDate().toJulianDay() : 0;
}

QDate CashierWorkingDate()
{
    // Without the data module, the system date stands in for the login date.
    const QDate working = DataModule1 ? DataModule1->GetWorkingDate() : QDate::currentDate();
    QString start, end;
    // If the period bounds cannot be read or parsed, the working date is returned unclamped.
    if (!GetCurrentPeriodDates(start, end))
        return working;
    const QDate first = QDate::fromString(start.left(10), Qt::ISODate), last = QDate::fromString(end.left(10), Qt::ISODate);
    if (!first.isValid() || !last.isValid())
        return working;
    // A date before the period gives its first day, and one after it gives its last. std::clamp
    // needs first not to lie after last.
    return std::clamp(working, first, last);
}

QDate CurrentPeriodEnd()
{
    QString start, end;
    // If the periods cannot be read, this is a default QDate, which isValid reports as false.
    return GetCurrentPeriodDates(start, end) ? QDate::fromString(end.left(10), Qt::ISODate) : QDate();
}

void ShowCashierError(const QString &text)
{
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

void ShowFormCreationError(const std::exception &error)
{
    ShowCashierError(QStringLiteral("创建窗体时发生错误！%1原生错误信息： %2 ")
                         .arg(QStringLiteral("\n"), QString::fromUtf8(error.what())));
}

QStringList MonthItems(const QString &gap)
{
    static const char *const names[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                        "七月", "八月", "九月", "十月", "十一月", "十二月"};
    QStringList items;
    for (int m = 1; m <= 12; ++m)
        items << QStringLiteral("%1%2%3").arg(m, 2, 10, QLatin1Char('0')).arg(gap, QString::fromUtf8(names[m - 1]));
    return items;
}

QString AmountFieldText(const Decimal &value)
{
    // The places come from the set's amount kind, not from kMoneyScale.
    return value.rescaled(KindDecimals(dkAmount)).toString();
}

std::optional<Decimal> ReadAmountText(const QString &text)
{
    QString plain = text.trimmed();
    // Commas are stripped first, so "1,234.5" parses as 1234.5 and is then rescaled to
    // kMoneyScale.
    plain.remove(QLatin1Char(','));
    // A blank field reads as zero rather than as a failure.
    if (plain.isEmpty())
        return Decimal(0, Decimal::kMoneyScale);
    const std::optional<Decimal> value = Decimal::parse(plain);
    if (!value)
        return std::nullopt;
    return value->rescaled(Decimal::kMoneyScale);
}

TCashierSubject FirstLeafSubject(const QString &prefix, int kind)
{
    TCashierSubject subject;
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    // Picks the lowest SelfID among undeleted rows with NodeSum 0 under the prefix. The LEFT JOIN
    // keeps a subject with no matching row of this kind, and ISNULL then makes its balance 0.
    const QString sql = QStringLiteral("SELECT TOP 1 g.CodeName, g.SelfID, g.LongName, ISNULL(v.DebitTotal, 0) AS Balance "
                                       "FROM AAAAAGE g LEFT JOIN AAAAAHV v ON v.AccountID = g.SelfID AND v.Kind = %1 "
                                       "WHERE g.SelfID LIKE %2 AND g.NodeSum = 0 AND g.Deleted = 0 ORDER BY g.SelfID")
                            .arg(kind)
                            .arg(SqlLiteral(prefix + QLatin1Char('%')));
    // If the query fails or returns no row, subject stays default and Found() is false.
    if (OpenSqlIntoDataSet(sql, ds)) {
        if (!ds->Eof()) {
            subject.SelfID = ds->FieldByName(QStringLiteral("SelfID")).AsString();
            subject.CodeName = ds->FieldByName(QStringLiteral("CodeName")).AsString();
            subject.LongName = ds->FieldByName(QStringLiteral("LongName")).AsString();
            subject.Opening = ds->FieldByName(QStringLiteral("Balance")).AsCurrency();
        }
        ds->Close();
    }
    return subject;
}
