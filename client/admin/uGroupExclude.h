#pragma once
// "用户组【name】互斥设置": the groups that may not be held together with one group.

#include "GroupListForm.h"

class TGroupExcludeForm : public TGroupListForm
{
    Q_OBJECT
public:
    explicit TGroupExcludeForm(QWidget *parent = nullptr);

    // Lists the other groups, checking the group's partners.
    void Load(int groupId, const QString &groupName);

    // Stores the checked groups as the group's partners, then closes.
    void btOkClick();

private:
    int m_groupId = 0;
    QList<int> m_ids;
};

void ShowGroupExclude(QWidget *parent, int groupId, const QString &groupName);
