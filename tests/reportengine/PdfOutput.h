#pragma once
// Printing reports to a PDF and reading it back with poppler's pdfinfo and pdftotext.

#include "ZrPrinter.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

inline QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int PdfPages(const QString &file)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {file});
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

inline QString PdfText(const QString &file, int page)
{
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                             QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-")});
}

// The text of every page, one after the other.
inline QString PdfAll(const QString &file)
{
    QString text;
    for (int p = 1; p <= PdfPages(file); ++p)
        text += PdfText(file, p);
    return text;
}

// Prints to a PDF in a temporary folder for the life of the object.
struct PdfOutput
{
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("out.pdf"));
    PdfOutput() { ZrPrinter().OutputFileName = file; }
    ~PdfOutput() { ZrPrinter().OutputFileName.clear(); }
};
