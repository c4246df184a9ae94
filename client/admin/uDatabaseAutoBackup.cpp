/*
 * Runs the automatic backup of the current account set. RunAutoBackup first asks AutoBackupDue
 * whether the interval stored in SetState has passed, then shows the dialog modally. Showing the
 * dialog schedules RunBackup, which asks the server to back the set up under a dated name, reports
 * any failure and closes the dialog. Only a server result of 0 makes RunAutoBackup record the
 * working date as LastBakupDate, so a failed backup stays due.
 */
#include "uDatabaseAutoBackup.h"

#include "AdminWork.h"
#include "ResultCodes.h"
#include "SetState.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TfrmDatabaseAutoBackup::TfrmDatabaseAutoBackup(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("账套自动备份"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("正在进行系统自动备份，可能要花半分钟到1分钟时间。"), this));
    layout->addWidget(new QLabel(QStringLiteral("请等候..."), this));
    BackupProgress = new QProgressBar(this);
    BackupProgress->setRange(0, 800);
    BackupProgress->setTextVisible(false);
    layout->addWidget(BackupProgress);
}

void TfrmDatabaseAutoBackup::showEvent(QShowEvent *event)
{
    TfrmBaseForm::showEvent(event);
    // The 1 ms timer hands control back to the event loop, so the window appears before RunBackup
    // blocks on the server call.
    QTimer::singleShot(1, this, &TfrmDatabaseAutoBackup::RunBackup);
}

void TfrmDatabaseAutoBackup::RunBackup()
{
    // The backup name is the account set name followed by the date as yyyyMMdd, so a second backup
    // on the same day gets the same name as the first and lands in the kBackupExists branch below.
    const QString name = DataModule1->GetAccountSetName() + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        RunServerWork(BackupProgress, [&](IVornServerAllDisp &server) {
            server.BackupAccountSet(QStringLiteral("CW"), DataModule1->GetCurrentDBName(), name, QStringLiteral("Backup"),
                                    m_result);
        });
    } catch (const std::exception &) {
        m_result = resultcode::kFailed;   // the call failed: an unknown error
    }
    QApplication::restoreOverrideCursor();
    if (m_result == 0) {
        BackupProgress->setValue(BackupProgress->maximum());
    } else if (m_result == resultcode::kBackupExists) {
        ShowMessageForm(QStringLiteral("提示信息"),
                        QStringLiteral("服务器上存在同名的备份文件！\n\r请更换备份文件名称或者在数据恢复功能中删除该备份文件！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
    } else if (m_result == resultcode::kServerMismatch) {
        // Reported, so that a backup that was not made is never taken for one.
        ShowMessageForm(QStringLiteral("提示信息"), kServerMismatchText, QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
    } else {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("备份账套时发生未知错误，请与开发商联系解决！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
    }
    // The dialog closes after every outcome. Callers tell success apart only by Result(), which is
    // 0 just for a completed backup.
    accept();
}

bool AutoBackupDue(const QString &autoBackupDay, const QString &lastBackupDate, const QDate &workingDate)
{
    bool number = false;
    const int days = autoBackupDay.trimmed().toInt(&number);
    if (!number || days <= 0)
        return false;
    const QDate last = QDate::fromString(lastBackupDate.trimmed(), QStringLiteral("yyyy-MM-dd"));
    // An empty or unparseable last date counts as due. Example: interval "7" with a last backup 6
    // days before the working date gives 6 >= 7, so it is not due; at 7 days it is due. A last
    // date after the working date gives a negative count and is never due.
    return !last.isValid() || last.daysTo(workingDate) >= days;
}

bool RunAutoBackup(QWidget *parent)
{
    if (!AutoBackupDue(SetState::Text(QStringLiteral("AutoBackupDay")), SetState::Text(QStringLiteral("LastBakupDate")),
                       DataModule1->GetWorkingDate()))
        return false;
    TfrmDatabaseAutoBackup form(parent);
    form.exec();
    // Any nonzero result, including kFailed from an exception, leaves LastBakupDate unchanged, so
    // the backup is offered again next time.
    if (form.Result() != 0)
        return false;
    SetState::Write(QStringLiteral("LastBakupDate"), DataModule1->GetWorkingDateText(), QStringLiteral("上次备份时间"));
    return true;
}
