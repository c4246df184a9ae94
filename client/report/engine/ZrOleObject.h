#pragma once
// The object of an OLE cell: a document embedded from a file, kept as its name, its MIME
// type and its bytes in a compound file (streams "ObjInfo" and "Contents"). A picture draws
// itself, a PDF its first page (rendered by pdftoppm), any other document its icon and
// name. A compound file this system did not write is kept as it is and drawn as an icon.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QPainter;
class QRect;

class TZrOleObject
{
public:
    TZrOleObject() = default;
    // Raises EZrError naming the file when it cannot be read.
    static TZrOleObject FromFile(const QString &fileName);
    // The object of a compound file; an unreadable one gives an object without content.
    static TZrOleObject FromStorage(const QByteArray &storage);
    // The compound file holding the object.
    QByteArray Storage() const;

    QString Name;       // the file name it was embedded from, without folders
    QString Type;       // MIME type
    QByteArray Data;    // the document's bytes

    bool HasContent() const { return !Data.isEmpty(); }
    bool IsPicture() const;
    bool IsPdf() const { return Type == QLatin1String("application/pdf"); }
    // The natural size in pixels at 96 dots per inch.
    QSize Extent() const;
    // Draws the content stretched into rect: a picture or first page at the resolution the
    // painter's device gives that rectangle, otherwise the icon and the name.
    void Draw(QPainter &painter, const QRect &rect) const;

private:
    // The first page at the given pixel size (at 96 dpi when size is empty); null when it
    // cannot be rendered. The last rendering is kept.
    QImage FirstPage(const QSize &size) const;
    void DrawIcon(QPainter &painter, const QRect &rect) const;
    mutable QImage m_picture;
    mutable QImage m_page;
    mutable QSize m_pageSize;
    mutable bool m_pageRendered = false;
    mutable QSize m_extent;
};

// The first page of a PDF at the given pixel size (at 96 dpi when size is empty), by
// pdftoppm; a null image when the document cannot be rendered.
QImage ZrRenderPdfPage(const QByteArray &pdf, const QSize &size);
