/*
 * Registers two write operations for statement formulas, each under its own right, and passes the
 * registries on to the analysis items. SaveCheckFormulas parses the whole text with readChecks
 * before any write, then replaces the set's rows in AAAAAGL. SaveRoundingFormulas keeps one
 * AAAAAGQ row per statement kind or head. Both answer through the Result reference and refuse
 * before opening the server write.
 */
#include "StatementChecks.h"

#include "ResultCodes.h"
#include "AnalysisItems.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Procedures.h"
#include "Session.h"

namespace server {

namespace {

constexpr int kRoundingRight = 153;   // 舍位平衡
constexpr int kChecksRight = 159;     // 表内、表间勾稽关系

const qsizetype kMostFormulaLength = 2000, kMostLines = 1000;

// One check a line: left type, left formula, right type, right formula, split by tabs.
// A side's type is 0 to 3 in a set between statements and 0 inside one statement.
bool readChecks(const QString &text, int set, QList<QVariantList> &rows)
{
    const QStringList lines = text.split(u'\n');
    if (lines.size() > kMostLines)
        return false;
    // Lines after the last non-blank one are skipped, so "0\tA1\t0\tB1\n" gives one row; a blank
    // line in the middle still fails the four-field test.
    int last = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            last = i;
    for (int i = 0; i <= last; ++i) {
        const QStringList f = QString(lines[i]).remove(u'\r').split(u'\t');
        if (f.size() != 4)
            return false;
        bool leftOk = false, rightOk = false;
        // An empty type reads as 0; text that is not a number leaves its flag false and is
        // refused.
        const int leftType = f[0].isEmpty() ? 0 : f[0].toInt(&leftOk), rightType = f[2].isEmpty() ? 0 : f[2].toInt(&rightOk);
        const auto typeOk = [set](int type, bool read, bool empty) {
            // In set 0 (between statements) a type may be 0 to 3; in sets -1, -2 and -4 only 0.
            return (empty || read) && type >= 0 && type <= (set == 0 ? 3 : 0);
        };
        if (!typeOk(leftType, leftOk, f[0].isEmpty()) || !typeOk(rightType, rightOk, f[2].isEmpty())
            || f[1].size() > kMostFormulaLength || f[3].size() > kMostFormulaLength)
            return false;
        rows << QVariantList{leftType, f[1], rightType, f[3], set};
    }
    return true;
}

// SaveCheckFormulas (Tag, Pairs): the set's checks replaced whole by the pairs, in order;
// an empty text empties the set.
void saveCheckFormulas(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 set = args.integer("Tag");
    QList<QVariantList> rows;
    // Any other tag, or any refused line, writes nothing.
    if ((set != 0 && set != -1 && set != -2 && set != -4) || !readChecks(args.text("Pairs"), int(set), rows)) {
        args.setRef("Result", qint64(resultcode::kStatementCheckRefused));
        return;
    }
    ServerWrite serverRows(db);
    // Deleting first, then inserting in text order, makes the stored set exactly the text's lines.
    db.execute(QStringLiteral("DELETE FROM AAAAAGL WHERE Tag = ?"), {set});
    for (const QVariantList &row : rows)
        db.execute(QStringLiteral("INSERT INTO AAAAAGL (LTypeID, LFormula, RTypeID, RFormula, Tag) VALUES (?, ?, ?, ?, ?)"), row);
    args.setRef("Result", qint64(resultcode::kDone));
}

// SaveRoundingFormulas (Kind, Memo, Places): a statement's balance formulas and places.
void saveRoundingFormulas(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 kind = args.integer("Kind"), places = args.integer("Places");
    const QString memo = args.text("Memo");
    // Kinds -4 to -1 are the fixed statements; any other kind must be the SelfID of a head with
    // Tag 0.
    const bool known = (kind >= -4 && kind <= -1)
                       || !db.query(QStringLiteral("SELECT 1 FROM AAAAAGN WHERE SelfID = ? AND Tag = 0"), {kind}).rows.isEmpty();
    // The memo may be up to 40000 characters (2000 × 20).
    if (!known || places < 0 || places > 6 || memo.size() > kMostFormulaLength * 20) {
        args.setRef("Result", qint64(resultcode::kStatementCheckRefused));
        return;
    }
    ServerWrite serverRows(db);
    // Deleting before inserting keeps one row per kind.
    db.execute(QStringLiteral("DELETE FROM AAAAAGQ WHERE SelfID = ?"), {kind});
    db.execute(QStringLiteral("INSERT INTO AAAAAGQ (SelfID, Memo, Digital) VALUES (?, ?, ?)"), {kind, memo, places});
    args.setRef("Result", qint64(resultcode::kDone));
}

} // namespace

void registerStatementChecks(OperationRegistry &operations, ProcedureRegistry &procedures)
{
    operations.add(QStringLiteral("SaveCheckFormulas"), saveCheckFormulas, {false, TransactionKind::Write, kChecksRight});
    operations.add(QStringLiteral("SaveRoundingFormulas"), saveRoundingFormulas,
                   {false, TransactionKind::Write, kRoundingRight});
    registerAnalysisItems(operations, procedures);
}

} // namespace server
