#include "BarcodeOracle.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

QImage RenderBarcode(TZrBarcode &barcode, int scale, bool showText)
{
    const int quiet = 10;
    const int length = barcode.Width();
    const int height = 60;
    QImage image((length + 2 * quiet) * scale, (height + 2 * quiet) * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    barcode.DrawBarcode(painter, QRect(quiet * scale, quiet * scale, length * scale, height * scale), showText);
    return image;
}

bool HaveProgram(const QString &name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

static QString run(const QString &program, const QStringList &args, QString *error)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000)) {
        *error = program + " did not run";
        return {};
    }
    error->clear();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList ZbarDecode(const QImage &image, const QStringList &options, QString *error)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("symbol.png");
    if (!image.save(path)) {
        *error = "cannot write " + path;
        return {};
    }
    const QString out = run("zbarimg", QStringList{"-q"} + options + QStringList{path}, error);
    return out.split('\n', Qt::SkipEmptyParts);
}

QString ZintModules(const QStringList &args, QString *error)
{
    const QString out = run("zint", QStringList{"--dump"} + args, error);
    QStringList rows;
    for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
        QString bits;
        for (const QString &hex : line.split(' ', Qt::SkipEmptyParts))
            bits += QStringLiteral("%1").arg(hex.toUInt(nullptr, 16), hex.size() * 4, 2, QChar('0'));
        while (bits.endsWith('0'))
            bits.chop(1);
        rows.append(bits);
    }
    return rows.join('\n');
}

QString ElementModules(TZrBarcode &barcode, bool tallOnly)
{
    const QString elements = barcode.Elements();
    const int modul = barcode.Modul();
    const int wide = int(std::nearbyint(modul * barcode.Ratio));
    const int widths[4] = {modul, wide, wide * 3 / 2, wide * 2};
    QString bits;
    for (const QChar e : elements) {
        const ushort u = e.unicode();
        const int kind = u >= 'A' ? 'A' : u >= '5' ? '5' : '0';
        const bool bar = kind == '5' || (kind == 'A' && !tallOnly);
        bits += QString(widths[u - kind], bar ? '1' : '0');
    }
    while (bits.endsWith('0'))
        bits.chop(1);
    return bits;
}
