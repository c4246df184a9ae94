/*
 * Parses the line-based statement definition text into a standard name, a list of statements each
 * collecting the rows that follow it, and the check formulas. Every line is trimmed, blank and #
 * lines are skipped, and the first word decides how the rest is read. Any line that cannot be read
 * throws std::runtime_error naming its 1-based line number, so a text yields a whole file or none.
 */
#include "StatementDefinitionFile.h"

#include <stdexcept>

namespace {

[[noreturn]] void unreadable(int line, const QString &why)
{
    throw std::runtime_error(QStringLiteral("statement definitions, line %1: %2").arg(line).arg(why).toStdString());
}

// Without the ASCII blanks around it: a full-width space indents a caption.
QString withoutBlanks(const QString &text)
{
    // Only space and tab are stripped at the front; at the end a carriage return goes too, so CRLF
    // line ends read like LF ones.
    qsizetype from = 0, to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t'))
        ++from;
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t' || text[to - 1] == u'\r'))
        --to;
    return text.mid(from, to - from);
}

int number(const QString &word, int line)
{
    bool ok = false;
    // A word that is not wholly an integer, such as "8x", fails.
    const int n = word.toInt(&ok);
    if (!ok)
        unreadable(line, QStringLiteral("\"%1\" is no number").arg(word));
    return n;
}

StatementCheck check(const QString &rest, int line)
{
    // Exactly five parts split at "|" are required, so a check formula cannot contain "|".
    const QStringList parts = rest.split(u'|');
    if (parts.size() != 5)
        unreadable(line, QStringLiteral("a check is: set | statement | formula | statement | formula"));
    StatementCheck c{number(withoutBlanks(parts[0]), line), CheckTypeOfName(withoutBlanks(parts[1])),
                     withoutBlanks(parts[2]), CheckTypeOfName(withoutBlanks(parts[3])), withoutBlanks(parts[4])};
    // Sets -1, -2 and -4 lie within a statement and 0 between statements; -3 is refused.
    if (c.set != 0 && c.set != -1 && c.set != -2 && c.set != -4)
        unreadable(line, QStringLiteral("a check's set is -1, -2, -4 or 0"));
    // CheckTypeOfName gives -1 for a name not in the list.
    if (c.leftType < 0 || c.rightType < 0)
        unreadable(line, QStringLiteral("a check side names no statement"));
    if (c.left.isEmpty() || c.right.isEmpty())
        unreadable(line, QStringLiteral("a check needs both formulas"));
    return c;
}

} // namespace

const QStringList &CheckStatementNames()
{
    static const QStringList names{QStringLiteral("资产负债表"), QStringLiteral("利润表"), QStringLiteral("利润分配表"),
                                   QStringLiteral("现金流量表")};
    return names;
}

int CheckTypeOfName(const QString &name)
{
    // The position in CheckStatementNames: "利润表" gives 1 and an unknown name -1.
    return int(CheckStatementNames().indexOf(name));
}

int StatementKindOfCheckType(int type)
{
    // Check types number the statements 0..3 in list order, while the stored kinds put the
    // cash-flow statement at -3 and profit distribution at -4.
    switch (type) {
    case 0: return -1;
    case 1: return -2;
    case 2: return -4;
    case 3: return -3;
    default: return 0;
    }
}

StatementDefinitionFile ReadStatementDefinitions(const QString &text)
{
    StatementDefinitionFile file;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QString content = withoutBlanks(lines[i]);
        if (content.isEmpty() || content.startsWith(u'#'))
            continue;
        // The keyword is everything before the first space; with no space, left(-1) returns the
        // whole line and rest is empty.
        const qsizetype space = content.indexOf(u' ');
        const QString word = content.left(space);
        const QString rest = space < 0 ? QString() : withoutBlanks(content.mid(space + 1));
        if (word == QLatin1String("standard")) {
            file.standard = rest;
        } else if (word == QLatin1String("statement")) {
            // Empty parts are skipped, so the name must be a single word: "statement -1 -100 8
            // 资产负债表" gives kind -1, key -100 and 8 columns.
            const QStringList parts = rest.split(u' ', Qt::SkipEmptyParts);
            if (parts.size() != 4)
                unreadable(line, QStringLiteral("a statement is: kind key columns name"));
            StatementDefinition s{number(parts[0], line), number(parts[1], line), number(parts[2], line), parts[3], {}};
            // The 26-column limit keeps every data column nameable by one letter A..Z.
            if (s.columns < 1 || s.columns > 26)
                unreadable(line, QStringLiteral("a statement has 1 to 26 data columns"));
            file.statements.append(s);
        } else if (word == QLatin1String("row")) {
            // Rows belong to the most recent statement line.
            if (file.statements.isEmpty())
                unreadable(line, QStringLiteral("a row before its statement"));
            StatementDefinition &s = file.statements.last();
            QStringList cells;
            // An empty rest gives no cells, so a bare "row" becomes `columns` empty cells after
            // padding.
            if (!rest.isEmpty())
                for (const QString &cell : rest.split(u'|'))
                    cells << withoutBlanks(cell);
            if (cells.size() > s.columns)
                unreadable(line, QStringLiteral("%1 cells in a statement of %2 columns").arg(cells.size()).arg(s.columns));
            while (cells.size() < s.columns)
                cells << QString();
            s.rows.append(cells);
        } else if (word == QLatin1String("check")) {
            file.checks.append(check(rest, line));
        } else {
            unreadable(line, QStringLiteral("unknown line \"%1\"").arg(word));
        }
    }
    // A missing standard is reported at the line count, that is, the text's last line.
    if (file.standard.isEmpty())
        unreadable(int(lines.size()), QStringLiteral("the file names no standard"));
    return file;
}
