// The OLE cell: documents embedded from files kept in the stored block (saved back byte for
// byte), placed by the five size modes, drawn directly or through a bitmap; a picture draws
// itself, a PDF its first page, any other document its icon and name.

#include "ClientDataSet.h"
#include "OleDocuments.h"
#include "ZrCells.h"
#include "ZrDataSet.h"
#include "ZrOleObject.h"
#include "ZrReportClass.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

struct OleCell
{
    TZrReport report;
    TZrOLE *cell;
    OleCell()
    {
        report.NewTable(2, 2);
        cell = static_cast<TZrOLE *>(report.ChangeCellClass(0, 0, TZrOLE()));
    }
};

QByteArray Saved(TZrReport &report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    report.SaveToStream(buffer);
    return buffer.data();
}

bool Load(TZrReport &report, const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return report.LoadFromStream(buffer);
}

QImage Painted(TZrOLE &cell, const QRect &rect)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    cell.PaintContent(rect, painter);
    painter.end();
    return image;
}

QByteArray Block(quint32 signature, const QByteArray &storage)
{
    QByteArray block(12, '\0');
    qToLittleEndian<quint32>(signature, block.data());
    qToLittleEndian<qint32>(1, block.data() + 4);
    qToLittleEndian<qint32>(qint32(storage.size()), block.data() + 8);
    return block + storage;
}

} // namespace

TEST(OleObjects, AFileIsEmbeddedWithItsNameTypeAndBytesAndReadBackWhole)
{
    OleDocuments docs;
    for (const auto &[file, type] : {std::pair{docs.png, QStringLiteral("image/png")},
                                     {docs.pdf, QStringLiteral("application/pdf")},
                                     {docs.text, QStringLiteral("text/plain")}}) {
        const TZrOleObject object = TZrOleObject::FromFile(file);
        QFile source(file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(object.Data, source.readAll());
        EXPECT_EQ(object.Name, QFileInfo(file).fileName());
        EXPECT_EQ(object.Type, type);
        const QByteArray storage = object.Storage();
        // A compound file: its signature leads.
        EXPECT_TRUE(storage.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
        const TZrOleObject back = TZrOleObject::FromStorage(storage);
        EXPECT_EQ(back.Name, object.Name);
        EXPECT_EQ(back.Type, object.Type);
        EXPECT_EQ(back.Data, object.Data);
        EXPECT_EQ(back.Storage(), storage);
    }
    EXPECT_THROW(TZrOleObject::FromFile(docs.dir.filePath(QStringLiteral("无此文件.doc"))), EZrError);
    // Bytes that are no compound file of ours give an object without content.
    EXPECT_FALSE(TZrOleObject::FromStorage(QByteArray("compound file bytes")).HasContent());
}

TEST(OleObjects, TheStoredBlockSavesBackByteForByte)
{
    OleDocuments docs;
    OleCell one;
    one.cell->SetObject(TZrOleObject::FromFile(docs.pdf));
    one.cell->SetSizeMode(2);
    one.cell->RenderMode = 1;
    const QByteArray saved = Saved(one.report);

    TZrReport again;
    ASSERT_TRUE(Load(again, saved));
    auto *cell = dynamic_cast<TZrOLE *>(again.GetCell(0, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetSizeMode(), 2);
    EXPECT_EQ(cell->RenderMode, 1);
    EXPECT_EQ(cell->Object().Name, QStringLiteral("蓝页.pdf"));
    // Painting reads the object; it does not rewrite the block.
    Painted(*cell, cell->GetContentRect());
    EXPECT_EQ(Saved(again), saved);

    // A block this system did not write is kept as it is too, and drawn as an icon.
    one.cell->ObjectData = QByteArray("foreign storage");
    const QByteArray foreign = Saved(one.report);
    ASSERT_TRUE(Load(again, foreign));
    const QImage icon = Painted(*static_cast<TZrOLE *>(again.GetCell(0, 0)), QRect(0, 0, 200, 100));
    EXPECT_NE(icon.copy(0, 0, 200, 100), Painted(*static_cast<TZrOLE *>(again.GetCell(1, 0)), QRect(0, 0, 200, 100)).copy(0, 0, 200, 100));
    EXPECT_EQ(Saved(again), foreign);
}

TEST(OleObjects, ABlockWithAnotherSignatureIsRefused)
{
    OleCell one;
    const QByteArray storage = TZrOleObject().Storage();
    try {
        one.cell->LoadObject(Block(0x434F4443u, storage));
        ADD_FAILURE() << "no error";
    } catch (const EZrError &error) {
        EXPECT_EQ(error.Message, QStringLiteral("Invalid stream format"));
    }
    EXPECT_FALSE(one.cell->HasObject());
    EXPECT_THROW(one.cell->LoadObject(QByteArray("BDOC")), EZrError);
    one.cell->LoadObject(Block(0x434F4442u, storage));
    EXPECT_EQ(one.cell->ObjectData, storage);
}

TEST(OleObjects, SizeModesPlaceTheObjectInTheCell)
{
    OleDocuments docs;
    OleCell one;
    one.cell->SetObject(TZrOleObject::FromFile(docs.png));
    ASSERT_EQ(one.cell->Object().Extent(), QSize(40, 20));
    const QRect rect(10, 10, 100, 60);
    const std::pair<int, QRect> cases[] = {
        {0, QRect(10, 10, 40, 20)},   // natural size at the top left
        {1, QRect(40, 30, 40, 20)},   // natural size in the middle
        {2, QRect(10, 15, 100, 50)},  // scaled to fit, keeping proportions, centred
        {3, rect},                    // stretched
        {4, QRect(10, 10, 40, 20)},   // automatic: the place takes the object's size
    };
    for (const auto &[mode, target] : cases) {
        one.cell->SetSizeMode(mode);
        EXPECT_EQ(one.cell->GetSizeMode(), mode);
        EXPECT_EQ(one.cell->TargetRect(rect), target) << mode;
        const QImage image = Painted(*one.cell, rect);
        EXPECT_EQ(image.pixelColor(target.center()), QColor(Qt::red)) << mode;
        EXPECT_EQ(image.pixelColor(target.left() - 1, target.top() - 1), QColor(Qt::gray)) << mode;
    }
    one.cell->SetSizeMode(9);
    EXPECT_EQ(one.cell->GetSizeMode(), 4);
    // Drawing stays inside the cell.
    one.cell->SetSizeMode(0);
    const QImage clipped = Painted(*one.cell, QRect(10, 10, 20, 10));
    EXPECT_EQ(clipped.pixelColor(25, 15), QColor(Qt::red));
    EXPECT_EQ(clipped.pixelColor(35, 15), QColor(Qt::gray));
}

TEST(OleObjects, APdfDrawsItsFirstPageAnotherDocumentItsIconAndName)
{
    OleDocuments docs;
    for (quint8 render : {quint8(0), quint8(1)}) {
        OleCell one;
        one.cell->RenderMode = render;
        one.cell->SetObject(TZrOleObject::FromFile(docs.pdf));
        // 60 x 30 points at 96 dpi.
        EXPECT_EQ(one.cell->Object().Extent(), QSize(80, 40)) << int(render);
        one.cell->SetSizeMode(3);
        const QImage page = Painted(*one.cell, QRect(20, 20, 160, 80));
        for (const QPoint at : {QPoint(22, 22), QPoint(100, 60), QPoint(177, 97)})
            EXPECT_EQ(page.pixelColor(at), QColor(Qt::blue)) << int(render) << " at " << at.x() << "," << at.y();
        EXPECT_EQ(page.pixelColor(200, 60), QColor(Qt::gray));

        one.cell->SetObject(TZrOleObject::FromFile(docs.text));
        EXPECT_FALSE(one.cell->Object().IsPicture());
        EXPECT_FALSE(one.cell->Object().IsPdf());
        const QImage icon = Painted(*one.cell, QRect(20, 20, 160, 80));
        int dark = 0;
        for (int y = 20; y < 100; ++y)
            for (int x = 20; x < 180; ++x)
                dark += icon.pixelColor(x, y).lightness() < 100;
        EXPECT_GT(dark, 20) << "the icon and the name";
    }
}

TEST(OleObjects, ObjectsComeFromABlobFieldOrAFileNamedByTheFormula)
{
    OleDocuments docs;
    OleCell one;
    TClientDataSet table;
    table.AddFieldDef(QStringLiteral("附件"), TFieldType::ftBlob);
    table.CreateDataSet();
    table.Append();
    table.Fields(0).SetValue(Block(0x434F4442u, TZrOleObject::FromFile(docs.png).Storage()));
    table.Post();
    TZrClientDataSet view(&table);
    one.report.DataSets().AddDataSet(QStringLiteral("单据"), &view);

    one.cell->SetText(QStringLiteral("=单据.附件"));
    one.cell->Evaluate();
    EXPECT_EQ(one.cell->Object().Name, QStringLiteral("红色.png"));
    EXPECT_TRUE(one.cell->Object().IsPicture());

    one.cell->SetText(QStringLiteral("='") + docs.pdf + QStringLiteral("'"));
    one.cell->Evaluate();
    EXPECT_EQ(one.cell->Object().Name, QStringLiteral("蓝页.pdf"));
    // A plain text is no reference: the object stays.
    one.cell->SetText(docs.png);
    one.cell->Evaluate();
    EXPECT_EQ(one.cell->Object().Name, QStringLiteral("蓝页.pdf"));

    // Copying a cell copies its object.
    OleCell other;
    other.cell->Assign(*one.cell, false, false, true);
    EXPECT_EQ(other.cell->ObjectData, one.cell->ObjectData);
}
