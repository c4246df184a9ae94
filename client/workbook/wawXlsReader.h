#pragma once

// Reader of Excel 97-2003 workbooks (BIFF8): the sheet names and the text of every
// cell of a sheet. Shared strings (also across CONTINUE records), labels, numbers, RK
// and MULRK values, booleans and errors, and the cached results of formulas are read;
// formatting is not. A damaged file gives an error, never a crash.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class TwawXlsReader {
public:
    // False, with Error() saying why in Chinese, when the bytes are not a readable workbook.
    bool Load(const QByteArray &bytes);
    QStringList SheetNames() const;
    // The cells of the sheet named `name` as text, row by row (rows and columns from 0;
    // missing cells are empty strings). False when there is no such sheet or it is damaged.
    bool ReadSheet(const QString &name, std::vector<QStringList> &rows);
    QString Error() const { return m_error; }

    // How a number cell reads as text: integers without decimals, others as short as exact.
    static QString NumberText(double value);

private:
    struct Sheet {
        QString name;
        quint32 bofPos = 0;
    };
    bool fail(const QString &why);

    QByteArray m_stream;
    std::vector<Sheet> m_sheets;
    QStringList m_sst;
    QString m_error;
};
