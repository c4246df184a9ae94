#pragma once
// Pictures of picture and OLE cells: the list of picture formats, loading from a stream or
// a data field, copying, and drawing stretched into a rectangle. Bitmaps, JPEG and icons are
// decoded by Qt (JPEG through libjpeg); metafiles are kept as their bytes and drawn as a
// placeholder, and so is a picture that could not be decoded.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;
class QPaintDevice;
class QRect;
class TZrDataSet;

enum class TZrPictureClass { None, Metafile, Icon, Bitmap, Jpeg };

// One picture: its class, the bytes it was loaded from and the decoded image (null for a
// metafile).
struct TZrGraphic
{
    TZrPictureClass Class = TZrPictureClass::None;
    QByteArray Data;
    QImage Image;
    bool IsEmpty() const { return Class == TZrPictureClass::None; }
};

struct TPicture
{
    TZrGraphic Graphic;
};

class TZrFileFormatsList
{
public:
    struct Entry
    {
        QString Ext;
        QString Description;
        TZrPictureClass Class;
        int ResId;
    };

    // wmf, emf, ico, bmp, jpg.
    TZrFileFormatsList();
    void Add(const QString &ext, const QString &description, TZrPictureClass pictureClass, int resId);
    // The class of the last entry whose extension equals ext in lower case; None when none.
    TZrPictureClass FindExt(const QString &ext) const;
    // The extensions in list order.
    void FillList(QStringList &strings) const;
    const std::vector<Entry> &Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

// Loads a picture of the format named by ext. Raises EZrError "Unknown picture file
// extension (.ext)" for an extension not in the list, and an error for data that is not
// such a picture (the picture keeps what it had).
void ZrLoadPictureFromStream(TPicture *picture, const QByteArray &stream, const QString &ext);
// From a field of the current record; nothing for a Null field.
void ZrLoadPictureFromField(TPicture *picture, TZrDataSet *dataSet, int field, const QString &ext);
void ZrCopyPicture(TPicture *dest, const TPicture *source);
// Loads a picture file of any format Qt's image readers know; JPEG keeps its bytes, the
// rest is kept as a bitmap. False with the reason when the file does not load.
bool ZrLoadPictureFile(TPicture &picture, const QString &fileName, QString &error);
// The file dialog filter of the pictures ZrLoadPictureFile reads.
QString ZrPictureFileFilter();

// Draws the picture stretched into rect. A picture that cannot be shown (a metafile, bad
// data) draws a framed placeholder instead. With andMask (when printing a picture that is
// no bitmap) the picture is ANDed with what is under it.
void ZrDrawGraphic(QPainter &painter, const QRect &rect, const TZrGraphic &graphic, bool printing, bool direct,
                   bool andMask);

enum class TZrRasterOp { SrcCopy, SrcAnd };

// A white memory image matching a device's resolution, drawn into and then copied to the
// device.
class TZrDeviceCompatibleCanvas
{
public:
    TZrDeviceCompatibleCanvas(QPaintDevice *device, int width, int height);
    QImage &Image() { return m_image; }
    // Stretches the bitmap into rect of the memory image.
    void StretchDIB(const QRect &rect, const QImage &bitmap, TZrRasterOp op);
    // Copies the memory image to rect on the painter.
    void CopyToDevice(QPainter &painter, const QRect &rect, TZrRasterOp op) const;

private:
    QImage m_image;
};
