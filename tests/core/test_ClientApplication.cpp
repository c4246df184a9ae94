/*
 * Tests the program's application class as the test runner uses it. After InstallQtTranslations,
 * Qt's own dialog texts come out in Chinese. An exception thrown from a slot or from an event
 * handler is shown as an error message, and the program keeps running. TThrowingEdit supplies the
 * throwing handler, and TMessageFormScript records each message instead of showing it.
 */
#include "ClientApplication.h"
#include "uMessageForm.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A widget whose key handler throws, as a control does for a line outside its table.
class TThrowingEdit : public QWidget
{
public:
    // Counts every key event received, including the ones that throw.
    int Keys = 0;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        ++Keys;
        // Only Delete throws, so other keys show that event handling continues between failures.
        if (e->key() == Qt::Key_Delete)
            throw std::out_of_range("行数=9 不在有效范围。");
    }
};

} // namespace

TEST(ClientApplication, TestsRunUnderTheProgramsApplicationClass)
{
    // qobject_cast returns null unless the running application object is a TClientApplication or
    // derives from it.
    EXPECT_NE(qobject_cast<TClientApplication *>(QCoreApplication::instance()), nullptr);
}

TEST(ClientApplication, QtsOwnTextsAreChinese)
{
    // Returns false when the translations could not be installed; the checks below would then see
    // English.
    ASSERT_TRUE(InstallQtTranslations());
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}

// Every text of a file dialog is Chinese, the type column of a folder too; only the names
// of the files themselves are not.
TEST(ClientApplication, FileDialogsAreChinese)
{
    ASSERT_TRUE(InstallQtTranslations());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QFileDialog dialog(nullptr, QStringLiteral("打开"), dir.path(), QStringLiteral("报表文件(*.zpt)"));
    // Qt's own dialog is required, because a native one has no child widgets or model to inspect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    const QString sub = QDir(dir.path()).filePath(QStringLiteral("sub"));
    // The model fills its columns in the background, so column 2, the type column, is polled for
    // up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->data(model->index(sub, 2)).toString().isEmpty(); }, 10000));
    EXPECT_EQ(model->data(model->index(sub, 2)).toString(), QStringLiteral("文件夹"));

    // Two or more Latin letters in a row count as an English word; a lone letter, such as a
    // shortcut mark, passes.
    const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList english;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (label->isVisible() && label->text().contains(word))
            english << label->text();
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        if (button->isVisible() && (button->text() + button->toolTip()).contains(word))
            english << button->text() + button->toolTip();
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->headerData(column, Qt::Horizontal).toString().contains(word))
            english << model->headerData(column, Qt::Horizontal).toString();
    EXPECT_TRUE(english.isEmpty()) << english.join(QLatin1Char('|')).toStdString();
}

TEST(ClientApplication, AnErrorInASlotIsShownAsAnErrorAndTheProgramGoesOn)
{
    TMessageFormScript messages;
    QPushButton button(QStringLiteral("确定"));
    int clicks = 0;
    // Only the first click throws; the second must reach the slot normally.
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        if (++clicks == 1)
            throw std::runtime_error("连接已断开");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(messages.Shown.size(), 1);
    EXPECT_EQ(messages.Shown[0].Caption, QStringLiteral("错误"));
    EXPECT_EQ(messages.Shown[0].Text, QStringLiteral("连接已断开"));
    EXPECT_EQ(messages.Shown[0].Buttons, QStringLiteral("myok"));
    // The error message uses the 错误 caption and the stop icon, unlike result-code messages.
    EXPECT_EQ(messages.Shown[0].Icon, QStringLiteral("stop"));

    // The button still works: the next click reaches the slot, and nothing is shown.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(messages.Shown.size(), 1);
}

TEST(ClientApplication, AnErrorInAnEventHandlerIsShownOncePerEvent)
{
    TMessageFormScript messages;
    TThrowingEdit edit;
    edit.setFocusPolicy(Qt::StrongFocus);
    edit.show();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_A);
    QTest::keyClick(&edit, Qt::Key_Delete);
    // All three keys reached the handler, and only the two Delete presses produced a message.
    EXPECT_EQ(edit.Keys, 3);
    ASSERT_EQ(messages.Shown.size(), 2);
    EXPECT_EQ(messages.Shown[1].Text, QStringLiteral("行数=9 不在有效范围。"));
}
