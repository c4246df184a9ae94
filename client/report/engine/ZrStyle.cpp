// The style base: bands, page streams, the progress window; the style blocks of every
// kind and the registry.

#include "ZrStyle.h"

#include "ZrKit.h"
#include "ZrReportClass.h"
#include "ZrStream.h"
#include "Zr_progress.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>

// Closing the progress window here keeps it from outliving the style that opened it.
TZrStyle::~TZrStyle() { HideProgress(); }

// Adds a band only when m_report->Line gives a line for the index in *lineField. The band keeps
// both the line pointer and the field, so ValidateBands can later rewrite the field from where the
// line has moved to.
bool TZrStyle::AddBand(const QString &name, int *lineField)
{
    TZrReportLine *line = m_report ? m_report->Line(*lineField) : nullptr;
    if (!line)
        return false;
    m_bands.push_back(std::make_unique<TZrStyleBandItem>(TZrStyleBandItem{name, line, lineField}));
    return true;
}

// Always returns true, even though AddBand drops any pair whose index names no line, so the bands
// may be fewer than the pairs given.
bool TZrStyle::BuildBands(const std::vector<std::pair<QString, int *>> &bands)
{
    ClearBands();
    for (const auto &[name, field] : bands)
        AddBand(name, field);
    return true;
}

void TZrStyle::ValidateBands()
{
    if (m_bands.empty())
        BuildDefaultBands();
    // Walks backwards so that erasing a band does not shift the ones still to visit. A band whose
    // line is still in the report gets its field refreshed to that line's current index, because
    // lines may have been inserted or deleted above it. Otherwise the field becomes -1 and the
    // band is dropped.
    for (int i = int(m_bands.size()) - 1; i >= 0; --i) {
        TZrStyleBandItem &band = *m_bands[i];
        if (IsReportLine(band.Line)) {
            *band.LineField = band.Line->Index();
        } else {
            *band.LineField = -1;
            m_bands.erase(m_bands.begin() + i);
        }
    }
    InvalidateCtrl();
}

bool TZrStyle::IsReportLine(const TZrReportLine *line) const
{
    if (!m_report || !line)
        return false;
    const auto &lines = m_report->Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool TZrStyle::BandsValid() const
{
    if (m_bands.empty())
        return false;
    int previous = -1;
    for (const auto &band : m_bands) {
        const int start = *band->LineField;
        // Starts must lie within the report and rise strictly. With starts 0, 2, 5 in a 7-line
        // report the bands are valid; 0, 2, 2 fails because two bands would begin on the same
        // line.
        if (start < 0 || start >= m_report->LineCount() || start <= previous)
            return false;
        previous = start;
    }
    return true;
}

bool TZrStyle::GetBandRange(const QString &name, int &first, int &last) const
{
    for (size_t i = 0; i < m_bands.size(); ++i)
        if (m_bands[i]->Name.compare(name, Qt::CaseInsensitive) == 0) {
            first = *m_bands[i]->LineField;
            last = i + 1 < m_bands.size() ? *m_bands[i + 1]->LineField - 1 : m_report->LineCount() - 1;
            return true;
        }
    return false;
}

bool TZrStyle::GetBandLines(const QString &name, TZrReportLine *&firstLine, TZrReportLine *&lastLine) const
{
    int first = -1, last = -1;
    firstLine = lastLine = nullptr;
    if (!GetBandRange(name, first, last))
        return false;
    firstLine = m_report->Line(first);
    lastLine = m_report->Line(last);
    return firstLine && lastLine;
}

int TZrStyle::BandLineCount(const TZrReportLine *firstLine, const TZrReportLine *lastLine)
{
    return firstLine && lastLine ? lastLine->Index() - firstLine->Index() + 1 : 0;
}

void TZrStyle::PaintBandMarks(QPainter &painter)
{
    if (!m_report)
        return;
    // Marks can be painted before any band was built, so the default bands are made on demand.
    if (m_bands.empty())
        BuildDefaultBands();
    painter.save();
    QFont font(QStringLiteral("黑体"));
    font.setPointSize(11);
    painter.setFont(font);
    painter.setPen(QColor(0xC9, 0xC9, 0xC9));
    // Each band name is drawn near the left margin on its first line. The baseline is set one
    // ascent below the line's top, so the text's top meets the line's top. Bands whose field names
    // no line are skipped.
    for (const auto &band : m_bands)
        if (const TZrReportLine *line = m_report->Line(*band->LineField))
            painter.drawText(6, line->Top() + QFontMetrics(font).ascent(), band->Name);
    painter.restore();
}

// The base generates nothing and only closes the progress window.
void TZrStyle::Generate() { HideProgress(); }

std::unique_ptr<QIODevice> TZrStyle::NewPageStream()
{
    // With file storage off, each page lives in a memory buffer opened for both writing and later
    // reading.
    if (!ZrSysWords().StoresInFiles()) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->open(QIODevice::ReadWrite);
        return buffer;
    }
    QDir().mkpath(ZrTempPagesFolder());
    QString name;
    // Takes the first zrrpt<n>.pg_ name that does not exist yet. If every name up to 100000
    // exists, the loop leaves the last one, and Truncate empties it.
    for (int n = 0; n <= 100000; ++n) {
        name = ZrTempPagesFolder() + QStringLiteral("/zrrpt%1.pg_").arg(n);
        if (!QFile::exists(name))
            break;
    }
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw EZrError(QStringLiteral("无法创建临时页文件 %1").arg(name));
    // The report keeps the list of temporary files it was given.
    m_report->TempPageFiles() << name;
    return file;
}

void TZrStyle::WritePage(TZrReport &page)
{
    std::unique_ptr<QIODevice> stream = NewPageStream();
    page.SaveToStream(*stream);
    // The report's page list takes ownership of the stream.
    m_report->Pages().push_back(std::move(stream));
}

void TZrStyle::ShowProgress()
{
    // A second call while the window exists does nothing.
    if (m_progress)
        return;
    m_progress = new TZrProgrForm(QApplication::activeWindow());
    // The window deletes itself when closed. Because m_progress is a QPointer, it then reads null,
    // and StepProgress, ProcessMessages and HideProgress skip it.
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    m_progress->Launch(m_report);
}

void TZrStyle::StepProgress()
{
    if (m_progress)
        m_progress->StepPage();
}

void TZrStyle::HideProgress()
{
    if (!m_progress)
        return;
    TZrProgrForm *form = m_progress;
    // The pointer is cleared before Finish, so a reentrant HideProgress finds no form and returns.
    m_progress.clear();
    form->Finish();
}

void TZrStyle::ProcessMessages()
{
    // Events are pumped only while a progress window is shown.
    if (m_progress)
        QApplication::processEvents();
}

// Without a report, nothing counts as cancelled.
bool TZrStyle::IsCancelled() const { return m_report && m_report->PrepareCancelled(); }

// --- style blocks -----------------------------------------------------------------------

namespace {

// Band starts are stored as consecutive 32-bit ints in band order.
void ReadStarts(TZrReader &r, int *starts, int count)
{
    for (int i = 0; i < count; ++i)
        starts[i] = r.ReadInt();
}

void WriteStarts(TZrWriter &w, const int *starts, int count)
{
    for (int i = 0; i < count; ++i)
        w.WriteInt(starts[i]);
}

// Band names of the list style, index for index with its five starts; the cross style reuses them.
const QString ListBands[5] = {QStringLiteral("表头"), QStringLiteral("页头"), QStringLiteral("明细"),
                              QStringLiteral("页尾"), QStringLiteral("表尾")};
// The group style's seven band names, matching Starts.
const QString GroupBands[7] = {QStringLiteral("表头"), QStringLiteral("页头"), QStringLiteral("组头"),
                               QStringLiteral("明细"), QStringLiteral("组尾"), QStringLiteral("页尾"),
                               QStringLiteral("表尾")};
// The master-detail style's seven band names, matching Starts.
const QString MdBands[7] = {QStringLiteral("表头"), QStringLiteral("页头"), QStringLiteral("主项"),
                            QStringLiteral("细项"), QStringLiteral("细项合计"), QStringLiteral("页尾"),
                            QStringLiteral("表尾")};

// Pairs each name with the address of its start slot, so the bands read and write the style's own
// array.
std::vector<std::pair<QString, int *>> BandList(const QString *names, int *starts, int count)
{
    std::vector<std::pair<QString, int *>> bands;
    for (int i = 0; i < count; ++i)
        bands.emplace_back(names[i], &starts[i]);
    return bands;
}

} // namespace

void TZrStylerList::LoadFromStream(TZrReader &r, int version)
{
    ReadStarts(r, m_starts, 5);
    DataName = r.ReadString();
    AutoFillEmpty = r.ReadBool();
    // Fields added in later formats are read only from the versions that have them. A version 2
    // block leaves DisableFootAtLast and RowsPerPage at their current values.
    if (version >= 3)
        DisableFootAtLast = r.ReadByte();
    if (version >= 4)
        RowsPerPage = r.ReadInt();
}

// Always writes the newest layout with every field, so a block read as version 2 is saved with the
// version 4 fields too.
void TZrStylerList::SaveToStream(TZrWriter &w) const
{
    WriteStarts(w, m_starts, 5);
    w.WriteString(DataName);
    w.WriteBool(AutoFillEmpty);
    w.WriteByte(DisableFootAtLast);
    w.WriteInt(RowsPerPage);
}

bool TZrStylerList::BuildDefaultBands() { return BuildBands(BandList(ListBands, m_starts, 5)); }

void TZrStylerList::SetLineField(int number, int value)
{
    // Numbers 0 to 4 set a band start and 5 sets RowsPerPage. Any other number changes nothing but
    // still invalidates.
    if (number >= 0 && number < 5)
        m_starts[number] = value;
    else if (number == 5)
        RowsPerPage = value;
    InvalidateCtrl();
}

void TZrStylerList::Assign(const TZrStyle &source)
{
    // Assigning from another style kind does nothing. After a copy the bands are rebuilt, so they
    // point at this object's starts and not the source's.
    const auto *from = dynamic_cast<const TZrStylerList *>(&source);
    if (!from)
        return;
    std::copy(from->m_starts, from->m_starts + 5, m_starts);
    DataName = from->DataName;
    AutoFillEmpty = from->AutoFillEmpty;
    DisableFootAtLast = from->DisableFootAtLast;
    RowsPerPage = from->RowsPerPage;
    BuildDefaultBands();
}

void TZrStyleGroup::LoadFromStream(TZrReader &r, int version)
{
    ReadStarts(r, Starts, 7);
    DataName = r.ReadString();
    UseExpression = r.ReadByte();
    GroupField = r.ReadString();
    GroupExpr = r.ReadString();
    GroupHeadOnNewPage = r.ReadByte();
    // NewPagePerGroup is read only from version 6 on.
    if (version >= 6)
        NewPagePerGroup = r.ReadByte();
}

void TZrStyleGroup::SaveToStream(TZrWriter &w) const
{
    WriteStarts(w, Starts, 7);
    w.WriteString(DataName);
    w.WriteByte(UseExpression);
    w.WriteString(GroupField);
    w.WriteString(GroupExpr);
    w.WriteByte(GroupHeadOnNewPage);
    w.WriteByte(NewPagePerGroup);
}

bool TZrStyleGroup::BuildDefaultBands() { return BuildBands(BandList(GroupBands, Starts, 7)); }

void TZrStyleGroup::Assign(const TZrStyle &source)
{
    const auto *from = dynamic_cast<const TZrStyleGroup *>(&source);
    if (!from)
        return;
    std::copy(from->Starts, from->Starts + 7, Starts);
    DataName = from->DataName;
    GroupField = from->GroupField;
    GroupExpr = from->GroupExpr;
    UseExpression = from->UseExpression;
    GroupHeadOnNewPage = from->GroupHeadOnNewPage;
    NewPagePerGroup = from->NewPagePerGroup;
    BuildDefaultBands();
}

// The version is ignored, since the cross block is read with one layout.
void TZrStyleCross::LoadFromStream(TZrReader &r, int)
{
    ReadStarts(r, Starts, 5);
    ColDataName = r.ReadString();
    RowDataName = r.ReadString();
    CrossArea = r.ReadString();
}

void TZrStyleCross::SaveToStream(TZrWriter &w) const
{
    WriteStarts(w, Starts, 5);
    w.WriteString(ColDataName);
    w.WriteString(RowDataName);
    w.WriteString(CrossArea);
}

bool TZrStyleCross::BuildDefaultBands() { return BuildBands(BandList(ListBands, Starts, 5)); }

void TZrStyleCross::Assign(const TZrStyle &source)
{
    const auto *from = dynamic_cast<const TZrStyleCross *>(&source);
    if (!from)
        return;
    std::copy(from->Starts, from->Starts + 5, Starts);
    ColDataName = from->ColDataName;
    RowDataName = from->RowDataName;
    CrossArea = from->CrossArea;
    BuildDefaultBands();
}

void TZrStylerMD::LoadFromStream(TZrReader &r, int)
{
    ReadStarts(r, Starts, 7);
    MasterDataName = r.ReadString();
    DetailDataName = r.ReadString();
    MasterKey = r.ReadString();
    DetailKey = r.ReadString();
}

void TZrStylerMD::SaveToStream(TZrWriter &w) const
{
    WriteStarts(w, Starts, 7);
    w.WriteString(MasterDataName);
    w.WriteString(DetailDataName);
    w.WriteString(MasterKey);
    w.WriteString(DetailKey);
}

bool TZrStylerMD::BuildDefaultBands() { return BuildBands(BandList(MdBands, Starts, 7)); }

void TZrStylerMD::Assign(const TZrStyle &source)
{
    // Unlike the other Assigns, this requires the exact type, so an object of a class derived from
    // TZrStylerMD is refused.
    if (typeid(source) != typeid(TZrStylerMD))
        return;
    const auto &from = static_cast<const TZrStylerMD &>(source);
    std::copy(from.Starts, from.Starts + 7, Starts);
    MasterDataName = from.MasterDataName;
    DetailDataName = from.DetailDataName;
    MasterKey = from.MasterKey;
    DetailKey = from.DetailKey;
    BuildDefaultBands();
}

// --- registry ---------------------------------------------------------------------------

qint32 ZrStyleId(const char *className)
{
    // Byte order does not matter: "AB" and "BA" both give 65 + 66 = 131. The unsigned sum wraps
    // modulo 2^32 before the cast.
    quint32 sum = 0;
    for (const char *c = className; *c; ++c)
        sum += quint8(*c);
    return qint32(sum);
}

// This order is the one Count and GetItem list, and it decides which kind wins when ItemById
// matches more than one.
TZrStylerManager::TZrStylerManager()
{
    Register(QStringLiteral("TZrStylerList"), QStringLiteral("清单报表"),
             [](TZrReport *r) { return std::make_unique<TZrStylerList>(r); });
    Register(QStringLiteral("TZrStyleLabel"), QStringLiteral("标签报表"),
             [](TZrReport *r) { return std::make_unique<TZrStyleLabel>(r); });
    Register(QStringLiteral("TZrStyleGroup"), QStringLiteral("分组报表"),
             [](TZrReport *r) { return std::make_unique<TZrStyleGroup>(r); });
    Register(QStringLiteral("TZrStyleCross"), QStringLiteral("交叉报表"),
             [](TZrReport *r) { return std::make_unique<TZrStyleCross>(r); });
    Register(QStringLiteral("TZrStylerMD"), QStringLiteral("主细报表"),
             [](TZrReport *r) { return std::make_unique<TZrStylerMD>(r); });
}

void TZrStylerManager::Register(const QString &className, const QString &name, TZrStyleMaker make)
{
    m_items.push_back({name, className, std::move(make)});
}

const TZrStylerItem *TZrStylerManager::ItemById(qint32 id) const
{
    // The id is recomputed from each class name's Latin-1 bytes on every call; nothing is cached.
    for (const TZrStylerItem &item : m_items)
        if (ZrStyleId(item.ClassName.toLatin1().constData()) == id)
            return &item;
    return nullptr;
}

const TZrStylerItem *TZrStylerManager::ItemByName(const QString &name) const
{
    for (const TZrStylerItem &item : m_items)
        if (item.StylerName == name)
            return &item;
    return nullptr;
}

TZrStylerManager &ZrStylerManager()
{
    // Built on first use and shared for the rest of the program.
    static TZrStylerManager manager;
    return manager;
}

std::unique_ptr<TZrStyle> ZrStyleById(qint32 id, TZrReport *report)
{
    if (const TZrStylerItem *item = ZrStylerManager().ItemById(id))
        return item->Make(report);
    // An unknown id falls back to a label style instead of failing, so a template with an
    // unrecognised style block still gets a style.
    return std::make_unique<TZrStyleLabel>(report);
}
