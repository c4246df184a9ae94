// The interface settings window: what it loads, what 恢复默认 and 退出 leave alone, the
// resolution rule and the keys it stores, in their order.

#include "ClientConfig.h"
#include "ClientLook.h"
#include "ExEdit.h"
#include "StringExGrid.h"
#include "uBaseEditForm.h"
#include "uEditSkinSetup.h"
#include "uMessageForm.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class InterfaceSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = dir.filePath(QStringLiteral("VornClientCW.dat"));
        SetClientConfigFile(file);
        // SetUp sets the path before calling LoadClientLook, so ClientLook() starts from this
        // test's empty directory and not from a file an earlier test saved. The zebra test relies
        // on this when it asserts that UseZebra starts false.
        LoadClientLook();
    }
    // The path is set back to empty while the fixture's QTemporaryDir still exists. Nothing that
    // runs later can then write into the removed directory.
    void TearDown() override { SetClientConfigFile(QString()); }

    // The keys of the file in the order they stand.
    QStringList KeysInFile() const
    {
        // KeysInFile returns an empty list when the file cannot be opened, for example before
        // anything has been saved.
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList keys;
        // The file is split on '\n' and each key is the text before the first '='. A line with no
        // '=', or one that starts with '=' (eq <= 0), is skipped. For example, "GridUseZebra=True"
        // gives "GridUseZebra".
        for (const QByteArray &line : f.readAll().split('\n'))
            if (const int eq = line.indexOf('='); eq > 0)
                keys << QString::fromLatin1(line.left(eq));
        return keys;
    }

    QTemporaryDir dir;
    QString file;
};

} // namespace

// Each colour text is '$' followed by eight hex digits. A colour name such as clWindow comes back
// as the same name. A bad hex text or an unknown name gives an invalid QColor instead of a default
// colour.
TEST(ClientLookColors, ColourTextsReadAndWriteAsTheSettingsFileKeepsThem)
{
    EXPECT_EQ(ColorFromText(QStringLiteral("$00F5EFF0")), QColor(0xF0, 0xEF, 0xF5));   // 00BBGGRR
    EXPECT_EQ(ColorToText(QColor(0xE8, 0xFF, 0xEC)), QStringLiteral("$00ECFFE8"));
    EXPECT_EQ(ColorToText(ColorFromText(QStringLiteral("clWindow"))), QStringLiteral("clWindow"));
    EXPECT_FALSE(ColorFromText(QStringLiteral("$zz")).isValid());
    EXPECT_FALSE(ColorFromText(QStringLiteral("蓝色")).isValid());
}

TEST_F(InterfaceSettings, SavesTheControlsInTheirOrderAndTheLookFollows)
{
    TfrmEditSkinSetup form;
    // 1280x1024 is above the 1024x768 limit tested further down, so the max-windows option stays
    // free to change.
    form.ScreenSizeOverride = QSize(1280, 1024);
    // Every test loads the skin list before the values, since LoadValues puts the grid on the
    // stored skin's row of that list.
    form.LoadSkinList();
    form.LoadValues();
    // No skin folder beside the tests: the list holds the default alone.
    EXPECT_EQ(form.MainGrid->GetCellAt(0, 1), QStringLiteral("（Windows默认界面）"));
    EXPECT_EQ(form.MainGrid->GetCellAt(0, 2), QString());
    EXPECT_EQ(form.MainGrid->RowCount(), 13);
    EXPECT_EQ(form.NavigateIndex(), 0);
    EXPECT_EQ(form.EditStyleIndex(), 1);
    EXPECT_TRUE(form.cbxMaxWindows->isChecked());
    EXPECT_FALSE(form.GridDemo->DrawZebra());

    form.SelectSkin(1);
    form.cbxUseZebra->setChecked(true);
    EXPECT_TRUE(form.GridDemo->DrawZebra());   // the preview follows at once
    form.cbxUseFixDecimal->setChecked(true);
    EXPECT_TRUE(form.GridDemo->FixedRadixPoint());
    // ChooseColor and ChoosePicture replace the dialogs. The click takes the lambda's fixed answer
    // without waiting on a user.
    form.ChooseColor = [](const QColor &) { return QColor(0x11, 0x22, 0x33); };
    form.sbGridZebraColor->click();
    EXPECT_EQ(form.GridDemo->ZebraColor(), QColor(0x11, 0x22, 0x33));
    form.SetEditStyleIndex(2);
    EXPECT_TRUE(form.edtEditDemo->BorderCtl3D());
    form.SetNavigateIndex(1);
    form.ChoosePicture = [](const QString &) { return QStringLiteral("/pictures/背景.jpg"); };
    form.edtBackPictureButtonClick();
    // bbYes writes every setting in one fixed order, including ones this test left alone. That is
    // why all twelve keys appear below.
    form.bbYes->click();

    EXPECT_EQ(KeysInFile(), (QStringList{"SkinFile", "GridUseZebra", "GridUseCurrency", "GridUseFixDecimal",
                                         "AutoMaxWindows", "NoBaseTree", "GridBodyColor", "GridFooterColor",
                                         "GridZebraColor", "EditFlatStyle", "UseWebNavigate", "BackPicture"}));
    EXPECT_EQ(ReadClientConfig(QStringLiteral("SkinFile")), QStringLiteral("（Windows默认界面）"));
    // QColor(0x11, 0x22, 0x33) is stored blue first: 33, 22, 11 gives "$00332211".
    EXPECT_EQ(ReadClientConfig(QStringLiteral("GridZebraColor")), QStringLiteral("$00332211"));
    EXPECT_EQ(ReadClientConfig(QStringLiteral("GridUseFixDecimal")), QStringLiteral("True"));
    EXPECT_EQ(ReadClientConfig(QStringLiteral("EditFlatStyle")), QStringLiteral("2"));
    EXPECT_EQ(ReadClientConfig(QStringLiteral("UseWebNavigate")), QStringLiteral("False"));
    EXPECT_EQ(ReadClientConfig(QStringLiteral("BackPicture")), QStringLiteral("/pictures/背景.jpg"));
    // ClientLook() shows the saved values at once, without a further LoadClientLook.
    EXPECT_TRUE(ClientLook().UseZebra);
    EXPECT_EQ(ClientLook().EditFlatStyle, 2);
    EXPECT_EQ(ClientLook().ZebraColor, QColor(0x11, 0x22, 0x33));
}

TEST_F(InterfaceSettings, RestoringDefaultsAndLeavingChangesNothing)
{
    // GridUseZebra=False goes to disk, but the look was loaded in SetUp before this write. The
    // final UseZebra check therefore also shows that 退出 did not reload or store anything.
    WriteClientConfig(QStringLiteral("GridUseZebra"), QStringLiteral("False"));
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    TfrmEditSkinSetup form;
    form.ScreenSizeOverride = QSize(1280, 1024);
    form.LoadSkinList();
    form.LoadValues();
    // BitBtn1 (恢复默认) resets the controls and the preview only.
    form.BitBtn1->click();
    // The controls show the defaults...
    EXPECT_TRUE(form.cbxUseZebra->isChecked());
    EXPECT_TRUE(form.cbxUseCurrency->isChecked());
    EXPECT_FALSE(form.cbxUseFixDecimal->isChecked());
    EXPECT_EQ(form.EditStyleIndex(), 0);
    EXPECT_EQ(form.GridDemo->FooterColor(), QColor(0xD9, 0xEE, 0xEE));
    EXPECT_EQ(form.GridDemo->ZebraColor(), QColor(0xE8, 0xFF, 0xEC));
    // ... and 退出 stores none of them.
    form.BitBtn2->click();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_FALSE(ClientLook().UseZebra);
}

TEST_F(InterfaceSettings, BelowTenTwentyFourBySevenSixtyEightWindowsAreNotLeftToChoice)
{
    WriteClientConfig(QStringLiteral("AutoMaxWindows"), QStringLiteral("True"));
    // The look is reloaded so the form starts from AutoMaxWindows=True.
    LoadClientLook();
    TfrmEditSkinSetup form;
    form.ScreenSizeOverride = QSize(800, 600);
    form.LoadSkinList();
    // The script must exist before LoadValues, which shows the message. Its "myok" answer lets the
    // message be recorded instead of waiting on a user.
    TMessageFormScript script({QStringLiteral("myok")});
    form.LoadValues();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("分辩率设为1024X768以下时只能最大化窗口，不能修改该选项！"));
    EXPECT_FALSE(form.cbxMaxWindows->isChecked());
}

TEST_F(InterfaceSettings, SkinsAreListedByNameAndStoredByFile)
{
    QTemporaryDir skins;
    // The two skin files are empty, since only their names are listed.
    for (const char *file : {"蓝色经典.qss", "翠绿清新.qss"}) {
        QFile f(skins.filePath(QString::fromUtf8(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The folder is given with a trailing '/'.
    SetSkinFolder(skins.path() + QLatin1Char('/'));
    WriteClientConfig(QStringLiteral("SkinFile"), QStringLiteral("蓝色经典.qss"));
    TfrmEditSkinSetup form;
    form.ScreenSizeOverride = QSize(1280, 1024);
    form.LoadSkinList();
    form.LoadValues();
    // The folder is cleared as soon as the list is loaded, so other tests find no skins.
    SetSkinFolder(QString());
    // Row 1 stays the default entry, and skins appear by name without ".qss". Selecting row 2
    // stores "翠绿清新.qss".
    EXPECT_EQ(form.MainGrid->GetCellAt(0, 2), QStringLiteral("翠绿清新"));
    EXPECT_EQ(form.MainGrid->GetCellAt(0, 3), QStringLiteral("蓝色经典"));
    EXPECT_EQ(form.MainGrid->Row(), 3);   // the stored file's row
    form.SelectSkin(2);
    form.bbYes->click();
    EXPECT_EQ(ReadClientConfig(QStringLiteral("SkinFile")), QStringLiteral("翠绿清新.qss"));
}

TEST_F(InterfaceSettings, TheZebraLinesReachTheGridsOfOpenWindows)
{
    TfrmBaseEditForm open;
    // The grid belongs to a window that is already open. After bbYes it must pick up the zebra
    // setting and colour without being rebuilt.
    auto *grid = new TStringExGrid(&open);
    open.show();
    ASSERT_FALSE(ClientLook().UseZebra);
    grid->SetDrawZebra(false);
    TfrmEditSkinSetup form;
    form.ScreenSizeOverride = QSize(1280, 1024);
    form.LoadSkinList();
    form.LoadValues();
    form.cbxUseZebra->setChecked(true);
    form.ChooseColor = [](const QColor &) { return QColor(0x11, 0x22, 0x33); };
    form.sbGridZebraColor->click();
    form.bbYes->click();
    EXPECT_TRUE(grid->DrawZebra());
    EXPECT_EQ(grid->ZebraColor(), QColor(0x11, 0x22, 0x33));
}
