// Template streams of every version, the byte layout of what is written, report documents,
// and damaged files.

#include "ClientDataSet.h"
#include "ListReport.h"
#include "TemplateBytes.h"
#include "ZrCells.h"
#include "ZrDataSet.h"
#include "ZrStream.h"
#include "Zr_zrr_RW.h"
#include "uMessageForm.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextDocument>

namespace {

// Serialises the report into an in-memory buffer and returns the bytes; a failed save is recorded
// as a nonfatal expectation, so whatever was written is still returned and compared.
QByteArray Saved(TZrReport &report)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_TRUE(report.SaveToStream(buffer));
    return buffer.data();
}

// Takes the bytes by value so the QBuffer can wrap a local copy; the result is LoadFromStream's
// own success flag.
bool Load(TZrReport &report, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return report.LoadFromStream(buffer);
}

// A template with every cell kind, a merged area, header text and a sub-page.
QByteArray RichTemplate()
{
    TZrReport report;
    // NewTable takes columns then lines, while GetCell below takes line then column: this table
    // has 4 columns and 5 lines.
    report.NewTable(4, 5);
    const TZrReportCell *kinds[] = {new TZrNumeric, new TZrDateTime, new TZrPicture, new TZrBarC,
                                    new TZrRichText, new TZrChart, new TZrMoney, new TZrOLE};
    for (int i = 0; i < 8; ++i) {
        report.ChangeCellClass(i % 4, 1 + i / 4, *kinds[i]);
        delete kinds[i];
    }
    static_cast<TZrNumeric *>(report.GetCell(1, 0))->SetAsFloat(12.5);
    static_cast<TZrBarC *>(report.GetCell(1, 3))->SetText(QStringLiteral("LEDRA-1"));
    static_cast<TZrRichText *>(report.GetCell(2, 0))->RichEdit().setPlainText(QStringLiteral("共&[总页数#]页"));
    auto *chart = static_cast<TZrChart *>(report.GetCell(2, 1));
    // Each data row is a semicolon-terminated list, set before BuildChart builds the chart from
    // it.
    chart->DataRows = {QStringLiteral("a;b;"), QStringLiteral("1;2;")};
    chart->BuildChart();
    static_cast<TZrOLE *>(report.GetCell(2, 3))->ObjectData = QByteArray("compound file bytes");
    // A 4x3 red image encoded as BMP in memory gives the picture cell real picture data; the
    // round-trip test checks the 4x3 size survives.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    image.save(&bmp, "BMP");
    TPicture picture;
    ZrLoadPictureFromStream(&picture, bmp.data(), QStringLiteral("bmp"));
    static_cast<TZrPicture *>(report.GetCell(1, 2))->SetPicture(&picture);
    // Text goes on the top-left cell before merging, and that cell is the one the round-trip test
    // expects to be the master.
    report.GetCell(3, 0)->SetText(QStringLiteral("合并"));
    report.MergeCells({report.GetCell(3, 0), report.GetCell(3, 1), report.GetCell(4, 0), report.GetCell(4, 1)});
    report.Header().RichEdit().setPlainText(QStringLiteral("第&[页码]页"));
    // The sub-page is allocated and passed to AddSubPage; its name is set afterwards and must
    // still be saved.
    auto *sub = new TZrReport;
    sub->NewTable(2, 2);
    report.AddSubPage(sub);
    sub->SetPageName(QStringLiteral("子页"));
    return Saved(report);
}

} // namespace

TEST(Templates, EveryVersionReads)
{
    // Each fixture version is loaded into a fresh report; after loading, FormatVersion is 8
    // whatever the source version was.
    for (int version = 1; version <= 8; ++version) {
        // Tags every failure inside this iteration with the version being read.
        SCOPED_TRACE(version);
        TZrReport report;
        ASSERT_TRUE(Load(report, TemplateBytes::Template(version)));
        EXPECT_EQ(report.FormatVersion, 8);
        EXPECT_EQ(report.PrinterName, QStringLiteral("打印机甲"));
        EXPECT_TRUE(report.AllowEditInPreview);
        // Fields absent from older versions read as defaults. For version 3: two page columns, no
        // continuous paper, option 1 set instead of option 0, left border style 5,
        // DisableFootAtLast 1 and RowsPerPage 0.
        EXPECT_EQ(report.PageColumns, version >= 2 ? 2 : 1);
        EXPECT_EQ(report.ContinuousPaper, version >= 5);
        EXPECT_EQ(report.GetOption(0), version >= 7);
        EXPECT_EQ(report.GetOption(1), version < 7);
        EXPECT_EQ(report.PageName(), version >= 6 ? QStringLiteral("第一页") : QStringLiteral("主页面"));
        EXPECT_EQ(report.PageWidth, 794);
        EXPECT_EQ(report.MarginPixels.Left, 76);
        ASSERT_EQ(report.LineCount(), 1);
        ASSERT_EQ(report.Line(0)->CellCount(), 2);
        const TZrReportCell *plain = report.GetCell(0, 0);
        const TZrReportCell *number = report.GetCell(0, 1);
        EXPECT_STREQ(plain->ClassName(), "TZrReportCell");
        EXPECT_STREQ(number->ClassName(), "TZrNumeric");
        // A plain text's display text comes from its source text.
        EXPECT_EQ(plain->GetDisplayText(), QStringLiteral("甲"));
        EXPECT_EQ(number->GetAsFloat(), 3.0);
        EXPECT_EQ(number->GetBorder(bsBottom).Style, 2);
        EXPECT_EQ(number->GetBorder(bsLeft).Style, version >= 4 ? 0 : 5);
        EXPECT_EQ(number->GetBorder(bsTop).Color, 0x0000FF);
        EXPECT_EQ(number->DiagonalMask, 1);
        EXPECT_EQ(number->HorzAlign(), 1);
        EXPECT_EQ(number->LogFont().Weight, 400);
        EXPECT_TRUE(report.Footer().Printed);
        // The reference dynamic_cast throws std::bad_cast if the loaded style is not a list
        // styler, which fails the test.
        auto &style = dynamic_cast<TZrStylerList &>(report.Style());
        EXPECT_EQ(style.DataName, QStringLiteral("明细数据"));
        EXPECT_TRUE(style.AutoFillEmpty);
        EXPECT_EQ(style.DisableFootAtLast, version >= 3 ? 1 : 0);
        EXPECT_EQ(style.RowsPerPage, version >= 4 ? 20 : 0);
        // Saving upgrades to version 8; what is read back is written again byte for byte.
        const QByteArray saved = Saved(report);
        // A saved stream starts with these two bytes whatever version was read.
        EXPECT_EQ(quint8(saved[0]), 0x8F);
        EXPECT_EQ(quint8(saved[1]), 0xAA);
        TZrReport again;
        ASSERT_TRUE(Load(again, saved));
        // Saving the reloaded report must give the same bytes, so nothing is lost or reordered
        // after the upgrade.
        EXPECT_EQ(Saved(again), saved);
    }
}

TEST(Templates, RichTemplateRoundTripsByteForByte)
{
    const QByteArray bytes = RichTemplate();
    TZrReport report;
    ASSERT_TRUE(Load(report, bytes));
    // Every cell kind, the merge, the header and the sub-page must round-trip without a single
    // byte changing.
    EXPECT_EQ(Saved(report), bytes);
    EXPECT_STREQ(report.GetCell(1, 3)->ClassName(), "TZrBarC");
    EXPECT_EQ(report.GetCell(1, 3)->SourceText(), QStringLiteral("LEDRA-1"));
    EXPECT_EQ(static_cast<TZrOLE *>(report.GetCell(2, 3))->ObjectData, QByteArray("compound file bytes"));
    EXPECT_EQ(static_cast<TZrPicture *>(report.GetCell(1, 2))->Picture().Graphic.Image.size(), QSize(4, 3));
    EXPECT_EQ(static_cast<TZrRichText *>(report.GetCell(2, 0))->RichEdit().toPlainText(),
              QStringLiteral("共&[总页数#]页"));
    const TZrReportCell *master = report.GetCell(3, 0);
    ASSERT_EQ(master->GetSlaveCount(), 1);
    EXPECT_EQ(master->Slaves()[0], report.GetCell(4, 0));
    EXPECT_EQ(master->SourceText(), QStringLiteral("合并"));
    ASSERT_EQ(report.GetSubPageCount(), 1);
    EXPECT_EQ(report.GetSubPage(0)->PageName(), QStringLiteral("子页"));
    // Compares addresses: a loaded sub-page uses its parent's data-set list rather than a copy.
    EXPECT_EQ(&report.GetSubPage(0)->DataSets(), &report.DataSets());
    EXPECT_EQ(report.Header().RichEdit().toPlainText(), QStringLiteral("第&[页码]页"));
}

// A template kept in a table's blob field: Save writes and posts it, LoadFromBlob reads it back.
TEST(Templates, SavedIntoABlobFieldAndReadBack)
{
    // A table with a string Name field and a blob Style field; one row is appended and posted so
    // there is a current record for the template to go into.
    TClientDataSet table;
    table.AddFieldDef(QStringLiteral("Name"), TFieldType::ftString, 20);
    table.AddFieldDef(QStringLiteral("Style"), TFieldType::ftBlob);
    table.CreateDataSet();
    table.Append();
    table.Fields(0).SetAsString(QStringLiteral("凭证"));
    table.Post();
    TZrClientDataSet styles(&table);

    const QByteArray bytes = RichTemplate();
    TZrReport report;
    ASSERT_TRUE(Load(report, bytes));
    // Field index 1 is the Style blob.
    report.BlobField = TZrBlobField{&styles, 1};
    ASSERT_TRUE(report.Save());
    // The dsBrowse state shows that Save posted its edit rather than leaving the record open.
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse) << "posted";
    EXPECT_EQ(table.Fields(1).Value().toByteArray(), bytes);

    TZrReport again;
    ASSERT_TRUE(again.LoadFromBlob(TZrBlobField{&styles, 1}));
    EXPECT_EQ(Saved(again), bytes);
    // Index 7 is beyond the table's two fields, so the save is refused.
    EXPECT_FALSE(again.SaveToBlob(TZrBlobField{&styles, 7})) << "no such field";
}

TEST(Templates, LayoutOfWrittenRecords)
{
    TZrReport report;
    report.Zoom = 150;
    const QByteArray bytes = Saved(report);
    // Saving resets a zoom of 150 to 100 on the report itself, and 100 is what is written at
    // offset 2, right after the two-byte mark.
    EXPECT_EQ(report.Zoom, 100);
    const auto int32At = [&bytes](int at) { return qFromLittleEndian<qint32>(bytes.constData() + at); };
    EXPECT_EQ(int32At(2), 100);
    // The header record sits at 76 (nothing before it is variable in an empty report); its
    // end offset points right after the offset field, and the footer follows.
    EXPECT_EQ(int32At(76 + 5), 85);
    EXPECT_EQ(int32At(85 + 5), 94);
    EXPECT_EQ(int32At(94), 0);   // no lines

    // A master with slaves in lines 1 and 2 writes its links by position.
    TZrReport merged;
    merged.NewTable(1, 3);
    merged.MergeCells({merged.GetCell(0, 0), merged.GetCell(1, 0), merged.GetCell(2, 0)});
    const QByteArray m = Saved(merged);
    QByteArray masterLinks;
    // Seven 32-bit values in this order must appear in the master's record, and three zeros in
    // each slave's.
    for (qint32 v : {-1, -1, 2, 1, 0, 2, 0})
        masterLinks.append(reinterpret_cast<const char *>(&v), 4);
    QByteArray slaveLinks;
    for (qint32 v : {0, 0, 0})
        slaveLinks.append(reinterpret_cast<const char *>(&v), 4);
    EXPECT_TRUE(m.contains(masterLinks));
    EXPECT_TRUE(m.contains(slaveLinks));
}

TEST(Templates, DisplayTextIsKeptOnlyForFormulasAndFields)
{
    TZrReport report;
    report.NewTable(2, 1);
    report.GetCell(0, 0)->SetText(QStringLiteral("平文"));
    report.GetCell(0, 1)->SetSourceText(QStringLiteral("=1+1"));
    report.GetCell(0, 1)->SetDisplayText(QStringLiteral("二"));
    const QByteArray bytes = Saved(report);
    // Each text occurs exactly once in the stream: the plain cell keeps only its source text, and
    // the formula cell keeps its display text as well.
    EXPECT_EQ(bytes.count(ToGbk(QStringLiteral("平文"))), 1);
    EXPECT_EQ(bytes.count(ToGbk(QStringLiteral("二"))), 1);
    TZrReport back;
    ASSERT_TRUE(Load(back, bytes));
    // The plain cell's display text is rebuilt from its source text, while the formula cell's
    // comes from the stored display text.
    EXPECT_EQ(back.GetCell(0, 0)->GetDisplayText(), QStringLiteral("平文"));
    EXPECT_EQ(back.GetCell(0, 1)->DisplayText(), QStringLiteral("二"));
}

TEST(Templates, UnknownMarksAndKinds)
{
    // Records the messages that the two failing loads show.
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    TZrReport report;
    report.NewTable(2, 2);
    // Four zero bytes, and a two-byte mark with nothing after it, both fail; the report keeps the
    // two lines it had before each attempt.
    for (QByteArray bytes : {QByteArray(4, '\0'), QByteArray("\x87\xAA", 2)}) {
        EXPECT_FALSE(Load(report, bytes));
        EXPECT_EQ(report.LineCount(), 2);
    }
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("打开文档错误, 要打开的文档是不可识别的格式!"));

    // Two cells of a kind no one registers read as plain cells.
    TZrReport plain;
    plain.NewTable(2, 1);
    plain.GetCell(0, 1)->SetText(QStringLiteral("乙"));
    QByteArray bytes = Saved(plain);
    // The search pattern is the two 32-bit values 1 and 2 followed by two 16-bit kind ids of plain
    // cells, as the saved stream lays them out.
    QByteArray ids;
    for (qint32 v : {1, 2})
        ids.append(reinterpret_cast<const char *>(&v), 4);
    const qint16 id = qint16(TemplateBytes::KindId("TZrReportCell"));
    ids.append(reinterpret_cast<const char *>(&id), 2).append(reinterpret_cast<const char *>(&id), 2);
    const qsizetype at = bytes.indexOf(ids);
    ASSERT_GT(at, 0);
    // Offsets 8 and 10 are the first bytes of the two kind ids; overwriting them gives kinds that
    // no class answers to.
    bytes[at + 8] = 0x34;
    bytes[at + 10] = 0x35;
    TZrReport unknown;
    ASSERT_TRUE(Load(unknown, bytes));
    EXPECT_STREQ(unknown.GetCell(0, 0)->ClassName(), "TZrReportCell");
    // The cell's text survives even though its kind was unknown.
    EXPECT_EQ(unknown.GetCell(0, 1)->GetDisplayText(), QStringLiteral("乙"));
}

TEST(Documents, WriteAndReadGeneratedPages)
{
    // 45 rows at 20 per page make three pages holding 20, 20 and 5 rows.
    ListReport list(45);
    list.Style().RowsPerPage = 20;
    list.report.Header().RichEdit().setPlainText(QStringLiteral("第&[页码]页"));
    TZrZrrRW none(&list.report);
    QBuffer empty;
    empty.open(QIODevice::ReadWrite);
    // Before Prepare there are no pages, so the document writer refuses and writes nothing.
    EXPECT_FALSE(none.SaveToStream(empty));
    EXPECT_EQ(empty.size(), 0);

    list.report.Prepare();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(TZrZrrRW(&list.report).SaveToStream(buffer));
    // 2 + 4 leading bytes, then for each page 4 bytes, the page's own data and its header and
    // footer records.
    qint64 expected = 2 + 4;
    for (int i = 0; i < 3; ++i) {
        QBuffer record;
        record.open(QIODevice::ReadWrite);
        // One writer writes the header and then the footer into the same buffer, so the header's
        // size is read before the footer is added.
        TZrWriter w(record);
        list.report.HeaderCopies()[i]->SaveToStream(w);
        const qint64 header = record.size();
        list.report.FooterCopies()[i]->SaveToStream(w);
        expected += 4 + list.report.Pages()[i]->size() + record.size();
        EXPECT_GT(header, 10);
    }
    EXPECT_EQ(buffer.size(), expected);

    TZrReport reader;
    buffer.seek(0);
    ASSERT_TRUE(TZrZrrRW(&reader).LoadFromStream(buffer));
    ASSERT_EQ(reader.PageCount(), 3);
    // The page-number field in the third page's header is expanded to 3.
    EXPECT_EQ(reader.HeaderCopies()[2]->RichEdit().toPlainText(), QStringLiteral("第3页"));
    TZrReport page;
    ASSERT_TRUE(reader.ReadPage(2, page));
    EXPECT_EQ(page.GetCell(1, 0)->GetDisplayText(), QStringLiteral("41"));

    QByteArray wrong = buffer.data();
    // With the mark's first byte zeroed the load fails, and the reader keeps the three pages it
    // already had.
    wrong[0] = 0;
    QBuffer wrongBuffer(&wrong);
    wrongBuffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(TZrZrrRW(&reader).LoadFromStream(wrongBuffer));
    EXPECT_EQ(reader.PageCount(), 3);
    TMessageFormScript script({QStringLiteral("myok")});
    // A missing file shows the message and returns false without reading anything.
    EXPECT_FALSE(TZrZrrRW(&reader).LoadFromFile(QStringLiteral("/nonexistent/报表.zrr")));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("文件不存在"));
}

// Every damaged template or document gives pages or an error, never a crash; what loads
// also lays out and paints.
TEST(DamagedFiles, TruncatedAndBitFlippedFixturesNeverCrash)
{
    TMessageFormScript script;
    std::vector<QByteArray> fixtures;
    for (int version = 1; version <= 8; ++version)
        fixtures.push_back(TemplateBytes::Template(version));
    fixtures.push_back(RichTemplate());
    // 30 rows at 10 per page give a three-page document to damage alongside the nine templates.
    ListReport list(30);
    list.Style().RowsPerPage = 10;
    list.report.Prepare();
    QBuffer document;
    document.open(QIODevice::ReadWrite);
    ASSERT_TRUE(TZrZrrRW(&list.report).SaveToStream(document));
    const QByteArray zrr = document.data();

    QImage canvas(900, 1200, QImage::Format_RGB32);
    int loaded = 0;
    // Loads a damaged copy; documents that open with at least one page have page 0 read and
    // painted, and templates that open get a line added, a relayout and a paint. Each successful
    // open is counted.
    const auto exercise = [&canvas, &loaded](const QByteArray &bytes, bool isDocument) {
        TZrReport report;
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        if (isDocument) {
            if (!TZrZrrRW(&report).LoadFromStream(buffer) || report.PageCount() == 0)
                return;
            ++loaded;
            TZrReport page;
            report.ReadPage(0, page);
            QPainter painter(&canvas);
            report.PaintPage(painter, 0, page);
            return;
        }
        if (!report.LoadFromStream(buffer))
            return;
        ++loaded;
        report.AddLine();
        report.RelayoutAll();
        QPainter painter(&canvas);
        report.PaintPage(painter, 0, report);
    };
    // A fixed seed makes the flipped positions the same on every run, so a crash can be
    // reproduced.
    QRandomGenerator random(48);
    for (const QByteArray &fixture : fixtures) {
        // About 300 prefixes of each fixture, starting with the empty one: a 1200-byte fixture is
        // cut every 4 bytes.
        for (qsizetype n = 0; n < fixture.size(); n += qMax<qsizetype>(1, fixture.size() / 300))
            exercise(fixture.left(n), false);
        for (int i = 0; i < 300; ++i) {
            QByteArray flipped = fixture;
            // Each copy gets 1 to 4 single-bit flips, cycling with i, at random positions.
            for (int f = 0; f < 1 + i % 4; ++f) {
                const int at = int(random.bounded(flipped.size()));
                flipped[at] = char(flipped[at] ^ (1 << random.bounded(8)));
            }
            exercise(flipped, false);
        }
    }
    for (qsizetype n = 0; n < zrr.size(); n += qMax<qsizetype>(1, zrr.size() / 200))
        exercise(zrr.left(n), true);
    for (int i = 0; i < 200; ++i) {
        QByteArray flipped = zrr;
        const int at = int(random.bounded(flipped.size()));
        flipped[at] = char(flipped[at] ^ (1 << random.bounded(8)));
        exercise(flipped, true);
    }
    // Most damaged files still open (the reader keeps what it read before the damage).
    EXPECT_GT(loaded, 1000);
}
