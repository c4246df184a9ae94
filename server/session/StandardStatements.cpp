#include "StandardStatements.h"

#include "Database.h"
#include "StatementDefinitionFile.h"
#include "StatementSubjectForms.h"

#include <QFile>
#include <QHash>
#include <stdexcept>

namespace server {

namespace {

const QString kDefinitions = QStringLiteral(":/data/statements/small-enterprise-2013.txt");

StatementDefinitionFile standardDefinitions()
{
    QFile file(kDefinitions);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read %1").arg(kDefinitions));
    try {
        return ReadStatementDefinitions(QString::fromUtf8(file.readAll()));
    } catch (const std::runtime_error &e) {
        throw DbError(QString::fromStdString(e.what()));
    }
}

QString insertRowSql(int columns)
{
    QString names, values;
    for (int c = 0; c < columns; ++c) {
        names += QStringLiteral(", ") + QChar(u'A' + c);
        values += QStringLiteral(", ?");
    }
    return QStringLiteral("INSERT INTO AAAAAGK (SelfID%1) VALUES (?%2)").arg(names, values);
}

} // namespace

void addStandardStatements(const Database &db)
{
    const StatementDefinitionFile file = standardDefinitions();
    QHash<QString, QString> subjectIds;
    for (const QVariantList &row : db.query(QStringLiteral("SELECT CodeName, SelfID FROM AAAAAGE WHERE Deleted = 0")).rows)
        subjectIds.insert(row[0].toString(), row[1].toString());
    const SubjectIdOfCode selfIdOf = [&](const QString &code) { return subjectIds.value(code); };
    ServerWrite serverRows(db);
    for (const StatementDefinition &statement : file.statements) {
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
}

} // namespace server
