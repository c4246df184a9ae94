#include "AnalysisItems.h"

#include "ResultCodes.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "Procedures.h"
#include "SetParameters.h"
#include "StatementComputing.h"
#include "BookRows.h"
#include "CashFlowRows.h"
#include "ReadSnapshot.h"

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

// The statements a call reads, each computed once: the subjects' figures are read once for
// all of them, the vouchers' cash flow once for the year (each month sums the days of its
// dates) and only for statements that read it, so that a window asking for every item of
// every month reads the books a few times, not once per item and month.
class Statements
{
public:
    double cell(const Database &db, int kind, int month, bool yearMode, int column, int row)
    {
        const int cacheKey = (kind * 100 + month) * 2 + (yearMode ? 1 : 0);
        auto found = values_.find(cacheKey);
        if (found == values_.end()) {
            const int columns = dataColumns(kind);
            auto definition = definitions_.find(kind);
            if (definition == definitions_.end())
                definition = definitions_.insert(kind, storedDefinitionRows(db, qint64(kind) * 100, columns));
            const BookStatementFigures &read = figures(db, month, yearMode, readsCashFlowAmounts(*definition));
            found = values_.insert(cacheKey, computeOverFigures(read, *definition, columns, kind, month, yearMode).values);
        }
        return ReadStatementAmount(found->value(row - 1).value(column), 6);
    }

private:
    const BookStatementFigures &figures(const Database &db, int month, bool yearMode, bool amounts)
    {
        if (!subjectsRead_) {
            subjects_.readSubjects(db);
            subjectsRead_ = true;
        }
        const int rangeKey = (yearMode ? 0 : month) * 2 + (amounts ? 1 : 0);
        auto found = withCashFlow_.find(rangeKey);
        if (found == withCashFlow_.end()) {
            // Kept only once whole: kept statements outlive a call that fails half way.
            BookStatementFigures made = subjects_;
            if (amounts && !cashFlow_)
                cashFlow_.emplace(db);
            const PeriodDates dates = periodDates(db, month);
            made.readCashFlow(db, amounts ? cashFlow_->between(yearMode ? QString() : dates.start,
                                                               yearMode ? QString() : dates.end)
                                                .byItem
                                          : QHash<qint64, std::pair<Decimal, Decimal>>{});
            found = withCashFlow_.insert(rangeKey, std::move(made));
        }
        return *found;
    }

    BookStatementFigures subjects_;
    bool subjectsRead_ = false;
    QHash<int, BookStatementFigures> withCashFlow_;   // by month (0 the year) and whether with amounts
    std::optional<PostedCashFlowByDay> cashFlow_;      // read once for every month's
    QHash<int, QList<QStringList>> definitions_;
    QHash<int, QList<QStringList>> values_;
};

// The statements over what the connection reads now, kept with it while that stays the same
// (any commit moves it), so that the sheets of one analysis, each asking on its own, work
// the books' figures out once. Where the engine cannot tell, each call works them out anew.
std::shared_ptr<Statements> keptStatements(const Database &db)
{
    static const char slotKey = 0;
    return keptForSnapshot<Statements>(db, &slotKey);
}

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
double itemValue(const Database &db, Statements &statements, const Item &item, const QList<int> &months, bool wholeYear, int current)
{
    if (months.isEmpty())
        return 0;
    const auto at = [&](int month, int column) { return statements.cell(db, item.kind, month, false, column, item.row); };
    if (item.itemKind == QStringLiteral("期末") || item.itemKind.isEmpty())
        return at(months.last(), item.column);
    if (item.itemKind == QStringLiteral("期初")) {
        const int month = months.first();
        return month == 1 ? at(1, item.column - 1) : at(month - 1, item.column);
    }
    const bool previous = item.itemKind == QStringLiteral("上月数");
    if (wholeYear && !previous) {
        if (item.kind == -3)
            return statements.cell(db, item.kind, current, true, item.column, item.row);
        return at(current, item.column + 1);
    }
    double sum = 0;
    for (int month : months)
        if (!previous || month > 1)
            sum += at(previous ? month - 1 : month, item.column);
    return sum;
}

// An item's value for a key, or why there is none (a missing item or statement).
struct ItemAnswer {
    bool found = false;
    int comment = 0;
    QString commentText, itemKind, total = QStringLiteral("0");
};

ItemAnswer answerItem(const Database &db, Statements &statements, int current, qint64 number, int key)
{
    const bool wholeYear = key == kYearKeyFirstPass || key == kYearKeySecondPass;
    const int period = key >= 1 && key <= 12 ? key : current;
    ItemAnswer answer;
    const std::optional<Item> item = itemOf(db, number);
    if (!item || item->row < 1 || item->column >= dataColumns(item->kind)) {
        answer.comment = resultcode::kAnalysisItemMissing;
        answer.commentText = QStringLiteral("%1月报表项目D%2").arg(period).arg(number, 3, 10, QLatin1Char('0'));
        return answer;
    }
    answer.found = true;
    answer.itemKind = item->itemKind;
    const bool knownKey = (key >= 1 && key <= 12) || wholeYear || (key >= kFirstQuarterKey && key <= kLastQuarterKey);
    if (!knownKey || (key >= 1 && key <= 12 && key > current)) {
        answer.comment = resultcode::kAnalysisReportMissing;
        answer.commentText = QStringLiteral("%1月%2").arg(period).arg(statementName(item->kind));
        return answer;
    }
    answer.total = StatementAmountText(itemValue(db, statements, *item, monthsOf(key, current), wholeYear, current), 6);
    return answer;
}

// AAAABEF (@nRec, @nPeriod, @nIniPeriod, @nComment, @sComment, @sItemKind, @sTotal).
int analysisItemValue(ProcedureCall &call)
{
    const Database &db = call.db();
    Statements statements;
    const ItemAnswer answer = answerItem(db, statements, SetParameters(db).currentPeriod(), call.integer(QStringLiteral("@nRec")),
                                         int(call.integer(QStringLiteral("@nPeriod"))));
    call.set(QStringLiteral("@nComment"), answer.comment);
    call.set(QStringLiteral("@sComment"), answer.commentText);
    call.set(QStringLiteral("@sTotal"), answer.total);
    if (answer.found)
        call.set(QStringLiteral("@sItemKind"), answer.itemKind);
    return 0;
}

// The whole numbers of a comma-separated list; false when an entry is none.
bool numbersOf(const QString &text, QList<qint64> &numbers)
{
    for (const QString &entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        numbers << entry.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// (items, keys, var result): each item's answer for each key, as AAAABEF gives them one by
// one, on "QueryProvider" (ItemNo, PeriodKey, Comment, CommentText, ItemKind, Total), the
// statements computed once for all of them; the result is the rows' count, -2 on a list
// that is not of numbers.
void prepareAnalysisItems(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    QList<qint64> items, keys;
    if (!numbersOf(args.text("Items"), items) || !numbersOf(args.text("Keys"), keys)) {
        args.setRef("Result", qint64(resultcode::kFailed));
        return;
    }
    const Database &db = session.database();
    const std::shared_ptr<Statements> statements = keptStatements(db);
    const int current = SetParameters(db).currentPeriod();
    using wire::FieldType;
    wire::DataPacket out;
    out.fields = {{QStringLiteral("ItemNo"), FieldType::Integer, 0},  {QStringLiteral("PeriodKey"), FieldType::Integer, 0},
                  {QStringLiteral("Comment"), FieldType::Integer, 0}, {QStringLiteral("CommentText"), FieldType::Text, 0},
                  {QStringLiteral("ItemKind"), FieldType::Text, 0},   {QStringLiteral("Total"), FieldType::Text, 0}};
    for (qint64 number : items)
        for (qint64 key : keys) {
            const ItemAnswer answer = answerItem(db, *statements, current, number, int(key));
            out.rows << QVariantList{number, key, answer.comment, answer.commentText, answer.itemKind, answer.total};
        }
    const qint64 count = out.rows.size();
    session.leaveRows(QStringLiteral("QueryProvider"), std::move(out));
    args.setRef("Result", count);
}

} // namespace

void registerAnalysisItems(OperationRegistry &operations, ProcedureRegistry &procedures)
{
    operations.add(QStringLiteral("PrepareAnalysisItems"), prepareAnalysisItems, {false, TransactionKind::Read});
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
