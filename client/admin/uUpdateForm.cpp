/*
 * Builds the modal upgrade window and drives the upgrade through the server. bbUpgradeClick reads
 * the kind back from the "Tag" property and runs TableStep for kinds 1, 2 and 5, then
 * ProcedureStep for kinds 1, 3 and 5, stopping at the first step that returns false. Each step
 * asks the server to run one named package through RunPackage, fills the progress bar, and, for
 * kinds other than 5, rereads a version stamp and compares it with the client's expected version.
 * Only when every chosen step passes does m_succeeded become true and the dialog accept, which
 * ShowUpgradeForm passes back to its caller.
 */
#include "uUpdateForm.h"

#include "AdminWork.h"
#include "ProgramIdentity.h"
#include "ResultCodes.h"
#include "SetState.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Gives the caption shown above the memo for each kind; any other value gets an empty label.
QString LabelOfKind(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("升级数据库及存储过程");
    case 2: return QStringLiteral("升级数据库");
    case 3: return QStringLiteral("升级存储过程");
    case 5: return QStringLiteral("创建财务接口数据库及存储过程");
    default: return QString();
    }
}

// Compares the text SetState::Text returns for the named stamp with ClientDBVersion()
// case-insensitively, so "ab1" and "AB1" count as equal.
bool IsCurrent(const QString &stamp)
{
    return SetState::Text(stamp).toUpper() == ClientDBVersion().toUpper();
}

// Every failure message goes through here, with the "myok" button and the "stop" style, so each
// error needs one acknowledging click.
void Fail(const QString &caption, const QString &text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

} // namespace

TupdateForm::TupdateForm(int kind, QWidget *parent) : TfrmBaseForm(parent)
{
    // The kind lives in the "Tag" property, and Kind() reads it back, so every later step sees the
    // kind the window was built with.
    setProperty("Tag", kind);
    setWindowTitle(QStringLiteral("系统升级"));
    lblContents = new QLabel(LabelOfKind(kind), this);
    Memo1 = new QPlainTextEdit(QStringList{QStringLiteral("您的数据库版本可能不正确，您必须升级才能正常工作。"),
                                           QStringLiteral("为了保证您的数据安全，进行升级前请关闭所有客户端！"), QString(),
                                           QStringLiteral("升级需要几分钟时间，请您耐心等待......")}
                                   .join(u'\n'),
                               this);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    UpdateProgress = new QProgressBar(this);
    // The range is 0 to 800, and each step sets the bar to its maximum when its package returns,
    // whether or not the package ran.
    UpdateProgress->setRange(0, 800);
    UpdateProgress->setTextVisible(false);
    bbUpgrade = new QPushButton(QStringLiteral("开始升级"), this);
    bbExit = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbUpgrade);
    buttons->addWidget(bbExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblContents);
    layout->addWidget(Memo1);
    layout->addWidget(UpdateProgress);
    layout->addLayout(buttons);
    connect(bbUpgrade, &QPushButton::clicked, this, &TupdateForm::bbUpgradeClick);
    connect(bbExit, &QPushButton::clicked, this, &QDialog::reject);
}

bool TupdateForm::RunPackage(const QString &package)
{
    // Starts at -1, so a call that neither sets result nor throws still counts as a failure and
    // ends in the last, generic branch.
    int result = -1;
    QVariant message;
    // The wait cursor and both disabled buttons keep the operator from starting a second package
    // or cancelling mid-run; all three are restored after the try block, also after a caught
    // std::exception.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bbUpgrade->setEnabled(false);
    bbExit->setEnabled(false);
    try {
        RunServerWork(UpdateProgress, [&](IVornServerAllDisp &server) {
            server.UpgradeDatabase(QStringLiteral("CW"), QStringLiteral("Data"), package, QStringLiteral("ZIP"), result,
                                   message);
        });
    } catch (const std::exception &e) {
        // A std::exception from the call is treated like a server-side package failure and
        // reported with its what() text.
        result = resultcode::kPackageFailed;
        message = QString::fromStdString(e.what());
    }
    QApplication::restoreOverrideCursor();
    bbUpgrade->setEnabled(true);
    bbExit->setEnabled(true);
    // Codes with a known meaning get a fixed text; the missing-file text names the package, e.g.
    // "UpgradeCWTab.ZIP".
    if (result == resultcode::kServerMismatch || result == resultcode::kPackageFailed)
        Fail(QStringLiteral("错误"), message.toString());
    else if (result == resultcode::kPackageRegistry)
        Fail(QStringLiteral("错误"), QStringLiteral("SQL Server 注册表错误！"));
    else if (result == resultcode::kPackageMissing)
        Fail(QStringLiteral("错误"), QStringLiteral("升级的SQL文件%1.ZIP不存在！").arg(package));
    else if (result != 0)
        Fail(QStringLiteral("错误"), message.toString());
    // Only 0 counts as success; every other code has already shown its message above.
    return result == 0;
}

bool TupdateForm::TableStep()
{
    // Kind 5 creates a new database, so the operator confirms once. Otherwise, if the TabVersion
    // stamp is already current, the operator is warned and must choose to force the run. Any
    // answer but "myok" stops before the server is called.
    if (Kind() == 5) {
        if (ShowMessageForm(QStringLiteral("升级"), QStringLiteral("您确定要升级数据库吗？"), QStringLiteral("myyesno"),
                            QString(), QStringLiteral("question"))
            != QLatin1String("myok"))
            return false;
    } else if (!IsCurrent(QStringLiteral("TabVersion"))) {
        if (ShowMessageForm(QStringLiteral("升级"), QStringLiteral("您确定要升级数据库吗？"), QStringLiteral("myyesno"),
                            QString(), QStringLiteral("question"))
            != QLatin1String("myok"))
            return false;
    } else if (ShowMessageForm(QStringLiteral("升级"),
                               QStringLiteral("您的数据库系统版本已经是") + GetVersionText()
                                   + QStringLiteral("，不用再升级！\n您确定要强制再次升级数据库吗？"),
                               QStringLiteral("myokcancel"), QString(), QStringLiteral("info"))
               != QLatin1String("myok")) {
        return false;
    }
    const bool ran = RunPackage(Kind() == 5 ? QStringLiteral("CreateCWTab") : QStringLiteral("UpgradeCWTab"));
    UpdateProgress->setValue(UpdateProgress->maximum());
    if (!ran)
        return false;
    // A server result of 0 is not enough: for kinds 1 and 2 the TabVersion stamp must match the
    // client version afterwards, or the step fails.
    if (Kind() != 5 && !IsCurrent(QStringLiteral("TabVersion"))) {
        Fail(QStringLiteral("错误信息"), QStringLiteral("数据库升级失败！"));
        return false;
    }
    return true;
}

bool TupdateForm::ProcedureStep()
{
    // This step has no confirmation of its own: for kinds 1 and 5 the one in TableStep covers both
    // steps, and kind 3 starts the package at once.
    const bool ran = RunPackage(Kind() == 5 ? QStringLiteral("CreateCWPro") : QStringLiteral("UpgradeCWPro"));
    UpdateProgress->setValue(UpdateProgress->maximum());
    if (!ran)
        return false;
    // Kinds 1 and 3 also check the ProVersion stamp after the run, as TableStep checks TabVersion.
    if (Kind() != 5 && !IsCurrent(QStringLiteral("ProVersion"))) {
        Fail(QStringLiteral("错误"), QStringLiteral("数据库存储过程升级失败！"));
        return false;
    }
    return true;
}

void TupdateForm::bbUpgradeClick()
{
    const int kind = Kind();
    bool ok = true;
    if (kind == 1 || kind == 2 || kind == 5)
        ok = TableStep();
    // The procedure package runs only after the table step succeeded, so a failed table upgrade
    // never leads on to a procedure upgrade.
    if (ok && (kind == 1 || kind == 3 || kind == 5))
        ok = ProcedureStep();
    if (!ok)
        return;   // the window stays for another try or 取消
    m_succeeded = true;
    ShowMessageForm(QString(), QStringLiteral("恭喜！数据库升级成功！"), QStringLiteral("myok"), QString(),
                    QStringLiteral("info"));
    accept();
}

bool ShowUpgradeForm(int kind, QWidget *parent)
{
    // Any kind outside 1 to 5 returns false without building a window.
    if (kind < 1 || kind > 5)
        return false;
    TupdateForm form(kind, parent);
    // exec blocks until accept or reject, so Succeeded() is read only after the window has closed.
    form.exec();
    return form.Succeeded();
}
