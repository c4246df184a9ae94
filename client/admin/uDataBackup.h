#pragma once
// Backup and restore of account sets ("备份与恢复账套"): files live on the server, the window
// only names them. Modes "B", "R", "B1", "R1" and "DEMO" (the demonstration set, from the
// login window).

#include "IVornServerAllDisp.h"
#include "uBaseForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

class TStringExGrid;

class TfrmDataBackup : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmDataBackup(const QString &mode, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QPlainTextEdit *Memo1, *Memo2;
    QLineEdit *edtBackupFile, *edtRestoreZT, *edtDataRestoreDB;
    TStringExGrid *MainGrid;
    QProgressBar *WorkProgress;   // moves while the server works
    QPushButton *bbYes, *bbCancel, *bbDelete;

    void FormCreate();
    void LoadFileList();
    void bbYesClick();
    void bbDeleteClick();
    void MainGridClick();

    // The file names of the list, in its order.
    QStringList FileNames() const;
    QString Folder() const { return m_folder; }
    bool Succeeded() const { return m_succeeded; }

private:
    void Backup();
    void Restore();
    void PageChanged();
    void SetWorking(bool working);
    // Runs a restore call with the window working; false (the error shown) when it failed.
    bool RunRestore(const std::function<void(IVornServerAllDisp &)> &call);

    QString m_mode;
    QString m_folder;
    bool m_succeeded = false;
};

// Shows the window modally in the mode; true when its last backup or restore succeeded.
bool ShowDataBackup(const QString &mode, QWidget *parent = nullptr);
