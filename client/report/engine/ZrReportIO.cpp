// Template streams (.zpt, versions 1 to 8) of a report, and their files.

#include "ZrReportClass.h"

#include "ZrFormat.h"
#include "ZrKit.h"
#include "ZrStream.h"
#include "ZrStyle.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Each mark stands for one format version, its index plus one. Writing always uses the last mark,
// so saved templates are version 8, and reading accepts any of the eight.
constexpr quint16 VersionMarks[] = {0xAA88, 0xAA89, 0xAA8A, 0xAA8B, 0xAA8C, 0xAA8D, 0xAA8E, 0xAA8F};
// Deeper nesting of sub-pages than any designer makes is taken as damage.
constexpr int MaxSubPageDepth = 16;
// Upper bound on lengths read from a template: paper sizes and line heights are clamped from 0 to
// it, and margins from minus it to it.
constexpr int MaxLength = 100000;

// Any word that is not one of the marks gives 0, which callers treat as an unreadable stream.
int VersionOfMark(quint16 mark)
{
    for (int i = 0; i < 8; ++i)
        if (VersionMarks[i] == mark)
            return i + 1;
    return 0;
}

// Clamps a stored margin to plus or minus MaxLength, e.g. 250000 becomes 100000 and -300000
// becomes -100000.
qint32 Bounded(qint32 value) { return qBound(-MaxLength, value, MaxLength); }

// The reader of one template; sub-pages are read by nested readers of the same stream.

thread_local int t_readDepth = 0;

} // namespace

// The field order here is the stream format and must match ReadTemplate step for step. First the
// version mark, then the page settings, the style, the header and the footer. Then the cell kinds
// of all lines come before any line's content, so the reader can build cells of the right kind
// before loading them. Sub-pages follow, each written whole with its own mark.
void TZrReport::WriteTemplate(TZrWriter &w)
{
    w.WriteWord(VersionMarks[7]);
    // Zoom is reset to 100 on the report itself before it is written, so every saved template
    // carries 100.
    Zoom = 100;
    w.WriteInt(Zoom);
    w.WriteInt(PageWidth);
    w.WriteInt(PageHeight);
    w.WriteString(PrinterName);
    w.WriteBool(UseDefaultPrinter);
    w.WriteBool(AllowEditInPreview);
    w.WriteInt(PaperCode);
    w.WriteInt(PaperWidth);
    w.WriteInt(PaperHeight);
    w.WriteByte(Orientation);
    w.WriteBool(ContinuousPaper);
    for (const TZrRect &m : {MarginPixels, MarginTenths})
        for (int v : {m.Left, m.Top, m.Right, m.Bottom})
            w.WriteInt(v);
    w.WriteInt(PageColumns);
    w.WriteBool(m_twoPass);
    w.WriteBool(m_adjustableGrid);
    w.WriteInt(ZrStyleId(m_style->ClassName()));
    m_style->SaveToStream(w);
    m_header.SaveToStream(w);
    m_footer.SaveToStream(w);
    // All cell kind ids of all lines come before the line records, matching the two loops in
    // ReadTemplate.
    w.WriteInt(LineCount());
    for (const TZrReportLine *line : m_lines) {
        w.WriteInt(line->CellCount());
        for (const TZrReportCell *cell : line->Cells())
            w.WriteSmallInt(qint16(ZrCellKindId(cell->ClassName())));
    }
    for (const TZrReportLine *line : m_lines)
        line->SaveToStream(w);
    w.WriteString(m_pageName);
    w.WriteInt(GetSubPageCount());
    for (TZrReport *page : m_subPages)
        page->WriteTemplate(w);
}

// Any exception from writing becomes false; bytes already written stay in the device.
bool TZrReport::SaveToStream(QIODevice &stream)
{
    try {
        TZrWriter writer(stream);
        WriteTemplate(writer);
        return true;
    } catch (...) {
        return false;
    }
}

// FormatVersion must be set from the stream's mark before the call. Fields added in later versions
// are read only when the version has them, and otherwise get defaults.
void TZrReport::ReadTemplate(TZrReader &r)
{
    const int version = FormatVersion;
    Zoom = r.ReadInt();
    PageWidth = r.ReadInt();
    PageHeight = r.ReadInt();
    PrinterName = r.ReadString();
    UseDefaultPrinter = r.ReadBool();
    AllowEditInPreview = r.ReadBool();
    PaperCode = r.ReadInt();
    PaperWidth = qBound(0, int(r.ReadInt()), MaxLength);
    PaperHeight = qBound(0, int(r.ReadInt()), MaxLength);
    // Any nonzero byte counts as 1.
    Orientation = r.ReadByte() ? 1 : 0;
    if (version >= 5)
        ContinuousPaper = r.ReadBool();
    for (TZrRect *m : {&MarginPixels, &MarginTenths}) {
        m->Left = Bounded(r.ReadInt());
        m->Top = Bounded(r.ReadInt());
        m->Right = Bounded(r.ReadInt());
        m->Bottom = Bounded(r.ReadInt());
    }
    // Version 1 has no page column count and gets 1; later versions are held between 1 and 100.
    PageColumns = version >= 2 ? qBound(1, int(r.ReadInt()), 100) : 1;
    if (version >= 7) {
        m_twoPass = r.ReadBool();
        m_adjustableGrid = r.ReadBool();
    } else {
        m_twoPass = false;
        m_adjustableGrid = true;
    }
    m_style = ZrStyleById(r.ReadInt(), this);
    m_style->LoadFromStream(r, version);
    m_header.LoadFromStream(r);
    m_footer.LoadFromStream(r);
    const qint32 lineCount = r.ReadInt();
    // Each line needs at least its four-byte cell count, so a count above the remaining bytes
    // divided by four is rejected before any line is made; e.g. 40 bytes left allow at most 10
    // lines.
    if (lineCount < 0 || lineCount > r.Device().bytesAvailable() / 4)
        throw EZrError(QStringLiteral("行数错误"));
    for (qint32 i = 0; i < lineCount; ++i) {
        auto *line = new TZrReportLine(this);
        m_lines.push_back(line);
        line->m_index = i;
        const qint32 cellCount = r.ReadInt();
        // Each cell kind id is a two-byte small int, which bounds the cell count the same way.
        if (cellCount < 0 || cellCount > r.Device().bytesAvailable() / 2)
            throw EZrError(QStringLiteral("单元格数错误"));
        std::vector<const TZrReportCell *> kinds;
        for (qint32 c = 0; c < cellCount; ++c)
            kinds.push_back(ZrFormatManager().CellClassById(quint16(r.ReadSmallInt())));
        // The cells get placeholder geometry, left 0 and width 10 each, e.g. three cells at 0, 10
        // and 20.
        line->AddCellsOfKinds(kinds, 0, 10 * cellCount, cellCount);
    }
    // Line contents are read only after every line has its cells, in the order they were written.
    for (TZrReportLine *line : m_lines)
        line->LoadFromStream(r, version);
    // Versions below 6 end here, with no page name and no sub-pages.
    if (version < 6)
        return;
    m_pageName = r.ReadString();
    const qint32 pages = r.ReadInt();
    // The depth check also rejects sub-pages nested MaxSubPageDepth levels deep.
    if (pages < 0 || pages > r.Device().bytesAvailable() / 2 || t_readDepth >= MaxSubPageDepth)
        throw EZrError(QStringLiteral("子报表数错误"));
    for (qint32 i = 0; i < pages; ++i) {
        // Sub-pages share the parent's owner, data sets and variants. Each is added before it is
        // read, so a partly read sub-page stays in the report.
        auto *page = new TZrReport(m_owner);
        page->SetDataSets(m_dataSets);
        page->SetVariants(m_variants);
        AddSubPage(page);
        // Each sub-page carries its own mark, so it is read with its own version, not the
        // parent's.
        const int pageVersion = VersionOfMark(r.ReadWord());
        if (pageVersion == 0)
            throw EZrError(QStringLiteral("子报表格式错误"));
        page->FormatVersion = pageVersion;
        // The depth is lowered again on both paths. FinishRead runs even when the sub-page read
        // fails, before the error goes on to the caller.
        ++t_readDepth;
        try {
            page->ReadTemplate(r);
        } catch (...) {
            --t_readDepth;
            page->FinishRead();
            throw;
        }
        --t_readDepth;
        page->FinishRead();
    }
}

// Merge links that do not point at each other both ways are dropped, so a damaged file
// cannot leave a cell in two areas.
void TZrReport::FinishRead()
{
    // First pass: a cell keeps its master only if that master lists it.
    for (TZrReportLine *line : m_lines)
        for (TZrReportCell *cell : line->Cells()) {
            if (cell->m_master) {
                const auto &list = cell->m_master->m_slaves;
                if (std::find(list.begin(), list.end(), cell) == list.end())
                    cell->m_master = nullptr;
            }
        }
    // Second pass: it runs after the first so it sees the corrected masters. A cell keeps only
    // those slaves whose master is that cell.
    for (TZrReportLine *line : m_lines)
        for (TZrReportCell *cell : line->Cells()) {
            auto &list = cell->m_slaves;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [cell](TZrReportCell *slave) { return slave->m_master != cell; }),
                       list.end());
            // A cell listed twice stays once.
            for (size_t i = 0; i < list.size(); ++i)
                list.erase(std::remove(list.begin() + i + 1, list.end(), list[i]), list.end());
        }
    // After reading, the report is held as the version that WriteTemplate writes.
    FormatVersion = 8;
    UpdatePageSize();
    m_style->ValidateBands();
}

bool TZrReport::LoadFromStream(QIODevice &stream)
{
    TZrReader reader(stream);
    // An error reading the mark leaves version 0.
    int version = 0;
    try {
        version = VersionOfMark(reader.ReadWord());
    } catch (const EZrError &) {
    }
    // An unrecognised stream is reported and the report is left as it was, since Clear comes only
    // after this check.
    if (version == 0) {
        ZrShowWarning(QStringLiteral("打开文档错误, 要打开的文档是不可识别的格式!"));
        return false;
    }
    FormatVersion = version;
    Clear();
    // A damaged stream still returns true, and FinishRead runs on whatever was read.
    try {
        ReadTemplate(reader);
    } catch (...) {
        // What was read before the damage stays.
    }
    FinishRead();
    return true;
}

bool TZrReport::SaveToFile(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened throws instead of returning false.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EZrError(QStringLiteral("无法创建文件 %1").arg(fileName));
    // The file name is taken before writing, so it changes even when the write returns false.
    FileName = fileName;
    return SaveToStream(file);
}

bool TZrReport::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EZrError(QStringLiteral("无法打开文件 %1").arg(fileName));
    if (!LoadFromStream(file))
        return false;
    FileName = fileName;
    // A report loaded from a file no longer saves to its blob; Save then writes to this file.
    BlobField = TZrBlobField();
    return true;
}

bool TZrReport::LoadFromBlob(const TZrBlobField &field)
{
    // A missing data set, a negative field or a null value gives false without touching the
    // report. FileName and BlobField are not changed here.
    if (!field.DataSet || field.Field < 0)
        return false;
    const QVariant value = field.DataSet->Value(field.Field);
    if (value.isNull())
        return false;
    QByteArray bytes = value.toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoadFromStream(buffer);
}

bool TZrReport::SaveToBlob(const TZrBlobField &field)
{
    if (!field.DataSet || field.Field < 0)
        return false;
    // The whole template is built in memory first, and the field is written only if that succeeds.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return SaveToStream(buffer) && field.DataSet->WriteBlob(field.Field, bytes);
}

bool TZrReport::Save()
{
    // The target is chosen in order: the blob field if one is set, with the data set posted after;
    // else the known file name; else a file asked for in a dialog.
    if (BlobField.DataSet) {
        if (!SaveToBlob(BlobField))
            return false;
        BlobField.DataSet->Post();
        return true;
    }
    if (!FileName.isEmpty())
        return SaveToFile(FileName);
    QString name = QFileDialog::getSaveFileName(nullptr, QStringLiteral("保存ZrReport报表"), QString(),
                                                QStringLiteral("ZrReport报表文件 (*.zpt);;所有文件(*.*)"));
    if (name.isEmpty())
        return false;
    // The suffix test is case-sensitive: a name ending in lowercase zpt is kept, and any other
    // gets .zpt added, e.g. "report" becomes "report.zpt".
    if (QFileInfo(name).suffix() != QLatin1String("zpt"))
        name += QStringLiteral(".zpt");
    return SaveToFile(name);
}
