#pragma once
// The date window "选择日期段": a date range for a query, remembered for the run on request.

#include "uBaseEditForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <functional>

class TfrmSelectDateWindow : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmSelectDateWindow(QWidget *parent = nullptr);

    QDateEdit *DateTime1, *DateTime2;
    QCheckBox *CheckBox1;
    QPushButton *OK_Button, *Cancel_Button;

    // Closing is allowed only with two valid dates.
    bool CanClose();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Shows the date window with the current period's dates (or the remembered ones); start
// and end take the pickers' dates in every case. True when accepted.
bool SelectDateRange(const QString &caption, QString &start, QString &end);
// Test seam: while set, the prepared window is handed here instead of being run modally.
void SetSelectDateHook(std::function<void(TfrmSelectDateWindow &)> hook);
// Forgets the remembered range (a new run).
void ResetSelectDateMemory();
