// OLE cells in the designer: 插入... embeds a file and opens it with the desktop's program,
// 编辑... opens a private copy whose changes come back on 关闭, any other way of closing
// drops the changes, and the objects are in the saved style when it is opened again.

#include "DesignerTest.h"

#include "DesktopFiles.h"
#include "StyleReports.h"
#include "OleDocuments.h"
#include "ZrCells.h"
#include "ZrOleForm.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

QByteArray FileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The desktop's program, pretended: records the files it is asked to open and runs edit
// on each, as a user working in the program would.
struct FakeDesktop
{
    QStringList Opened;
    std::function<void(const QString &)> Edit;
    bool Succeeds = true;
    TDesktopOpener Previous;

    FakeDesktop()
    {
        Previous = SetDesktopOpener([this](const QString &file) {
            Opened << file;
            if (Edit)
                Edit(file);
            return Succeeds;
        });
    }
    ~FakeDesktop() { SetDesktopOpener(Previous); }
};

// Makes the selected cell an OLE cell through 单元格属性...
void MakeOleCell(TfrmDesignel &designer, int line, int cell, int sizeMode)
{
    ClickCell(designer, line, cell);
    Format(designer, [sizeMode](TZrFormatForm &form) {
        ChooseKind(form, QStringLiteral("OLE对象"));
        form.cbSizeMode->setCurrentIndex(sizeMode);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    });
}

// With LEDRA_SCREENSHOTS set, the window as the user sees it, into that folder.
void Screenshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Inserts the file through the object dialog of the cell and closes it with 关闭.
void InsertInto(TfrmDesignel &designer, int line, int cell, const QString &file, FakeDesktop &desktop)
{
    const qsizetype before = desktop.Opened.size();
    EditCell<TZrOleForm>(designer, line, [&](TZrOleForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("OLE 对象"));
        WhenFileChosen(file);
        QTest::mouseClick(form.btnInsert, Qt::LeftButton);
        // Inserting runs the object's primary verb: its private copy opens in its program.
        ASSERT_EQ(desktop.Opened.size(), before + 1);
        EXPECT_NE(desktop.Opened.last(), file);
        EXPECT_EQ(FileBytes(desktop.Opened.last()), FileBytes(file));
        Screenshot(form, QStringLiteral("ole-dialog-") + QFileInfo(file).suffix());
        QTest::mouseClick(form.btnOk, Qt::LeftButton);
    }, cell);
}

QColor ColourAt(TfrmDesignel &designer, const QPoint &at)
{
    return designer.ZrReportCtrl1->grab().toImage().pixelColor(at);
}

} // namespace

class DesignerOleCells : public DesignerTest
{
};

TEST_F(DesignerOleCells, APictureAndAPdfAreInsertedSavedReopenedAndPainted)
{
    OleDocuments docs;
    FakeDesktop desktop;
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    const QString styleFile = StyleFile(*list);
    ASSERT_FALSE(QFileInfo::exists(styleFile));
    int pageLine = -1;
    Design(*list, [&](TfrmDesignel &designer) {
        TZrReport &report = *designer.MainReport();
        pageLine = report.LineCount() - 1;
        MakeOleCell(designer, 0, 0, 1);          // the title: the picture centred
        MakeOleCell(designer, pageLine, 0, 3);   // the page line's first cell: the page stretched
        InsertInto(designer, 0, 0, docs.png, desktop);
        InsertInto(designer, pageLine, 0, docs.pdf, desktop);
        auto *picture = dynamic_cast<TZrOLE *>(report.GetCell(0, 0));
        auto *pdf = dynamic_cast<TZrOLE *>(report.GetCell(pageLine, 0));
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(pdf, nullptr);
        EXPECT_EQ(picture->Object().Name, QStringLiteral("红色.png"));
        EXPECT_EQ(pdf->Object().Type, QStringLiteral("application/pdf"));
        designer.BSave->trigger();
        EXPECT_TRUE(QFileInfo::exists(styleFile));
        CloseWithoutSaving(designer);
    });

    Design(*list, [&](TfrmDesignel &designer) {
        TZrReport &report = *designer.MainReport();
        auto *picture = dynamic_cast<TZrOLE *>(report.GetCell(0, 0));
        auto *pdf = dynamic_cast<TZrOLE *>(report.GetCell(pageLine, 0));
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(pdf, nullptr);
        EXPECT_EQ(picture->GetSizeMode(), 1);
        EXPECT_EQ(picture->Object().Data, FileBytes(docs.png));
        EXPECT_EQ(pdf->Object().Data, FileBytes(docs.pdf));
        const QRect pictureAt = picture->TargetRect(picture->GetContentRect());
        EXPECT_EQ(pictureAt.size(), QSize(40, 20));
        EXPECT_EQ(ColourAt(designer, pictureAt.center()), QColor(Qt::red));
        const QRect pageAt = pdf->GetContentRect();
        EXPECT_EQ(pdf->TargetRect(pageAt), pageAt);
        EXPECT_EQ(ColourAt(designer, pageAt.center()), QColor(Qt::blue));
        EXPECT_EQ(ColourAt(designer, pageAt.topLeft() + QPoint(2, 2)), QColor(Qt::blue));
        Screenshot(designer, QStringLiteral("ole-designer-reopened"));
        CloseWithoutSaving(designer);
    });
    QFile::remove(styleFile);
}

TEST_F(DesignerOleCells, AnEditComesBackOnCloseOnlyAndAFailedOpenSaysWhy)
{
    OleDocuments docs;
    FakeDesktop desktop;
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    TZrReport report;
    FillLines(report, {{QStringLiteral("甲"), QStringLiteral("乙")}});
    auto *cell = static_cast<TZrOLE *>(report.ChangeCellClass(0, 0, TZrOLE()));
    cell->SetObject(TZrOleObject::FromFile(docs.png));
    const QByteArray original = cell->ObjectData;
    // The program saves a green picture over the copy it was given.
    desktop.Edit = [&](const QString &file) { ASSERT_TRUE(green.save(file, "PNG")); };
    DesignReport(report, [&](TfrmDesignel &designer) {
        // Closed with Esc: the edit is dropped.
        EditCell<TZrOleForm>(designer, 0, [&](TZrOleForm &form) {
            QTest::mouseClick(form.btnEdit, Qt::LeftButton);
            ASSERT_EQ(desktop.Opened.size(), 1);
            EXPECT_TRUE(desktop.Opened[0].endsWith(QStringLiteral("/红色.png")));
            QTest::keyClick(&form, Qt::Key_Escape);
            EXPECT_FALSE(form.isVisible());
        });
        EXPECT_EQ(cell->ObjectData, original);
        // The copy lived with the dialog only.
        EXPECT_FALSE(QFileInfo::exists(desktop.Opened[0]));

        EditCell<TZrOleForm>(designer, 0, [&](TZrOleForm &form) {
            form.ItmObjectProp->trigger();
            ASSERT_EQ(desktop.Opened.size(), 2);
            QTest::mouseClick(form.btnOk, Qt::LeftButton);
        });
        ASSERT_NE(cell->ObjectData, original);
        EXPECT_EQ(cell->Object().Name, QStringLiteral("红色.png"));
        EXPECT_EQ(QImage::fromData(cell->Object().Data).pixelColor(5, 5), QColor(Qt::green));
        EXPECT_EQ(cell->Object().Extent(), QSize(10, 10));

        // Nothing changed: 关闭 leaves the block as it was.
        const QByteArray edited = cell->ObjectData;
        desktop.Edit = nullptr;
        desktop.Succeeds = false;
        EditCell<TZrOleForm>(designer, 0, [&](TZrOleForm &form) {
            TMessageFormScript script({QStringLiteral("myok")});
            QTest::mouseClick(form.btnEdit, Qt::LeftButton);
            ASSERT_EQ(script.Shown.size(), 1);
            EXPECT_TRUE(script.Shown[0].Text.startsWith(QStringLiteral("执行"))) << script.Shown[0].Text.toStdString();
            EXPECT_TRUE(script.Shown[0].Text.endsWith(QStringLiteral("出错！")));
            QTest::mouseClick(form.btnOk, Qt::LeftButton);
        });
        EXPECT_EQ(cell->ObjectData, edited);

        // An insert followed by closing the dialog another way is dropped.
        desktop.Succeeds = true;
        EditCell<TZrOleForm>(designer, 0, [&](TZrOleForm &form) {
            WhenFileChosen(docs.pdf);
            form.ItmInsertObject->trigger();
            EXPECT_TRUE(form.Object().IsPdf());
            form.reject();
        });
        EXPECT_EQ(cell->ObjectData, edited);
    });
}
