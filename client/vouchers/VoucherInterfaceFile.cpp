/*
 * Reads and writes the voucher interface file. ReadInterfaceFile decodes the bytes as GBK and
 * checks the first line with IsInterfaceHeader. It then describes that line with
 * ReadInterfaceHeader and splits every later non-empty line into fields. WriteInterfaceFile builds
 * a file from a header and rows. ReplaceHeaderLine swaps only the first line, which is how an
 * import stamps a file it has read.
 */
#include "VoucherInterfaceFile.h"

#include "GbkText.h"

#include <QStringDecoder>

namespace {

const QByteArray kLineEnd("\r\n");

bool AllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

TInterfaceHeader ReadInterfaceHeader(const QString &headerLine)
{
    const QStringList f = SplitInterfaceLine(headerLine);
    TInterfaceHeader h;
    const QString kind = f.value(0);
    h.OutsideKind = f.value(1) == QLatin1String("V800");
    // Any kind word other than the two export words counts as an import's stamp, so the rest of
    // the line is read as the stamp's fields.
    h.Stamped = kind != QStringLiteral("填制凭证") && kind != QStringLiteral("凭证输出");
    if (!h.Stamped) {
        h.Info = QStringLiteral("[此次为该文件第一次引入] ");
        if (h.OutsideKind)
            h.Info += QStringLiteral("[用友文件]");
        return h;
    }
    if (h.OutsideKind)
        h.Info += QStringLiteral("[用友文件]");
    // Fields are counted from 1 here, so part(4, …) reads f[3]; an empty field adds nothing to
    // Info.
    const auto part = [&](int n, const QString &label) {
        if (!f.value(n - 1).isEmpty())
            h.Info += QLatin1Char('[') + label + f.value(n - 1) + QLatin1Char(']');
    };
    part(4, QStringLiteral("曾导入账套:"));
    part(5, QStringLiteral("导入的会计年度:"));
    part(6, QStringLiteral("导入操作员:"));
    if (const QString count = f.value(6); !count.isEmpty()) {
        // A count such as "3" becomes ImportCount 3; "3a" leaves ImportCount at 0 and shows the
        // count as unknown.
        if (AllDigits(count)) {
            h.ImportCount = count.toInt();
            h.Info += QStringLiteral("[导入次数:") + count + QLatin1Char(']');
        } else {
            h.Info += QStringLiteral("[导入次数:不详]");
        }
    }
    part(8, QStringLiteral("导入日期时间:"));
    return h;
}

bool IsInterfaceHeader(const QString &headerLine)
{
    // The outside program writes its own kind word only; a file it wrote must import too.
    return headerLine.contains(QLatin1String("V2005")) || SplitInterfaceLine(headerLine).value(1).trimmed() == QLatin1String("V800");
}

bool ReadInterfaceFile(const QByteArray &bytes, TInterfaceFile &file, QString &error)
{
    // The file is cleared first, so nothing from an earlier read stays in it.
    file = TInterfaceFile();
    QStringDecoder decoder("GBK");
    const QString text = decoder.decode(bytes);
    // Bytes that start with those three bytes are refused even when the decoder accepts them.
    if (decoder.hasError() || bytes.startsWith("\xEF\xBB\xBF")) {
        error = QStringLiteral("该文件不是GBK编码的凭证文件，请选择正确的凭证文件！");
        return false;
    }
    // The text is split on LF and a trailing CR is dropped, so LF-only files read the same as CR
    // LF files.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    file.HeaderLine = lines.value(0);
    if (!IsInterfaceHeader(file.HeaderLine)) {
        error = QStringLiteral("该文件不是一个有效的凭证列表文件，请选择正确的凭证文件！");
        return false;
    }
    file.Header = ReadInterfaceHeader(file.HeaderLine);
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;   // the export's closing empty line
        TInterfaceLine line{SplitInterfaceLine(lines[i]), i + 1};
        if (line.Fields.size() < 21) {
            error = QStringLiteral("第%1行只有%2个字段，文件不完整！").arg(i + 1).arg(line.Fields.size());
            return false;
        }
        file.Lines << line;
    }
    return true;
}

QByteArray WriteInterfaceFile(const QString &headerLine, const QList<QStringList> &rows)
{
    QByteArray bytes = ToGbk(headerLine) + kLineEnd;
    for (const QStringList &row : rows)
        bytes += ToGbk(row.join(QLatin1Char(','))) + kLineEnd;
    // The extra CR LF makes an empty last line, which ReadInterfaceFile skips; a header with two
    // rows ends with four CR LFs.
    return bytes + kLineEnd;
}

QByteArray ReplaceHeaderLine(const QByteArray &bytes, const QString &headerLine)
{
    const qsizetype end = bytes.indexOf(kLineEnd);
    // mid(end) keeps everything from the first CR LF on; without one the whole input counts as the
    // header and becomes the new header plus CR LF.
    return ToGbk(headerLine) + (end < 0 ? kLineEnd : bytes.mid(end));
}
