#pragma once
// The two forms in which a statement formula names a subject: the shown form, its user code
// (CodeName: "ZCFZ(1001,期末借方)"), as people write and read it, and the stored form, its
// tree id (SelfID: "ZCFZ(0000100003,期末借方)"), as definitions are kept. Cash-flow items
// (XJLL with 流入 or 流出) are named by their code in both forms.

#include <QHash>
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

// The chart as the two forms name its subjects, both ways.
class StatementSubjectNames
{
public:
    void Add(const QString &selfId, const QString &codeName);
    // A code in the stored form: levels of five digits, at least two of them, the first one
    // a class of the chart.
    bool IsStoredId(const QString &code) const;
    // The tree id of the subject with this user code; empty when no subject has it, or when
    // the code is a stored id already.
    QString SelfIdOf(const QString &code) const;
    // The formula with its subjects by tree id; codes that name no subject stay.
    QString Stored(const QString &formula) const;
    // The formula with its subjects by user code; `dropFunction` ("zcfz", ...), when given,
    // is left out of its calls: the compact display "=(1001,期末借方)".
    QString Shown(const QString &formula, const QString &dropFunction = {}) const;

private:
    QHash<QString, QString> m_idOfCode, m_codeOfId;
    QStringList m_classRoots;
};

// The function that a fixed statement's compact display leaves out ("zcfz" for the balance
// sheet, "sy" for the profit statement, "xjll" for the cash-flow statement); empty for the
// others, which show their formulas whole.
QString CompactStatementFunction(int kind);
