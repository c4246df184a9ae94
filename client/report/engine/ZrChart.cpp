// The chart cell: series built from a data binding's records and drawn by our own painter
// (line, area, point, bar, horizontal bar and pie), kept as a rendered picture.

#include "ZrCells.h"

#include "ZrStream.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

const QColor Palette[] = {QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(255, 255, 0), QColor(0, 0, 255),
                          QColor(255, 255, 255), QColor(128, 128, 128), QColor(255, 0, 255), QColor(0, 128, 128),
                          QColor(0, 0, 128),  QColor(128, 0, 0),   QColor(0, 255, 0),   QColor(128, 128, 0)};

// Wraps the index over the twelve palette entries, so series 12 takes the first colour again and
// series 13 the second.
QColor ColorOf(int i) { return Palette[i % (sizeof Palette / sizeof Palette[0])]; }

// Items of a row, each followed by ";".
QStringList Items(const QString &row)
{
    // Every item is followed by a separator, so splitting leaves an empty piece after the last
    // one, which removeLast drops: "a;b;" gives "a" and "b". An empty row gives an empty list.
    QStringList items = row.split(QLatin1Char(';'));
    items.removeLast();
    return items;
}

// Style 1 gives the share of total as a whole percentage, 2 the label, 3 label and percentage, 4
// label and number, and any other style the number with up to twelve significant digits. The
// percentage is empty when total is zero; value 30 of total 120 gives "25%".
QString MarkText(int style, const QString &label, double value, double total)
{
    const QString number = QString::number(value, 'g', 12);
    const QString percent = total != 0 ? QString::number(value * 100 / total, 'f', 0) + QLatin1Char('%') : QString();
    switch (style) {
    case 1: return percent;
    case 2: return label;
    case 3: return label + QLatin1Char(' ') + percent;
    case 4: return label + QLatin1Char(' ') + number;
    default: return number;
    }
}

} // namespace

// Keeps the text from its first digit to its last, drops commas and converts the rest, giving 0
// when there is no digit or the conversion fails. For "Total: 1,234.5 kg" the span is "1,234.5",
// which becomes 1234.5.
double TZrChart::ParseNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i].isDigit()) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return 0;
    QString core = t.mid(first, last - first + 1);
    core.remove(QLatin1Char(','));
    bool ok = false;
    const double value = core.toDouble(&ok);
    return ok ? value : 0;
}

// Walks every record of the first item whose display name matches DataName (ignoring case) and has
// a data set, joining each record's label and value formula results into two ';'-terminated rows
// that become DataRows before BuildChart draws them. Nothing changes when a name or formula is
// missing, no item matches, or the data set has no records.
void TZrChart::Evaluate()
{
    TZrReport *report = Report();
    if (!report || DataName.isEmpty() || LabelFormula.isEmpty() || ValueFormula.isEmpty())
        return;
    TZrDataItem *item = nullptr;
    for (int i = 0; i < report->DataSets().Count() && !item; ++i) {
        TZrDataItem &candidate = report->DataSets().GetItem(i);
        if (candidate.DataSet() && candidate.DispName().compare(DataName, Qt::CaseInsensitive) == 0)
            item = &candidate;
    }
    if (!item)
        return;
    TZrDataSet &ds = *item->DataSet();
    ds.First();
    if (ds.Eof())
        return;
    ds.DisableControls();
    DataRows.clear();
    QString labels, values;
    try {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            labels += report->Parser().Calculate(LabelFormula).ToText() + QLatin1Char(';');
            values += report->Parser().Calculate(ValueFormula).ToText() + QLatin1Char(';');
        }
    } catch (...) {
        ds.First();
        ds.EnableControls();
        DataRows = {labels, values};
        BuildChart();
        throw;
    }
    ds.First();
    ds.EnableControls();
    DataRows = {labels, values};
    BuildChart();
}

// With SingleSeries, row 0 holds labels and row 1 as many values; otherwise row 0 holds one name
// per series and each following row that series' values, so there must be one row more than names.
// The series are cleared before these checks, so a false result leaves none while Rendered keeps
// its old picture.
bool TZrChart::BuildChart()
{
    // A chart with no rows and no formulas counts as built and is left untouched.
    if (DataRows.isEmpty() && LabelFormula.isEmpty() && ValueFormula.isEmpty())
        return true;
    m_series.clear();
    QString labelRow = DataRows.value(0), valueRow = DataRows.value(1);
    if (labelRow.isEmpty() || valueRow.isEmpty())
        return false;
    if (!labelRow.endsWith(QLatin1Char(';')))
        labelRow += QLatin1Char(';');
    if (!valueRow.endsWith(QLatin1Char(';')))
        valueRow += QLatin1Char(';');
    QStringList labels = Items(labelRow);
    if (Settings.SingleSeries) {
        QStringList values = Items(valueRow);
        if (labels.size() != values.size())
            return false;
        if (Settings.TopN > 0 && Settings.TopN < labels.size()) {
            // Entries "value=label" sorted as text; the N last are kept, the rest summed.
            QStringList entries;
            for (qsizetype i = 0; i < labels.size(); ++i)
                entries << QString::asprintf("%12.3f", ParseNumber(values[i])) + QLatin1Char('=') + labels[i];
            entries.sort();
            QStringList keptLabels, keptValues;
            double others = 0;
            for (qsizetype i = entries.size() - 1; i >= 0; --i) {
                const QString value = entries[i].section(QLatin1Char('='), 0, 0);
                if (keptLabels.size() < Settings.TopN) {
                    keptLabels << entries[i].section(QLatin1Char('='), 1);
                    keptValues << value;
                } else {
                    others += value.toDouble();
                }
            }
            // The summed rest becomes a last entry only when OthersLabel is set; otherwise it is
            // dropped.
            if (!OthersLabel.isEmpty()) {
                keptLabels << OthersLabel;
                keptValues << QString::number(others, 'f', 3);
            }
            labels = keptLabels;
            values = keptValues;
        }
        TSeries series;
        series.Labels = labels;
        for (const QString &v : values)
            series.Values.push_back(ParseNumber(v));
        m_series.push_back(series);
    } else {
        if (DataRows.size() != labels.size() + 1)
            return false;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            TSeries series;
            series.Name = labels[i];
            // Adds the separator when missing so Items removes only the empty tail, not the last
            // value.
            for (const QString &v : Items(DataRows[i + 1] + (DataRows[i + 1].endsWith(QLatin1Char(';')) ? "" : ";")))
                series.Values.push_back(ParseNumber(v));
            m_series.push_back(series);
        }
    }
    // The stored picture: the chart rendered at twice the cell's size.
    const QRect area = GetContentRect();
    // At least 2 pixels each way before doubling; the painter is scaled by two so Render works in
    // the cell's own size, and its scope closes it before the image is saved as PNG into Rendered.
    QImage image(qMax(2, area.width()) * 2, qMax(2, area.height()) * 2, QImage::Format_RGB32);
    image.fill(ZrColor(FillColor()));
    {
        QPainter p(&image);
        p.scale(2, 2);
        Render(p, QRect(0, 0, image.width() / 2, image.height() / 2));
    }
    QBuffer buffer(&Rendered);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return true;
}

// Settings.Kind picks the drawing: 5 pie, 3 vertical bars, 4 horizontal bars, 1 area, 0 line, 2
// points; any other kind draws only axes and marks.
void TZrChart::Render(QPainter &p, const QRect &rect) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    p.setFont(font);
    QRect plot = rect.adjusted(4, 4, -4, -4);
    // Legend on the right: the labels of a single series, the series' names otherwise.
    const bool single = Settings.SingleSeries || m_series.size() <= 1;
    const QStringList legend = single ? (m_series.empty() ? QStringList() : m_series[0].Labels) : [this] {
        QStringList names;
        for (const TSeries &s : m_series)
            names << s.Name;
        return names;
    }();
    if (Settings.Legend && !legend.isEmpty()) {
        // The legend takes a third of the plot width up to 90 pixels, one 14-pixel row per entry,
        // and the plot shrinks by that width plus a 4-pixel gap.
        const int width = qMin(plot.width() / 3, 90);
        int y = plot.top();
        for (int i = 0; i < legend.size(); ++i, y += 14) {
            p.fillRect(QRect(plot.right() - width, y + 2, 8, 8), ColorOf(i));
            p.setPen(Qt::black);
            p.drawText(QRect(plot.right() - width + 10, y, width - 10, 14), Qt::AlignLeft | Qt::AlignVCenter, legend[i]);
        }
        plot.setRight(plot.right() - width - 4);
    }
    if (m_series.empty() || plot.width() < 4 || plot.height() < 4) {
        p.restore();
        return;
    }
    // Minimum and maximum start at zero, so the scale always includes zero: values 20 to 50 map
    // over 0..50. Total is the signed sum over all series.
    double maxValue = 0, minValue = 0, total = 0;
    size_t points = 0;
    for (const TSeries &s : m_series) {
        points = std::max(points, s.Values.size());
        for (double v : s.Values) {
            maxValue = std::max(maxValue, v);
            minValue = std::min(minValue, v);
            total += v;
        }
    }
    const double span = maxValue - minValue > 0 ? maxValue - minValue : 1;
    const bool marks = Settings.Marks;
    // The pie uses only the first series and absolute values; angles are in sixteenths of a
    // degree, starting at the top and turning counter-clockwise. Values 1 and 3 give spans 1440
    // and 4320, that is 90 and 270 degrees.
    if (Settings.Kind == 5) {
        const TSeries &s = m_series[0];
        const int d = qMin(plot.width(), plot.height());
        const QRect circle(plot.center().x() - d / 2, plot.center().y() - d / 2, d, d);
        double sum = 0;
        for (double v : s.Values)
            sum += qAbs(v);
        int start = 90 * 16;
        for (size_t i = 0; i < s.Values.size() && sum > 0; ++i) {
            const int span16 = int(std::lround(qAbs(s.Values[i]) / sum * 360 * 16));
            p.setBrush(ColorOf(int(i)));
            p.setPen(Qt::black);
            p.drawPie(circle, start, span16);
            if (marks) {
                // The mark sits on the slice's middle angle at 0.35 of the diameter from the
                // centre; the sine is negated because screen y grows downward.
                const double mid = (start + span16 / 2.0) / 16.0 * M_PI / 180;
                const QPointF at = QPointF(circle.center()) + QPointF(std::cos(mid), -std::sin(mid)) * (d * 0.35);
                p.drawText(QRectF(at.x() - 40, at.y() - 8, 80, 16), Qt::AlignCenter,
                           MarkText(Settings.MarksStyle, s.Labels.value(int(i)), s.Values[i], sum));
            }
            start += span16;
        }
        p.restore();
        return;
    }
    if (Settings.Axes) {
        p.setPen(Qt::black);
        p.drawLine(plot.bottomLeft(), plot.bottomRight());
        p.drawLine(plot.bottomLeft(), plot.topLeft());
    }
    const bool horizontal = Settings.Kind == 4;
    const double slot = double(horizontal ? plot.height() : plot.width()) / std::max<size_t>(points, 1);
    // Maps a value onto the value axis, flipped on vertical charts: with range 0..50, bottom 100
    // and height 100, 25 lands at y 50.
    const auto valueAt = [&](double v) {
        return horizontal ? plot.left() + (v - minValue) / span * plot.width()
                          : plot.bottom() - (v - minValue) / span * plot.height();
    };
    for (size_t si = 0; si < m_series.size(); ++si) {
        const TSeries &s = m_series[si];
        QPolygonF line;
        for (size_t i = 0; i < s.Values.size(); ++i) {
            const QColor color = single && Settings.ColorEach ? ColorOf(int(i)) : ColorOf(int(si));
            const double v = s.Values[i];
            if (Settings.Kind == 3 || Settings.Kind == 4) {
                // Bars of one category share its slot in series order, each 80% of its band after
                // a 10% gap: a 300-pixel plot with 3 points and 2 series has slot 100 and band 50,
                // so series 1's bar at category 2 starts 255 pixels in and is 40 wide.
                const double band = slot / m_series.size();
                const double offset = slot * i + band * si + band * 0.1;
                QRectF bar = horizontal ? QRectF(QPointF(valueAt(0), plot.top() + offset), QPointF(valueAt(v), plot.top() + offset + band * 0.8))
                                        : QRectF(QPointF(plot.left() + offset, valueAt(v)), QPointF(plot.left() + offset + band * 0.8, valueAt(0)));
                // Normalizing lets negative values draw from the zero line the other way.
                p.fillRect(bar.normalized(), color);
                p.setPen(Qt::black);
                p.drawRect(bar.normalized());
                if (marks)
                    p.drawText(bar.normalized().adjusted(-20, -14, 20, 0), Qt::AlignHCenter | Qt::AlignTop,
                               MarkText(Settings.MarksStyle, s.Labels.value(int(i)), v, total));
            } else {
                // Other kinds place each value at the centre of its slot; bar kinds leave the
                // polygon empty and are skipped below.
                line << QPointF(plot.left() + slot * (i + 0.5), valueAt(v));
            }
        }
        if (line.isEmpty())
            continue;
        const QColor color = ColorOf(int(si));
        if (Settings.Kind == 1) {
            QPolygonF area = line;
            area << QPointF(line.last().x(), valueAt(0)) << QPointF(line.first().x(), valueAt(0));
            p.setBrush(color);
            p.setPen(Qt::black);
            p.drawPolygon(area);
        } else if (Settings.Kind == 0) {
            p.setPen(QPen(color, 2));
            p.drawPolyline(line);
        }
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (Settings.Kind == 2) {
                p.setBrush(single && Settings.ColorEach ? ColorOf(int(i)) : color);
                p.setPen(Qt::black);
                p.drawEllipse(line[i], 3, 3);
            }
            if (marks) {
                p.setPen(Qt::black);
                p.drawText(QRectF(line[i].x() - 40, line[i].y() - 16, 80, 14), Qt::AlignCenter,
                           MarkText(Settings.MarksStyle, s.Labels.value(int(i)), s.Values[size_t(i)], total));
            }
        }
    }
    p.restore();
}

// Draws the stored picture scaled into the cell when it decodes; otherwise renders live, filling
// only when the fill colour's low 24 bits differ from ZrWhite.
void TZrChart::PaintContent(const QRect &rect, QPainter &painter)
{
    if (!Rendered.isEmpty()) {
        QImage image;
        if (image.loadFromData(Rendered, "PNG")) {
            painter.drawImage(rect, image);
            return;
        }
    }
    painter.save();
    if ((FillColor() & 0xFFFFFF) != ZrWhite)
        painter.fillRect(rect, ZrColor(FillColor()));
    Render(painter, rect);
    painter.restore();
}

// Reads in exactly SaveToStream's order: base cell, a flag and length-prefixed picture, the kind
// and seven setting bytes, TopN, 36 reserved bytes, then four strings.
void TZrChart::LoadFromStream(TZrReader &r, int version)
{
    TZrReportCell::LoadFromStream(r, version);
    Rendered.clear();
    if (r.ReadBool())
        Rendered = r.ReadBytes(r.ReadInt());
    Settings.Kind = r.ReadByte();
    for (quint8 *b : {&Settings.View3D, &Settings.SingleSeries, &Settings.Legend, &Settings.Axes, &Settings.Marks,
                      &Settings.ColorEach, &Settings.MarksStyle})
        *b = r.ReadByte();
    Settings.TopN = r.ReadInt();
    Settings.Reserved = r.ReadBytes(36);
    DataName = r.ReadString();
    LabelFormula = r.ReadString();
    ValueFormula = r.ReadString();
    OthersLabel = r.ReadString();
}

void TZrChart::SaveToStream(TZrWriter &w) const
{
    TZrReportCell::SaveToStream(w);
    w.WriteBool(!Rendered.isEmpty());
    if (!Rendered.isEmpty()) {
        w.WriteInt(qint32(Rendered.size()));
        w.WriteBytes(Rendered);
    }
    for (quint8 b : {Settings.Kind, Settings.View3D, Settings.SingleSeries, Settings.Legend, Settings.Axes,
                     Settings.Marks, Settings.ColorEach, Settings.MarksStyle})
        w.WriteByte(b);
    w.WriteInt(Settings.TopN);
    // Padded with zero bytes or cut to exactly 36, so the reader's fixed 36-byte read stays in
    // step.
    w.WriteBytes(Settings.Reserved.leftJustified(36, '\0', true));
    w.WriteString(DataName);
    w.WriteString(LabelFormula);
    w.WriteString(ValueFormula);
    w.WriteString(OthersLabel);
}

// Copies chart state only when the source is a chart too.
void TZrChart::Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry)
{
    TZrReportCell::Assign(source, copyText, insertAtSameIndex, keepGeometry);
    if (const auto *from = dynamic_cast<const TZrChart *>(&source)) {
        m_series = from->m_series;
        Rendered = from->Rendered;
        DataRows = from->DataRows;
        LabelFormula = from->LabelFormula;
        ValueFormula = from->ValueFormula;
        DataName = from->DataName;
        Settings = from->Settings;
    }
}
