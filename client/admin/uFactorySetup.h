#pragma once
// "恢复出厂设置": discards this computer's grid and print layouts, and asks the server to
// check or compact the current account set (named maintenance actions, never a repair that
// may lose data).

#include "uBaseForm.h"

#include <QPushButton>

class TfrmFactorySetup : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmFactorySetup(QWidget *parent = nullptr);

    QPushButton *bbFactoryGrid, *bbFactoryPrint, *bbSQLCheck, *bbClearLog, *tbExit;

    void bbFactoryGridClick();
    void bbFactoryPrintClick();
    void bbSQLCheckClick();
    void bbClearLogClick();

    // The folder of "WinGrid.Dat", "WinPrint.Dat" and "Report".
    static QString LayoutFolder();

private:
    bool Confirm(QPushButton *button);
    void Done(QPushButton *button);
    // Runs the named maintenance actions in order; false (after showing why) at the first
    // that fails.
    bool RunActions(const QStringList &actions);
};

void ShowFactorySetup(QWidget *parent = nullptr);
