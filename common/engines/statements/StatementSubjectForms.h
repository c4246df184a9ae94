#pragma once
// The two forms in which a statement formula names a subject: the shown form, its user code
// (CodeName: "ZCFZ(1001,期末借方)"), as people write and read it, and the stored form, its
// tree id (SelfID: "ZCFZ(0000100003,期末借方)"), as definitions are kept. Cash-flow items
// (XJLL with 流入 or 流出) are named by their code in both forms.

#include <QList>
#include <QString>
#include <functional>

// One statement function in a formula: its name as written, the code and the item word, and
// where the code stands in the formula.
struct StatementFunctionCall {
    QString function;   // "SY", "XJLL" or "ZCFZ", upper-case
    QString code;
    QString item;
    qsizetype codeStart = 0;
    // True when the code names a subject (every call but XJLL's 流入 and 流出).
    bool namesSubject() const;
};

// The statement functions of a formula, in the order in which they stand.
QList<StatementFunctionCall> StatementFunctionCalls(const QString &formula);

// The tree id of a subject by its user code; empty when no subject has that code.
using SubjectIdOfCode = std::function<QString(const QString &code)>;

// The formula with the subject of each statement function named by its tree id; a code that
// no subject has stays as it is, and so does the rest of the text.
QString StoredSubjectForm(const QString &formula, const SubjectIdOfCode &selfIdOf);
