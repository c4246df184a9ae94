// Every enabled command of the main window, run as a user runs it right after the login on the
// demonstration set: each opens a window, a dialog or a message, and each window it opens is
// whole and Chinese: not empty, no control outside it, its title not cut, no English text of
// Qt's own, within a 1366×768 screen and with the program's icon.

#include "LoggedInTest.h"

#include "ClientApplication.h"
#include "MdiTabs.h"
#include "ProgramIdentity.h"
#include "uAccSelBasicInfo.h"
#include "uMessageForm.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

// Commands that end the session or the program, or change what the next command meets.
const QStringList kNotRun = {"退出系统", "更换账套", "更换用户", "恢复出厂设置", "电子计算器"};
// Commands that arrange the open windows and open none.
const QStringList kWindowCommands = {"平铺窗口", "层叠窗口", "上一窗口", "下一窗口", "全部关闭"};
// English words the program itself writes (product and format names).
const QStringList kOwnEnglish = {"Sql", "SQL", "Excel", "Word", "HTML", "Html", "Email", "Tel", "Fax", "PDF", "WEB", "Web"};

// The texts a user reads in a window: labels, buttons, group titles, tabs.
QStringList VisibleTexts(QWidget *window)
{
    QStringList texts;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            texts << group->title();
        else if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
    }
    return texts;
}

// An English word of Qt's own: three or more Latin letters in a text without Chinese, that is
// not one the program writes itself.
QString EnglishIn(const QString &text)
{
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    QString plain = text;
    plain.remove(markup);
    if (plain.contains(chinese))
        return QString();
    for (auto it = word.globalMatch(plain); it.hasNext();) {
        const QString found = it.next().captured();
        if (!kOwnEnglish.contains(found))
            return found;
    }
    return QString();
}

// Inside a scroll area content may run past the visible part; elsewhere a control lies inside
// its window.
bool InsideScrolledContent(QWidget *w, QWidget *window)
{
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea *>(p))
            return true;
    return false;
}

// The smallest screen the program is used on.
constexpr QSize kSmallScreen(1366, 768);

// With LEDRA_SCREENSHOTS naming a folder (a run under a display such as xvfb-run), each window
// checked is saved there under its command's name, for a look by eye.
void SaveForALook(const QString &command, QWidget *frame)
{
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (!folder.isEmpty())
        frame->grab().save(QDir(folder).filePath(QStringLiteral("command-%1.png").arg(QString(command).replace(u'/', u'_'))));
}

void CheckWindow(const QString &command, QWidget *window, QWidget *frame)
{
    SCOPED_TRACE(command.toStdString());
    SaveForALook(command, frame);
    EXPECT_LE(frame->frameGeometry().width(), kSmallScreen.width()) << "wider than a 1366×768 screen";
    EXPECT_LE(frame->frameGeometry().height(), kSmallScreen.height()) << "higher than a 1366×768 screen";
    EXPECT_EQ(frame->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey()) << "not the program's icon";
    int children = 0;
    for (QWidget *w : window->findChildren<QWidget *>())
        children += w->isVisibleTo(window) && !w->isWindow();
    EXPECT_GT(children, 0) << "an empty window";
    const QRect inside = window->rect().adjusted(-1, -1, 1, 1);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || InsideScrolledContent(w, window) || w->size().isEmpty())
            continue;
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(at)) << "outside the window: " << w->metaObject()->className() << " "
                                         << w->objectName().toStdString() << " at " << at.x() << "," << at.y() << " "
                                         << at.width() << "x" << at.height() << " in " << window->width() << "x"
                                         << window->height();
    }
    const QString title = frame->windowTitle();
    EXPECT_FALSE(title.trimmed().isEmpty()) << "no title";
    // The title bar keeps room for its icon and buttons.
    EXPECT_LE(frame->fontMetrics().horizontalAdvance(title) + 80, frame->width()) << "title cut: " << title.toStdString();
    for (const QString &text : VisibleTexts(window)) {
        const QString english = EnglishIn(text);
        EXPECT_TRUE(english.isEmpty()) << "English text \"" << text.toStdString() << "\"";
    }
}

class EveryCommand : public LoggedInTest
{
protected:
    void SetUp() override
    {
        InstallQtTranslations();
        LoadAppIcon();   // as the program's start does
        LoggedInTest::SetUp();
    }
};

} // namespace

TEST_F(EveryCommand, EachEnabledCommandOpensAWholeChineseWindow)
{
    ASSERT_FALSE(QApplication::windowIcon().isNull()) << "the program's icon is not installed";
    QMdiArea *area = mainWindow().MdiArea;
    for (const QString &command : mainWindow().EnabledCommands()) {
        if (kNotRun.contains(command) || kWindowCommands.contains(command))
            continue;
        SCOPED_TRACE(command.toStdString());
        TMessageFormScript answers;   // every question is answered 取消
        bool dialogShown = false;
        // A modal dialog runs its own loop: it is checked and closed from inside it (also one
        // that closing the window asks).
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            dialogShown = true;
            CheckWindow(command, modal, modal);
            modal->close();
        });
        watch.start();
        const QList<QMdiSubWindow *> before = area->subWindowList();
        const QWidgetList topBefore = QApplication::topLevelWidgets();
        mainWindow().RunCommand(command);
        QApplication::processEvents();
        QMdiSubWindow *opened = nullptr;
        int framed = 0;
        for (QMdiSubWindow *sub : area->subWindowList()) {
            if (!before.contains(sub) && !sub->isHidden())
                opened = sub;
            framed += TMDITabs::IsFramed(sub) ? 1 : 0;
        }
        EXPECT_EQ(mainWindow().tabModule->count(), framed) << "one tab for each window";
        QWidget *newTop = nullptr;   // a window of its own beside the main window (help, calendar)
        for (QWidget *top : QApplication::topLevelWidgets())
            if (!topBefore.contains(top) && top->isVisible() && !qobject_cast<QMenu *>(top))
                newTop = top;
        if (opened) {
            CheckWindow(command, opened->widget(), opened);
            QPointer<QMdiSubWindow> closing = opened;
            opened->close();
            static_cast<void>(QTest::qWaitFor([&] { return closing.isNull() || closing->isHidden(); }));
        } else if (newTop) {
            CheckWindow(command, newTop, newTop);
            newTop->close();
        } else {
            EXPECT_TRUE(dialogShown || !answers.Shown.isEmpty()) << "the command showed nothing";
        }
    }
}

// Pictures of the windows a user meets first, for a look by eye: written only when
// LEDRA_SCREENSHOTS names a folder (run under a display such as xvfb-run).
TEST_F(EveryCommand, Screenshots)
{
    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "LEDRA_SCREENSHOTS not set";
    const auto save = [&](QWidget *w, const QString &name) {
        QApplication::processEvents();
        EXPECT_TRUE(w->window()->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")))) << name.toStdString();
    };
    // Each modal window that shows is saved under the next name, then closed.
    QStringList names;
    QTimer watch;
    watch.setInterval(200);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || names.isEmpty())
            return;
        save(modal, names.takeFirst());
        modal->close();
    });
    watch.start();

    mainWindow().resize(1366, 768);
    mainWindow().RunCommand(QStringLiteral("职员资料"));
    save(&mainWindow(), QStringLiteral("list-employees"));
    names << QStringLiteral("card-employee");
    if (QMdiSubWindow *list = mainWindow().MdiArea->activeSubWindow())
        if (QAction *add = list->widget()->findChild<QAction *>(QStringLiteral("tbAdd")))
            add->trigger();
    names << QStringLiteral("picker-employee");
    TAccBaseArray picked;
    SelectBasicInfo('Q', 'E', '0', QString(), QString(), QString(), 0, picked);
    names << QStringLiteral("picker-area");
    SelectBasicInfo('Q', 'Z', '0', QString(), QString(), QString(), 0, picked);
    names << QStringLiteral("settings");
    mainWindow().RunCommand(QStringLiteral("系统配置"));
    mainWindow().RunCommand(QStringLiteral("系统日志"));
    save(&mainWindow(), QStringLiteral("list-log"));
    names << QStringLiteral("message");
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请确认是否真的要删除该职员？"), QStringLiteral("myyesno"), QString(),
                    QStringLiteral("question"));
}
