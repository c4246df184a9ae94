#include "AnalysisItems.h"

#include "ResultCodes.h"
#include "Database.h"
#include "Procedures.h"
#include "SetParameters.h"
#include "StatementComputing.h"

#include <QHash>
#include <optional>

namespace server {

namespace {

constexpr int kYearKeyFirstPass = 14, kYearKeySecondPass = 13, kFirstQuarterKey = 21, kLastQuarterKey = 24;

struct Item {
    int kind = 0;
    int column = 0;   // 0 = A
    int row = 0;      // 1 = the first stored row
    QString itemKind;
};

std::optional<Item> itemOf(const Database &db, qint64 number)
{
    const wire::DataPacket found =
        db.query(QStringLiteral("SELECT Kind, Cell, ItemKind FROM AnalysisItem WHERE ItemNo = ?"), {number});
    if (found.rows.isEmpty())
        return std::nullopt;
    const QVariantList &r = found.rows[0];
    const QString cell = r[1].toString().trimmed().toUpper();
    if (cell.size() < 2 || cell[0] < u'A' || cell[0] > u'Z')
        return std::nullopt;
    return Item{r[0].toInt(), cell[0].unicode() - u'A', cell.mid(1).toInt(), r[2].toString().trimmed()};
}

QString statementName(int kind)
{
    switch (kind) {
    case -1: return QStringLiteral("资产负债表");
    case -2: return QStringLiteral("利润表");
    case -3: return QStringLiteral("现金流量表");
    default: return QStringLiteral("利润分配表");
    }
}

int dataColumns(int kind)
{
    return kind == -1 ? 8 : kind == -3 ? 3 : 4;
}

// The statements of the call, each computed once.
class Statements
{
public:
    explicit Statements(const Database &db) : db_(db) {}

    double cell(int kind, int month, bool yearMode, int column, int row)
    {
        const qint64 key = qint64(kind) * 100;
        const int cacheKey = (kind * 100 + month) * 2 + (yearMode ? 1 : 0);
        auto found = values_.find(cacheKey);
        if (found == values_.end()) {
            const int columns = dataColumns(kind);
            found = values_.insert(
                cacheKey, computeOverBooks(db_, storedDefinitionRows(db_, key, columns), columns, kind, month, yearMode).values);
        }
        return ReadStatementAmount(found->value(row - 1).value(column), 6);
    }

private:
    const Database &db_;
    QHash<int, QList<QStringList>> values_;
};

// The months a key covers, up to the current period: one month, a quarter's, or the year's.
QList<int> monthsOf(int key, int current)
{
    QList<int> months;
    if (key >= 1 && key <= 12)
        return {key};
    const int first = key >= kFirstQuarterKey ? 3 * (key - kFirstQuarterKey) + 1 : 1;
    const int last = key >= kFirstQuarterKey ? first + 2 : 12;
    for (int m = first; m <= std::min(last, current); ++m)
        months << m;
    return months;
}

// An item's value over the months. A closing balance is the last month's; an opening one the
// first month's (January's is the year's opening column, left of the closing one); a
// month's amount sums over the months, except that the year takes the statement's own
// year total (the profit statement's 本年累计数, the cash flow of the year).
double itemValue(Statements &statements, const Item &item, const QList<int> &months, bool wholeYear, int current)
{
    if (months.isEmpty())
        return 0;
    const auto at = [&](int month, int column) { return statements.cell(item.kind, month, false, column, item.row); };
    if (item.itemKind == QStringLiteral("期末") || item.itemKind.isEmpty())
        return at(months.last(), item.column);
    if (item.itemKind == QStringLiteral("期初")) {
        const int month = months.first();
        return month == 1 ? at(1, item.column - 1) : at(month - 1, item.column);
    }
    const bool previous = item.itemKind == QStringLiteral("上月数");
    if (wholeYear && !previous) {
        if (item.kind == -3)
            return statements.cell(item.kind, current, true, item.column, item.row);
        return at(current, item.column + 1);
    }
    double sum = 0;
    for (int month : months)
        if (!previous || month > 1)
            sum += at(previous ? month - 1 : month, item.column);
    return sum;
}

// AAAABEF (@nRec, @nPeriod, @nIniPeriod, @nComment, @sComment, @sItemKind, @sTotal).
int analysisItemValue(ProcedureCall &call)
{
    const Database &db = call.db();
    const SetParameters parameters(db);
    const int current = parameters.currentPeriod();
    const qint64 number = call.integer(QStringLiteral("@nRec"));
    const int key = int(call.integer(QStringLiteral("@nPeriod")));
    const bool wholeYear = key == kYearKeyFirstPass || key == kYearKeySecondPass;
    const int period = key >= 1 && key <= 12 ? key : current;
    call.set(QStringLiteral("@nComment"), 0);
    call.set(QStringLiteral("@sComment"), QString());
    call.set(QStringLiteral("@sTotal"), QStringLiteral("0"));
    const std::optional<Item> item = itemOf(db, number);
    if (!item || item->row < 1 || item->column >= dataColumns(item->kind)) {
        call.set(QStringLiteral("@nComment"), resultcode::kAnalysisItemMissing);
        call.set(QStringLiteral("@sComment"), QStringLiteral("%1月报表项目D%2").arg(period).arg(number, 3, 10, QLatin1Char('0')));
        return 0;
    }
    call.set(QStringLiteral("@sItemKind"), item->itemKind);
    const bool knownKey = (key >= 1 && key <= 12) || wholeYear || (key >= kFirstQuarterKey && key <= kLastQuarterKey);
    if (!knownKey || (key >= 1 && key <= 12 && key > current)) {
        call.set(QStringLiteral("@nComment"), resultcode::kAnalysisReportMissing);
        call.set(QStringLiteral("@sComment"), QStringLiteral("%1月%2").arg(period).arg(statementName(item->kind)));
        return 0;
    }
    Statements statements(db);
    const double value = itemValue(statements, *item, monthsOf(key, current), wholeYear, current);
    call.set(QStringLiteral("@sTotal"), StatementAmountText(value, 6));
    return 0;
}

} // namespace

void registerAnalysisItems(ProcedureRegistry &procedures)
{
    using wire::FieldType;
    procedures.add({QStringLiteral("AAAABEF"),
                    {input(QStringLiteral("@nRec"), FieldType::Integer), input(QStringLiteral("@nPeriod"), FieldType::Integer),
                     input(QStringLiteral("@nIniPeriod"), FieldType::Integer), output(QStringLiteral("@nComment"), FieldType::Integer),
                     output(QStringLiteral("@sComment"), FieldType::Text), output(QStringLiteral("@sItemKind"), FieldType::Text),
                     output(QStringLiteral("@sTotal"), FieldType::Text)},
                    analysisItemValue,
                    /*beforeLogin=*/false,
                    /*writes=*/false});
}

} // namespace server
