/*
 * Sends receipt bytes out by one of three routes and turns each failure into text for the cashier,
 * where empty means the bytes went out. A device path is opened for appending and written whole. A
 * printer name is handed to the CUPS lp command as a raw job fed on standard input. A name ending
 * in ".pdf" is instead rendered as text pages into that file. No route retries.
 */
#include "RawPrint.h"

#include "GbkText.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The receipt as a page: GBK text without its control codes, one line per line.
QString PdfPrint(const QByteArray &data, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("打开打印机失败 %1").arg(path);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    painter.setFont(font);
    // Strips ESC followed by "p" or "@" and up to three more characters, GS "V" with two
    // characters, and every other control character except line feed, so only text and line breaks
    // reach the page.
    static const QRegularExpression codes(QStringLiteral("\\x1b[p@].{0,3}|\\x1dV..|[\\x00-\\x09\\x0b-\\x1f]"));
    const QStringList lines = FromGbk(data).remove(codes).split(u'\n');
    const int step = painter.fontMetrics().lineSpacing();
    int y = step;
    for (const QString &line : lines) {
        // Starts a new page once the baseline passes the printable height, measured from the top
        // in device pixels.
        if (y > printer.pageLayout().paintRectPixels(printer.resolution()).height()) {
            printer.newPage();
            y = step;
        }
        painter.drawText(0, y, line);
        y += step;
    }
    return painter.end() ? QString() : QStringLiteral("打印失败 %1 %2").arg(path).arg(0);
}

} // namespace

QString RawPrintToLpt1(const QByteArray &data, const QString &device)
{
    QFile port(device);
    if (!port.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("打开打印机失败 %1").arg(device);
    // Counts as written only when every byte was accepted and the flush succeeded.
    const bool written = port.write(data) == data.size() && port.flush();
    port.close();
    return written ? QString() : QStringLiteral("打印打印机失败 %1 %2").arg(device).arg(int(port.error()));
}

QString RawPrintToPrinter(const QByteArray &data, const QString &printerName)
{
    if (printerName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return PdfPrint(data, printerName);
    // An empty name is CUPS's default printer. The name is one argument, never shell text.
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("raw")};
    if (!printerName.isEmpty())
        arguments << QStringLiteral("-d") << printerName;
    QProcess lp;
    lp.start(QStringLiteral("lp"), arguments);
    // lp gets 5 s to start and 30 s to finish; a hung job is killed and reported with code -1.
    if (!lp.waitForStarted(5000))
        return QStringLiteral("打开打印机失败 %1").arg(printerName);
    lp.write(data);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(30000)) {
        lp.kill();
        lp.waitForFinished();
        return QStringLiteral("打印失败 %1 %2").arg(printerName).arg(-1);
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        return QStringLiteral("打印打印机失败 %1 %2").arg(printerName).arg(lp.exitCode());
    return QString();
}
