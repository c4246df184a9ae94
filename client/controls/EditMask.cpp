/*
 * Turns the program's mask into QLineEdit's input mask, recording for each shown position whether
 * it is a literal; Text reads that record to turn the box's display text back into the text to
 * store.
 */
#include "EditMask.h"

#include <QStringList>

namespace {
// Input characters: ours on the left, QLineEdit's on the right.
QChar InputCharOf(QChar c)
{
    switch (c.unicode()) {
    case u'L': return u'A';
    case u'l': return u'a';
    case u'A': return u'N';
    case u'a': return u'n';
    case u'C': return u'X';
    case u'c': return u'x';
    case u'0': return u'9';
    case u'9': return u'0';
    case u'#': return u'#';
    default: return QChar();
    }
}
} // namespace

TEditMask::TEditMask(const QString &mask)
{
    QString qt;
    int i = 0;
    // Trace "!9999/99/99;1;_": "!" is dropped, each 9 becomes 0, each "/" becomes "\/", giving
    // "0000\/00\/00" with ten recorded positions; then ";_" is appended.
    for (; i < mask.size() && mask[i] != u';'; ++i) {
        const QChar c = mask[i];
        if (c == u'\\' && i + 1 < mask.size()) {
            qt += QLatin1Char('\\') + mask[++i];
            FLiteral.push_back(true);
        } else if (c == u'<' && i + 1 < mask.size() && mask[i + 1] == u'>') {
            qt += QLatin1Char('!');
            ++i;
        } else if (c == u'>' || c == u'<') {
            qt += c;
        } else if (c == u'!') {
            // Leading-blank placement has no counterpart; the positions stay as they are.
        } else if (const QChar input = InputCharOf(c); !input.isNull()) {
            qt += input;
            FLiteral.push_back(false);
        } else {
            // Literals are escaped so that none reads as one of QLineEdit's mask characters.
            qt += QLatin1Char('\\') + (c == u'_' ? QChar(u' ') : c);
            FLiteral.push_back(true);
        }
    }
    // No mask body means no mask at all; the fields after it are not read.
    if (qt.isEmpty())
        return;
    const QStringList fields = mask.mid(i + 1).split(QLatin1Char(';'));
    // Only when a ";" was found; "0" drops literals, any other nonempty value keeps them.
    if (i < mask.size() && !fields.isEmpty() && !fields[0].isEmpty())
        FSaveLiterals = fields[0] != QLatin1String("0");
    if (fields.size() > 1 && !fields[1].isEmpty())
        FBlank = fields[1][0];
    FInputMask = qt + QLatin1Char(';') + FBlank;
}

QString TEditMask::Text(const QString &displayText) const
{
    if (!IsMasked())
        return displayText;
    QString out;
    qsizetype end = 0;  // just after the last typed character
    // Example with literals kept: "2024/0_" gives "2024/0 " with end after the "0", returned as
    // "2024/0"; "____/__" gives "".
    for (size_t p = 0; p < FLiteral.size() && p < size_t(displayText.size()); ++p) {
        const QChar c = displayText[qsizetype(p)];
        if (FLiteral[p]) {
            if (FSaveLiterals)
                out += c;
        } else if (c == FBlank) {
            out += QLatin1Char(' ');
        } else {
            out += c;
            end = out.size();
        }
    }
    return out.left(end);
}
