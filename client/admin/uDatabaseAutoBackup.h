#pragma once
// The automatic backup when the main window closes ("账套自动备份"): due after AutoBackupDay
// days since LastBakupDate; a small window shows progress while the server works.

#include "uBaseForm.h"

#include <QDate>
#include <QProgressBar>

class TfrmDatabaseAutoBackup : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmDatabaseAutoBackup(QWidget *parent = nullptr);

    QProgressBar *BackupProgress;
    // The server's result of the backup that the window ran.
    int Result() const { return m_result; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void RunBackup();

    int m_result = -1;
};

// Whether a backup is due: the interval in days (0, empty or not a number: never) and the
// date of the last automatic backup ("YYYY-MM-DD", empty: none yet) against the working date.
bool AutoBackupDue(const QString &autoBackupDay, const QString &lastBackupDate, const QDate &workingDate);

// Called when the main window closes; true when a backup was made (LastBakupDate is then the
// working date).
bool RunAutoBackup(QWidget *parent = nullptr);
