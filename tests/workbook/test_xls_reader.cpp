// The .xls reader on workbooks from our own writer, from LibreOffice and made record by
// record, and on damaged files.

#include "wawBytes.h"
#include "TestPaths.h"
#include "wawCompoundFile.h"
#include "wawCompoundReader.h"
#include "wawXLSWorkbook.h"
#include "wawXlsReader.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

// Reads a file from tests/data/workbook under the source tree. A file that cannot be opened is an
// expectation failure and gives empty bytes.
QByteArray fixture(const QString &name)
{
    QFile f(LedraSourceDir() + QStringLiteral("/tests/data/workbook/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Wraps one named stream in a compound file written to memory, so hand-built record streams can be
// fed to the reader as whole files.
QByteArray compound(const QString &streamName, const QByteArray &stream)
{
    TwawCompoundFile file;
    file.AddStream(streamName, stream);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(file.Write(out));
    return out.data();
}

// Appends one record to s: a 16-bit type, the data length in 16 bits, then the data itself.
void record(QByteArray &s, quint16 type, const QByteArray &data)
{
    TwawBytes b(s);
    b.u16(type);
    b.u16(quint32(data.size()));
    b.bytes(data);
}

// Builds the data of a start record: version 0x0600, the given kind, then 12 zero bytes. The tests
// pass 0x0005 for the globals and 0x0010 for the sheet.
QByteArray bof(quint16 kind)
{
    QByteArray d;
    TwawBytes b(d);
    b.u16(0x0600);
    b.u16(kind);
    b.zeros(12);
    return d;
}

// Gives the fields every cell record opens with; callers append the value fields after them.
QByteArray cell(quint16 row, quint16 col)
{
    QByteArray d;
    TwawBytes b(d);
    b.u16(row);
    b.u16(col);
    b.u16(15); // format index, unread
    return d;
}

// Loads the bytes and reads one sheet, "Sheet1" unless named. A failure in either step is recorded
// together with the reader's error text.
std::vector<QStringList> readSheet(const QByteArray &bytes, const QString &sheet = QStringLiteral("Sheet1"))
{
    TwawXlsReader reader;
    std::vector<QStringList> rows;
    EXPECT_TRUE(reader.Load(bytes)) << reader.Error().toStdString();
    EXPECT_TRUE(reader.ReadSheet(sheet, rows)) << reader.Error().toStdString();
    return rows;
}

// Returns the text at row r, column c, or an empty string when either lies past the end;
// QStringList::value gives an empty string for an out-of-range column.
QString at(const std::vector<QStringList> &rows, size_t r, int c)
{
    return r < rows.size() ? rows[r].value(c) : QString();
}

} // namespace

TEST(XlsReader, ReadsBackWhatOurWriterWrote)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *first = wb.AddSheet();
    // The first sheet holds a decoy text, so reading "Sheet1" must pick the second sheet by its
    // name, not by its position.
    first->SetName(QStringLiteral("说明"));
    first->AddRange(0, 0, 0, 0)->SetValue(QStringLiteral("不是这张"));
    TwawXLSWorksheet *s = wb.AddSheet();
    s->SetName(QStringLiteral("Sheet1"));
    // Enough long texts that the shared-string table runs over several CONTINUE records.
    for (int r = 0; r < 400; ++r) {
        // The second number is r*7, so row 399 expects 2793, as checked below.
        s->AddRange(0, r, 0, r)->SetValue(QStringLiteral("往来单位%1号有限公司，地址：华东区某某路%2号").arg(r).arg(r * 7));
        s->AddRange(2, r, 2, r)->SetValue(r * 1.25);
    }
    s->AddRange(1, 400, 1, 400)->SetValue(QStringLiteral("客\u3000户"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    QString error;
    ASSERT_TRUE(wb.SaveAsXLS(path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));

    TwawXlsReader reader;
    ASSERT_TRUE(reader.Load(f.readAll())) << reader.Error().toStdString();
    EXPECT_EQ(reader.SheetNames(), QStringList({QStringLiteral("说明"), QStringLiteral("Sheet1")}));
    std::vector<QStringList> rows;
    ASSERT_TRUE(reader.ReadSheet(QStringLiteral("sheet1"), rows)); // names match without regard to case
    // Rows 0-399 hold data, plus row 400 with only column 1, giving 401 rows.
    ASSERT_EQ(rows.size(), 401u);
    EXPECT_EQ(at(rows, 0, 0), QStringLiteral("往来单位0号有限公司，地址：华东区某某路0号"));
    EXPECT_EQ(at(rows, 399, 0), QStringLiteral("往来单位399号有限公司，地址：华东区某某路2793号"));
    EXPECT_EQ(at(rows, 1, 1), QString());
    // r*1.25 gives 2.5 for row 2 and 5 for row 4. Numbers read back as their shortest text, with
    // no trailing zeros.
    EXPECT_EQ(at(rows, 2, 2), QStringLiteral("2.5"));
    EXPECT_EQ(at(rows, 4, 2), QStringLiteral("5"));
    EXPECT_EQ(at(rows, 400, 1), QStringLiteral("客\u3000户"));
}

TEST(XlsReader, ReadsWorkbooksLibreOfficeWrote)
{
    const auto units = readSheet(fixture(QStringLiteral("units_libreoffice.xls")));
    ASSERT_EQ(units.size(), 5u);
    EXPECT_EQ(units[0].value(0), QStringLiteral("单位全名"));
    EXPECT_EQ(units[0].value(11), QStringLiteral("单位类型"));
    EXPECT_EQ(units[1].value(0), QStringLiteral("北京华兴商贸有限公司"));
    EXPECT_EQ(units[1].value(2), QStringLiteral("1001")); // a number cell reads as its text
    EXPECT_EQ(units[1].value(5), QStringLiteral("100080"));
    EXPECT_EQ(units[1].value(11), QStringLiteral("客\u3000户"));
    EXPECT_EQ(units[3].value(0), QString());
    EXPECT_EQ(units[4].value(10), QStringLiteral("含'单引号"));

    const auto many = readSheet(fixture(QStringLiteral("units_many_libreoffice.xls")));
    ASSERT_EQ(many.size(), 1001u);
    EXPECT_EQ(many[1000].value(0), QStringLiteral("测试往来单位第00999号有限责任公司（华东区域分公司）"));
    EXPECT_EQ(many[1000].value(2), QStringLiteral("U00999"));
    EXPECT_EQ(many[1000].value(11), QStringLiteral("客\u3000户"));

    TwawXlsReader reader;
    ASSERT_TRUE(reader.Load(fixture(QStringLiteral("formulas_libreoffice.xls"))));
    EXPECT_EQ(reader.SheetNames(), QStringList({QStringLiteral("Other"), QStringLiteral("Sheet1")}));
    std::vector<QStringList> rows;
    ASSERT_TRUE(reader.ReadSheet(QStringLiteral("Sheet1"), rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], QStringList({"0", "2026", "4.5", "1"}));
    EXPECT_EQ(rows[2].value(0), QStringLiteral("-12.25"));
    // A formula whose result is an error reads as the error text.
    EXPECT_EQ(rows[2].value(1), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(rows[2].value(3), QStringLiteral("1234567"));
}

// Every cell record the reader knows, and a shared string split across a CONTINUE
// record where its characters change from one byte to two.
TEST(XlsReader, ReadsEveryKindOfCellRecord)
{
    QByteArray sheet;
    record(sheet, 0x0809, bof(0x0010));
    QByteArray label = cell(0, 0);
    // The label data is a character count of 2, flag 1 for two-byte characters (the same flag as
    // in the CONTINUE record below), then the UTF-16 text.
    TwawBytes(label).u16(2);
    TwawBytes(label).u8(1);
    TwawBytes(label).utf16(QStringLiteral("标签"));
    record(sheet, 0x0204, label);
    QByteArray sst = cell(0, 1);
    // Index 1 selects the second shared string, the one split across the CONTINUE record.
    TwawBytes(sst).u32(1);
    record(sheet, 0x00FD, sst);
    QByteArray rk = cell(1, 0);
    TwawBytes(rk).u32((quint32(-7) << 2) | 2); // integer -7
    record(sheet, 0x027E, rk);
    QByteArray rk100 = cell(1, 1);
    TwawBytes(rk100).u32((1234u << 2) | 3); // 1234 / 100
    record(sheet, 0x027E, rk100);
    // The mulrk record holds row 2, first column 1, three values 5, 6 and 7 each after format 15,
    // then last column 3. Row 2 therefore reads an empty column 0, then "5", "6" and "7".
    QByteArray mulrk;
    TwawBytes m(mulrk);
    m.u16(2);
    m.u16(1);
    for (quint32 v : {5u, 6u, 7u}) {
        m.u16(15);
        m.u32(v << 2 | 2);
    }
    m.u16(3);
    record(sheet, 0x00BD, mulrk);
    QByteArray boolean = cell(3, 0);
    // Value 1 with flag 0 reads as TRUE, while value 0x2A with flag 1 in the next record reads as
    // "#N/A".
    TwawBytes(boolean).u8(1);
    TwawBytes(boolean).u8(0);
    record(sheet, 0x0205, boolean);
    QByteArray error = cell(3, 1);
    TwawBytes(error).u8(0x2A);
    TwawBytes(error).u8(1);
    record(sheet, 0x0205, error);
    QByteArray formula = cell(4, 0);
    TwawBytes f(formula);
    f.u8(0); // text result, in the STRING record that follows
    f.zeros(5);
    f.u16(0xFFFF);
    f.u16(0);
    f.u32(0);
    f.u16(0);
    record(sheet, 0x0006, formula);
    // The text record that follows the formula holds a length of 3, flag 0 and "abc". It supplies
    // the formula's result in row 4.
    QByteArray text;
    TwawBytes t(text);
    t.u16(3);
    t.u8(0);
    t.bytes("abc");
    record(sheet, 0x0207, text);
    // A blank cell at row 5 adds no row, so the sheet ends with 5 rows.
    record(sheet, 0x0201, cell(5, 0));
    record(sheet, 0x000A, {});

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    // boundAt marks where the bound record starts, so its first data field, the offset of the
    // sheet's records, can be patched once the globals are complete. The header of type and length
    // makes that field start at boundAt + 4.
    const qsizetype boundAt = globals.size();
    QByteArray bound;
    TwawBytes bs(bound);
    bs.u32(0); // patched below
    bs.u16(0);
    bs.u8(6);
    bs.u8(0);
    // The sheet name is given as its length 6, option bytes and flag 0 for one-byte characters,
    // then "Sheet1".
    bs.bytes("Sheet1");
    record(globals, 0x0085, bound);
    QByteArray sstHead;
    TwawBytes sh(sstHead);
    // Two string counts of 2 come first, then "x", then a second string of 5 characters. Only the
    // first two characters, "ab", fit in this record.
    sh.u32(2);
    sh.u32(2);
    sh.u16(1);
    sh.u8(0);
    sh.bytes("x");
    sh.u16(5); // "ab" in one-byte characters here ...
    sh.u8(0);
    sh.bytes("ab");
    record(globals, 0x00FC, sstHead);
    QByteArray cont;
    TwawBytes c(cont);
    c.u8(1); // ... and "共享字" in two-byte characters in the CONTINUE record
    c.utf16(QStringLiteral("共享字"));
    record(globals, 0x003C, cont);
    record(globals, 0x000A, {});
    // The sheet's records are appended right after the globals, so their offset is the final
    // globals size.
    TwawBytes::set32(globals, boundAt + 4, quint32(globals.size()));

    const auto rows = readSheet(compound(QStringLiteral("Workbook"), globals + sheet));
    ASSERT_EQ(rows.size(), 5u); // a blank cell adds nothing
    EXPECT_EQ(rows[0], QStringList({QStringLiteral("标签"), QStringLiteral("ab共享字")}));
    EXPECT_EQ(rows[1], QStringList({"-7", "12.34"}));
    EXPECT_EQ(rows[2], QStringList({"", "5", "6", "7"}));
    EXPECT_EQ(rows[3], QStringList({"TRUE", "#N/A"}));
    EXPECT_EQ(rows[4], QStringList({"abc"}));
}

TEST(XlsReader, RefusesWhatIsNotAReadableWorkbook)
{
    QByteArray biff5;
    record(biff5, 0x0809, QByteArray::fromHex("0005100000000000"));
    QByteArray encrypted;
    record(encrypted, 0x0809, bof(0x0005));
    // This workbook holds a 54-byte record of type 0x002F between its start and end records, which
    // must be reported as encryption.
    record(encrypted, 0x002F, QByteArray(54, '\0'));
    record(encrypted, 0x000A, {});
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"plain text", "单位全名,单位简名\n", "文件不是Excel工作簿"},
        {"a document without a workbook", compound(QStringLiteral("WordDocument"), QByteArray(5000, 'x')), "文件不是Excel工作簿"},
        {"an Excel 95 book", compound(QStringLiteral("Book"), biff5), "不支持Excel 95"},
        {"a workbook stream of another version", compound(QStringLiteral("Workbook"), biff5), "不支持该版本"},
        {"a password-protected workbook", compound(QStringLiteral("Workbook"), encrypted), "工作簿已加密"},
    };
    // Each case must fail Load, with an error containing the expected message.
    for (const Case &c : cases) {
        TwawXlsReader reader;
        EXPECT_FALSE(reader.Load(c.bytes)) << c.what;
        EXPECT_TRUE(reader.Error().contains(QString::fromUtf8(c.message))) << c.what << ": " << reader.Error().toStdString();
    }

    TwawXlsReader reader;
    ASSERT_TRUE(reader.Load(fixture(QStringLiteral("formulas_libreoffice.xls"))));
    std::vector<QStringList> rows;
    // Asking for a sheet the workbook lacks fails ReadSheet, with the name in the message.
    EXPECT_FALSE(reader.ReadSheet(QStringLiteral("Sheet2"), rows));
    EXPECT_EQ(reader.Error(), QStringLiteral("工作簿中没有名为“Sheet2”的工作表"));
}

// Truncated and bit-flipped files: the reader answers, with data or an error, and
// never crashes or loops.
TEST(XlsReader, SurvivesDamagedFiles)
{
    // A fixed seed makes the damaged variants the same on every run.
    std::mt19937 random(20261214);
    for (const char *name : {"units_libreoffice.xls", "formulas_libreoffice.xls", "units_many_libreoffice.xls"}) {
        const QByteArray good = fixture(QString::fromLatin1(name));
        int refused = 0;
        for (int i = 0; i < 300; ++i) {
            QByteArray bad = good;
            // Every third variant is cut to a random length shorter than the file. The others get
            // 1 + i%8 single-bit flips, that is 1 to 8, at random offsets.
            if (i % 3 == 0) {
                bad.truncate(std::uniform_int_distribution<qsizetype>(0, good.size() - 1)(random));
            } else {
                for (int flips = 1 + i % 8; flips > 0; --flips) {
                    const qsizetype at = std::uniform_int_distribution<qsizetype>(0, good.size() - 1)(random);
                    bad[at] = char(bad[at] ^ (1 << (random() % 8)));
                }
            }
            TwawXlsReader reader;
            std::vector<QStringList> rows;
            // Damaged input may load and read without error. Only a refusal is checked, and it
            // must carry an error text.
            if (!reader.Load(bad) || !reader.ReadSheet(QStringLiteral("Sheet1"), rows)) {
                ++refused;
                EXPECT_FALSE(reader.Error().isEmpty()) << name << " variant " << i;
            }
        }
        EXPECT_GT(refused, 0) << name; // the truncations at least are noticed
    }
}

TEST(XlsReader, CompoundReaderFollowsChainsOfBothSizes)
{
    const QByteArray small(100, 's'), large(70000, 'L');
    TwawCompoundFile file;
    file.AddStream(QStringLiteral("Small"), small);
    file.AddStream(QStringLiteral("Large"), large);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(file.Write(out));
    TwawCompoundReader reader;
    ASSERT_TRUE(reader.Open(out.data()));
    QByteArray data;
    // Stream names match without regard to case, since "small" finds the stream added as "Small".
    // A name not in the file gives false.
    ASSERT_TRUE(reader.Stream(QStringLiteral("small"), data));
    EXPECT_EQ(data, small);
    ASSERT_TRUE(reader.Stream(QStringLiteral("Large"), data));
    EXPECT_EQ(data, large);
    EXPECT_FALSE(reader.Stream(QStringLiteral("Missing"), data));
}
