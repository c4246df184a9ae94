#pragma once
// The report document (.zrr): a report's generated pages with their header and footer
// copies, behind the mark 0xF8F8.

#include <QString>

class QIODevice;
class TZrReport;

class TZrZrrRW
{
public:
    explicit TZrZrrRW(TZrReport *report) : m_report(report) {}
    static constexpr quint16 Mark = 0xF8F8;

    // False, and nothing written, without generated pages.
    bool SaveToStream(QIODevice &stream);
    // False, and nothing changed, for another mark or no pages; pages read before an
    // error stay.
    bool LoadFromStream(QIODevice &stream);
    bool LoadFromFile(const QString &fileName);
    bool SaveToFile(const QString &fileName);

private:
    TZrReport *m_report;
};
