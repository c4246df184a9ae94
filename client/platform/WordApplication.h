#pragma once
// Stand-in for the word processor's automation object: documents made of tables of
// paragraphs, written as RTF and handed to the desktop's word processor when the
// application is made visible.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

enum TWordAlignment { waLeft, waCenter, waRight };

class TWordTable {
public:
    TWordTable(int rows, int cols);
    int Rows() const { return m_rows; }
    int Columns() const { return m_cols; }
    // Rows and columns count from 1, as the automation object does.
    void SetCellText(int row, int col, const QString &text);
    QString CellText(int row, int col) const;
    void SetCellAlignment(int row, int col, TWordAlignment alignment);
    TWordAlignment CellAlignment(int row, int col) const;

private:
    int Index(int row, int col) const;
    int m_rows, m_cols;
    QStringList m_texts;
    std::vector<TWordAlignment> m_align;
};

class TWordDocument {
public:
    // A table at the start of the document.
    TWordTable *AddTable(int rows, int cols);
    int TableCount() const { return int(m_tables.size()); }
    TWordTable *Table(int index) const { return m_tables[size_t(index)].get(); }
    // The document as RTF (GBK code page; other characters as Unicode escapes).
    QByteArray ToRtf() const;
    bool SaveAs(const QString &fileName, QString *error = nullptr) const;

private:
    std::vector<std::unique_ptr<TWordTable>> m_tables;
};

class TWordApplication {
public:
    // Fails with EAutomationError when the desktop has no program for RTF documents.
    static std::unique_ptr<TWordApplication> Create();

    TWordDocument *AddDocument();
    int DocumentCount() const { return int(m_documents.size()); }
    TWordDocument *Document(int index) const { return m_documents[size_t(index)].get(); }
    // Making the application visible writes every document not shown yet to a file of its
    // own and opens it; the files' names are kept.
    void SetVisible(bool visible);
    const QStringList &ShownFiles() const { return m_shown; }

private:
    TWordApplication() = default;
    std::vector<std::unique_ptr<TWordDocument>> m_documents;
    QStringList m_shown;
};
