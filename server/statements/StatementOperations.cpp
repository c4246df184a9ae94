// The statement operations: the preparations of the figures a statement window reads (kept
// in the session, so that operators computing different periods never share them), and the
// computation of a whole statement over the books.

#include "StatementComputing.h"
#include "ResultCodes.h"
#include "StatementSubjectCheck.h"

#include "BookRows.h"
#include "CashFlowRows.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "SetParameters.h"
#include "StatementFigures.h"
#include "VoucherRules.h"

#include <QDate>

namespace server {

namespace {

// 资产负债表, 利润表, 利润分配表, 现金流量表, 自定义报表.
constexpr int kBalanceSheetRight = 212, kProfitRight = 213, kDistributionRight = 214, kCashFlowRight = 215,
              kCustomReportRight = 244;
constexpr int kMostColumns = 26;

// The figures this login prepared last.
struct PreparedFigures {
    BookStatementFigures figures;
    bool subjectsRead = false, cashFlowRead = false;
};

// The preparations serve every statement: one of the statement rights will do.
void requireAnyStatementRight(const Session &session)
{
    for (int right : {kBalanceSheetRight, kProfitRight, kDistributionRight, kCashFlowRight, kCustomReportRight})
        if (session.hasRight(right))
            return;
    session.requireRight(kBalanceSheetRight);
}

int prepareSubjects(Session &session, qint64 month)
{
    requireAnyStatementRight(session);
    if (month < 0 || month > 12)
        return resultcode::kStatementBadArgument;
    PreparedFigures &prepared = session.loginState<PreparedFigures>();
    prepared.figures.readSubjects(session.database());
    prepared.subjectsRead = true;
    return int(prepared.figures.Subjects().size());
}

// (kind "B" the opening or "N" the month, month 0..12; var result).
void prepareBalanceData(Session &session, OperationArgs &args)
{
    const QString kind = args.text("KindLetter").trimmed().toUpper();
    const bool known = kind == QLatin1String("B") || kind == QLatin1String("N");
    args.setRef("Result", known ? prepareSubjects(session, args.integer("Month")) : resultcode::kStatementBadArgument);
}

// (month; var result): PrepareMonthBalances and PrepareStatementBalances.
void prepareMonthFigures(Session &session, OperationArgs &args)
{
    args.setRef("Result", prepareSubjects(session, args.integer("Month")));
}

bool isDay(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// (first day, last day "YYYY-MM-DD", both empty for the whole year; var result).
void prepareCashFlowAmounts(Session &session, OperationArgs &args)
{
    requireAnyStatementRight(session);
    const QString first = args.text("FirstDay").trimmed(), last = args.text("LastDay").trimmed();
    const bool wholeYear = first.isEmpty() && last.isEmpty();
    if (!wholeYear && (!isDay(first) || !isDay(last))) {
        args.setRef("Result", resultcode::kStatementBadArgument);
        return;
    }
    PreparedFigures &prepared = session.loginState<PreparedFigures>();
    prepared.figures.readCashFlow(session.database(), first, last);
    prepared.cashFlowRead = true;
    args.setRef("Result", qint64(prepared.figures.CashFlowItems().size()));
}

wire::FieldDef money(const QString &name)
{
    return {name, wire::FieldType::Decimal, Decimal::kMoneyScale};
}
QVariant amount(double value)
{
    return QVariant::fromValue(Decimal::fromDouble(value, Decimal::kMoneyScale));
}
QString twoDigits(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// (var result): the prepared subjects on "QueryProvider" in SelfID order, with the columns
// StatementFigures.h describes; -100 before a preparation.
void prepareStatementSubjects(Session &session, OperationArgs &args)
{
    requireAnyStatementRight(session);
    const PreparedFigures &prepared = session.loginState<PreparedFigures>();
    if (!prepared.subjectsRead) {
        args.setRef("Result", resultcode::kStatementNoRows);
        return;
    }
    using wire::FieldType;
    wire::DataPacket out;
    out.fields = {{QStringLiteral("SelfID"), FieldType::Text, 0}, {QStringLiteral("CodeName"), FieldType::Text, 0},
                  {QStringLiteral("LongName"), FieldType::Text, 0}, {QStringLiteral("NodeSum"), FieldType::Integer, 0},
                  {QStringLiteral("direction"), FieldType::Text, 0}};
    for (const char *name : {"DEBITTTL00", "LENDTTL00", "DEBIT00", "LEND00", "DebitTTL", "LendTTL"})
        out.fields << money(QString::fromLatin1(name));
    for (const char *name : {"DebitTTL", "LendTTL", "Debit", "Lend"})
        for (int m = 1; m <= 12; ++m)
            out.fields << money(QString::fromLatin1(name) + twoDigits(m));
    for (const char *name : {"Debit", "Lend", "DebitLend"})
        out.fields << money(QString::fromLatin1(name));
    for (const StatementSubject &s : prepared.figures.Subjects()) {
        QVariantList row{s.selfId, s.codeName, s.longName, s.nodeSum, s.direction};
        for (double v : {s.debitTtl00, s.lendTtl00, s.debit00, s.lend00, s.debitTtl, s.lendTtl})
            row << amount(v);
        for (const auto *months : {&s.debitTtlMonth, &s.lendTtlMonth, &s.debitMonth, &s.lendMonth})
            for (double v : *months)
                row << amount(v);
        for (double v : {s.debit, s.lend, s.debitLend})
            row << amount(v);
        out.rows << row;
    }
    const qint64 count = out.rows.size();
    session.leaveRows(QStringLiteral("QueryProvider"), std::move(out));
    args.setRef("Result", count);
}

// (var result): the cash-flow items with the prepared amounts on "QueryProvider" in CodeName
// order (CodeName, ShortName, NodeSum, InTotal, OutTotal, D_ttl01..12, L_ttl01..12); -100
// before a preparation.
void prepareStatementCashFlowItems(Session &session, OperationArgs &args)
{
    requireAnyStatementRight(session);
    const PreparedFigures &prepared = session.loginState<PreparedFigures>();
    if (!prepared.cashFlowRead) {
        args.setRef("Result", resultcode::kStatementNoRows);
        return;
    }
    using wire::FieldType;
    wire::DataPacket out;
    out.fields = {{QStringLiteral("CodeName"), FieldType::Text, 0}, {QStringLiteral("ShortName"), FieldType::Text, 0},
                  {QStringLiteral("NodeSum"), FieldType::Integer, 0}, money(QStringLiteral("InTotal")),
                  money(QStringLiteral("OutTotal"))};
    for (const char *name : {"D_ttl", "L_ttl"})
        for (int m = 1; m <= 12; ++m)
            out.fields << money(QString::fromLatin1(name) + twoDigits(m));
    for (const StatementCashFlowItem &i : prepared.figures.CashFlowItems()) {
        QVariantList row{i.codeName, i.shortName, i.nodeSum, amount(i.inTotal), amount(i.outTotal)};
        for (const auto *months : {&i.inMonth, &i.outMonth})
            for (double v : *months)
                row << amount(v);
        out.rows << row;
    }
    const qint64 count = out.rows.size();
    session.leaveRows(QStringLiteral("QueryProvider"), std::move(out));
    args.setRef("Result", count);
}

// A definition: its rows and data columns, and the kind that computes it.
struct Definition {
    QList<QStringList> rows;
    int columns = 0;
    int kind = 0;
};

QString columnLetters(int columns)
{
    QStringList letters;
    for (int c = 0; c < columns; ++c)
        letters << QString(QChar(QLatin1Char(char('A' + c))));
    return letters.join(QStringLiteral(", "));
}

// The stored definition of a key: -100, -200, -300, -400 the fixed statements, a positive
// key a custom report type.
Definition storedDefinition(const Session &session, qint64 key)
{
    const Database &db = session.database();
    Definition d;
    switch (key) {
    case -100: d = {{}, 8, -1}; break;
    case -200: d = {{}, 4, -2}; break;
    case -300: d = {{}, SetParameters(db).number(QStringLiteral("AccountVocation")) == 9 ? 4 : 3, -3}; break;
    case -400: d = {{}, 4, -4}; break;
    default:
        if (key <= 0)
            throw Refusal(QStringLiteral("报表定义不存在：%1").arg(key));
        const wire::DataPacket head =
            db.query(QStringLiteral("SELECT ColCount FROM AAAAAGN WHERE SelfID = ? AND Tag = 0"), {key});
        if (head.rows.isEmpty())
            throw Refusal(QStringLiteral("报表定义不存在：%1").arg(key));
        d = {{}, std::clamp(head.rows[0][0].toInt(), 1, kMostColumns), int(key)};
    }
    static const QHash<int, int> rights = {{-1, kBalanceSheetRight}, {-2, kProfitRight}, {-3, kCashFlowRight},
                                           {-4, kDistributionRight}};
    session.requireRight(rights.value(d.kind, kCustomReportRight));
    d.rows = storedDefinitionRows(db, key, d.columns);
    return d;
}

// Rows given by the caller: one line a row, its cells separated by tabs.
Definition givenDefinition(const Session &session, const QString &text, qint64 kind)
{
    requireAnyStatementRight(session);
    Definition d;
    d.kind = int(kind);
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() > kMostColumns)
            throw Refusal(QStringLiteral("报表最多%1列").arg(kMostColumns));
        if (!cells.last().isEmpty() && cells.last().endsWith(QLatin1Char('\r')))
            cells.last().chop(1);
        d.columns = std::max(d.columns, int(cells.size()));
        d.rows << cells;
    }
    return d;
}

// (key: a definition key, or 0 with the rows given; rows: one line a row, cells separated by
// tabs, with 0; kind of the rows given (-1..-4, or a custom type); month 1..12; year mode 0
// or 1; var missing codes: one line each, the code, a tab and the cells using it; var errors:
// one line each, the cell, "：" and the reason, in the order computed; var result): the
// computed rows on "QueryProvider" (fields "A", "B", ... one per data column, one row per
// definition row); the result is the number of rows.
void computeStatement(Session &session, OperationArgs &args)
{
    const qint64 key = args.integer("Key");
    const Definition d =
        key == 0 ? givenDefinition(session, args.text("Rows"), args.integer("Kind")) : storedDefinition(session, key);
    const qint64 month = args.integer("Month");
    if (month < 1 || month > 12) {
        args.setRef("Result", resultcode::kStatementBadArgument);
        return;
    }
    const StatementResult result = computeOverBooks(session.database(), d.rows, d.columns, d.kind, int(month), args.integer("YearMode") != 0);
    wire::DataPacket out;
    for (int c = 0; c < d.columns; ++c)
        out.fields << wire::FieldDef{QString(QChar(QLatin1Char(char('A' + c)))), wire::FieldType::Text, 0};
    for (const QStringList &row : result.values) {
        QVariantList cells;
        for (const QString &text : row)
            cells << text;
        out.rows << cells;
    }
    QStringList missing, errors;
    for (const StatementMissingCode &m : result.missing)
        missing << m.code + QLatin1Char('\t') + m.cells.join(QLatin1Char(','));
    for (const StatementCellError &e : result.errors)
        errors << e.cell + QStringLiteral("：") + e.message;
    const qint64 count = out.rows.size();
    session.leaveRows(QStringLiteral("QueryProvider"), std::move(out));
    args.setRef("MissingCodes", missing.join(QLatin1Char('\n')));
    args.setRef("Errors", errors.join(QLatin1Char('\n')));
    args.setRef("Result", count);
}

// PrepareStatementCheck (rows given as ComputeStatement takes them, kind, month, var result):
// how the formulas use the chart, for 检查: on "QueryProvider" one row a listed subject or
// item, Grid 1 unbalanced leaves, 2 classified parents, 3 codes that name nothing, with its
// code, name, counts N1..N4 and cells; the result is the number of rows.
void prepareStatementCheck(Session &session, OperationArgs &args)
{
    const Definition d = givenDefinition(session, args.text("Rows"), args.integer("Kind"));
    const qint64 month = args.integer("Month");
    if (month < 1 || month > 12) {
        args.setRef("Result", resultcode::kStatementBadArgument);
        return;
    }
    const StatementSubjectCheck check =
        CheckStatementSubjects(computeOverBooks(session.database(), d.rows, d.columns, d.kind, int(month), false), d.kind);
    wire::DataPacket out;
    for (const char *name : {"Grid", "Code", "Name", "N1", "N2", "N3", "N4", "Cells"})
        out.fields << wire::FieldDef{QString::fromLatin1(name),
                                     qstrcmp(name, "Grid") == 0 ? wire::FieldType::Integer : wire::FieldType::Text, 0};
    int grid = 0;
    for (const QList<StatementCheckLine> *lines : {&check.unbalanced, &check.classified, &check.missing}) {
        ++grid;
        for (const StatementCheckLine &l : *lines) {
            QVariantList row{grid, l.code, l.name};
            for (int i = 0; i < 4; ++i)
                row << (i < l.counts.size() ? QString::number(l.counts[i]) : QString());
            out.rows << (row << l.cells);
        }
    }
    const qint64 count = out.rows.size();
    session.leaveRows(QStringLiteral("QueryProvider"), std::move(out));
    args.setRef("Result", count);
}

} // namespace

QList<QStringList> storedDefinitionRows(const Database &db, qint64 key, int columns)
{
    QList<QStringList> rows;
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT %1 FROM AAAAAGK WHERE SelfID = ? ORDER BY ID").arg(columnLetters(columns)), {key}).rows) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString();
        rows << cells;
    }
    return rows;
}

bool readsCashFlowAmounts(const QList<QStringList> &rows)
{
    for (const QStringList &row : rows)
        for (const QString &cell : row)
            if (cell.contains(QStringLiteral("流入")) || cell.contains(QStringLiteral("流出")))
                return true;
    return false;
}

void readCashFlowOf(const Database &db, BookStatementFigures &figures, int month, bool yearMode, bool amounts)
{
    const PeriodDates dates = periodDates(db, month);
    figures.readCashFlow(db, yearMode ? QString() : dates.start, yearMode ? QString() : dates.end, amounts);
}

StatementResult computeOverFigures(const BookStatementFigures &figures, const QList<QStringList> &rows, int columns, int kind,
                                   int month, bool yearMode)
{
    const StatementComputation computation(figures, {month, figures.currentMonth(), yearMode}, kind);
    return computation.Compute(rows, columns);
}

StatementResult computeOverBooks(const Database &db, const QList<QStringList> &rows, int columns, int kind, int month,
                                 bool yearMode)
{
    BookStatementFigures figures;
    figures.readSubjects(db);
    readCashFlowOf(db, figures, month, yearMode, readsCashFlowAmounts(rows));
    StatementResult result = computeOverFigures(figures, rows, columns, kind, month, yearMode);
    if (kind == -3) {
        // A voucher that moves cash but is assigned to no item leaves the statement short:
        // said with the figures, so that a change after the preparation is not missed.
        const PeriodDates dates = periodDates(db, month);
        const QString first = yearMode ? QString() : dates.start, last = yearMode ? QString() : dates.end;
        const qsizetype unassigned = postedCashFlow(db, first, last).unassigned;
        if (unassigned > 0)
            result.errors.append({QStringLiteral("现金流量"),
                                  QStringLiteral("本期有%1张凭证的现金流量尚未分配，请先进行现金流量数据准备").arg(unassigned)});
    }
    return result;
}

void registerStatementComputation(OperationRegistry &registry)
{
    const OperationNeeds read{false, TransactionKind::Read};
    registry.add(QStringLiteral("PrepareBalanceData"), prepareBalanceData, read);
    registry.add(QStringLiteral("PrepareMonthBalances"), prepareMonthFigures, read);
    registry.add(QStringLiteral("PrepareStatementBalances"), prepareMonthFigures, read);
    registry.add(QStringLiteral("PrepareCashFlowAmounts"), prepareCashFlowAmounts, read);
    registry.add(QStringLiteral("PrepareStatementSubjects"), prepareStatementSubjects, read);
    registry.add(QStringLiteral("PrepareStatementCashFlowItems"), prepareStatementCashFlowItems, read);
    registry.add(QStringLiteral("ComputeStatement"), computeStatement, read);
    registry.add(QStringLiteral("PrepareStatementCheck"), prepareStatementCheck, read);
}

} // namespace server
