/*
 * Turns picture bytes into a TZrGraphic and draws one stretched into a rectangle. Stream loading
 * looks up the extension's class in a TZrFileFormatsList. It then checks metafile bytes by their
 * header or decodes the other classes with Qt, and replaces the picture's graphic only once the
 * data is accepted. ZrLoadPictureFile lets Qt choose the reader, keeps JPEG bytes as read and
 * re-encodes everything else as BMP. ZrDrawGraphic draws a placeholder for a null image and
 * otherwise draws directly, except for a printed non-bitmap, which it routes through a
 * TZrDeviceCompatibleCanvas so a raster op can apply.
 */
#include "ZrPictures.h"

#include "ZrDataSet.h"
#include "ZrVariant.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

namespace {

// Only SrcAnd maps to a raster op; SrcCopy draws with plain source-over blending.
QPainter::CompositionMode Mode(TZrRasterOp op)
{
    return op == TZrRasterOp::SrcAnd ? QPainter::RasterOp_SourceAndDestination : QPainter::CompositionMode_SourceOver;
}

// An enhanced metafile starts with its header record (type 1) carrying " EMF" at offset 40;
// a Windows metafile with the placeable key or a header of type 1 or 2 and size 9.
bool IsMetafile(const QByteArray &data)
{
    // Header fields are read little-endian, and each branch checks the size first so every read
    // stays inside data.
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    if (data.size() >= 44 && qFromLittleEndian<quint32>(p) == 1 && data.mid(40, 4) == " EMF")
        return true;
    if (data.size() >= 22 && qFromLittleEndian<quint32>(p) == 0x9AC6CDD7u)
        return true;
    return data.size() >= 18 && (qFromLittleEndian<quint16>(p) == 1 || qFromLittleEndian<quint16>(p) == 2)
           && qFromLittleEndian<quint16>(p + 2) == 9;
}

// Metafile and None give nullptr, which lets QImage::loadFromData guess the format from the bytes;
// ZrLoadPictureFromStream never asks for either here.
const char *QtFormat(TZrPictureClass c)
{
    switch (c) {
    case TZrPictureClass::Icon: return "ICO";
    case TZrPictureClass::Bitmap: return "BMP";
    case TZrPictureClass::Jpeg: return "JPEG";
    default: return nullptr;
    }
}

// Pen width 0 is a cosmetic one-pixel line; the frame is shrunk by a pixel so its right and bottom
// edges stay inside rect, and save/restore keeps the caller's pen and brush.
void DrawPlaceholder(QPainter &painter, const QRect &rect, const QString &label)
{
    painter.save();
    painter.setPen(QPen(Qt::gray, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.drawLine(rect.topLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomLeft());
    painter.drawText(rect, Qt::AlignCenter, label);
    painter.restore();
}

} // namespace

// Every entry has resource id 0. FindExt matches only these extensions, so ".jpeg" is unknown to
// the stream loader even though the jpg description names it.
TZrFileFormatsList::TZrFileFormatsList()
{
    Add(QStringLiteral("wmf"), QStringLiteral("Metafiles"), TZrPictureClass::Metafile, 0);
    Add(QStringLiteral("emf"), QStringLiteral("Enhanced Metafiles"), TZrPictureClass::Metafile, 0);
    Add(QStringLiteral("ico"), QStringLiteral("Icons"), TZrPictureClass::Icon, 0);
    Add(QStringLiteral("bmp"), QStringLiteral("Bitmaps"), TZrPictureClass::Bitmap, 0);
    Add(QStringLiteral("jpg"), QStringLiteral("jpg;jpeg"), TZrPictureClass::Jpeg, 0);
}

void TZrFileFormatsList::Add(const QString &ext, const QString &description, TZrPictureClass pictureClass, int resId)
{
    m_entries.push_back({ext.toLower(), description, pictureClass, resId});
}

TZrPictureClass TZrFileFormatsList::FindExt(const QString &ext) const
{
    const QString e = ext.toLower();
    // The loop does not stop at a match, so with duplicate extensions the entry added last wins.
    TZrPictureClass found = TZrPictureClass::None;
    for (const Entry &entry : m_entries)
        if (entry.Ext == e)
            found = entry.Class;
    return found;
}

void TZrFileFormatsList::FillList(QStringList &strings) const
{
    strings.clear();
    for (const Entry &entry : m_entries)
        strings << entry.Ext;
}

void ZrLoadPictureFromStream(TPicture *picture, const QByteArray &stream, const QString &ext)
{
    if (!picture)
        return;
    // Even when loading fails below, an empty picture comes out marked Bitmap with no image.
    if (picture->Graphic.IsEmpty())
        picture->Graphic.Class = TZrPictureClass::Bitmap;
    // A fresh list is built on each call; "JPG" matches because FindExt lowers the extension.
    const TZrPictureClass c = TZrFileFormatsList().FindExt(ext);
    if (c == TZrPictureClass::None)
        throw EZrError(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
    TZrGraphic graphic;
    graphic.Class = c;
    graphic.Data = stream;
    // Metafiles are only checked by header and kept as bytes with a null Image, which
    // ZrDrawGraphic draws as a placeholder.
    if (c == TZrPictureClass::Metafile) {
        if (!IsMetafile(stream))
            throw EZrError(QStringLiteral("不是有效的图元文件"));
    } else if (!graphic.Image.loadFromData(stream, QtFormat(c))) {
        throw EZrError(QStringLiteral("不是有效的图片（.%1）").arg(ext));
    }
    // Assigned only after every check, so a throw above leaves the previous graphic in place.
    picture->Graphic = graphic;
}

void ZrLoadPictureFromField(TPicture *picture, TZrDataSet *dataSet, int field, const QString &ext)
{
    // A null picture or data set, or a negative field, is ignored silently, while errors from the
    // stream loader propagate.
    if (!picture || !dataSet || field < 0)
        return;
    const QVariant value = dataSet->Value(field);
    if (!value.isNull())
        ZrLoadPictureFromStream(picture, value.toByteArray(), ext);
}

void ZrCopyPicture(TPicture *dest, const TPicture *source)
{
    if (!dest)
        return;
    // An empty or null source leaves dest unchanged apart from the same empty-to-Bitmap marking as
    // the loader.
    if (dest->Graphic.IsEmpty())
        dest->Graphic.Class = TZrPictureClass::Bitmap;
    if (source && !source->Graphic.IsEmpty())
        dest->Graphic = source->Graphic;
}

bool ZrLoadPictureFile(TPicture &picture, const QString &fileName, QString &error)
{
    QImageReader reader(fileName);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) {
        error = QStringLiteral("无法装入图像文件%1，它不是可以识别的图像。").arg(QFileInfo(fileName).fileName());
        return false;
    }
    TZrGraphic graphic;
    graphic.Image = image;
    // JPEG keeps the exact bytes of the file, read a second time with QFile.
    if (format == "jpeg" || format == "jpg") {
        QFile file(fileName);
        file.open(QIODevice::ReadOnly);
        graphic.Class = TZrPictureClass::Jpeg;
        graphic.Data = file.readAll();
    } else {
        // Every other format, PNG included, is re-encoded to BMP in Data through a QBuffer,
        // matching the Bitmap class.
        QBuffer buffer(&graphic.Data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        graphic.Class = TZrPictureClass::Bitmap;
    }
    picture.Graphic = graphic;
    return true;
}

QString ZrPictureFileFilter()
{
    QStringList patterns;
    // The patterns come from the Qt image plugins present at run time, so they can list formats
    // the stream loader rejects, such as png.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("图像文件 (%1);;所有文件 (*.*)").arg(patterns.join(QLatin1Char(' ')));
}

void ZrDrawGraphic(QPainter &painter, const QRect &rect, const TZrGraphic &graphic, bool printing, bool direct,
                   bool andMask)
{
    if (graphic.Image.isNull()) {
        DrawPlaceholder(painter, rect,
                        graphic.Class == TZrPictureClass::Metafile ? QStringLiteral("图元文件") : QStringLiteral("图片"));
        return;
    }
    // Screen drawing, icons, bitmaps and the direct flag all draw the image straight onto the
    // painter, stretched to rect.
    if (!printing || graphic.Class == TZrPictureClass::Icon || graphic.Class == TZrPictureClass::Bitmap || direct) {
        painter.drawImage(rect, graphic.Image);
        return;
    }
    // A picture that is no bitmap goes to the printer through a memory image of its size.
    TZrDeviceCompatibleCanvas canvas(painter.device(), rect.width(), rect.height());
    // The image is first copied onto the white canvas; with andMask the canvas is then ANDed onto
    // the page, so white pixels leave the page as it was and dark ones darken it.
    canvas.StretchDIB(QRect(0, 0, rect.width(), rect.height()), graphic.Image, TZrRasterOp::SrcCopy);
    canvas.CopyToDevice(painter, rect, andMask ? TZrRasterOp::SrcAnd : TZrRasterOp::SrcCopy);
}

// qMax(1, …) keeps a zero or negative size from producing a null image.
TZrDeviceCompatibleCanvas::TZrDeviceCompatibleCanvas(QPaintDevice *device, int width, int height)
    : m_image(qMax(1, width), qMax(1, height), QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
    if (device) {
        // Fonts drawn here get the device's resolution.
        m_image.setDotsPerMeterX(qRound(device->logicalDpiX() / 0.0254));
        m_image.setDotsPerMeterY(qRound(device->logicalDpiY() / 0.0254));
    }
}

void TZrDeviceCompatibleCanvas::StretchDIB(const QRect &rect, const QImage &bitmap, TZrRasterOp op)
{
    // The QPainter ends when it leaves scope, so the image is complete when StretchDIB returns.
    QPainter p(&m_image);
    p.setCompositionMode(Mode(op));
    p.drawImage(rect, bitmap);
}

void TZrDeviceCompatibleCanvas::CopyToDevice(QPainter &painter, const QRect &rect, TZrRasterOp op) const
{
    // save/restore hands the caller back its own composition mode after the copy.
    painter.save();
    painter.setCompositionMode(Mode(op));
    painter.drawImage(rect, m_image);
    painter.restore();
}
