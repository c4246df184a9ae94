// Keys and the end of the program as a user meets them after the login: Enter in 更换用户's
// password box logs in (and the server logs the change), the wizard opens on its server box,
// and leaving the main window closes every other window and ends the program.
#include "FormsTest.h"
#include "ServerDatabase.h"

#include "ShutDown.h"
#include "uAccSysCheck.h"
#include "uLogin.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using SessionKeys = FormsTest;

TEST_F(SessionKeys, EnterInThePasswordOfChangeOperatorLogsInAndTheServerLogsIt)
{
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TfrmAccSysCheck *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->cbUserName->setCurrentIndex(form->cbUserName->findText(QStringLiteral("王芳")));
        form->edtPassword->setFocus();
        QTest::keyClick(form->edtPassword, Qt::Key_Return);
        EXPECT_FALSE(form->isVisible());
        if (form->isVisible())
            form->reject();
    });
    ASSERT_TRUE(ShowAccSysCheck(&mainWindow()));
    EXPECT_EQ(dm().GetOperatorID(), QStringLiteral("00003"));
    // The server wrote the change into the log the 系统日志 window reads (read here from the
    // set itself: 王芳 may not read the log).
    const wire::DataPacket last = openServerDatabase(server(), setName())
                                      .query(QStringLiteral("SELECT ModuleEvent, WorkContent FROM AAAAAHL ORDER BY Id DESC LIMIT 1"));
    ASSERT_EQ(last.rows.size(), 1);
    EXPECT_EQ(last.rows[0][0].toString(), QStringLiteral("更换用户"));
    EXPECT_EQ(last.rows[0][1].toString(), QStringLiteral("系统管理员更换用户为王芳"));
}

TEST_F(SessionKeys, TheWizardOpensOnItsServerBox)
{
    TfrmLogin wizard;
    wizard.PrepareForMode(u'w');
    wizard.show();
    QWidget *focus = wizard.focusWidget();
    EXPECT_TRUE(focus == wizard.cbxServerName || focus == wizard.cbxServerName->lineEdit())
        << (focus ? focus->metaObject()->className() : "none");
}

TEST_F(SessionKeys, CommandsShowIconsInMenusAndListWindows)
{
    EXPECT_FALSE(mainWindow().CommandAction(QStringLiteral("退出系统"))->icon().isNull());
    EXPECT_FALSE(mainWindow().CommandAction(QStringLiteral("查看帮助"))->icon().isNull());
    mainWindow().RunCommand(QStringLiteral("部门资料"));
    QMdiSubWindow *sub = mainWindow().MdiArea->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    int withIcons = 0;
    for (QAction *action : sub->widget()->findChild<QToolBar *>()->actions())
        if (action->isVisible() && (action->text().contains(QStringLiteral("删除")) || action->text().contains(QStringLiteral("增加"))))
            withIcons += !action->icon().isNull();
    EXPECT_EQ(withIcons, 2);
    EXPECT_EQ(sub->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

TEST_F(SessionKeys, ExitClosesEveryOtherWindowAndEndsTheProgram)
{
    bool ended = false;
    EndProgramHook = [&ended] { ended = true; };
    QWidget tool;
    tool.setWindowTitle(QStringLiteral("工具"));
    tool.show();
    mainWindow().RunCommand(QStringLiteral("退出系统"));
    EndProgramHook = nullptr;
    EXPECT_TRUE(ended);
    EXPECT_FALSE(tool.isVisible());
    EXPECT_FALSE(mainWindow().isVisible());
}
