#pragma once
// "系统日志查询": the account set's operation log, one grid row per entry, and clearing it.

#include "uBaseQueryForm.h"

class TClientDataSet;

class TfrmSystemWorkLog : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TfrmSystemWorkLog(QWidget *parent = nullptr);

    TClientDataSet *QueryDataSet;

    // Asks the server for the log and, when it answers with entries, fills the grid; the
    // grid keeps its rows otherwise.
    bool QueryLog();
    void tbDelClick();
    void FormRefresh();

private:
    void FillGrid();
};

// Opens the window and queries the log: 1 when it found entries, 0 (and no window) otherwise.
int ShowSystemWorkLog(int right, QWidget *parent = nullptr);
