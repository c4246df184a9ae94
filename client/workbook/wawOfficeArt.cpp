/*
 * Collects a workbook's pictures as PNG data and writes them as drawing records. Build must run
 * first, and it keeps a pointer to the workbook for later calls. DrawingGroup gives the
 * workbook-wide picture store and one shape-id cluster per drawing, and WriteSheet gives one
 * sheet's shapes and OBJ records. Drawing n, counted from 1 in the order of sheets with pictures,
 * owns the shape ids from n*1024, so the ids in both outputs agree only when they come from the
 * same Build.
 */
#include "wawOfficeArt.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <algorithm>

namespace {

// Shape ids reserved per drawing: drawing 2 uses ids from 2048, starting with its group shape.
constexpr int kShapesPerCluster = 1024;

// Eight-byte record header: the version goes in the low 4 bits and the instance in the upper 12
// bits of the first word, followed by the type and the body length.
void header(TwawBytes &w, quint32 version, quint32 instance, quint32 type, quint32 length)
{
    w.u16(version | instance << 4);
    w.u16(type);
    w.u32(length);
}

QByteArray toPng(const QImage &picture)
{
    QImage image = picture;
    // A null picture becomes one white pixel, so every picture still has PNG data.
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Drawing colours are stored red first.
quint32 colorRef(TwawColor c) { return quint32(qRed(c.Rgb())) | quint32(qGreen(c.Rgb())) << 8 | quint32(qBlue(c.Rgb())) << 16; }

} // namespace

void TwawOfficeArt::Build(const TwawXLSWorkbook &workbook)
{
    m_wb = &workbook;
    m_png.clear();
    m_drawings.clear();
    // Sheets without pictures get no drawing. firstPicture is the sheet's offset into m_png; for
    // example, sheets with 2 and 3 pictures start at 0 and 2.
    for (int s = 0; s < workbook.SheetCount(); ++s) {
        const TwawXLSWorksheet *sheet = workbook.Sheet(s);
        if (sheet->ImageCount() == 0)
            continue;
        m_drawings.push_back({s, int(m_png.size()), sheet->ImageCount()});
        for (int i = 0; i < sheet->ImageCount(); ++i)
            m_png.push_back(toPng(sheet->Image(i).Picture));
    }
}

QByteArray TwawOfficeArt::DrawingGroup() const
{
    QByteArray store;
    TwawBytes b(store);
    for (const QByteArray &png : m_png) {
        // The blip body is the 16-byte MD5 uid, one tag byte and the PNG. The FBSE body adds 36
        // bytes of its own fields plus the 8-byte blip header.
        const quint32 blipLength = 16 + 1 + quint32(png.size());
        header(b, 2, 6, 0xF007, 36 + 8 + blipLength); // FBSE of a PNG
        b.u8(6);
        b.u8(6);
        const QByteArray uid = QCryptographicHash::hash(png, QCryptographicHash::Md5);
        b.bytes(uid);
        b.u16(0x00FF);
        b.u32(8 + blipLength);
        b.u32(1); // references
        b.u32(0);
        b.zeros(4);
        header(b, 0, 0x6E0, 0xF01E, blipLength); // the PNG itself
        b.bytes(uid);
        b.u8(0xFF);
        b.bytes(png);
    }

    QByteArray dgg;
    TwawBytes g(dgg);
    int shapes = 0;
    for (const Drawing &d : m_drawings)
        shapes += d.pictures + 1;
    // back() needs at least one drawing, so this must only be called when Empty() is false.
    const Drawing &last = m_drawings.back();
    header(g, 0, 0, 0xF006, 16 + 8 * quint32(m_drawings.size()));
    // For example, with two drawings and 3 pictures in the last, the last drawing's ids run from
    // 2048 to 2051, so the next free id is 2052.
    g.u32(quint32(m_drawings.size()) * kShapesPerCluster + quint32(last.pictures) + 1); // next free shape id
    g.u32(quint32(m_drawings.size()) + 1);
    g.u32(quint32(shapes));
    g.u32(quint32(m_drawings.size()));
    // One cluster per drawing, giving its drawing id and the ids used: the group shape plus its
    // pictures.
    for (size_t i = 0; i < m_drawings.size(); ++i) {
        g.u32(quint32(i) + 1);
        g.u32(quint32(m_drawings[i].pictures) + 1);
    }
    header(g, 0xF, quint32(m_png.size()), 0xF001, quint32(store.size()));
    g.bytes(store);

    QByteArray result;
    TwawBytes r(result);
    header(r, 0xF, 0, 0xF000, quint32(dgg.size()));
    r.bytes(dgg);
    return result;
}

void TwawOfficeArt::WriteSheet(TwawBiffStream &out, int sheetIndex) const
{
    auto it = std::find_if(m_drawings.begin(), m_drawings.end(), [&](const Drawing &d) { return d.sheet == sheetIndex; });
    if (it == m_drawings.end())
        return;
    const Drawing &d = *it;
    // The drawing id is the position in m_drawings plus 1, which matches the cluster that
    // DrawingGroup writes.
    const quint32 dgId = quint32(it - m_drawings.begin()) + 1;
    const quint32 firstShape = dgId * kShapesPerCluster;
    const TwawXLSWorksheet *sheet = m_wb->Sheet(sheetIndex);

    constexpr quint32 kProps = 3;
    // Each size is header plus body: the shape record, three properties of 6 bytes, an 18-byte
    // anchor and an empty client data record.
    constexpr quint32 kPictureShape = (8 + 8) + (8 + 6 * kProps) + (8 + 18) + 8;
    constexpr quint32 kGroupShape = (8 + 16) + (8 + 8);
    const quint32 groupLength = (8 + kGroupShape) + quint32(d.pictures) * (8 + kPictureShape);

    for (int i = 0; i < d.pictures; ++i) {
        const TwawImage &img = sheet->Image(i);
        QByteArray data;
        TwawBytes w(data);
        // The first record also opens the drawing, its group container and the group shape. Their
        // lengths count all pictures, because later records continue the same containers.
        if (i == 0) {
            header(w, 0xF, 0, 0xF002, (8 + 8) + 8 + groupLength);
            header(w, 0, dgId, 0xF008, 8);
            w.u32(quint32(d.pictures) + 1);
            w.u32(firstShape + quint32(d.pictures));
            header(w, 0xF, 0, 0xF003, groupLength);
            header(w, 0xF, 0, 0xF004, kGroupShape);
            header(w, 1, 0, 0xF009, 16);
            w.zeros(16);
            header(w, 2, 0, 0xF00A, 8);
            w.u32(firstShape);
            w.u32(0x0005); // group, patriarch
        }
        header(w, 0xF, 0, 0xF004, kPictureShape);
        header(w, 2, 75, 0xF00A, 8); // picture frame
        w.u32(firstShape + quint32(i) + 1);
        w.u32(0x0A00); // has anchor, has shape type
        header(w, 3, kProps, 0xF00B, 6 * kProps);
        w.u16(0x4104); // picture: index into the drawing group's pictures, from 1
        // The picture index counts across the whole workbook, so a sheet's first picture refers to
        // firstPicture + 1.
        w.u32(quint32(d.firstPicture + i) + 1);
        w.u16(0x01C0); // frame colour
        w.u32(colorRef(img.LineColor));
        w.u16(0x01CB); // frame width in EMU
        // 9525 EMU is one pixel at 96 per inch, so LineWeight 0 gives one pixel and 2 gives three.
        w.u32(quint32(9525 * (img.LineWeight + 1)));
        header(w, 0, 0, 0xF010, 18);
        w.u16(0); // moves and sizes with the cells
        // Each anchor value is cut to 16 bits.
        for (int v : {img.Col1, img.Col1Offset, img.Row1, img.Row1Offset, img.Col2, img.Col2Offset, img.Row2, img.Row2Offset})
            w.u16(quint32(v));
        header(w, 0, 0, 0xF011, 0);
        out.Record(0x00EC, data);

        QByteArray obj;
        TwawBytes o(obj);
        o.u16(0x0015); // common object data
        o.u16(0x0012);
        o.u16(8); // picture
        // Object ids start again at 1 on each sheet.
        o.u16(quint32(i) + 1);
        o.u16(0x6011); // locked, printed, automatic fill and line
        o.zeros(12);
        o.u16(0x0007); // clipboard format: native
        o.u16(2);
        o.u16(0xFFFF);
        o.u16(0x0008); // picture flags: automatic picture
        o.u16(2);
        o.u16(0x0001);
        o.u32(0); // end
        out.Record(0x005D, obj);
    }
}
