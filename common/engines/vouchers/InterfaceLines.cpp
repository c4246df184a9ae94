/*
 * Reads and writes the comma-separated voucher interface lines. Import text is split into numbered
 * lines, the lines are grouped into vouchers by key, and each voucher's debit and credit sums are
 * compared as exact decimals before import. ExportFields builds the 26 fields of an export line
 * from a row of named columns. JoinImportRows and SplitImportRows are the two ends of the
 * client-to-server transfer and agree on one row a line, with numbering that starts at 2.
 */
#include "InterfaceLines.h"

#include <QDate>
#include <QHash>

QStringList SplitInterfaceLine(const QString &line)
{
    QStringList fields = line.split(QLatin1Char(','));
    // Trimming the last field drops a trailing carriage return or blanks, so a CRLF file reads
    // like an LF one; an empty line still gives one empty field.
    fields.last() = fields.last().trimmed();
    return fields;
}

QList<TImportVoucher> GroupImportVouchers(const QList<TInterfaceLine> &lines)
{
    QList<TImportVoucher> vouchers;
    QHash<QString, int> byKey;
    for (int i = 0; i < lines.size(); ++i) {
        const TInterfaceLine &line = lines[i];
        // The both-zero test compares the text, so amounts written as "0.00" still put the line
        // into a voucher.
        if (line.Field(3).isEmpty() || (line.Field(7) == QLatin1String("0") && line.Field(8) == QLatin1String("0")))
            continue;
        // The 0x1F separator keeps keys apart that plain joining would merge, such as the fields
        // "1","23" and "12","3".
        const QString key = line.Field(1) + QChar(0x1F) + line.Field(2) + QChar(0x1F) + line.Field(3);
        auto at = byKey.constFind(key);
        if (at == byKey.cend()) {
            // The stored value is the voucher's index, so every later line with the same key joins
            // that voucher wherever it stands.
            at = byKey.insert(key, int(vouchers.size()));
            vouchers << TImportVoucher{line.Field(1), line.Field(2), line.Field(3), {}};
        }
        vouchers[*at].Lines << i;
    }
    return vouchers;
}

std::optional<Decimal> InterfaceAmount(const QString &field)
{
    if (field.trimmed().isEmpty())
        return Decimal(0, 0);
    const auto value = Decimal::parse(field.trimmed());
    if (!value || value->scale() > Decimal::kMoneyScale)
        return std::nullopt;
    return value;
}

QString CheckImportAmounts(const QList<TInterfaceLine> &lines, const QList<TImportVoucher> &vouchers)
{
    for (const TImportVoucher &v : vouchers) {
        Decimal debit(0, 0), credit(0, 0);
        for (int i : v.Lines) {
            const TInterfaceLine &line = lines[i];
            const auto d = InterfaceAmount(line.Field(7));
            const auto c = InterfaceAmount(line.Field(8));
            // The message names the field that failed: the debit field (7) when it did, otherwise
            // the credit field (8).
            if (!d || !c)
                return QStringLiteral("第%1行的%2“%3”不是一个金额！")
                    .arg(line.LineNumber)
                    .arg(d ? QStringLiteral("贷方金额") : QStringLiteral("借方金额"), d ? line.Field(8) : line.Field(7));
            debit = debit + *d;
            credit = credit + *c;
        }
        // All of a voucher's lines are summed before the comparison, and checking stops at the
        // first voucher that does not balance.
        if (debit != credit)
            return QStringLiteral("“%1”号凭证借贷不平衡（借方 %2，贷方 %3），不能导入！")
                .arg(v.Text(), debit.toString(), credit.toString());
    }
    return QString();
}

QString JoinImportRows(const QList<QStringList> &rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList &row : rows) {
        QStringList fields = row.mid(0, kImportFields);
        for (QString &f : fields)
            f.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << fields.join(QLatin1Char(','));
    }
    return lines.join(QLatin1Char('\n'));
}

QList<TInterfaceLine> SplitImportRows(const QString &text)
{
    QList<TInterfaceLine> lines;
    // Splitting empty text would yield one empty row; returning none makes an empty list come back
    // empty.
    if (text.isEmpty())
        return lines;
    const QStringList rows = text.split(QLatin1Char('\n'));
    lines.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        lines << TInterfaceLine{SplitInterfaceLine(rows[i]), i + 2};
    return lines;
}

namespace {

QString FieldText(QString text)
{
    // A comma becomes the full-width comma, so the text cannot add a field, and line breaks become
    // blanks.
    return text.replace(QLatin1Char(','), QChar(0xFF0C)).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// A number as the file carries it: the fewest places that keep it exact, "0" for zero.
QString NumberText(const QString &text, int places)
{
    const auto value = Decimal::parse(text.trimmed());
    if (!value || value->isZero())
        return QStringLiteral("0");
    // At least `places` decimals are kept, and only trailing zeros beyond them are dropped. With
    // places 2, "12.500" becomes "12.50" and "12" becomes "12.00"; with places 0, "3.000" becomes
    // "3". Text that does not parse also gives "0".
    QString out = value->rescaled(std::max(places, value->scale())).toString();
    if (out.contains(QLatin1Char('.'))) {
        while (out.endsWith(QLatin1Char('0')) && out.size() - out.indexOf(QLatin1Char('.')) - 1 > places)
            out.chop(1);
        if (out.endsWith(QLatin1Char('.')))
            out.chop(1);
    }
    return out;
}

} // namespace

QStringList ExportFields(const std::function<QString(const char *column)> &column, const TExportOptions &options)
{
    // Fields not set below stay empty.
    QStringList f(kInterfaceFields);
    QString date = column("BillDate").trimmed();
    if (options.OutsideKind) {
        // Only the first ten characters are read as an ISO date, and a date that does not parse is
        // replaced by today's date.
        QDate d = QDate::fromString(date.left(10), Qt::ISODate);
        date = (d.isValid() ? d : QDate::currentDate()).toString(Qt::ISODate);
    }
    f[0] = FieldText(date);
    f[1] = FieldText(column("pzlbz").trimmed());
    f[2] = FieldText(column("PZH").trimmed());
    f[3] = FieldText(column("FJZS").trimmed());
    f[4] = FieldText(column("ZY"));
    f[5] = FieldText(column("KMCODE").trimmed());
    f[6] = NumberText(column("JFTOTAL"), 2);
    f[7] = NumberText(column("DFTOTAL"), 2);
    // Indexes 8 to 10 are always written as "0".
    f[8] = f[9] = f[10] = QStringLiteral("0");
    f[11] = FieldText(column("zd_efullname").trimmed());
    const char *const dept = options.FullNames ? "dFullName" : "dCodeName";
    const char *const handler = options.FullNames ? "eFullName" : "eCodeName";
    const char *const unit = options.FullNames ? "bFullName" : "bCodeName";
    if (options.Departments)
        f[15] = FieldText(column(dept).trimmed());
    if (options.Handlers)
        f[16] = FieldText(column(handler).trimmed());
    if (options.Units)
        f[column("IsClient").trimmed() == QLatin1String("1") ? 18 : 17] = FieldText(column(unit).trimmed());
    if (options.Quantities) {
        const QString quantity = NumberText(column("QTY"), 0);
        // A zero quantity is left empty rather than written as "0".
        f[19] = quantity == QLatin1String("0") ? QString() : quantity;
    }
    return f;
}
