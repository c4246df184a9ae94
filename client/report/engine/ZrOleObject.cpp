/*
 * Stores, reads and draws an embedded document. Storage writes a compound file with an info stream
 * (a little-endian version, then the name and type as length-prefixed UTF-8) and a contents stream
 * of the raw bytes; FromStorage reads the same layout back. Drawing caches the decoded picture,
 * the last PDF rendering and the extent in mutable members, so const calls fill these caches and
 * later calls reuse them.
 */
#include "ZrOleObject.h"

#include "ZrVariant.h"
#include "wawCompoundFile.h"
#include "wawCompoundReader.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QProcess>
#include <QStyle>
#include <QtEndian>

namespace {

const QString InfoStream = QStringLiteral("ObjInfo");
const QString ContentsStream = QStringLiteral("Contents");
constexpr quint32 InfoVersion = 1;
// The icon and the name under it.
constexpr int IconSize = 32;
const QSize IconExtent(140, 64);

void AppendText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    char count[4];
    // Example: "a.pdf" is written as the count 05 00 00 00 followed by its five bytes.
    qToLittleEndian<qint32>(qint32(utf8.size()), count);
    out.append(count, 4);
    out.append(utf8);
}

// False when the text runs past the end.
bool ReadText(const QByteArray &in, qsizetype &at, QString &text)
{
    if (at + 4 > in.size())
        return false;
    const qint32 count = qFromLittleEndian<qint32>(in.constData() + at);
    at += 4;
    // A negative count, or one larger than the bytes left, fails the read.
    if (count < 0 || count > in.size() - at)
        return false;
    text = QString::fromUtf8(in.constData() + at, count);
    at += count;
    return true;
}

} // namespace

TZrOleObject TZrOleObject::FromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EZrError(QStringLiteral("无法读取文件%1：%2").arg(QFileInfo(fileName).fileName(), file.errorString()));
    TZrOleObject object;
    object.Data = file.readAll();
    object.Name = QFileInfo(fileName).fileName();
    // The type is taken from the name and the content together, so a file without a suffix can
    // still be recognised by its bytes.
    object.Type = QMimeDatabase().mimeTypeForFileNameAndData(fileName, object.Data).name();
    return object;
}

TZrOleObject TZrOleObject::FromStorage(const QByteArray &storage)
{
    TZrOleObject object;
    TwawCompoundReader reader;
    QByteArray info, contents;
    if (!reader.Open(storage) || !reader.Stream(InfoStream, info) || !reader.Stream(ContentsStream, contents))
        return object;
    // Reading starts past the 4-byte version. Any missing stream, other version or cut text gives
    // an object without content.
    qsizetype at = 4;
    QString name, type;
    if (info.size() < 4 || qFromLittleEndian<quint32>(info.constData()) != InfoVersion || !ReadText(info, at, name)
        || !ReadText(info, at, type))
        return object;
    object.Name = name;
    object.Type = type;
    object.Data = contents;
    return object;
}

QByteArray TZrOleObject::Storage() const
{
    QByteArray info(4, '\0');
    qToLittleEndian<quint32>(InfoVersion, info.data());
    AppendText(info, Name);
    AppendText(info, Type);
    TwawCompoundFile file;
    file.AddStream(InfoStream, info);
    file.AddStream(ContentsStream, Data);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    file.Write(buffer);
    return buffer.data();
}

bool TZrOleObject::IsPicture() const
{
    if (!Type.startsWith(QLatin1String("image/")) || Data.isEmpty())
        return false;
    // The decoded image is kept; a failed decode stays null and is tried again on the next call.
    if (m_picture.isNull())
        m_picture = QImage::fromData(Data);
    return !m_picture.isNull();
}

QSize TZrOleObject::Extent() const
{
    if (m_extent.isValid())
        return m_extent;
    // Picked once and kept: a picture's pixel size, a PDF's first page rendered at 96 dpi, or else
    // the fixed icon area of 140 x 64. The second FirstPage call reuses the first one's rendering.
    if (IsPicture())
        m_extent = m_picture.size();
    else if (IsPdf() && !FirstPage(QSize()).isNull())
        m_extent = FirstPage(QSize()).size();
    else
        m_extent = IconExtent;
    return m_extent;
}

QImage TZrOleObject::FirstPage(const QSize &size) const
{
    // Only one rendering is kept, keyed by its size. A failed one is kept as well, so it is not
    // retried at that size.
    if (!m_pageRendered || size != m_pageSize) {
        m_page = ZrRenderPdfPage(Data, size);
        m_pageSize = size;
        m_pageRendered = true;
    }
    return m_page;
}

void TZrOleObject::Draw(QPainter &painter, const QRect &rect) const
{
    if (rect.isEmpty())
        return;
    if (IsPicture()) {
        painter.drawImage(rect, m_picture);
        return;
    }
    if (IsPdf()) {
        // Rendered for the pixels the rectangle covers on the device (a printer has more),
        // at most some 9 megapixels.
        const QSize pixels = painter.deviceTransform().mapRect(QRectF(rect)).toAlignedRect().size();
        const QImage page = FirstPage(pixels.boundedTo(QSize(3000, 3000)));
        if (!page.isNull()) {
            painter.drawImage(rect, page);
            return;
        }
    }
    DrawIcon(painter, rect);
}

void TZrOleObject::DrawIcon(QPainter &painter, const QRect &rect) const
{
    const QMimeType mime = QMimeDatabase().mimeTypeForName(Type);
    QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    // The style's file icon needs a widget application; without one, a plain rectangle stands in.
    if (icon.isNull() && qobject_cast<QApplication *>(QCoreApplication::instance()))
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    painter.save();
    const QRect iconRect(rect.left() + (rect.width() - IconSize) / 2, rect.top() + 4, IconSize, IconSize);
    if (!icon.isNull())
        icon.paint(&painter, iconRect);
    else
        painter.drawRect(iconRect.adjusted(4, 0, -4, 0));
    painter.setPen(Qt::black);
    const QString caption = Name.isEmpty() ? QStringLiteral("OLE对象") : Name;
    // The name goes below the icon and is cut in the middle to fit the rect's width.
    const QRect textRect(rect.left(), iconRect.bottom() + 2, rect.width(), qMax(0, rect.bottom() - iconRect.bottom() - 2));
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                     painter.fontMetrics().elidedText(caption, Qt::ElideMiddle, rect.width()));
    painter.restore();
}

QImage ZrRenderPdfPage(const QByteArray &pdf, const QSize &size)
{
    if (pdf.isEmpty())
        return {};
    // Only the first page is rendered, as PNG. -r 96 gives the page's natural size, and the
    // -scale-to options give an exact width and height.
    QStringList arguments{QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                          QStringLiteral("1"), QStringLiteral("-singlefile")};
    if (size.isEmpty())
        arguments << QStringLiteral("-r") << QStringLiteral("96");
    else
        arguments << QStringLiteral("-scale-to-x") << QString::number(size.width()) << QStringLiteral("-scale-to-y")
                  << QString::number(size.height());
    arguments << QStringLiteral("-");   // the document from standard input, the page to standard output
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), arguments);
    if (!process.waitForStarted())
        return {};
    // The whole document is written and the input is closed, so pdftoppm sees its end.
    process.write(pdf);
    process.closeWriteChannel();
    // A document the renderer cannot finish in time draws as its icon.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QImage::fromData(process.readAllStandardOutput(), "PNG");
}
