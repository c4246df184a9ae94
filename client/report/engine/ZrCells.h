#pragma once
// The cell kinds besides the plain text cell: numbers, dates, pictures, barcodes, rich
// text, charts, Chinese ledger money, sub-reports and OLE objects. Each stores its own data
// after the base cell record.

#include "ZrBarcode.h"
#include "ZrMoneyObject.h"
#include "ZrPictures.h"
#include "ZrReportClass.h"

#include <QStringList>

class TZrNumeric : public TZrReportCell
{
public:
    const char *ClassName() const override { return "TZrNumeric"; }
    TZrReportCell *Create() const override { return new TZrNumeric; }
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    void SetValue(const TZrVariant &value) override;
    void SetValueText(const QString &text) override;
    void SetAsFloat(double value) override;
    TZrVariant GetValue() const override { return TZrVariant(m_value); }
    QString GetValueText() const override;
    double GetAsFloat() const override { return m_value; }
    QString GetDisplayText() const override;

protected:
    double m_value = 0;
};

// The value is a date-time serial number (days since 1899-12-30).
class TZrDateTime : public TZrNumeric
{
public:
    const char *ClassName() const override { return "TZrDateTime"; }
    TZrReportCell *Create() const override { return new TZrDateTime; }
    void SetValue(const TZrVariant &value) override;
    void SetValueText(const QString &text) override;
    void SetAsDateTime(double value) override { SetValue(TZrVariant::DateTime(value)); }
    double GetAsDateTime() const override { return m_value; }
    QString GetValueText() const override;
    QString GetDisplayText() const override;
};

class TZrPicture : public TZrReportCell
{
public:
    const char *ClassName() const override { return "TZrPicture"; }
    TZrReportCell *Create() const override { return new TZrPicture; }
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    void Draw(QPainter &painter) override { DrawContentRect(painter); }
    void Clear() override;
    void Evaluate() override;
    void PaintContent(const QRect &rect, QPainter &painter) override;
    // Opens the cell's own editor; on OK the cell takes what was edited.
    void StartEdit() override;
    void Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry) override;

    // Raises the reason when the file does not load as a picture.
    void LoadFromFile(const QString &fileName);
    void SetPicture(const TPicture *picture);
    // The picture, with the kind it is stored as.
    void TakePicture(const TPicture &picture);
    const TPicture &Picture() const { return m_picture; }
    bool AutoStretch = true;
    bool KeepProportions = false;
    QString PictureKind = QStringLiteral("jpg");

private:
    TPicture m_picture;
};

class TZrBarC : public TZrReportCell
{
public:
    const char *ClassName() const override { return "TZrBarC"; }
    TZrReportCell *Create() const override { return new TZrBarC; }
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    void Draw(QPainter &painter) override { DrawContentRect(painter); }
    void PaintContent(const QRect &rect, QPainter &painter) override;
    void Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry) override;

    qint32 BarcodeType = bcCode39;
    bool ShowText = true;
    bool Checksum = false;
    bool LockWidth = true;
    double Angle = 0;
};

class TZrRichText : public TZrReportCell
{
public:
    TZrRichText();
    ~TZrRichText() override;
    const char *ClassName() const override { return "TZrRichText"; }
    TZrReportCell *Create() const override { return new TZrRichText; }
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    void Draw(QPainter &painter) override { DrawContentRect(painter); }
    void Clear() override;
    // Replaces every &[expression] by its value, keeping the placeholder's formatting.
    void Evaluate() override;
    void PaintContent(const QRect &rect, QPainter &painter) override;
    // Opens the cell's own editor; on OK the cell takes what was edited.
    void StartEdit() override;
    void Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry) override;
    QTextDocument &RichEdit() { return *m_document; }

private:
    std::unique_ptr<QTextDocument> m_document;
};

// The chart's 48-byte settings block.
struct TZrChartSettings
{
    quint8 Kind = 0;   // 0 line, 1 area, 2 point, 3 bar, 4 horizontal bar, 5 pie
    quint8 View3D = 1, SingleSeries = 1, Legend = 1, Axes = 0, Marks = 1, ColorEach = 1, MarksStyle = 0;
    qint32 TopN = 0;
    QByteArray Reserved = QByteArray(36, '\0');
};

class TZrChart : public TZrReportCell
{
public:
    const char *ClassName() const override { return "TZrChart"; }
    TZrReportCell *Create() const override { return new TZrChart; }
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    void Draw(QPainter &painter) override { PaintContent(GetContentRect(), painter); }
    void Evaluate() override;
    void PaintContent(const QRect &rect, QPainter &painter) override;
    // Opens the cell's own editor; on OK the cell takes what was edited.
    void StartEdit() override;
    void Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry) override;

    // Renders the cached rows into the stored picture; false when the rows do not fit.
    bool BuildChart();
    static double ParseNumber(const QString &text);
    // The series the chart draws: labels and, per series, its values.
    struct TSeries
    {
        QString Name;
        QStringList Labels;
        std::vector<double> Values;
    };
    const std::vector<TSeries> &Series() const { return m_series; }

    TZrChartSettings Settings;
    QString DataName, LabelFormula, ValueFormula, OthersLabel;
    QStringList DataRows;
    // The rendered chart (PNG bytes in the stored picture's place).
    QByteArray Rendered;

private:
    void Render(QPainter &painter, const QRect &rect) const;
    std::vector<TSeries> m_series;
};

class TZrMoney : public TZrReportCell
{
public:
    const char *ClassName() const override { return "TZrMoney"; }
    TZrReportCell *Create() const override { return new TZrMoney; }
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    void Draw(QPainter &painter) override { DrawContentRect(painter); }
    void PaintContent(const QRect &rect, QPainter &painter) override;
    void Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry) override;

    QString CurrencySymbol = QStringLiteral("￥");
    bool HeadingMode = true;
    qint32 DigitColumns = 12;
    qint32 DecimalDigits = 2;
    qint32 DecimalLineColor = 255;
    qint32 GroupLineColor = 0;
};

// Expands the named sub-page in place of its line while a list or label report generates.
class TZrSubReport : public TZrReportCell
{
public:
    const char *ClassName() const override { return "TZrSubReport"; }
    TZrReportCell *Create() const override { return new TZrSubReport; }
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    void Draw(QPainter &painter) override { DrawContentRect(painter); }
    void Clear() override;
    void Evaluate() override;
    void PaintContent(const QRect &, QPainter &) override {}
    // Opens the cell's own editor; on OK the cell takes what was edited.
    void StartEdit() override;
    void Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry) override;
    QString SubPageName;
};

// An embedded object kept as its stored block and drawn as a placeholder: there is no
// object server on this system to draw its content.
class TZrOLE : public TZrReportCell
{
public:
    const char *ClassName() const override { return "TZrOLE"; }
    TZrReportCell *Create() const override { return new TZrOLE; }
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    void Draw(QPainter &painter) override { DrawContentRect(painter); }
    void Evaluate() override;
    void PaintContent(const QRect &rect, QPainter &painter) override;
    void Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry) override;
    // The block "BDOC", draw aspect, byte count, compound file; raises on another signature.
    void LoadObject(const QByteArray &block);
    bool HasObject() const { return !ObjectData.isEmpty(); }
    quint8 SizeMode = 0;
    quint8 RenderMode = 0;
    qint32 DrawAspect = 1;
    QByteArray ObjectData;
};
