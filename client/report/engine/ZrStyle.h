#pragma once
// Report styles: the layout kind that turns a report's template lines into generated pages.
// A style divides the lines into named bands, each given by the index of its first line;
// it writes its settings as the style block of a template and generates the pages.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class TZrProgrForm;
class TZrReader;
class TZrReport;
class TZrReportLine;
class TZrWriter;

struct TZrStyleBandItem
{
    QString Name;
    TZrReportLine *Line = nullptr;
    int *LineField = nullptr;
};

class TZrStyle
{
public:
    explicit TZrStyle(TZrReport *report) : m_report(report) {}
    virtual ~TZrStyle();
    TZrStyle(const TZrStyle &) = delete;
    TZrStyle &operator=(const TZrStyle &) = delete;

    virtual const char *ClassName() const = 0;
    virtual void ValidateBands();
    virtual void LoadFromStream(TZrReader &, int /*version*/) {}
    virtual void SaveToStream(TZrWriter &) const {}
    virtual void PaintBandMarks(QPainter &painter);
    virtual bool BuildDefaultBands() { return true; }
    virtual bool BandsValid() const;
    virtual void Assign(const TZrStyle &) {}
    // The design view repaints the band marks; there is none in the engine itself.
    virtual void InvalidateCtrl() {}
    virtual void Generate();

    TZrReport *Report() const { return m_report; }
    const std::vector<std::unique_ptr<TZrStyleBandItem>> &Bands() const { return m_bands; }
    bool AddBand(const QString &name, int *lineField);
    void ClearBands() { m_bands.clear(); }
    bool GetBandRange(const QString &name, int &first, int &last) const;
    bool GetBandLines(const QString &name, TZrReportLine *&firstLine, TZrReportLine *&lastLine) const;
    static int BandLineCount(const TZrReportLine *firstLine, const TZrReportLine *lastLine);
    bool IsReportLine(const TZrReportLine *line) const;
    // A memory stream, or a new temporary page file when the kit stores pages in files.
    std::unique_ptr<QIODevice> NewPageStream();
    // Saves the page and appends it to the report's generated pages.
    void WritePage(TZrReport &page);

    void ShowProgress();
    void StepProgress();
    void HideProgress();
    void ProcessMessages();
    bool IsCancelled() const;

protected:
    // Builds bands from the first-line fields in band order.
    bool BuildBands(const std::vector<std::pair<QString, int *>> &bands);

private:
    TZrReport *m_report;
    std::vector<std::unique_ptr<TZrStyleBandItem>> m_bands;
    QPointer<TZrProgrForm> m_progress;
};

// 清单报表: report head, page head, one detail copy per record, page foot, report foot.
class TZrStylerList : public TZrStyle
{
public:
    explicit TZrStylerList(TZrReport *report) : TZrStyle(report) {}
    const char *ClassName() const override { return "TZrStylerList"; }
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    bool BuildDefaultBands() override;
    void Assign(const TZrStyle &source) override;
    void Generate() override;

    // 表头, 页头, 明细, 页尾, 表尾; number 5 sets RowsPerPage.
    void SetLineField(int number, int value);
    int LineField(int number) const { return m_starts[number]; }
    QString DataName;
    bool AutoFillEmpty = false;
    quint8 DisableFootAtLast = 0;
    qint32 RowsPerPage = 0;

private:
    int m_starts[5] = {-1, -1, -1, -1, -1};
};

// 标签报表: no bands, every line evaluated.
class TZrStyleLabel : public TZrStyle
{
public:
    explicit TZrStyleLabel(TZrReport *report) : TZrStyle(report) {}
    const char *ClassName() const override { return "TZrStyleLabel"; }
    void Generate() override;
};

// 分组报表.
class TZrStyleGroup : public TZrStyle
{
public:
    explicit TZrStyleGroup(TZrReport *report) : TZrStyle(report) {}
    const char *ClassName() const override { return "TZrStyleGroup"; }
    void Generate() override;
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    bool BuildDefaultBands() override;
    void Assign(const TZrStyle &source) override;
    int Starts[7] = {-1, -1, -1, -1, -1, -1, -1};
    QString DataName, GroupField, GroupExpr;
    quint8 UseExpression = 0, GroupHeadOnNewPage = 0, NewPagePerGroup = 0;
};

// 交叉报表.
class TZrStyleCross : public TZrStyle
{
public:
    explicit TZrStyleCross(TZrReport *report) : TZrStyle(report) {}
    const char *ClassName() const override { return "TZrStyleCross"; }
    void Generate() override;
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    bool BuildDefaultBands() override;
    void Assign(const TZrStyle &source) override;
    int Starts[5] = {-1, -1, -1, -1, -1};
    QString ColDataName, RowDataName, CrossArea;
};

// 主细报表.
class TZrStylerMD : public TZrStyle
{
public:
    explicit TZrStylerMD(TZrReport *report) : TZrStyle(report) {}
    const char *ClassName() const override { return "TZrStylerMD"; }
    void Generate() override;
    void LoadFromStream(TZrReader &reader, int version) override;
    void SaveToStream(TZrWriter &writer) const override;
    bool BuildDefaultBands() override;
    void Assign(const TZrStyle &source) override;
    int Starts[7] = {-1, -1, -1, -1, -1, -1, -1};
    QString MasterDataName, DetailDataName, MasterKey, DetailKey;
};

using TZrStyleMaker = std::function<std::unique_ptr<TZrStyle>(TZrReport *)>;

struct TZrStylerItem
{
    QString StylerName;
    QString ClassName;
    TZrStyleMaker Make;
};

// The style kinds in registration order: 清单报表, 标签报表, 分组报表, 交叉报表, 主细报表.
class TZrStylerManager
{
public:
    TZrStylerManager();
    void Register(const QString &className, const QString &name, TZrStyleMaker make);
    int Count() const { return int(m_items.size()); }
    const TZrStylerItem &GetItem(int index) const { return m_items.at(index); }
    // The first kind whose id matches; nullptr when none.
    const TZrStylerItem *ItemById(qint32 id) const;
    const TZrStylerItem *ItemByName(const QString &name) const;

private:
    std::vector<TZrStylerItem> m_items;
};
TZrStylerManager &ZrStylerManager();

// The byte sum of a class name kept in 32 bits.
qint32 ZrStyleId(const char *className);
// The style of that id for the report, or a label style.
std::unique_ptr<TZrStyle> ZrStyleById(qint32 id, TZrReport *report);
