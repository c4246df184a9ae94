// Number, date, picture, barcode, rich-text, money, sub-report and OLE cells.

#include "ZrCells.h"

#include "NumberRoutines.h"
#include "ZrDataList.h"
#include "ZrRichText.h"
#include "ZrStream.h"
#include "ZrStyle.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QtEndian>

namespace {

QDateTime FromSerial(double days)
{
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // Half a millisecond is added away from zero before truncation, so both positive and negative
    // serials round to the nearest millisecond; 1.5 days gives 129600000 ms, noon on the day after
    // the epoch.
    return epoch.addMSecs(qint64(days * 86400000.0 + (days >= 0 ? 0.5 : -0.5)));
}

// The length of an ICO file image: the furthest end of its images.
qint64 IconLength(TZrReader &r)
{
    QIODevice &device = r.Device();
    // The start is remembered so the reader can be put back after the directory is read, letting
    // the caller read the whole icon, header included, from that point.
    const qint64 start = device.pos();
    const QByteArray header = r.ReadBytes(6);
    // The image count is the little-endian 16-bit word at offset 4 of the 6-byte header; each
    // directory entry after the header is 16 bytes.
    const int count = qFromLittleEndian<quint16>(header.constData() + 4);
    // The end starts just after the directory, so an icon with no images measures 6 bytes.
    qint64 end = 6 + 16 * count;
    const QByteArray entries = r.ReadBytes(16 * count);
    for (int i = 0; i < count; ++i) {
        const char *e = entries.constData() + 16 * i;
        // Each entry holds its image size at offset 8 and its image offset at offset 12, and the
        // furthest offset plus size is taken. One entry at offset 22 with 1000 bytes gives a
        // length of 1022.
        end = qMax(end, qint64(qFromLittleEndian<quint32>(e + 12)) + qFromLittleEndian<quint32>(e + 8));
    }
    r.Seek(start);
    return end;
}

// Gives the class name written in front of a stored graphic, the same names LoadFromStream
// accepts; any other class maps to an empty name.
const char *GraphicClassName(TZrPictureClass c)
{
    switch (c) {
    case TZrPictureClass::Bitmap: return "TBitmap";
    case TZrPictureClass::Jpeg: return "TJPEGImage";
    case TZrPictureClass::Metafile: return "TMetafile";
    case TZrPictureClass::Icon: return "TIcon";
    default: return "";
    }
}

const char *QtFormatOf(TZrPictureClass c)
{
    // Metafiles, and any class not listed, get no Qt image format, so no QImage is decoded for
    // them.
    return c == TZrPictureClass::Bitmap ? "BMP" : c == TZrPictureClass::Jpeg ? "JPEG" : c == TZrPictureClass::Icon ? "ICO" : nullptr;
}

} // namespace

// --- number and date ----------------------------------------------------------------

void TZrNumeric::LoadFromStream(TZrReader &reader, int version)
{
    // The base record comes first, then the value; SaveToStream writes in the same order, so the
    // two must change together.
    TZrReportCell::LoadFromStream(reader, version);
    m_value = reader.ReadDouble();
}

void TZrNumeric::SaveToStream(TZrWriter &writer) const
{
    TZrReportCell::SaveToStream(writer);
    writer.WriteDouble(m_value);
}

void TZrNumeric::SetValue(const TZrVariant &value)
{
    // A null value, or text that is blank after trimming, counts as zero instead of going through
    // the double conversion.
    const double number = value.IsNull() || value.ToText().trimmed().isEmpty() ? 0 : value.ToDouble();
    SetAsFloat(number);
}

void TZrNumeric::SetAsFloat(double value)
{
    // Changes smaller than one millionth are ignored and trigger no re-measure; setting 1.0000005
    // on a cell holding 1 leaves it at 1.
    if (qAbs(value - m_value) < 0.000001)
        return;
    m_value = value;
    Measure();
}

void TZrNumeric::SetValueText(const QString &text)
{
    // Text equal to the current value's text returns at once, so entering the shown value again
    // does not re-measure.
    if (text == ZrTexts::FloatToText(m_value))
        return;
    double number = 0;
    // Empty text means zero; text that fails to parse throws and leaves the old value in place.
    if (!text.isEmpty() && !ZrTexts::TextToFloat(text, number))
        throw EZrError(QStringLiteral("'%1' 不是有效的数值").arg(text));
    m_value = number;
    Measure();
}

QString TZrNumeric::GetValueText() const { return ZrTexts::FloatToText(m_value); }

QString TZrNumeric::GetDisplayText() const
{
    if (!Format().isEmpty())
        return FormatFloatText(Format(), m_value);
    // Without a format, zero is shown blank and any other value through FloatToText.
    return m_value == 0 ? QString() : ZrTexts::FloatToText(m_value);
}

void TZrDateTime::SetValue(const TZrVariant &value)
{
    // Date-time variants are taken as serial numbers directly; anything else goes through the
    // numeric rules, so null or blank becomes 0.
    if (value.Kind() == TZrVariant::vkDateTime)
        SetAsFloat(value.ToDateTime());
    else
        TZrNumeric::SetValue(value);
}

void TZrDateTime::SetValueText(const QString &text)
{
    // The early return compares against the serial's numeric text, not the date text that
    // GetValueText returns.
    if (text == ZrTexts::FloatToText(m_value))
        return;
    // Empty text sets the serial to 0, which the getters below treat as no date.
    m_value = text.isEmpty() ? 0 : ZrTexts::TextToDateTime(text);
    Measure();
}

QString TZrDateTime::GetValueText() const { return m_value == 0 ? QString() : ZrTexts::DateTimeToText(m_value); }

QString TZrDateTime::GetDisplayText() const
{
    // A zero serial, the epoch itself, is shown blank whether or not a format is set.
    if (m_value == 0)
        return QString();
    if (!Format().isEmpty())
        return FormatDateTimeText(Format(), FromSerial(m_value));
    return ZrTexts::DateTimeToText(m_value);
}

// --- picture --------------------------------------------------------------------------

void TZrPicture::LoadFromStream(TZrReader &r, int version)
{
    TZrReportCell::LoadFromStream(r, version);
    // Field order is auto-stretch, picture kind, presence flag, the graphic, then keep-proportions
    // from version 6; SaveToStream writes the same order.
    AutoStretch = r.ReadBool();
    PictureKind = r.ReadString();
    // The picture is reset first, so a record without a graphic leaves the cell empty.
    m_picture = TPicture();
    if (r.ReadBool()) {
        const int nameLength = r.ReadByte();
        // Class names longer than 63 bytes are refused as a corrupt record.
        if (nameLength > 63)
            throw EZrError(QStringLiteral("图像记录错误"));
        const QByteArray name = r.ReadBytes(nameLength);
        TZrGraphic &g = m_picture.Graphic;
        if (name == "TBitmap" || name == "TJPEGImage") {
            g.Class = name == "TBitmap" ? TZrPictureClass::Bitmap : TZrPictureClass::Jpeg;
            // Bitmaps and JPEGs are stored with a plain byte count before the data.
            g.Data = r.ReadBytes(r.ReadInt());
        } else if (name == "TMetafile") {
            g.Class = TZrPictureClass::Metafile;
            // A stored metafile count is four more than the bytes that follow, so four are taken
            // off; SaveToStream adds them back.
            g.Data = r.ReadBytes(qint64(r.ReadInt()) - 4);
        } else if (name == "TIcon") {
            g.Class = TZrPictureClass::Icon;
            // Icons carry no count; the length comes from the icon's own directory.
            g.Data = r.ReadBytes(IconLength(r));
        }
        if (const char *format = QtFormatOf(g.Class))
            g.Image.loadFromData(g.Data, format);
    }
    // Older records have no keep-proportions flag, so the current value stays.
    if (version >= 6)
        KeepProportions = r.ReadBool();
}

void TZrPicture::SaveToStream(TZrWriter &w) const
{
    TZrReportCell::SaveToStream(w);
    w.WriteBool(AutoStretch);
    w.WriteString(PictureKind);
    const TZrGraphic &g = m_picture.Graphic;
    w.WriteBool(!g.IsEmpty());
    if (!g.IsEmpty()) {
        const QByteArray name = GraphicClassName(g.Class);
        w.WriteByte(quint8(name.size()));
        w.WriteBytes(name);
        // Counts mirror LoadFromStream: metafile size plus four, none for icons, the plain size
        // otherwise.
        if (g.Class == TZrPictureClass::Metafile)
            w.WriteInt(qint32(g.Data.size() + 4));
        else if (g.Class != TZrPictureClass::Icon)
            w.WriteInt(qint32(g.Data.size()));
        w.WriteBytes(g.Data);
    }
    // Always written, so saved records have the version-6-or-later layout.
    w.WriteBool(KeepProportions);
}

void TZrPicture::Clear()
{
    TZrReportCell::Clear();
    m_picture = TPicture();
}

void TZrPicture::SetPicture(const TPicture *picture)
{
    // A null pointer empties the picture; otherwise the given picture is assigned.
    m_picture = picture ? *picture : TPicture();
}

void TZrPicture::LoadFromFile(const QString &fileName)
{
    TPicture loaded;
    QString error;
    // On failure the loader's error text becomes the exception and the cell keeps its current
    // picture.
    if (!ZrLoadPictureFile(loaded, fileName, error))
        throw EZrError(error);
    TakePicture(loaded);
}

void TZrPicture::TakePicture(const TPicture &picture)
{
    m_picture = picture;
    // Only JPEG and bitmap update the kind; other classes keep whatever kind was set before.
    if (m_picture.Graphic.Class == TZrPictureClass::Jpeg)
        PictureKind = QStringLiteral("jpg");
    else if (m_picture.Graphic.Class == TZrPictureClass::Bitmap)
        PictureKind = QStringLiteral("bmp");
    // The source text "picture" marks an embedded picture; Evaluate returns early on it, so no
    // field or file lookup replaces it.
    SetSourceText(m_picture.Graphic.IsEmpty() ? QString() : QStringLiteral("picture"));
}

void TZrPicture::Evaluate()
{
    const QString s = SourceText().trimmed();
    if (s.isEmpty() || s == QLatin1String("picture"))
        return;
    bool fromField = false;
    if (TZrReport *report = Report()) {
        QString name = s;
        // One leading quote or equals sign is dropped before the field lookup, and the name is cut
        // to 255 characters.
        if (name.startsWith(QLatin1Char('\'')) || name.startsWith(QLatin1Char('=')))
            name.remove(0, 1);
        TZrDataItem *item = nullptr;
        const int field = report->DataSets().FindField(name.left(255), &item);
        // Only blob fields count; a null blob clears the picture and a non-null one is decoded
        // using the cell's picture kind.
        if (field >= 0 && item->DataSet()->FieldKind(field) == TZrFieldKind::fkBlob) {
            fromField = true;
            if (item->DataSet()->Value(field).isNull())
                m_picture = TPicture();
            else
                ZrLoadPictureFromField(&m_picture, item->DataSet(), field, PictureKind);
        }
    }
    // Base evaluation runs in both cases; a picture loaded from a field then skips the file step
    // below.
    TZrReportCell::Evaluate();
    if (fromField)
        return;
    const QString fileName = GetValueText();
    // An existing file is decoded with its suffix as the kind; a file that exists but cannot be
    // opened leaves the picture as it was.
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly))
            ZrLoadPictureFromStream(&m_picture, file.readAll(), QFileInfo(fileName).suffix());
    } else {
        // An empty value or a path that is not a file clears the picture.
        m_picture = TPicture();
    }
}

void TZrPicture::PaintContent(const QRect &rect, QPainter &painter)
{
    const TZrGraphic &g = m_picture.Graphic;
    if (g.IsEmpty())
        return;
    // Graphics without a decoded image, such as metafiles, take the cell's size as their natural
    // size.
    const QSize natural = g.Image.isNull() ? rect.size() : g.Image.size();
    QRect target;
    if (!AutoStretch) {
        // Without stretching the graphic keeps its natural size at the top-left, so the target may
        // be larger than rect.
        target = QRect(rect.topLeft(), natural);
    } else if (!KeepProportions) {
        target = rect;
    } else {
        // Shrunk to fit, never enlarged.
        double s = 1;
        // A one-pixel tolerance lets a graphic up to one pixel wider or taller than rect keep
        // scale 1. A 200x100 image in a 99x99 rect gets s = 100/200 = 0.5, giving 100x50, which
        // already fits the height.
        if (natural.width() > rect.width() + 1)
            s = double(rect.width() + 1) / natural.width();
        if (natural.height() * s > rect.height() + 1)
            s = double(rect.height() + 1) / natural.height();
        target = QRect(rect.topLeft(), QSize(int(natural.width() * s), int(natural.height() * s)));
    }
    ZrDrawGraphic(painter, target, g, PaintMode() == 1, true, false);
}

void TZrPicture::Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry)
{
    TZrReportCell::Assign(source, copyText, insertAtSameIndex, keepGeometry);
    // Base properties are copied from any source; the picture settings only when the source is
    // also a picture, and the graphic itself only with copyText.
    if (const auto *from = dynamic_cast<const TZrPicture *>(&source)) {
        PictureKind = from->PictureKind;
        AutoStretch = from->AutoStretch;
        KeepProportions = from->KeepProportions;
        if (copyText)
            m_picture = from->m_picture;
    }
}

// --- barcode --------------------------------------------------------------------------

void TZrBarC::LoadFromStream(TZrReader &r, int version)
{
    TZrReportCell::LoadFromStream(r, version);
    BarcodeType = r.ReadInt();
    ShowText = r.ReadBool();
    Checksum = r.ReadBool();
    // LockWidth and Angle exist from version 8; older records keep the current values.
    if (version >= 8) {
        LockWidth = r.ReadBool();
        Angle = r.ReadDouble();
    }
}

void TZrBarC::SaveToStream(TZrWriter &w) const
{
    TZrReportCell::SaveToStream(w);
    w.WriteInt(BarcodeType);
    w.WriteBool(ShowText);
    w.WriteBool(Checksum);
    // Save always writes the version-8 fields.
    w.WriteBool(LockWidth);
    w.WriteDouble(Angle);
}

void TZrBarC::PaintContent(const QRect &rect, QPainter &painter)
{
    // Empty source text or a type outside 0..bcCodeEAN128C draws nothing, not even the white
    // background.
    if (SourceText().isEmpty() || BarcodeType < 0 || BarcodeType > bcCodeEAN128C)
        return;
    TZrBarcode encoder;
    encoder.Typ = TZrBarcodeType(BarcodeType);
    // The encoded text is the evaluated value, not the source expression.
    encoder.Text = GetValue().ToText();
    encoder.Checksum = Checksum;
    encoder.Angle = Angle;
    encoder.Font = CreateFont();
    painter.save();
    painter.setPen(ZrColor(TextColor()));
    // The background is filled before encoding, so a value the symbology rejects still leaves a
    // white box.
    painter.fillRect(rect, Qt::white);
    // The try ends before restore, so a barcode error still restores the painter state.
    try {
        const int extent = encoder.Width();
        QRect target = rect;
        // With LockWidth the encoder's own width replaces the cell's width, or its height when the
        // angle is neither 0 nor 180.
        if (LockWidth) {
            if (Angle != 0 && Angle != 180)
                target.setHeight(extent);
            else
                target.setWidth(extent);
        }
        encoder.DrawBarcode(painter, target, ShowText);
    } catch (const EZrBarcodeError &) {
        // Data the symbology cannot take draws no bars.
    }
    painter.restore();
}

void TZrBarC::Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry)
{
    TZrReportCell::Assign(source, copyText, insertAtSameIndex, keepGeometry);
    if (const auto *from = dynamic_cast<const TZrBarC *>(&source)) {
        BarcodeType = from->BarcodeType;
        ShowText = from->ShowText;
        Checksum = from->Checksum;
        LockWidth = from->LockWidth;
        Angle = from->Angle;
    }
}

// --- rich text ------------------------------------------------------------------------

TZrRichText::TZrRichText() : m_document(std::make_unique<QTextDocument>()) {}

TZrRichText::~TZrRichText() = default;

void TZrRichText::LoadFromStream(TZrReader &r, int version)
{
    TZrReportCell::LoadFromStream(r, version);
    // The rich text follows the base record as a framed RTF block, read and written by the paired
    // helpers.
    ZrReadFramedRtf(r, *m_document);
}

void TZrRichText::SaveToStream(TZrWriter &w) const
{
    TZrReportCell::SaveToStream(w);
    ZrWriteFramedRtf(w, *m_document);
}

void TZrRichText::Clear()
{
    TZrReportCell::Clear();
    m_document->clear();
}

void TZrRichText::Evaluate()
{
    TZrParser *parser = GetParser();
    // Without a parser the document keeps its placeholders.
    if (!parser)
        return;
    QTextCursor from(m_document.get());
    for (;;) {
        const QTextCursor open = m_document->find(QStringLiteral("&["), from);
        if (open.isNull())
            return;
        // The closing bracket is the first "]" after "&[", so an expression cannot itself contain
        // "]".
        const QTextCursor close = m_document->find(QStringLiteral("]"), open);
        if (close.isNull())
            return;
        QTextCursor placeholder(m_document.get());
        placeholder.setPosition(open.selectionStart());
        // The selection runs from the "&" to the "]" inclusive.
        placeholder.setPosition(close.selectionEnd(), QTextCursor::KeepAnchor);
        const QString text = placeholder.selectedText();
        QString value;
        try {
            // Two characters are dropped from the front and one from the back, so "&[Total]" sends
            // "Total" to the parser.
            value = parser->Calculate(text.mid(2, text.size() - 3)).ToText();
        } catch (const EZrError &) {
            // A placeholder that cannot be computed is left and the search goes on after it.
            from = close;
            continue;
        }
        placeholder.insertText(value);
        // Inserting shifts later positions, so the search restarts from the top after every
        // replacement; a placeholder that fails is found and skipped again on each pass.
        from = QTextCursor(m_document.get());
    }
}

void TZrRichText::PaintContent(const QRect &rect, QPainter &painter)
{
    if (!m_document->isEmpty())
        ZrDrawRichText(*m_document, painter, rect);
}

void TZrRichText::Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry)
{
    TZrReportCell::Assign(source, copyText, insertAtSameIndex, keepGeometry);
    if (const auto *from = dynamic_cast<const TZrRichText *>(&source))
        ZrCopyRichText(m_document.get(), from->m_document.get());
}

// --- money ----------------------------------------------------------------------------

void TZrMoney::LoadFromStream(TZrReader &r, int version)
{
    TZrReportCell::LoadFromStream(r, version);
    CurrencySymbol = r.ReadString();
    // Decimal digits are clamped to 0..10 and digit columns to 0..40 on load; values set in code
    // are not clamped here.
    DecimalDigits = qBound(0, int(r.ReadInt()), 10);
    // Colours are stored as integers and converted by ZrColor only when painting.
    DecimalLineColor = r.ReadInt();
    DigitColumns = qBound(0, int(r.ReadInt()), 40);
    HeadingMode = r.ReadBool();
    GroupLineColor = r.ReadInt();
}

void TZrMoney::SaveToStream(TZrWriter &w) const
{
    TZrReportCell::SaveToStream(w);
    w.WriteString(CurrencySymbol);
    w.WriteInt(DecimalDigits);
    w.WriteInt(DecimalLineColor);
    w.WriteInt(DigitColumns);
    w.WriteBool(HeadingMode);
    w.WriteInt(GroupLineColor);
}

void TZrMoney::PaintContent(const QRect &rect, QPainter &painter)
{
    TZrMoneyObject money;
    money.Value = GetValueText();
    money.Sign = CurrencySymbol;
    money.Decimals = DecimalDigits;
    money.PointColor = ZrColor(DecimalLineColor);
    money.Columns = DigitColumns;
    money.HeaderMode = HeadingMode;
    money.GroupColor = ZrColor(GroupLineColor);
    money.Font = CreateFont();
    // Save and restore keep the text pen from reaching whatever the painter draws next.
    painter.save();
    painter.setPen(ZrColor(TextColor()));
    money.Paint(painter, rect);
    painter.restore();
}

void TZrMoney::Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry)
{
    TZrReportCell::Assign(source, copyText, insertAtSameIndex, keepGeometry);
    if (const auto *from = dynamic_cast<const TZrMoney *>(&source)) {
        CurrencySymbol = from->CurrencySymbol;
        HeadingMode = from->HeadingMode;
        DigitColumns = from->DigitColumns;
        DecimalDigits = from->DecimalDigits;
        DecimalLineColor = from->DecimalLineColor;
        GroupLineColor = from->GroupLineColor;
    }
}

// --- sub-report -----------------------------------------------------------------------

void TZrSubReport::LoadFromStream(TZrReader &r, int version)
{
    TZrReportCell::LoadFromStream(r, version);
    SubPageName = r.ReadString();
}

void TZrSubReport::SaveToStream(TZrWriter &w) const
{
    TZrReportCell::SaveToStream(w);
    w.WriteString(SubPageName);
}

void TZrSubReport::Clear()
{
    TZrReportCell::Clear();
    SubPageName.clear();
}

void TZrSubReport::Evaluate()
{
    TZrReport *report = Report();
    // Expansion happens only while generating a report that has a source report with a list or
    // label style; otherwise the cell does nothing.
    if (!report || !report->IsGenerating() || !report->SourceReport)
        return;
    TZrReport *source = report->SourceReport;
    const QByteArray style = source->Style().ClassName();
    if (style != "TZrStylerList" && style != "TZrStyleLabel")
        return;
    TZrReport *page = source->SubPageByName(SubPageName);
    if (!page)
        return;
    // The sub-page is prepared, its pages are read back one by one, and its pages are cleared at
    // the end.
    page->Prepare();
    TZrReportLine *line = Line();
    // Lines go in at the sub-report line's index, ahead of it; at advances by each page's line
    // count so pages keep their order.
    int at = line->Index();
    for (int i = 0; i < page->PageCount(); ++i) {
        TZrReport scratch;
        // A page that cannot be read is skipped.
        if (!page->ReadPage(i, scratch))
            continue;
        std::vector<TZrReportLine *> lines;
        scratch.DetachLines(0, scratch.LineCount() - 1, &lines);
        const int count = int(lines.size());
        report->InsertLines(at, lines);
        at += count;
    }
    page->ClearPages();
    // The line holding this cell is retired last, after its index has served for insertion.
    report->RetireLine(line);
}

void TZrSubReport::Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry)
{
    TZrReportCell::Assign(source, copyText, insertAtSameIndex, keepGeometry);
    if (const auto *from = dynamic_cast<const TZrSubReport *>(&source))
        SubPageName = from->SubPageName;
}

// --- OLE ------------------------------------------------------------------------------

void TZrOLE::LoadObject(const QByteArray &block)
{
    // Layout: 32-bit signature at offset 0, draw aspect at 4, byte count at 8, object data from
    // 12, all little-endian; fewer than 12 bytes or another signature throws.
    if (block.size() < 12 || qFromLittleEndian<quint32>(block.constData()) != 0x434F4442u)
        throw EZrError(QStringLiteral("Invalid stream format"));
    const qint32 count = qFromLittleEndian<qint32>(block.constData() + 8);
    // A negative count or one longer than the bytes after the header throws, so mid never reads
    // past the block.
    if (count < 0 || count > block.size() - 12)
        throw EZrError(QStringLiteral("Invalid stream format"));
    // Fields are set only after both checks pass, so a bad block leaves the cell unchanged.
    DrawAspect = qFromLittleEndian<qint32>(block.constData() + 4);
    ObjectData = block.mid(12, count);
}

void TZrOLE::LoadFromField(TZrDataSet *dataSet, int field)
{
    if (!dataSet || field < 0)
        return;
    const QVariant value = dataSet->Value(field);
    if (!value.isNull())
        LoadObject(value.toByteArray());
}

const TZrOleObject &TZrOLE::Object() const
{
    // QByteArray is implicitly shared, so a copy of the same bytes has the same data pointer and
    // size and the content compare is skipped.
    const bool same = m_objectFrom.constData() == ObjectData.constData() && m_objectFrom.size() == ObjectData.size();
    if (!same && m_objectFrom != ObjectData) {
        // Differing bytes rebuild the object, or reset it to an empty object when there are none,
        // and the bytes it came from are remembered.
        m_object = HasObject() ? TZrOleObject::FromStorage(ObjectData) : TZrOleObject();
        m_objectFrom = ObjectData;
    }
    return m_object;
}

void TZrOLE::SetObject(const TZrOleObject &object)
{
    // The cache is filled with the given object and its bytes, so the next Object() call does not
    // rebuild it.
    ObjectData = object.Storage();
    m_object = object;
    m_objectFrom = ObjectData;
}

void TZrOLE::LoadFromStream(TZrReader &r, int version)
{
    TZrReportCell::LoadFromStream(r, version);
    // Cleared first so a record whose presence flag is false leaves no object; size and render
    // modes are then not read and keep their values.
    ObjectData.clear();
    if (!r.ReadBool())
        return;
    SizeMode = r.ReadByte();
    RenderMode = r.ReadByte();
    if (r.ReadInt() != 0x434F4442)
        throw EZrError(QStringLiteral("Invalid stream format"));
    DrawAspect = r.ReadInt();
    ObjectData = r.ReadBytes(r.ReadInt());
}

void TZrOLE::SaveToStream(TZrWriter &w) const
{
    TZrReportCell::SaveToStream(w);
    // With no object only the false flag is written; otherwise the layout mirrors LoadFromStream.
    w.WriteBool(HasObject());
    if (!HasObject())
        return;
    w.WriteByte(SizeMode);
    w.WriteByte(RenderMode);
    w.WriteInt(0x434F4442);
    w.WriteInt(DrawAspect);
    w.WriteInt(qint32(ObjectData.size()));
    w.WriteBytes(ObjectData);
}

void TZrOLE::Evaluate()
{
    const QString s = SourceText();
    // Only source text starting with ' or = is evaluated; anything else leaves the object as it
    // is.
    if (!s.startsWith(QLatin1Char('\'')) && !s.startsWith(QLatin1Char('=')))
        return;
    if (TZrReport *report = Report()) {
        TZrDataItem *item = nullptr;
        // The text after the first character is tried as a field name; a blob field loads the
        // object and ends evaluation, even when the field is null.
        const int field = report->DataSets().FindField(s.mid(1), &item);
        if (field >= 0 && item->DataSet()->FieldKind(field) == TZrFieldKind::fkBlob) {
            LoadFromField(item->DataSet(), field);
            return;
        }
    }
    TZrReportCell::Evaluate();
    // Otherwise the evaluated value is used as a file name; a path that is not an existing file
    // leaves the object unchanged.
    const QString fileName = GetValueText();
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
        SetObject(TZrOleObject::FromFile(fileName));
}

QRect TZrOLE::TargetRect(const QRect &rect) const
{
    if (SizeMode == 3)
        return rect;
    const QSize extent = Object().Extent();
    switch (SizeMode) {
    case 1:
        // Centred mode keeps the natural size, so a larger object gets negative offsets and
        // overflows rect; PaintContent clips it.
        return QRect(rect.left() + (rect.width() - extent.width()) / 2, rect.top() + (rect.height() - extent.height()) / 2,
                     extent.width(), extent.height());
    case 2: {
        // The extent is fitted inside rect keeping its ratio and centred; a 400x200 object in a
        // 100x100 rect becomes 100x50, 25 pixels below the top.
        const QSize fitted = extent.scaled(rect.size(), Qt::KeepAspectRatio);
        return QRect(rect.left() + (rect.width() - fitted.width()) / 2, rect.top() + (rect.height() - fitted.height()) / 2,
                     fitted.width(), fitted.height());
    }
    default:
        // 自动 sizes the object's place to the object: it stands at its natural size, as in mode 0.
        return QRect(rect.topLeft(), extent);
    }
}

void TZrOLE::PaintContent(const QRect &rect, QPainter &painter)
{
    if (rect.isEmpty() || !HasObject())
        return;
    const QRect target = TargetRect(rect);
    // An object whose placed size is empty draws nothing.
    if (target.isEmpty())
        return;
    painter.save();
    // Clipping keeps natural-size and centred objects that overflow inside the cell.
    painter.setClipRect(rect, Qt::IntersectClip);
    const TZrOleObject &object = Object();
    if (RenderMode == 1) {
        // Through a bitmap one pixel larger than the place, at screen resolution.
        TZrGraphic bitmap;
        bitmap.Class = TZrPictureClass::Bitmap;
        bitmap.Image = QImage(target.size() + QSize(1, 1), QImage::Format_RGB32);
        // White fill shows wherever the object does not paint.
        bitmap.Image.fill(Qt::white);
        {
            // The canvas painter is scoped so it ends before the image is drawn onto the report.
            QPainter canvas(&bitmap.Image);
            object.Draw(canvas, bitmap.Image.rect());
        }
        ZrDrawGraphic(painter, target, bitmap, PaintMode() == 1, false, false);
    } else {
        object.Draw(painter, target);
    }
    painter.restore();
}

void TZrOLE::Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry)
{
    TZrReportCell::Assign(source, copyText, insertAtSameIndex, keepGeometry);
    if (const auto *from = dynamic_cast<const TZrOLE *>(&source)) {
        ObjectData = from->ObjectData;
        // The cache and its source bytes are copied with the data, so the copy does not rebuild
        // the object on first use.
        m_object = from->m_object;
        m_objectFrom = from->m_objectFrom;
        DrawAspect = from->DrawAspect;
        SizeMode = from->SizeMode;
        RenderMode = from->RenderMode;
    }
}
