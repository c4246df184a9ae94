#pragma once
// The cell kinds besides the plain text cell: numbers, dates, pictures, barcodes, rich
// text, charts, Chinese ledger money, sub-reports and OLE objects. Each stores its own data
// after the base cell record.

#include "ZrBarcode.h"
#include "ZrMoneyObject.h"
#include "ZrOleObject.h"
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

// An embedded document (ZrOleObject.h). The stored block's bytes are kept as they were read,
// so that a template saves back unchanged; they are rebuilt only when the object changes.
class TZrOLE : public TZrReportCell
{
public:
    const char *ClassName() const override { return "TZrOLE"; }
    TZrReportCell *Create() const override { return new TZrOLE; }
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    void Draw(QPainter &painter) override { DrawContentRect(painter); }
    void Evaluate() override;
    // The object placed by the size mode and drawn through a picture (render mode 0) or a
    // bitmap (render mode 1).
    void PaintContent(const QRect &rect, QPainter &painter) override;
    // The object dialog on a copy of the object; 关闭 gives the copy back to the cell.
    void StartEdit() override;
    void Assign(const TZrReportCell &source, bool copyText, bool insertAtSameIndex, bool keepGeometry) override;
    // The block "BDOC", draw aspect, byte count, compound file; raises on another signature.
    void LoadObject(const QByteArray &block);
    // Reads the object from a blob field of the current record (an object block).
    void LoadFromField(TZrDataSet *dataSet, int field);
    bool HasObject() const { return !ObjectData.isEmpty(); }
    // The embedded object; an empty one for a cell without.
    const TZrOleObject &Object() const;
    void SetObject(const TZrOleObject &object);
    // 0 natural size, 1 centred, 2 scaled keeping proportions, 3 stretched, 4 automatic.
    int GetSizeMode() const { return SizeMode; }
    void SetSizeMode(int mode) { SizeMode = quint8(qBound(0, mode, 4)); }
    // Where the object is drawn in rect by the size mode.
    QRect TargetRect(const QRect &rect) const;
    quint8 SizeMode = 0;
    quint8 RenderMode = 0;
    qint32 DrawAspect = 1;
    // The compound file of the object.
    QByteArray ObjectData;

private:
    mutable TZrOleObject m_object;
    mutable QByteArray m_objectFrom;   // the bytes m_object was read from
};
