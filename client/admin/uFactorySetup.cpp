/*
 * Builds the 恢复出厂设置 dialog. Each of the four buttons sits in a group box with its explanatory
 * lines, and each handler asks for confirmation using the button's own caption. Two handlers
 * delete local layout files next to the grid layout file. The other two send named actions one by
 * one to the server through RunActions, which stops and explains at the first failure. A success
 * message, also built from the caption, follows only when the whole step went through.
 */
#include "uFactorySetup.h"

#include "AdminWork.h"
#include "GridLayout.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("提示");

// Puts the lines into one newline-joined label above the button, inside a titled box parented to
// the dialog.
QGroupBox *Group(const QString &title, QPushButton *button, const QStringList &lines, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    auto *note = new QLabel(lines.join(u'\n'), box);
    layout->addWidget(note);
    layout->addWidget(button);
    return box;
}

} // namespace

TfrmFactorySetup::TfrmFactorySetup(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("恢复出厂设置"));
    bbFactoryGrid = new QPushButton(QStringLiteral("恢复所有表格列配置到默认配置"), this);
    bbFactoryPrint = new QPushButton(QStringLiteral("恢复所有打印样式到默认样式"), this);
    bbSQLCheck = new QPushButton(QStringLiteral("检查数据库错误"), this);
    bbClearLog = new QPushButton(QStringLiteral("压缩数据库并清除日志"), this);
    tbExit = new QPushButton(QStringLiteral("退出"), this);
    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QToolBar(this);
    toolbar->addWidget(tbExit);
    layout->addWidget(toolbar);
    layout->addWidget(Group(QStringLiteral("恢复表格配置"), bbFactoryGrid,
                            {QStringLiteral("该功能将恢复所有表格配置到默认配置，"),
                             QStringLiteral("注意你对所有模块的表格列配置将失效，"),
                             QStringLiteral("如表格列宽、自定义列名、表格顺序等，"), QStringLiteral("请小心使用该功能。")},
                            this));
    layout->addWidget(Group(QStringLiteral("恢复表格配置"), bbFactoryPrint,
                            {QStringLiteral("该功能将恢复所有打印样式到默认样式，"),
                             QStringLiteral("注意你对所有的打印自定义样式将失效，"),
                             QStringLiteral("如果你编辑过大量的打印自己定义样式，"), QStringLiteral("建议不要使用该功能。")},
                            this));
    layout->addWidget(Group(QStringLiteral("检查数据库错误"), bbSQLCheck,
                            {QStringLiteral("数据库可能因为断电、硬关机"), QStringLiteral("或别的原因。造成数据库文件出现错误，"),
                             QStringLiteral("这将影响我们程序的正常工作。"),
                             QStringLiteral("此功能检查数据库并报告发现的错误，不改动任何数据。")},
                            this));
    layout->addWidget(Group(QStringLiteral("清除数据库日志"), bbClearLog,
                            {QStringLiteral("账套使用时间长了，数据库文件和日志会"), QStringLiteral("变得十分庞大。为了减少硬盘空间，"),
                             QStringLiteral("我们提供此功能来压缩数据库、清空日志，"), QStringLiteral("所有数据都保留。")},
                            this));
    connect(bbFactoryGrid, &QPushButton::clicked, this, &TfrmFactorySetup::bbFactoryGridClick);
    connect(bbFactoryPrint, &QPushButton::clicked, this, &TfrmFactorySetup::bbFactoryPrintClick);
    connect(bbSQLCheck, &QPushButton::clicked, this, &TfrmFactorySetup::bbSQLCheckClick);
    connect(bbClearLog, &QPushButton::clicked, this, &TfrmFactorySetup::bbClearLogClick);
    // Exit simply accepts the dialog; nothing is saved or undone here.
    connect(tbExit, &QPushButton::clicked, this, &QDialog::accept);
}

QString TfrmFactorySetup::LayoutFolder()
{
    // The folder is taken from the path GridLayoutFile() returns, so the print files and the
    // Report folder are looked for beside the grid file.
    return QFileInfo(GridLayoutFile()).absolutePath();
}

bool TfrmFactorySetup::Confirm(QPushButton *button)
{
    // The question is built from the button caption, e.g. "你确定要" + "检查数据库错误" + "？". Only the
    // "myok" answer counts as yes.
    return ShowMessageForm(kHint, QStringLiteral("你确定要") + button->text() + QStringLiteral("？"),
                           QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
           == QLatin1String("myok");
}

void TfrmFactorySetup::Done(QPushButton *button)
{
    ShowMessageForm(kHint, QStringLiteral("已成功") + button->text() + QStringLiteral("！"), QStringLiteral("myok"),
                    QString(), QStringLiteral("info"));
}

void TfrmFactorySetup::bbFactoryGridClick()
{
    if (!Confirm(bbFactoryGrid))
        return;
    // Removing WinGrid.Dat discards every saved grid layout on this computer at once. The success
    // message follows whether or not the file was present.
    QFile::remove(QDir(LayoutFolder()).filePath(QStringLiteral("WinGrid.Dat")));
    Done(bbFactoryGrid);
}

void TfrmFactorySetup::bbFactoryPrintClick()
{
    if (!Confirm(bbFactoryPrint))
        return;
    const QDir folder(LayoutFolder());
    QFile::remove(folder.filePath(QStringLiteral("WinPrint.Dat")));
    // The Report folder is removed with everything inside it, along with WinPrint.Dat.
    QDir(folder.filePath(QStringLiteral("Report"))).removeRecursively();
    Done(bbFactoryPrint);
}

bool TfrmFactorySetup::RunActions(const QStringList &actions)
{
    for (const QString &action : actions) {
        // This is reset to -1 for each action, so one action's result never carries over to the
        // next.
        int result = -1;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            // No progress bar is passed; only the wait cursor shows that work is going on.
            RunServerWork(nullptr, [&](IVornServerAllDisp &server) { server.RunAdminSql(action, false, result); });
        } catch (const std::exception &e) {
            // The cursor is restored before the message so the box does not appear under the wait
            // cursor. The first exception ends the whole run.
            QApplication::restoreOverrideCursor();
            ShowMessageForm(kHint, QString::fromStdString(e.what()), QStringLiteral("myok"), QString(), QStringLiteral("stop"));
            return false;
        }
        QApplication::restoreOverrideCursor();
        if (result < 0) {
            QString text = QStringLiteral("数据库维护没有完成。");
            // Only a failed CHECK fetches details. The first column of each QueryProvider row is
            // one problem line, and at most the first 10 are shown, so 25 rows give 10 lines.
            if (action == QLatin1String("CHECK")) {
                QStringList problems;
                const wire::DataPacket rows = DataModule1->ComConnect->Client().dataRequest(QStringLiteral("QueryProvider"));
                for (const QVariantList &row : rows.rows)
                    problems << row.value(0).toString();
                text = QStringLiteral("数据库检查发现错误：\n") + problems.mid(0, 10).join(u'\n')
                       + QStringLiteral("\n请在服务器上用 VornServerAll --check 检查，并从备份恢复账套。");
            } else {
                // A failure of any other action is put down to other users holding the account
                // set.
                text += QStringLiteral("有其他用户正在使用账套，请稍后再试。");
            }
            ShowMessageForm(kHint, text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
            return false;
        }
    }
    return true;
}

void TfrmFactorySetup::bbSQLCheckClick()
{
    if (Confirm(bbSQLCheck) && RunActions({QStringLiteral("CHECK")}))
        Done(bbSQLCheck);
}

void TfrmFactorySetup::bbClearLogClick()
{
    // TRUNCATELOG runs before COMPACT; if truncating fails, compacting is not attempted.
    if (Confirm(bbClearLog) && RunActions({QStringLiteral("TRUNCATELOG"), QStringLiteral("COMPACT")}))
        Done(bbClearLog);
}

void ShowFactorySetup(QWidget *parent)
{
    TfrmFactorySetup form(parent);
    form.exec();
}
