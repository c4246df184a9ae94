// The plain cell: content, evaluation, measuring, layout, borders, merging and painting.

#include "ZrReportClass.h"

#include "GbkText.h"
#include "ZrDraw.h"
#include "ZrKit.h"
#include "ZrStream.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// The device texts are measured on: the kit's fixed screen resolution.
QPaintDevice *MeasureDevice()
{
    // Built once on first call. Only its resolution matters: it is never drawn on, just handed to
    // QFontMetrics.
    static QImage device = [] {
        QImage image(4, 4, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(ZrScreenDpi / 0.0254));
        image.setDotsPerMeterY(qRound(ZrScreenDpi / 0.0254));
        return image;
    }();
    return &device;
}

int TextFlags(int horzAlign, bool wrap)
{
    // Alignment 1 centres, 2 right-aligns and any other value left-aligns. Text always starts at
    // the top because Layout places it vertically by shifting m_textRect.
    int flags = Qt::AlignTop;
    flags |= horzAlign == 1 ? Qt::AlignHCenter : horzAlign == 2 ? Qt::AlignRight : Qt::AlignLeft;
    if (wrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QString QtText(const QString &text)
{
    QString t = text;
    // CR LF pairs become one line feed so Qt sees a single break; a lone CR stays as it is.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

// Rounds halves up for non-negative x; for negatives int() truncates toward zero, so -1.6 gives
// -1.
int Round(double x) { return int(x + 0.5); }

} // namespace

// 254 tenths per inch: 100 tenths at 96 dpi is 9600 / 254 ≈ 37.8, giving 38 pixels.
int ZrTenthsToPixels(int tenths, int dpi) { return int(double(dpi) * tenths / 254.0 + 0.5); }

QColor ZrColor(qint32 color)
{
    if (color < 0)   // a system colour
        return Qt::black;
    // Red sits in the low byte and blue in bits 16 to 23, so 0x0000FF is pure red.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Inverse of ZrColor for an opaque colour; alpha is dropped and the top byte is 0.
qint32 ZrColorRef(const QColor &color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

TZrLogFont TZrLogFont::Default()
{
    TZrLogFont font;
    // A negative height is a character height in pixels; 120/720 inch is 12 points, which at 96
    // dpi gives -16.
    font.Height = -int(ZrScreenDpi * 120 / 720.0 + 0.5);
    font.FaceName = ToGbk(QStringLiteral("宋体"));
    return font;
}

QFont TZrLogFont::ToFont() const
{
    QFont font(FromGbk(FaceName));
    // The sign is dropped, so -16 and 16 both give a 16-pixel font; height 0 means 16, and at
    // least 1 pixel is used.
    font.setPixelSize(qMax(1, Height == 0 ? 16 : qAbs(Height)));
    // Weight 0 keeps Qt's default; others are clamped to 100–900, the scale QFont::Weight values
    // use here.
    if (Weight > 0)
        font.setWeight(QFont::Weight(qBound(100, int(Weight), 900)));
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    return font;
}

TZrLogFont TZrLogFont::FromFont(const QFont &font)
{
    TZrLogFont lf = Default();
    // The face is cut to 31 GBK bytes so it fits the 32-byte field Write stores with a trailing
    // zero.
    lf.FaceName = GbkCutBytes(ToGbk(font.family()), 31);
    // A point-sized font is converted at ZrScreenDpi: 9 points at 96 dpi is 12 pixels, stored as
    // -12.
    lf.Height = font.pixelSize() > 0 ? -font.pixelSize() : -int(ZrScreenDpi * font.pointSizeF() / 72.0 + 0.5);
    lf.Weight = font.weight() == QFont::Normal ? 400 : int(font.weight());
    lf.Italic = font.italic();
    lf.Underline = font.underline();
    lf.StrikeOut = font.strikeOut();
    return lf;
}

void TZrLogFont::Read(TZrReader &reader)
{
    // Fields are read in the order Write stores them: five 32-bit ints, eight bytes, then the
    // 32-byte face.
    Height = reader.ReadInt();
    Width = reader.ReadInt();
    Escapement = reader.ReadInt();
    Orientation = reader.ReadInt();
    Weight = reader.ReadInt();
    for (quint8 *b : {&Italic, &Underline, &StrikeOut, &CharSet, &OutPrecision, &ClipPrecision, &Quality,
                      &PitchAndFamily})
        *b = reader.ReadByte();
    const QByteArray face = reader.ReadBytes(32);
    const qsizetype end = face.indexOf('\0');
    // The name ends at the first zero byte; a field with no zero keeps its first 31 bytes.
    FaceName = end < 0 ? face.left(31) : face.left(end);
}

void TZrLogFont::Write(TZrWriter &writer) const
{
    for (qint32 v : {Height, Width, Escapement, Orientation, Weight})
        writer.WriteInt(v);
    for (quint8 b : {Italic, Underline, StrikeOut, CharSet, OutPrecision, ClipPrecision, Quality, PitchAndFamily})
        writer.WriteByte(b);
    // At most 31 bytes are kept and the rest zero-padded to exactly 32, so a zero always ends the
    // name.
    QByteArray face = FaceName.left(31);
    face.append(QByteArray(32 - face.size(), '\0'));
    writer.WriteBytes(face);
}

TZrReportCell::TZrReportCell() = default;

TZrReportCell::~TZrReportCell() = default;

TZrReport *TZrReportCell::Report() const { return m_line ? m_line->Report() : nullptr; }

TZrParser *TZrReportCell::GetParser() const
{
    TZrReport *report = Report();
    // nullptr when the cell has no line or the line has no report.
    return report ? &report->Parser() : nullptr;
}

void TZrReportCell::Clear()
{
    m_displayText.clear();
    m_format.clear();
    m_sourceText.clear();
}

void TZrReportCell::SetValue(const TZrVariant &value)
{
    // A Null value shows as empty; any other value uses its own text form.
    QString text = value.IsNull() ? QString() : value.ToText();
    // A numeric zero shows as an empty cell.
    if (!value.IsText() && text == QLatin1String("0"))
        text.clear();
    SetDisplayTextChecked(text);
}

void TZrReportCell::SetValueText(const QString &text) { SetDisplayTextChecked(text); }

void TZrReportCell::SetDisplayTextChecked(const QString &text)
{
    // Measuring again only on a real change keeps repeated identical values cheap.
    if (text == m_displayText)
        return;
    m_displayText = text;
    Measure();
}

QString TZrReportCell::GetDisplayText() const
{
    // Only an exact TZrReportCell shows its computed text; any subclass shows the source text
    // instead.
    return typeid(*this) == typeid(TZrReportCell) ? m_displayText : m_sourceText;
}

void TZrReportCell::SetText(const QString &text)
{
    if (text == m_sourceText)
        return;
    // The source text is stored before Evaluate, which can throw on a bad formula.
    m_sourceText = text;
    Measure();
    Evaluate();
}

void TZrReportCell::SetFormat(const QString &format)
{
    if (format == m_format)
        return;
    m_format = format;
    Measure();
}

bool TZrReportCell::IsFieldReference() const
{
    // A field reference starts with a quote and has a dot that is not the last character:
    // 'orders.total is one, while 'orders. is not.
    if (!m_sourceText.startsWith(QLatin1Char('\'')))
        return false;
    const qsizetype dot = m_sourceText.indexOf(QLatin1Char('.'));
    return dot >= 0 && dot != m_sourceText.size() - 1;
}

void TZrReportCell::Evaluate()
{
    // The trimmed text decides the kind, but plain text is displayed untrimmed.
    const QString s = m_sourceText.trimmed();
    if (s.isEmpty()) {
        SetValueText(QString());
        return;
    }
    // Text shorter than three characters, or starting with neither = nor a field reference, is
    // plain text; "=1" has two characters and shows as typed.
    if (s.size() < 3 || (!s.startsWith(QLatin1Char('=')) && !IsFieldReference())) {
        // An error here sets m_error instead of propagating, and PaintCell then skips the cell's
        // text.
        try {
            SetValueText(m_sourceText);
            m_error = false;
        } catch (const EZrError &) {
            m_error = true;
        }
        return;
    }
    TZrReport *report = Report();
    if (!report)
        return;
    // The leading = or quote is stripped before the parser sees the rest.
    const QString expression = s.mid(1);
    TZrVariant value;
    try {
        value = report->Parser().Calculate(expression);
    } catch (const EZrError &e) {
        // Parser errors are rethrown with the cell's 1-based line and cell numbers and the
        // expression appended.
        throw EZrError(e.Message + QStringLiteral("\r\n单元格[%1行,%2格] 表达式: ")
                                       .arg(m_line ? m_line->Index() + 1 : 0)
                                       .arg(m_index + 1) + expression);
    }
    try {
        SetValue(value);
        m_error = false;
    } catch (const EZrError &) {
        m_error = true;
    }
    // While the report generates, the formula is replaced by its result. Formulas with 页码# or 总页数#
    // stay until the pass that has rsSecondPass set.
    if (report->IsGenerating()) {
        const QString lower = m_sourceText.toLower();
        const bool pageFormula = lower.contains(QStringLiteral("页码#")) || lower.contains(QStringLiteral("总页数#"));
        if (!pageFormula || (report->State() & rsSecondPass))
            m_sourceText = GetValueText();
    }
}

void TZrReportCell::SetIndent(int indent)
{
    // Indents outside 0..30 are ignored, the same range ReadRecord clamps to.
    if (indent < 0 || indent > 30 || indent == m_indent)
        return;
    m_indent = indent;
    Measure();
}

void TZrReportCell::SetWrapMode(int mode)
{
    m_wrapMode = quint8(mode);
    Measure();
}

void TZrReportCell::SetHorzAlign(int align)
{
    m_horzAlign = quint8(align);
    Measure();
}

void TZrReportCell::SetVertAlign(int align)
{
    // Vertical alignment only moves the text rect, so Layout is enough and no measuring is needed.
    m_vertAlign = quint8(align);
    Layout();
}

void TZrReportCell::SetLogFont(const TZrLogFont &font)
{
    m_font = font;
    Measure();
}

void TZrReportCell::SetSideBorder(int side, const TZrBorder &border)
{
    // The early return on an equal border is what ends the mutual calls: the neighbour's call
    // comes back to this cell, which already holds the border.
    if (side < 0 || side > 3 || m_borders[side] == border)
        return;
    ApplyBorder(side, border);
    // The neighbour's facing side: left <-> right, top <-> bottom.
    static const int facing[4] = {bsRight, bsBottom, bsLeft, bsTop};
    if (TZrReportCell *neighbour = GetNeighbour(side))
        neighbour->SetSideBorder(facing[side], border);
}

void TZrReportCell::ApplyBorder(int side, const TZrBorder &border)
{
    m_borders[side] = border;
    Measure();
    Layout();
}

void TZrReportCell::SetBorders(int sideSet, const TZrBorder &border)
{
    for (int side = 0; side < 4; ++side)
        if (sideSet & (1 << side))
            SetSideBorder(side, border);
}

// Left and right are the adjacent cells of the same line. Above and below, only a cell with
// exactly the same left and width counts, so a cell lying under two narrower cells has no vertical
// neighbour.
TZrReportCell *TZrReportCell::GetNeighbour(int direction) const
{
    if (!m_line)
        return nullptr;
    if (direction == bsLeft)
        return m_line->Cell(m_index - 1);
    if (direction == bsRight)
        return m_line->Cell(m_index + 1);
    TZrReport *report = m_line->Report();
    const TZrReportLine *other = report ? report->Line(m_line->Index() + (direction == bsTop ? -1 : 1)) : nullptr;
    if (!other)
        return nullptr;
    for (TZrReportCell *cell : other->Cells())
        if (cell->m_left == m_left && cell->m_width == m_width)
            return cell;
    return nullptr;
}

QRect TZrReportCell::GetContentRect() const
{
    // The content rect lies inside the borders by their widths; GetOuterRect below grows outward
    // by the same widths.
    TZrRect r = m_cellRect;
    r.Left += m_borders[bsLeft].Width;
    r.Top += m_borders[bsTop].Width;
    r.Right -= m_borders[bsRight].Width;
    r.Bottom -= m_borders[bsBottom].Width;
    return r.ToQRect();
}

QRect TZrReportCell::GetOuterRect() const
{
    TZrRect r = m_cellRect;
    r.Left -= m_borders[bsLeft].Width;
    r.Top -= m_borders[bsTop].Width;
    r.Right += m_borders[bsRight].Width;
    r.Bottom += m_borders[bsBottom].Width;
    return r.ToQRect();
}

int TZrReportCell::GetTextWidth() const
{
    // Measures the source text, not the displayed value, on one unwrapped line.
    return QFontMetrics(m_font.ToFont(), MeasureDevice()).horizontalAdvance(m_sourceText);
}

int TZrReportCell::OneLineWidth(const QString &text) const
{
    // The text rectangle leaves the indent and one pixel on either side; one more pixel
    // keeps a printer's rounding from wrapping the last character.
    return QFontMetrics(m_font.ToFont(), MeasureDevice()).horizontalAdvance(QtText(text)) + 2 * m_indent + 3;
}

void TZrReportCell::SetWidth(int width)
{
    // Widths below 10 become 10.
    width = qMax(width, 10);
    const int delta = width - m_width;
    m_width = width;
    Measure();
    Layout();
    // The next cell absorbs the change so the pair's right edge stays put: widening by 20 moves
    // its left by 20 and narrows it by 20.
    if (TZrReportCell *next = m_line ? m_line->Cell(m_index + 1) : nullptr) {
        next->m_left += delta;
        next->m_width -= delta;
        next->Measure();
        next->Layout();
    }
}

void TZrReportCell::SetLeft(int left)
{
    // The right edge stays put: moving left from 100 to 80 adds 20 to the width, and the previous
    // cell's width is set to end exactly at the new left.
    m_width += m_left - left;
    m_left = left;
    if (TZrReportCell *previous = m_line ? m_line->Cell(m_index - 1) : nullptr) {
        previous->m_width = left - previous->m_left;
        previous->Measure();
        previous->Layout();
    }
    Measure();
    Layout();
}

int TZrReportCell::MeasureText(const QString &displayed) const
{
    // An empty text is measured as one CJK character, so an empty cell still asks for a line's
    // height.
    const QString text = displayed.isEmpty() ? QStringLiteral("汉") : displayed;
    QString body = QtText(text);
    // boundingRect does not count the empty line after a trailing CR LF. The converted trailing LF
    // is chopped and one line height is added instead.
    const bool extraLine = text.endsWith(QLatin1String("\r\n"));
    if (extraLine)
        body.chop(1);
    const QFontMetrics metrics(m_font.ToFont(), MeasureDevice());
    // The width is the cell less both indents, at least 1, and the height is effectively
    // unlimited; text wraps only in mode 0.
    const QRect area(0, 0, qMax(1, m_width - 2 * m_indent), 100000);
    int h = metrics.boundingRect(area, TextFlags(m_horzAlign, m_wrapMode == 0), body).height();
    if (extraLine)
        h += metrics.height();
    return h > 0 ? h : 3;
}

// Sets m_requiredHeight, the height this cell asks of its line: top border 1, text 16 and bottom
// border 1 give 1 + 16 + 1 + 2 = 20.
void TZrReportCell::Measure()
{
    const int T = m_borders[bsTop].Width, B = m_borders[bsBottom].Width;
    // A cell too narrow for its indents needs only its borders plus 5.
    if (2 * m_indent >= m_width) {
        m_requiredHeight = T + B + 5;
        return;
    }
    if (m_master) {
        MeasureSlave();
        return;
    }
    const int h = MeasureText(GetDisplayText());
    if (m_slaves.empty()) {
        m_requiredHeight = T + h + B + 2;
        return;
    }
    // A merge master asks for the minimum on its own line and keeps the full text height in
    // m_mergedHeight. The line is recalculated before the slaves measure, because MeasureSlave
    // reads the master line's height.
    m_mergedHeight = T + h + B + 2;
    m_requiredHeight = T + B + 5;
    if (m_line)
        m_line->Recalc();
    for (TZrReportCell *slave : m_slaves)
        slave->MeasureSlave();
}

// The last line of a merged area grows to take the text of the whole area.
void TZrReportCell::MeasureSlave()
{
    m_requiredHeight = m_borders[bsTop].Width + m_borders[bsBottom].Width + 5;
    TZrReportCell *master = m_master;
    int sum = 0;
    TZrReportCell *lowest = nullptr;
    for (TZrReportCell *slave : master->m_slaves) {
        // Every slave is reset to its minimum first, so the sum holds line heights without growth
        // left from an earlier measure.
        slave->m_requiredHeight = slave->m_borders[bsTop].Width + slave->m_borders[bsBottom].Width + 5;
        if (!slave->m_line)
            continue;
        slave->m_line->Recalc();
        sum += slave->m_line->GetHeight();
        if (!lowest || slave->m_line->Top() > lowest->m_line->Top())
            lowest = slave;
    }
    const int masterHeight = master->m_line ? master->m_line->GetHeight() : 0;
    // Only the slave on the lowest line grows, and only by the shortfall. If merged text needs 60,
    // the master's line is 20 and the slave lines sum to 30, the lowest asks for its line height
    // plus 10.
    if (lowest == this && m_line && sum + masterHeight < master->m_mergedHeight)
        m_requiredHeight = m_line->GetHeight() + master->m_mergedHeight - sum - masterHeight;
}

void TZrReportCell::Layout()
{
    // Uses the heights Measure computed, so it runs after Measure and after the line's top and
    // height are settled.
    const int top = m_line ? m_line->Top() : 0;
    const int lineHeight = m_line ? m_line->GetHeight() : 0;
    const int T = m_borders[bsTop].Width, B = m_borders[bsBottom].Width;
    m_cellRect = {m_left, top, m_left + m_width, top + lineHeight};
    int available = lineHeight, needed = m_requiredHeight;
    // A master's cell rect reaches down over its slaves' lines, and its text rect uses the merged
    // height.
    if (!m_slaves.empty()) {
        for (const TZrReportCell *slave : m_slaves)
            if (slave->m_line)
                m_cellRect.Bottom += slave->m_line->GetHeight();
        available = m_cellRect.Bottom - top;
        needed = m_mergedHeight;
        m_textRect = {m_left + m_indent + 1, top + T + 1, m_cellRect.Right - m_indent, top + m_mergedHeight - B - 1};
    } else {
        m_textRect = {m_left + m_indent + 1, top + T + 1, m_cellRect.Right - m_indent - 1,
                      top + m_requiredHeight - B - 1};
    }
    // Top alignment leaves the text where it is; centre shifts by half the spare height and bottom
    // by all of it, so a 40-pixel area needing 20 shifts 10 or 20.
    int shift = 0;
    if (m_vertAlign == 1)
        shift = Round((available - needed) / 2.0);
    else if (m_vertAlign == 2)
        shift = available - needed;
    m_textRect.Top += shift;
    m_textRect.Bottom += shift;
}

void TZrReportCell::AddSlave(TZrReportCell *cell)
{
    // Ignores null, this cell itself and a cell already under this master.
    if (!cell || cell->m_master == this || cell == this)
        return;
    InsertSlave(int(m_slaves.size()), cell);
}

void TZrReportCell::InsertSlave(int position, TZrReportCell *cell)
{
    cell->m_master = this;
    // The slave's source text is appended to the master's, so the merged area shows it all.
    m_sourceText += cell->m_sourceText;
    cell->m_sourceText.clear();
    position = qBound(0, position, int(m_slaves.size()));
    m_slaves.insert(m_slaves.begin() + position, cell);
    // Areas are never nested.
    std::vector<TZrReportCell *> own;
    // The absorbed cell's own slaves move under this master, appended at the end rather than at
    // position.
    own.swap(cell->m_slaves);
    for (TZrReportCell *slave : own) {
        slave->m_master = this;
        m_slaves.push_back(slave);
    }
}

void TZrReportCell::RemoveSlave(TZrReportCell *cell)
{
    const auto it = std::find(m_slaves.begin(), m_slaves.end(), cell);
    if (it == m_slaves.end())
        return;
    // Only unlinks the cell; it neither measures nor gives back text already moved into the
    // master.
    m_slaves.erase(it);
    cell->m_master = nullptr;
}

void TZrReportCell::ReleaseSlaves()
{
    std::vector<TZrReportCell *> slaves;
    // Swapping the list out first lets each slave measure as a free cell; then the master measures
    // with no slaves.
    slaves.swap(m_slaves);
    for (TZrReportCell *slave : slaves) {
        slave->m_master = nullptr;
        slave->Measure();
    }
    Measure();
}

void TZrReportCell::Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry)
{
    // Copies formatting. keepGeometry keeps this cell's position, size and heights; copyText
    // copies the source text and the source's value text.
    m_indent = source.m_indent;
    for (int side = 0; side < 4; ++side)
        m_borders[side] = source.m_borders[side];
    m_textRect = source.m_textRect;
    DiagonalMask = source.DiagonalMask;
    DiagonalColor = source.DiagonalColor;
    DiagonalWidth = source.DiagonalWidth;
    DiagonalStyle = source.DiagonalStyle;
    m_textColor = source.m_textColor;
    m_fillColor = source.m_fillColor;
    m_horzAlign = source.m_horzAlign;
    m_vertAlign = source.m_vertAlign;
    m_format = source.m_format;
    m_wrapMode = source.m_wrapMode;
    m_font = source.m_font;
    if (!keepGeometry) {
        m_index = source.m_index;
        m_left = source.m_left;
        m_width = source.m_width;
        m_minHeight = source.m_minHeight;
        m_requiredHeight = source.m_requiredHeight;
        m_cellRect = TZrRect();
    }
    if (copyText) {
        m_sourceText = source.m_sourceText;
        m_displayText = source.GetValue().ToText();
    }
    // When the source is a slave, this cell joins the same master, either just before the source
    // or at the end.
    if (!keepGeometry && source.m_master) {
        TZrReportCell *master = source.m_master;
        if (insertAtSameIndex) {
            const auto &list = master->m_slaves;
            const int position = int(std::find(list.begin(), list.end(), &source) - list.begin());
            master->InsertSlave(position, this);
        } else {
            master->AddSlave(this);
        }
    }
    Measure();
    Layout();
}

void TZrReportCell::Draw(QPainter &painter) { PaintContent(m_textRect.ToQRect(), painter); }

void TZrReportCell::PaintContent(const QRect &rect, QPainter &painter)
{
    const QString text = GetDisplayText();
    if (text.isEmpty())
        return;
    QFont font = m_font.ToFont();
    // Shrinking applies only in mode 1, and it stops at 1 pixel even if the text still does not
    // fit.
    if (m_wrapMode == 1) {
        // Shrinks one pixel at a time until the text fits the width.
        while (font.pixelSize() > 1
               && QFontMetrics(font, MeasureDevice()).horizontalAdvance(QtText(text)) > rect.width())
            font.setPixelSize(font.pixelSize() - 1);
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(ZrColor(m_textColor));
    // Mode 3 draws only the first line, unclipped, so it may spill past the rect. Other modes clip
    // to the rect, and only mode 0 wraps.
    if (m_wrapMode == 3) {
        const int flags = Qt::AlignTop | Qt::TextDontClip
                          | (m_horzAlign == 1 ? Qt::AlignHCenter : m_horzAlign == 2 ? Qt::AlignRight : Qt::AlignLeft);
        painter.drawText(QRect(rect.left(), rect.top(), rect.width(), qMax(1, rect.height())), flags,
                         QtText(text).section(QLatin1Char('\n'), 0, 0));
    } else {
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawText(rect, TextFlags(m_horzAlign, m_wrapMode == 0), QtText(text));
    }
    painter.restore();
}

void TZrReportCell::PaintCell(QPainter &painter, int mode)
{
    // Slaves paint nothing, since the master's rect already covers their area.
    if (m_master)
        return;
    m_paintMode = mode;
    const bool printing = mode == 1;
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    const TZrRect &r = m_cellRect;
    // Only the low 24 bits are compared, and a white fill is not painted.
    if ((m_fillColor & 0xFFFFFF) != ZrWhite)
        painter.fillRect(r.ToQRect(), ZrColor(m_fillColor));
    if (Selected)
        ZrTintRect(painter, r.ToQRect());
    TZrDraw &draw = ZrDraw();
    draw.Canvas = &painter;
    const QPoint ends[4][2] = {{{r.Left, r.Top}, {r.Left, r.Bottom}},
                               {{r.Left, r.Top}, {r.Right, r.Top}},
                               {{r.Right, r.Top}, {r.Right, r.Bottom}},
                               {{r.Left, r.Bottom}, {r.Right, r.Bottom}}};
    for (int side = 0; side < 4; ++side) {
        const TZrBorder &b = m_borders[side];
        // Sides without a border get a light grey grid line on screen and nothing when printing
        // (mode 1).
        if (HasBorder(side)) {
            painter.setPen(QPen(ZrColor(b.Color), b.Width));
            draw.SetPenStyle(b.Style);
        } else if (!printing) {
            painter.setPen(QPen(QColor(213, 213, 213), 1));
            draw.SetPenStyle(0);
        } else {
            continue;
        }
        draw.MoveTo(ends[side][0].x(), ends[side][0].y());
        draw.LineTo(ends[side][1].x(), ends[side][1].y());
    }
    // Bits 0x001, 0x002 and 0x004 draw from the top-left corner to the bottom-right corner, the
    // middle of the right edge and the middle of the bottom edge. 0x100, 0x200 and 0x400 do the
    // same from the top-right corner, and every end is pulled one pixel inside.
    if (DiagonalMask) {
        painter.setPen(QPen(ZrColor(DiagonalColor), DiagonalWidth));
        draw.SetPenStyle(DiagonalStyle);
        const int midY = (r.Top + r.Bottom) / 2, midX = (r.Left + r.Right) / 2;
        const struct { int bit, x0, y0, x1, y1; } diagonals[] = {
            {0x001, r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1},
            {0x002, r.Left + 1, r.Top + 1, r.Right - 1, midY},
            {0x004, r.Left + 1, r.Top + 1, midX, r.Bottom - 1},
            {0x100, r.Right - 1, r.Top + 1, r.Left + 1, r.Bottom - 1},
            {0x200, r.Right - 1, r.Top + 1, r.Left + 1, midY},
            {0x400, r.Right - 1, r.Top + 1, midX, r.Bottom - 1},
        };
        for (const auto &d : diagonals)
            if (DiagonalMask & d.bit) {
                draw.MoveTo(d.x0, d.y0);
                draw.LineTo(d.x1, d.y1);
            }
    }
    // The shared drawing helper is detached so it does not keep pointing at this painter.
    draw.Canvas = nullptr;
    // An errored cell keeps its fill, borders and diagonals but draws no text.
    if (!m_error)
        Draw(painter);
    painter.restore();
}

// The record every kind writes first (the compact layout of version 4 and later).
void TZrReportCell::SaveToStream(TZrWriter &w) const
{
    w.WriteInt(m_indent);
    w.WriteInt(m_index);
    w.WriteInt(m_left);
    w.WriteInt(m_width);
    for (const TZrRect &r : {m_cellRect, m_textRect})
        for (int v : {r.Left, r.Top, r.Right, r.Bottom})
            w.WriteInt(v);
    w.WriteInt(m_minHeight);
    w.WriteInt(m_requiredHeight);
    w.WriteInt(m_mergedHeight);
    for (const TZrBorder &b : m_borders) {
        w.WriteByte(b.Width);
        w.WriteByte(b.Style);
        w.WriteSmallInt(0);
        w.WriteInt(b.Color);
    }
    w.WriteInt(DiagonalMask);
    w.WriteInt(DiagonalColor);
    w.WriteByte(DiagonalWidth);
    w.WriteByte(DiagonalStyle);
    w.WriteSmallInt(0);
    w.WriteInt(m_textColor);
    w.WriteInt(m_fillColor);
    w.WriteByte(m_horzAlign);
    w.WriteByte(m_vertAlign);
    w.WriteString(m_sourceText);
    // Display text is written only for empty, field or formula sources; plain text gets an empty
    // string, which ReadRecord rebuilds from the source.
    const bool keepsValue = m_sourceText.isEmpty() || m_sourceText.startsWith(QLatin1Char('\''))
                            || m_sourceText.startsWith(QLatin1Char('='));
    w.WriteString(keepsValue ? m_displayText : QString());
    w.WriteString(m_format);
    w.WriteBool(m_error);
    w.WriteByte(m_wrapMode);
    m_font.Write(w);
    // A reference is stored as line and cell index, -1 for none or for a cell in no line.
    const auto position = [](const TZrReportCell *cell, TZrWriter &out) {
        out.WriteInt(cell && cell->m_line ? cell->m_line->Index() : -1);
        out.WriteInt(cell && cell->m_line ? cell->m_index : -1);
    };
    position(m_master, w);
    w.WriteInt(int(m_slaves.size()));
    for (const TZrReportCell *slave : m_slaves)
        position(slave, w);
}

void TZrReportCell::LoadFromStream(TZrReader &reader, int version) { ReadRecord(reader, version); }

void TZrReportCell::ReadRecord(TZrReader &r, int version)
{
    // Lengths are bounded so that a damaged record cannot overflow the layout's sums.
    constexpr int limit = 100000;
    // Indent, width and heights are clamped, while the position and both rects are taken as
    // stored.
    m_indent = qBound(0, int(r.ReadInt()), 30);
    m_index = r.ReadInt();
    m_left = r.ReadInt();
    m_width = qBound(0, int(r.ReadInt()), limit);
    for (TZrRect *rect : {&m_cellRect, &m_textRect}) {
        rect->Left = r.ReadInt();
        rect->Top = r.ReadInt();
        rect->Right = r.ReadInt();
        rect->Bottom = r.ReadInt();
    }
    m_minHeight = qBound(0, int(r.ReadInt()), limit);
    m_requiredHeight = qBound(0, int(r.ReadInt()), limit);
    m_mergedHeight = qBound(0, int(r.ReadInt()), limit);
    // From version 4 each border is a width byte, a style byte, a 16-bit filler and a colour;
    // older records use four ints per side.
    if (version >= 4) {
        for (TZrBorder &b : m_borders) {
            b.Width = r.ReadByte();
            b.Style = r.ReadByte();
            r.ReadSmallInt();
            b.Color = r.ReadInt();
        }
        DiagonalMask = r.ReadInt();
        DiagonalColor = r.ReadInt();
        DiagonalWidth = r.ReadByte();
        DiagonalStyle = r.ReadByte();
        r.ReadSmallInt();
        m_textColor = r.ReadInt();
        m_fillColor = r.ReadInt();
        m_horzAlign = r.ReadByte();
        m_vertAlign = r.ReadByte();
    } else {
        for (TZrBorder &b : m_borders) {
            const qint32 present = r.ReadInt();
            const qint32 width = r.ReadInt();
            const qint32 style = r.ReadInt();
            b.Color = r.ReadInt();
            b.Width = quint8(width & 0xFF);
            // In older records a side whose present flag is zero gets style 5.
            b.Style = (present & 0xFF) ? quint8(style & 0xFF) : 5;
        }
        DiagonalMask = r.ReadInt();
        DiagonalColor = r.ReadInt();
        DiagonalWidth = quint8(r.ReadInt() & 0xFF);
        DiagonalStyle = quint8(r.ReadInt() & 0xFF);
        m_textColor = r.ReadInt();
        m_fillColor = r.ReadInt();
        m_horzAlign = quint8(r.ReadInt() & 0xFF);
        m_vertAlign = quint8(r.ReadInt() & 0xFF);
    }
    m_sourceText = r.ReadString();
    m_displayText = r.ReadString();
    m_format = r.ReadString();
    m_error = r.ReadBool();
    m_wrapMode = r.ReadByte();
    m_font.Read(r);
    // Mirrors SaveToStream: plain text gets its display text back from the source.
    if (m_displayText.isEmpty() && !m_sourceText.isEmpty() && !m_sourceText.startsWith(QLatin1Char('\''))
        && !m_sourceText.startsWith(QLatin1Char('=')))
        m_displayText = m_sourceText;
    TZrReport *report = Report();
    // References need the report to already hold the cells they name; a missing one aborts the
    // load with an error.
    const auto cellAt = [report](qint32 line, qint32 cell) -> TZrReportCell * {
        if (line < 0 || cell < 0)
            return nullptr;
        TZrReportCell *found = report ? report->GetCell(line, cell) : nullptr;
        if (!found)
            throw EZrError(QStringLiteral("单元格引用错误"));
        return found;
    };
    const qint32 masterLine = r.ReadInt(), masterCell = r.ReadInt();
    // A reference to the cell itself is dropped.
    if (TZrReportCell *master = cellAt(masterLine, masterCell); master && master != this)
        m_master = master;
    const qint32 slaveCount = r.ReadInt();
    // Each slave takes 8 bytes, so a count larger than the remaining bytes allow is refused before
    // the loop.
    if (slaveCount < 0 || slaveCount > r.Device().bytesAvailable() / 8)
        throw EZrError(QStringLiteral("单元格引用错误"));
    m_slaves.clear();
    for (qint32 i = 0; i < slaveCount; ++i) {
        const qint32 line = r.ReadInt(), cell = r.ReadInt();
        if (TZrReportCell *slave = cellAt(line, cell); slave && slave != this)
            m_slaves.push_back(slave);
    }
}
