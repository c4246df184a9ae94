/*
 * Edits which groups exclude a given group. Load lists every other group and ticks those already
 * paired with it, and 确定 sends the ticked ids to the server as the group's new exclusion set.
 */
#include "uGroupExclude.h"

#include "CheckListBox.h"
#include "UserGroups.h"
#include "uDataModule1.h"

TGroupExcludeForm::TGroupExcludeForm(QWidget *parent)
    : TGroupListForm(QStringLiteral("用户组名称:"), QStringLiteral("确定&O"), QStringLiteral("取消&C"), parent)
{
    connect(btOk, &QPushButton::clicked, this, &TGroupExcludeForm::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TGroupExcludeForm::Load(int groupId, const QString &groupName)
{
    m_groupId = groupId;
    setWindowTitle(QStringLiteral("用户组【") + groupName + QStringLiteral("】") + QStringLiteral("互斥设置"));
    lblName->setText(groupName);
    // A missing group list is read as empty. The group itself is left out, so it cannot be ticked
    // as its own partner.
    for (const TUserGroup &g : ReadUserGroups().value_or(QList<TUserGroup>{}))
        if (g.Id != groupId) {
            clbMain->AddItem(g.Name);
            m_ids << g.Id;
        }
    QList<int> partners;
    for (const auto &[a, b] : ReadGroupPairs())
        if (a == groupId || b == groupId)
            partners << (a == groupId ? b : a);
    for (int i = 0; i < m_ids.size(); ++i)
        clbMain->SetChecked(i, partners.contains(m_ids[i]));
}

void TGroupExcludeForm::btOkClick()
{
    QList<int> partners;
    for (int i = 0; i < m_ids.size(); ++i)
        if (clbMain->Checked(i))
            partners << m_ids[i];
    int result = -1;
    DataModule1->GetAppServer().SetGroupExclusions(m_groupId, IdList(partners), result);
    accept();
}

void ShowGroupExclude(QWidget *parent, int groupId, const QString &groupName)
{
    TGroupExcludeForm form(parent);
    form.Load(groupId, groupName);
    form.exec();
}
