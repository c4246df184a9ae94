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
    const int n = word.toInt(&ok);
    if (!ok)
        unreadable(line, QStringLiteral("\"%1\" is no number").arg(word));
    return n;
}

} // namespace

StatementDefinitionFile ReadStatementDefinitions(const QString &text)
{
    StatementDefinitionFile file;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QString content = withoutBlanks(lines[i]);
        if (content.isEmpty() || content.startsWith(u'#'))
            continue;
        const qsizetype space = content.indexOf(u' ');
        const QString word = content.left(space);
        const QString rest = space < 0 ? QString() : withoutBlanks(content.mid(space + 1));
        if (word == QLatin1String("standard")) {
            file.standard = rest;
        } else if (word == QLatin1String("statement")) {
            const QStringList parts = rest.split(u' ', Qt::SkipEmptyParts);
            if (parts.size() != 4)
                unreadable(line, QStringLiteral("a statement is: kind key columns name"));
            StatementDefinition s{number(parts[0], line), number(parts[1], line), number(parts[2], line), parts[3], {}};
            if (s.columns < 1 || s.columns > 26)
                unreadable(line, QStringLiteral("a statement has 1 to 26 data columns"));
            file.statements.append(s);
        } else if (word == QLatin1String("row")) {
            if (file.statements.isEmpty())
                unreadable(line, QStringLiteral("a row before its statement"));
            StatementDefinition &s = file.statements.last();
            QStringList cells;
            if (!rest.isEmpty())
                for (const QString &cell : rest.split(u'|'))
                    cells << withoutBlanks(cell);
            if (cells.size() > s.columns)
                unreadable(line, QStringLiteral("%1 cells in a statement of %2 columns").arg(cells.size()).arg(s.columns));
            while (cells.size() < s.columns)
                cells << QString();
            s.rows.append(cells);
        } else {
            unreadable(line, QStringLiteral("unknown line \"%1\"").arg(word));
        }
    }
    if (file.standard.isEmpty())
        unreadable(int(lines.size()), QStringLiteral("the file names no standard"));
    return file;
}
