/*
 * Seeds an account set's statement definitions, check formulas and analysis sheets from bundled
 * data files, each part only where the set has none. Statement rows go into AAAAAGK, one per row
 * under the statement's key, with each cell turned into its stored form through a code-to-id
 * lookup built once from the chart. Checks go to AAAAAGL, and analysis items and sheets to
 * AnalysisItem, AAAAAGT and AAAAAGU.
 */
#include "StandardStatements.h"

#include "AnalysisSheets.h"
#include "Database.h"
#include "StatementDefinitionFile.h"
#include "StatementSubjectForms.h"

#include <QFile>
#include <QHash>
#include <stdexcept>

namespace server {

namespace {

const QString kDefinitions = QStringLiteral(":/data/statements/small-enterprise-2013.txt");
const QString kAnalysis = QStringLiteral(":/data/statements/financial-ratios.txt");

template<typename Read>
auto readDataFile(const QString &name, Read read)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read %1").arg(name));
    try {
        // A reader's std::runtime_error becomes DbError, so callers handle a single error type.
        return read(QString::fromUtf8(file.readAll()));
    } catch (const std::runtime_error &e) {
        throw DbError(QString::fromStdString(e.what()));
    }
}

bool holdsRows(const Database &db, const QString &sql, const QVariantList &args = {})
{
    return !db.query(sql, args).rows.isEmpty();
}

// The shipped checks of each set that holds none (a set the user emptied stays empty once
// it has been given them: this runs for a new set and once for a set made before them).
void addStandardChecks(const Database &db, const QList<StatementCheck> &checks)
{
    QList<int> filled;
    for (const StatementCheck &c : checks) {
        // filled keeps the sets this call has begun: once a set's first check is written, the
        // query would find it and skip the rest. With checks for sets 0, 0, 2 and rows already
        // tagged 2, both set 0 checks are written and set 2's is skipped.
        if (!filled.contains(c.set)
            && holdsRows(db, QStringLiteral("SELECT 1 FROM AAAAAGL WHERE Tag = ? LIMIT 1"), {c.set}))
            continue;
        filled << c.set;
        db.execute(QStringLiteral("INSERT INTO AAAAAGL (LTypeID, LFormula, RTypeID, RFormula, Tag) VALUES (?, ?, ?, ?, ?)"),
                   {c.set == 0 ? c.leftType : 0, c.left, c.set == 0 ? c.rightType : 0, c.right, c.set});
    }
}

void addStandardAnalysis(const Database &db)
{
    // The file is read even when both parts already exist; items and sheets are each written only
    // when their own table is empty.
    const AnalysisDefinitionFile file = readDataFile(kAnalysis, ReadAnalysisDefinitions);
    if (!holdsRows(db, QStringLiteral("SELECT 1 FROM AnalysisItem LIMIT 1")))
        for (const AnalysisItemDefinition &item : file.items)
            db.execute(QStringLiteral("INSERT INTO AnalysisItem (ItemNo, Name, Kind, Cell, ItemKind) VALUES (?, ?, ?, ?, ?)"),
                       {item.number, item.name, item.kind, item.cell, item.itemKind});
    if (holdsRows(db, QStringLiteral("SELECT 1 FROM AAAAAGT LIMIT 1")))
        return;
    for (const AnalysisSheetDefinition &sheet : file.sheets) {
        db.execute(QStringLiteral("INSERT INTO AAAAAGT (SelfID, LongName) VALUES (?, ?)"), {sheet.sheet, sheet.name});
        for (int i = 0; i < sheet.lines.size(); ++i) {
            const AnalysisLineDefinition &l = sheet.lines[i];
            db.execute(QStringLiteral("INSERT INTO AAAAAGU (SelfID, \"Order\", Item, Formular, Title, Pencent, Col) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {sheet.sheet, i + 1, l.item, l.formula, l.title ? QStringLiteral("True") : QStringLiteral("False"),
                        l.percent ? QStringLiteral("True") : QStringLiteral("False"), l.pass});
        }
    }
}

QString insertRowSql(int columns)
{
    QString names, values;
    for (int c = 0; c < columns; ++c) {
        // Columns are named by letter from A, so 3 columns give "INSERT INTO AAAAAGK (SelfID, A,
        // B, C) VALUES (?, ?, ?, ?)".
        names += QStringLiteral(", ") + QChar(u'A' + c);
        values += QStringLiteral(", ?");
    }
    return QStringLiteral("INSERT INTO AAAAAGK (SelfID%1) VALUES (?%2)").arg(names, values);
}

} // namespace

void addStandardStatements(const Database &db)
{
    const StatementDefinitionFile file = readDataFile(kDefinitions, ReadStatementDefinitions);
    QHash<QString, QString> subjectIds;
    for (const QVariantList &row : db.query(QStringLiteral("SELECT CodeName, SelfID FROM AAAAAGE WHERE Deleted = 0")).rows)
        subjectIds.insert(row[0].toString(), row[1].toString());
    // A code missing from the chart looks up as an empty id.
    const SubjectIdOfCode selfIdOf = [&](const QString &code) { return subjectIds.value(code); };
    ServerWrite serverRows(db);
    for (const StatementDefinition &statement : file.statements) {
        // Any row under the key means a definition is already there, and it stays.
        if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAGK WHERE SelfID = ? LIMIT 1"), {statement.key}).rows.isEmpty())
            continue;
        const QString insert = insertRowSql(statement.columns);
        for (const QStringList &cells : statement.rows) {
            QVariantList values{statement.key};
            for (const QString &cell : cells)
                values << StoredSubjectForm(cell, selfIdOf);
            db.execute(insert, values);
        }
    }
    // Checks and analysis follow the statements, still while serverRows lives.
    addStandardChecks(db, file.checks);
    addStandardAnalysis(db);
}

} // namespace server
