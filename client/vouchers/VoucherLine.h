#pragma once
// One voucher line as the voucher document holds it: the ids and values that the save sends,
// and the names the grid shows beside them.

#include "Decimal.h"

#include <QString>

#include <array>
#include <vector>

// Custom items 1 to 16 as texts; items 11 and 12 hold numbers, 13 and 14 whole numbers,
// and travel typed to the server.
using TCustomItems = std::array<QString, 16>;

struct TVoucherLine {
    QString AccountID;   // subject SelfID; empty: the row has no line
    QString DeptID;
    QString ClientID;
    QString PersonID;
    QString ItemsID;
    QString SettleID;
    QString JBillNo;
    QString JDate;
    TCustomItems CustomItems;
    Decimal DebitForeignTotal;
    Decimal LendForeignTotal;
    Decimal ForeignRate;
    bool HasForeign = false;
    Decimal Quantity;
    Decimal Price;
    Decimal DebitTotal;
    Decimal LendTotal;
    QString ReadOnlyMark;
    QString QtyUnit;
    QString Comment;   // the summary
    QChar Orientation = QLatin1Char(' ');
    // What the grid shows for the ids, as read with a stored line.
    QString SubjectText, SubjectCode, SubjectDetail, ClientName, ClientCaption, DeptName, PersonName, ItemName,
        TicketText;
};

// The records of the grid's rows: record i belongs to row i (rows count from 1). It grows
// with the rows, so a row beyond the last one written reads as an empty record, and it
// follows the rows when one is inserted or deleted.
class TVoucherLines {
public:
    TVoucherLine &operator[](int row)
    {
        if (row > int(m_lines.size()))
            m_lines.resize(row);
        return m_lines[row - 1];
    }
    void Clear() { m_lines.clear(); }
    int Count() const { return int(m_lines.size()); }
    const TVoucherLine &At(int row) const { return m_lines[row - 1]; }
    // An empty record at the row; the row's record and those below move one down.
    void InsertAt(int row)
    {
        (*this)[row];
        m_lines.insert(m_lines.begin() + (row - 1), TVoucherLine());
    }
    // The row's record goes; those below move one up.
    void RemoveAt(int row)
    {
        if (row >= 1 && row <= int(m_lines.size()))
            m_lines.erase(m_lines.begin() + (row - 1));
    }
    // Records past the last row go, so that no later row finds another line's fields.
    void Truncate(int rows)
    {
        if (rows < int(m_lines.size()))
            m_lines.resize(std::max(rows, 0));
    }

private:
    std::vector<TVoucherLine> m_lines;
};
