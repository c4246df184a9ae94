// The grid's save file, an exchange format between installations: a 1024-byte header
// (file name, sizes, current cell, each column's name and width) and then every cell's
// GBK text with a zero byte after it, row by row. Numbers are 16-bit little-endian.
#include "GbkText.h"
#include "StringExGrid.h"

#include <QFile>
#include <QSet>

namespace {
constexpr int kHeaderSize = 1024;
constexpr int kMaxCount = 65535;

void PutText(QByteArray &out, const QString &text)
{
    out += ToGbk(text);
    out += '\0';
}

void PutNumber(QByteArray &out, int value)
{
    const auto v = static_cast<quint16>(value < 0 ? kMaxCount : value);
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// Reads the file front to back; past the end it gives empty texts and zeros.
class TSaveFileReader {
public:
    explicit TSaveFileReader(const QByteArray &data) : FData(data) {}
    QByteArray Text()
    {
        const qsizetype end = FData.indexOf('\0', FAt);
        const qsizetype stop = end < 0 ? FData.size() : end;
        const QByteArray text = FData.mid(FAt, stop - FAt);
        FAt = std::min(stop + 1, FData.size());
        return text;
    }
    int Number()
    {
        if (FAt + 2 > FData.size()) {
            FAt = FData.size();
            return 0;
        }
        const int v = static_cast<uchar>(FData[FAt]) | static_cast<uchar>(FData[FAt + 1]) << 8;
        FAt += 2;
        return v;
    }
    void Seek(qsizetype at) { FAt = std::min(at, FData.size()); }

private:
    const QByteArray &FData;
    qsizetype FAt = 0;
};
} // namespace

bool TStringExGrid::SaveToFile(const QString &fileName)
{
    const QString name = fileName.isEmpty() ? FileNameSaved : fileName;
    if (name.isEmpty())
        return false;
    // The format counts in 16 bits: a larger grid would come back cut short.
    if (RowCount() > kMaxCount || ColCount() > kMaxCount)
        throw EGridError(QStringLiteral("表格有%1行、%2列，保存文件最多只能记录%3行和%3列，未保存。")
                             .arg(RowCount()).arg(ColCount()).arg(kMaxCount));
    QByteArray data;
    PutText(data, name);
    for (int v : {ColCount(), RowCount(), FixedCols(), FixedRows(), LockedColCount(), LeftCol(), TopRow(), Col(), Row()})
        PutNumber(data, v);
    for (int i = 0; i < ColCount(); ++i) {
        PutText(data, i < GridCols().Count() ? GridCols()[i]->ColName : QString());
        PutNumber(data, ColWidths(i));
    }
    if (data.size() > kHeaderSize)
        throw EGridError(QStringLiteral("表格的列名太多太长，保存文件的文件头放不下，未保存。"));
    data.resize(kHeaderSize, '\0');
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            PutText(data, GetCellAt(c, r));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        throw EGridError(QStringLiteral("无法写入文件 %1：%2").arg(name, file.errorString()));
    return true;
}

bool TStringExGrid::LoadFromFile(const QString &fileName)
{
    const QString name = fileName.isEmpty() ? FileNameSaved : fileName;
    if (name.isEmpty())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EGridError(QStringLiteral("无法读取文件 %1：%2").arg(name, file.errorString()));
    const QByteArray data = file.readAll();
    if (data.size() < kHeaderSize)
        throw EGridError(QStringLiteral("文件 %1 不是表格保存文件。").arg(name));
    TSaveFileReader in(data);
    in.Text();  // the name it was written under
    const int cols = in.Number(), rows = in.Number(), fixedCols = in.Number(), fixedRows = in.Number(),
              locked = in.Number(), leftCol = in.Number(), topRow = in.Number(), col = in.Number(),
              row = in.Number();
    SetColCount(cols);
    SetRowCount(rows);
    SetFixedRows(fixedRows);
    // The file is meant for a grid with these columns: they are found by name (each
    // column once, so columns that share a name keep their order).
    QSet<const TGridCol *> placed;
    for (int k = 0; k < cols; ++k) {
        const QString colName = FromGbk(in.Text());
        const int width = in.Number();
        for (int i = 0; i < GridCols().Count(); ++i)
            if (!placed.contains(GridCols()[i]) && GridCols()[i]->ColName.compare(colName, Qt::CaseInsensitive) == 0) {
                placed.insert(GridCols()[i]);
                SetColWidths(i, width == kMaxCount ? -1 : width);
                MoveColumn(i, k, false);
                break;
            }
    }
    LockCols(locked);
    SetFixedCols(fixedCols);
    SetLeftCol(leftCol);
    SetTopRow(topRow);
    SetCol(col);
    SetRow(row);
    if (rows == 0)
        return false;
    in.Seek(kHeaderSize);
    viewport()->setUpdatesEnabled(false);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            SetCellAt(c, r, FromGbk(in.Text()));
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
    return true;
}
