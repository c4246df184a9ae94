#pragma once
// "分组权限设置": the user groups, their rights strings and exclusive pairs. Every change is a
// group operation of the server.

#include "uBaseQueryForm.h"

class TfrmLimitGroup : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TfrmLimitGroup(QWidget *parent = nullptr);

    void SetUpGrid();
    void LoadGroups();

    QAction *tbCheck, *tbConversion;

    void tbAddClick();
    void tbEditClick();
    void tbDelClick();
    void tbCheckClick();
    void tbConversionClick();

private:
    // The current row when its line number is not blank, else -1.
    int CurrentGroupRow() const;
    int GroupId(int row) const;
    bool IsSystemGroup(int row) const;
    static void Hint(const QString &text);
};

void ShowLimitGroup(QWidget *parent = nullptr);
