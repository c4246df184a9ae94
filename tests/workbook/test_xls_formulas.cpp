// Formula cells and the external-reference records that the compiled formulas bring.

#include "wawExcelWriter.h"
#include "xlsfile.h"

#include <gtest/gtest.h>

// The four formulas are a constant expression, two identical references to Sheet2 and one
// reference to a sheet of another file. The repeated Sheet2 reference must not add a second
// external-sheet entry.
TEST(XlsFormulas, FormulaRecordsAndExternalSheets)
{
    TwawXLSWorkbook wb;
    TwawXLSWorksheet *sheet = wb.AddSheet();
    wb.AddSheet();
    sheet->AddRange(0, 0, 0, 0)->SetFormula("1+2");
    sheet->AddRange(1, 0, 1, 0)->SetFormula("Sheet2!A1");
    sheet->AddRange(2, 0, 2, 0)->SetFormula("[Other.xls]Data!B2");
    sheet->AddRange(3, 0, 3, 0)->SetFormula("Sheet2!A1");
    // WorkbookStream builds the whole stream in memory with no file written. Substream 0 is the
    // globals part.
    const QByteArray s = TwawExcelWriter().WorkbookStream(wb);
    const auto globals = BiffSubstream(s, 0);

    const auto supbooks = BiffOfType(globals, 0x01AE);
    ASSERT_EQ(supbooks.size(), 2u);
    EXPECT_EQ(supbooks[0].data, QByteArray::fromHex("0200 0104"));
    EXPECT_EQ(supbooks[1].data, QByteArray::fromHex("0100 0a00 01 0100") + QByteArray("O\0t\0h\0e\0r\0.\0x\0l\0s\0", 18)
                                    + QByteArray::fromHex("0400 01") + QByteArray("D\0a\0t\0a\0", 8));
    const auto externs = BiffOfType(globals, 0x0017);
    ASSERT_EQ(externs.size(), 1u);
    // Two references: Sheet2 of this workbook (sheet 1), Data of the first other book.
    EXPECT_EQ(externs[0].data, QByteArray::fromHex("0200 0000 0100 0100 0100 0000 0000"));

    // The first sheet's records are found at the offset held in the first four bytes of the first
    // record of type 0x0085.
    const auto sheetRecords = BiffSubstream(s, le32(BiffOfType(globals, 0x0085)[0].data, 0));
    const auto formulas = BiffOfType(sheetRecords, 0x0006);
    ASSERT_EQ(formulas.size(), 4u);
    EXPECT_EQ(formulas[0].data, QByteArray::fromHex("0000 0000 1500 0000000000000000 0100 00000000 0700 1e0100 1e0200 03"));
    EXPECT_EQ(formulas[3].data.mid(22), QByteArray::fromHex("5a 0000 0000 00c0")); // the same sheet reference
}

TEST(XlsFormulas, CompileErrorEndsTheSaveWithItsMessage)
{
    TwawXLSWorkbook wb;
    wb.AddSheet()->AddRange(0, 0, 0, 0)->SetFormula("1#2");
    TwawExcelWriter writer;
    // A formula that cannot be compiled stops Save, and ErrorString carries the compile message
    // naming the bad symbol.
    EXPECT_FALSE(writer.Save(wb, "/tmp/never-written-by-ledra.xls"));
    EXPECT_EQ(writer.ErrorString(), "Invalid symbol [#]");
}
