#include "ZrExportProgrForm.h"
#include "ZrKit.h"
#include "ZrPictures.h"

#include "DesktopFiles.h"
#include "IniFile.h"
#include "uMessageForm.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage TwoColourImage()
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

// Each test process gets a data folder of its own: ctest runs these tests side by side, and a
// shared folder would be emptied by one test while another writes to it.
class KitFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
        QDir().mkpath(ZrDataFolder());
    }
    void TearDown() override
    {
        if (m_oldDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldDataHome);
    }

private:
    QTemporaryDir m_dataHome;
    QByteArray m_oldDataHome;
};

} // namespace

TEST(ZrKit, MessageBoxesGoThroughTheProgramsBox)
{
    TMessageFormScript script({"myok", "myok", "mycancel", "myok", "myok", "mycancel", "myignore"});
    ZrShowWarning(QStringLiteral("注意"));
    ZrShowInfo(QStringLiteral("完成"));
    EXPECT_FALSE(ZrConfirm(QStringLiteral("删除？")));
    EXPECT_TRUE(ZrConfirmDefNo(QStringLiteral("覆盖？")));
    EXPECT_EQ(ZrConfirmCancel(QStringLiteral("保存？")), 1);
    EXPECT_EQ(ZrConfirmCancel(QStringLiteral("保存？")), 2);
    EXPECT_EQ(ZrConfirmCancel(QStringLiteral("保存？")), 0);
    ASSERT_EQ(script.Shown.size(), 7);
    EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("提示"));
    EXPECT_EQ(script.Shown[1].Caption, QStringLiteral("信息"));
    EXPECT_EQ(script.Shown[1].Buttons, QStringLiteral("myok"));
    EXPECT_EQ(script.Shown[2].Caption, QStringLiteral("操作确认"));
    EXPECT_EQ(script.Shown[2].Buttons, QStringLiteral("myyesno"));
    EXPECT_EQ(script.Shown[2].Options, QStringLiteral("initiatok"));
    EXPECT_EQ(script.Shown[3].Options, QStringLiteral("initiatcancel"));
    EXPECT_EQ(script.Shown[4].Buttons, QStringLiteral("myyesnoignore"));
    EXPECT_EQ(script.Shown[4].Icon, QStringLiteral("question"));
}

TEST_F(KitFolder, SettingsFileChoosesWhereGeneratedPagesGo)
{
    EXPECT_EQ(TZrSysWords().Store, QStringLiteral("mem"));
    QFile file(ZrSettingsFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Other]\nx=1\n");
    file.close();
    EXPECT_EQ(TZrSysWords().Store, QStringLiteral("file"));
    EXPECT_TRUE(TZrSysWords().StoresInFiles());
    TIniFile(ZrSettingsFileName()).WriteString(QStringLiteral("Prepare"), QStringLiteral("Store"), QStringLiteral("MEM"));
    EXPECT_FALSE(TZrSysWords().StoresInFiles());
    TIniFile(ZrSettingsFileName()).WriteString(QStringLiteral("Prepare"), QStringLiteral("Store"), QStringLiteral("File"));
    EXPECT_TRUE(TZrSysWords().StoresInFiles());
    EXPECT_EQ(TZrSysWords::GetDesignTitle(), QStringLiteral("报表样式设计器"));
    EXPECT_EQ(TZrSysWords::GetPreviewDesignTitle(), QStringLiteral("报表样式设计器"));
}

TEST_F(KitFolder, CleanTempPagesDeletesOnlyGeneratedPages)
{
    const QString folder = ZrTempPagesFolder();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    for (const char *name : {"zrrpt1.pg_", "zrrpt22.pg_", ".hidden.pg_", "keep.txt", "sub/zrrpt3.pg_"}) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ZrCleanTempPages(), 3);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/keep.txt")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/sub/zrrpt3.pg_")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/zrrpt1.pg_")));
    EXPECT_TRUE(QDir(folder).exists());
    QDir(folder).removeRecursively();
    EXPECT_EQ(ZrCleanTempPages(), 0);
}

TEST(ZrKit, FitFontToWidth)
{
    QImage device(200, 50, QImage::Format_RGB32);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(20);
    const QString text = QStringLiteral("合计金额");
    const QFont same = ZrFitFontToWidth(&device, QRect(0, 0, 2000, 20), font, text);
    EXPECT_EQ(same.pointSize(), 20);
    const QFont smaller = ZrFitFontToWidth(&device, QRect(QPoint(10, 0), QPoint(49, 20)), font, text);
    EXPECT_LT(smaller.pointSize(), 20);
    EXPECT_LE(QFontMetrics(smaller, &device).horizontalAdvance(text), 40);
    QFont bigger = smaller;
    bigger.setPointSize(smaller.pointSize() + 1);
    EXPECT_GT(QFontMetrics(bigger, &device).horizontalAdvance(text), 40);
    EXPECT_EQ(ZrFitFontToWidth(&device, QRect(0, 0, 1, 20), font, text).pointSize(), 1);
}

TEST(ZrKit, TintAndsTheSelectionColour)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(5, 5, qRgb(0x0F, 0xF0, 0xFF));
    QPainter p(&image);
    ZrTintRect(p, QRect(QPoint(2, 2), QPoint(6, 6)));
    p.end();
    EXPECT_EQ(image.pixel(2, 2), qRgb(205, 215, 226));
    EXPECT_EQ(image.pixel(6, 6), qRgb(205, 215, 226));
    EXPECT_EQ(image.pixel(5, 5), qRgb(0x0F & 205, 0xF0 & 215, 226));
    EXPECT_EQ(image.pixel(7, 7), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(1, 2), qRgb(255, 255, 255));
}

TEST(ZrKit, OpenFileGoesToTheDesktop)
{
    // the desktop is asked only for files that exist
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("报表.xls")), other = dir.filePath(QStringLiteral("none.zzz"));
    for (const QString &name : {report, other}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList opened;
    const TDesktopOpener previous = SetDesktopOpener([&](const QString &f) {
        opened << f;
        return f.endsWith(QLatin1String(".xls"));
    });
    EXPECT_TRUE(ZrOpenFile(report));
    EXPECT_FALSE(ZrOpenFile(other));
    EXPECT_FALSE(ZrOpenFile(dir.filePath(QStringLiteral("missing.xls"))));
    EXPECT_EQ(opened, QStringList({report, other}));
    SetDesktopOpener(previous);
    EXPECT_LE(ZrShellExecute(QStringLiteral("/nonexistent/program"), QStringLiteral("a b"), QDir::tempPath(), 1), 32);
}

TEST(ZrKit, VarIIfAndControlsVisible)
{
    EXPECT_TRUE(ZrVarIIf(true, TZrVariant(1), TZrVariant("b")) == TZrVariant(1));
    EXPECT_TRUE(ZrVarIIf(false, TZrVariant(1), TZrVariant("b")) == TZrVariant("b"));
    QWidget parent;
    QLabel a(&parent), b(&parent);
    parent.show();
    ZrSetControlsVisible({&a, &b}, false);
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
}

TEST(ZrPictures, FormatListAndLoading)
{
    TZrFileFormatsList list;
    QStringList exts;
    list.FillList(exts);
    EXPECT_EQ(exts, QStringList({"wmf", "emf", "ico", "bmp", "jpg"}));
    EXPECT_EQ(list.FindExt(QStringLiteral("JPG")), TZrPictureClass::Jpeg);
    EXPECT_EQ(list.FindExt(QStringLiteral("jpeg")), TZrPictureClass::None);
    EXPECT_EQ(list.FindExt(QStringLiteral("emf")), TZrPictureClass::Metafile);
    EXPECT_EQ(list.Entries()[4].Description, QStringLiteral("jpg;jpeg"));

    const QImage source = TwoColourImage();
    for (const auto &[ext, format, cls] : {std::tuple{"bmp", "BMP", TZrPictureClass::Bitmap},
                                           std::tuple{"jpg", "JPEG", TZrPictureClass::Jpeg},
                                           std::tuple{"ico", "ICO", TZrPictureClass::Icon}}) {
        TPicture picture;
        ZrLoadPictureFromStream(&picture, Encoded(source, format), QString::fromLatin1(ext));
        EXPECT_EQ(picture.Graphic.Class, cls) << ext;
        ASSERT_EQ(picture.Graphic.Image.size(), source.size()) << ext;
        EXPECT_GT(qRed(picture.Graphic.Image.pixel(1, 1)), 200) << ext;
        EXPECT_GT(qBlue(picture.Graphic.Image.pixel(6, 1)), 200) << ext;
    }

    TPicture picture;
    ZrLoadPictureFromStream(&picture, Encoded(source, "BMP"), QStringLiteral("bmp"));
    try {
        ZrLoadPictureFromStream(&picture, "GIF89a", QStringLiteral("gif"));
        ADD_FAILURE() << "gif accepted";
    } catch (const EZrError &e) {
        EXPECT_EQ(e.Message, QStringLiteral("Unknown picture file extension (.gif)"));
    }
    EXPECT_THROW(ZrLoadPictureFromStream(&picture, "not a jpeg", QStringLiteral("jpg")), EZrError);
    EXPECT_THROW(ZrLoadPictureFromStream(&picture, "not a metafile", QStringLiteral("emf")), EZrError);
    EXPECT_EQ(picture.Graphic.Image.size(), source.size());   // kept what it had

    TPicture copy;
    ZrCopyPicture(&copy, &picture);
    EXPECT_EQ(copy.Graphic.Image, picture.Graphic.Image);
    ZrCopyPicture(nullptr, &picture);
}

TEST(ZrPictures, DrawingStretchesOrShowsAPlaceholder)
{
    TPicture picture;
    ZrLoadPictureFromStream(&picture, Encoded(TwoColourImage(), "BMP"), QStringLiteral("bmp"));
    QImage target(40, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        ZrDrawGraphic(p, QRect(0, 0, 40, 20), picture.Graphic, false, false, false);
    }
    EXPECT_EQ(target.pixel(5, 10), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(35, 10), qRgb(0, 0, 255));

    // An enhanced metafile header is accepted but cannot be shown: a placeholder frame.
    QByteArray emf(88, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    TPicture meta;
    ZrLoadPictureFromStream(&meta, emf, QStringLiteral("emf"));
    EXPECT_EQ(meta.Graphic.Class, TZrPictureClass::Metafile);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        ZrDrawGraphic(p, QRect(0, 0, 40, 20), meta.Graphic, true, false, false);
    }
    EXPECT_NE(target.pixel(0, 10), qRgb(255, 255, 255));
    int inked = 0;
    for (int x = 5; x < 35; ++x)
        inked += target.pixel(x, x / 2) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 20);

    // Printing a JPEG through the memory canvas, ANDed with what is there.
    TPicture jpeg;
    ZrLoadPictureFromStream(&jpeg, Encoded(TwoColourImage(), "JPEG"), QStringLiteral("jpg"));
    target.fill(qRgb(0, 255, 255));
    {
        QPainter p(&target);
        ZrDrawGraphic(p, QRect(0, 0, 40, 20), jpeg.Graphic, true, false, true);
    }
    EXPECT_LT(qRed(target.pixel(5, 10)), 40);      // red AND cyan is black
    EXPECT_GT(qBlue(target.pixel(35, 10)), 200);   // blue AND cyan stays blue
}

TEST(ZrExportProgrForm, ProgressAndCancel)
{
    QWidget owner;
    owner.show();
    bool cancel = false;
    auto *form = new TZrExportProgrForm(&owner);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("导出Zr Report 报表"));
    form->Start(3, &cancel);
    EXPECT_TRUE(form->isVisible());
    form->BeginPage(2, 40);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("正在处理第2/3页"));
    EXPECT_EQ(form->PrgBarAll->value(), 2);
    EXPECT_EQ(form->PrgBarPg->maximum(), 40);
    form->StepLine(7);
    EXPECT_EQ(form->PrgBarPg->value(), 7);
    form->AddObjects(1);
    form->AddObjects(1);
    EXPECT_EQ(form->CntLab->text(), QStringLiteral("2"));
    EXPECT_FALSE(cancel);
    form->BitBtn1->click();
    EXPECT_TRUE(cancel);
    EXPECT_FALSE(form->isVisible());
    delete form;
}
