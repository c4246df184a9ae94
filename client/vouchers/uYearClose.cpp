/*
 * Runs the year close from a modal dialog that shows a read-only warning text. After a second
 * confirmation, the server backs up the account set under the name from YearCloseBackupName. Only
 * when that backup succeeded, or one of the same name already exists, does the server's CloseYear
 * run. btnOKClick hands both server calls to RunServerStep as one lambda, together with the
 * dialog's two buttons and a completion message. The lambda's boolean return is the step's
 * outcome.
 */
#include "uYearClose.h"

#include "PeriodEndDialogs.h"
#include "QueryDataSet.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "ResultCodes.h"

#include <QEvent>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {


} // namespace

QString YearCloseBackupName(const QString &DBName, const QDate &WorkingDate)
{
    // The date is written as year, month and day digits with no separators, so a second run on the
    // same working date yields the same name again.
    return QStringLiteral("Y") + DBName + WorkingDate.toString(QStringLiteral("yyyyMMdd"));
}

TYearCloseForm::TYearCloseForm(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("年结存"));
    GroupBox1 = new QGroupBox(QStringLiteral("年结存提示："), this);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringList{QStringLiteral("年结存是非常重要的操作，请用户根据需要选择年结存选项："),
                                    QStringLiteral("  1 所有明细账和单据将不再存在！"),
                                    QStringLiteral("  2 将本年的结存值做为期初值写入账套！"),
                                    QStringLiteral("  3 年结存不能查询年结存以前的明细账！"),
                                    QStringLiteral("  4 在做年结存前，请先做数据备份！"),
                                    QStringLiteral("  5 在年结存期请不要使用机器和账套，不要按动键盘！")}
                            .join(QStringLiteral("\n\n")));
    // Routes the memo's focus events through eventFilter below, so the OK button keeps the focus.
    Memo1->installEventFilter(this);
    (new QVBoxLayout(GroupBox1))->addWidget(Memo1);
    btnOK = DialogButton(this, "btnOK", QStringLiteral("开始结存(&O)"));
    btnCancel = DialogButton(this, "btnCancel", QStringLiteral("放弃退出(&X)"));
    LayOutWithButtons(this, {GroupBox1}, {btnOK, btnCancel});
    connect(btnOK, &QPushButton::clicked, this, &TYearCloseForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 320);
    FormCreate();
}

bool TYearCloseForm::eventFilter(QObject *watched, QEvent *event)
{
    // Focus is moved only while OK is enabled, so a disabled button never receives it. The event
    // is still passed on to the base filter.
    if (watched == Memo1 && event->type() == QEvent::FocusIn && btnOK->isEnabled())
        btnOK->setFocus();
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TYearCloseForm::btnOKClick()
{
    // Any answer other than "myok", including closing the message window, leaves the dialog
    // without touching the server.
    if (ShowMessageForm(QStringLiteral("确认"), QStringLiteral("年结存为重要操作, 请再次确认!"), QStringLiteral("myokcancel"),
                        QString(), QStringLiteral("info"))
        != QLatin1String("myok"))
        return;
    // The lambda captures this name by reference, so it must run before btnOKClick returns.
    const QString backupName = YearCloseBackupName(DataModule1->GetCurrentDBName(), DataModule1->GetWorkingDate());
    RunServerStep(
        {btnOK, btnCancel},
        [&backupName] {
            IVornServerAllDisp server = DataModule1->GetAppServer();
            // The server reports the backup outcome through this output argument: zero, or the
            // already-exists code, lets the close go on.
            int backup = 0;
            server.BackupAccountSet(QStringLiteral("CW"), DataModule1->GetCurrentDBName(), backupName,
                                    DataModule1->GetAccountSetName(), backup);
            // No year close without the backup the dialog promises (one of today's name is
            // there already when the close is run again the same day).
            if (backup != 0 && backup != resultcode::kBackupExists) {
                ShowMessageForm(QStringLiteral("确认"),
                                QStringLiteral("年结存前的数据备份失败，错误号%1，没有进行年结存!").arg(backup),
                                QStringLiteral("myok"), QString(), QStringLiteral("stop"));
                // False ends the step without calling CloseYear.
                return false;
            }
            int result = 0;
            server.CloseYear(0, result);
            // CheckResultCode turns the server's code into the step's success or failure.
            return CheckResultCode(result);
        },
        {QStringLiteral("确认"), QStringLiteral("年结存已正确完成, 确认退出!"), QStringLiteral("info")});
}

void ShowYearClose(QWidget *parent)
{
    // Lives on the stack; exec blocks until the dialog is accepted or rejected.
    TYearCloseForm form(parent);
    form.exec();
}
