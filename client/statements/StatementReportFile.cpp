#include "StatementReportFile.h"

#include "GbkText.h"

#include <QFile>

namespace {

// The save file's fixed header: the file name, nine 16-bit counts and positions, then each
// column's name and width; the cells follow it, row by row, each ended by a zero byte.
constexpr int kHeaderSize = 1024;

[[noreturn]] void Refuse(const QString &why)
{
    throw std::runtime_error(why.toStdString());
}

class THeaderReader {
public:
    explicit THeaderReader(const QByteArray &header) : FHeader(header) {}
    QByteArray Text()
    {
        const qsizetype end = FHeader.indexOf('\0', FAt);
        if (end < 0)
            Refuse(QStringLiteral("文件头不完整"));
        const QByteArray text = FHeader.mid(FAt, end - FAt);
        FAt = end + 1;
        return text;
    }
    int Number()
    {
        if (FAt + 2 > FHeader.size())
            Refuse(QStringLiteral("文件头不完整"));
        const int v = uchar(FHeader[FAt]) | uchar(FHeader[FAt + 1]) << 8;
        FAt += 2;
        return v;
    }

private:
    QByteArray FHeader;
    qsizetype FAt = 0;
};

} // namespace

QList<QStringList> ReadReportFile(const QString &path, const QStringList &columnNames)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Refuse(QStringLiteral("无法读取：") + file.errorString());
    const QByteArray data = file.readAll();
    if (data.size() < kHeaderSize)
        Refuse(QStringLiteral("不是报表文件"));
    THeaderReader header(data.left(kHeaderSize));
    header.Text();
    const int cols = header.Number(), rows = header.Number();
    for (int i = 0; i < 7; ++i)
        header.Number();   // fixed columns and rows, locked columns, scroll and current cell
    if (cols != columnNames.size() + 1)
        Refuse(QStringLiteral("文件有%1列，本报表有%2列").arg(cols - 1).arg(columnNames.size()));
    for (int c = 0; c < cols; ++c) {
        const QString name = FromGbk(header.Text());
        header.Number();
        if (c > 0 && name != columnNames[c - 1])
            Refuse(QStringLiteral("文件的第%1列是“%2”，本报表是“%3”").arg(c).arg(name, columnNames[c - 1]));
    }
    if (rows < 1)
        Refuse(QStringLiteral("文件没有表头"));
    // Every cell ends with its zero byte: a file cut short or with bytes after the last cell
    // is not one the grid wrote.
    const QList<QByteArray> cells = data.mid(kHeaderSize).split('\0');
    if (cells.size() != qsizetype(rows) * cols + 1 || !cells.last().isEmpty())
        Refuse(QStringLiteral("文件内容不完整"));
    QList<QStringList> result;
    for (int r = 1; r < rows; ++r) {
        QStringList row;
        for (int c = 1; c < cols; ++c)
            row << FromGbk(cells[qsizetype(r) * cols + c]);
        result << row;
    }
    return result;
}
