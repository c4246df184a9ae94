/*
 * Writes a report's generated pages to a document and reads them back. After the 16-bit Mark come
 * the page count and then, for each page, its byte length, its bytes, its header copy and its
 * footer copy. Reader and writer errors surface as exceptions, which are caught and turned into
 * false.
 */
#include "Zr_zrr_RW.h"

#include "ZrKit.h"
#include "ZrReportClass.h"
#include "ZrStream.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

bool TZrZrrRW::SaveToStream(QIODevice &stream)
{
    if (!m_report || m_report->PageCount() == 0)
        return false;
    try {
        TZrWriter w(stream);
        w.WriteWord(Mark);
        w.WriteInt(m_report->PageCount());
        for (int i = 0; i < m_report->PageCount(); ++i) {
            QIODevice &page = *m_report->Pages()[i];
            // Each page is read from its start, whatever its stream's position.
            page.seek(0);
            const QByteArray bytes = page.readAll();
            w.WriteInt(qint32(bytes.size()));
            w.WriteBytes(bytes);
            // A page without a header or footer copy writes an empty one, so every page has both
            // when loaded.
            TZrPgHeadFoot empty;
            const auto &headers = m_report->HeaderCopies();
            const auto &footers = m_report->FooterCopies();
            (i < int(headers.size()) ? *headers[i] : empty).SaveToStream(w);
            (i < int(footers.size()) ? *footers[i] : empty).SaveToStream(w);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TZrZrrRW::LoadFromStream(QIODevice &stream)
{
    TZrReader r(stream);
    qint32 count = 0;
    try {
        if (r.ReadWord() != Mark)
            return false;
        count = r.ReadInt();
    } catch (...) {
        return false;
    }
    // The mark and count are checked before ClearPages, so a bad file leaves the current pages in
    // place.
    if (count <= 0)
        return false;
    m_report->ClearPages();
    try {
        for (qint32 i = 0; i < count; ++i) {
            const QByteArray bytes = r.ReadBytes(r.ReadInt());
            auto header = std::make_unique<TZrPgHeadFoot>(m_report);
            auto footer = std::make_unique<TZrPgHeadFoot>(m_report);
            header->LoadFromStream(r);
            footer->LoadFromStream(r);
            auto page = std::make_unique<QBuffer>();
            page->setData(bytes);
            // Each page becomes an in-memory buffer opened for reading and writing, so edits can
            // rewrite it later.
            page->open(QIODevice::ReadWrite);
            m_report->Pages().push_back(std::move(page));
            m_report->HeaderCopies().push_back(std::move(header));
            m_report->FooterCopies().push_back(std::move(footer));
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TZrZrrRW::LoadFromFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName)) {
        ZrShowWarning(QStringLiteral("文件不存在"));
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromStream(file);
}

bool TZrZrrRW::SaveToFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A missing folder is created one level deep before the file is opened.
    if (!info.dir().exists())
        QDir().mkdir(info.absolutePath());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return SaveToStream(file);
}
