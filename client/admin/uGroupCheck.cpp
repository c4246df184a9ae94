/*
 * Lets an administrator choose the user groups of one operator. Load fills three lists indexed
 * like the check list box (ids, padded rights strings and names), ticks the operator's current
 * groups and disables the partners of exclusive pairs. Clicks keep a group's partners disabled
 * while it is checked. A group counts only when it is both checked and enabled, both for the ids
 * sent to the server and for the combined rights. Result() carries the outcome back to
 * ShowGroupCheck.
 */
#include "uGroupCheck.h"

#include "CheckListBox.h"
#include "RightsCatalogue.h"
#include "SqlLiteral.h"
#include "UserGroups.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uUserMightLimit.h"

TGroupCheckForm::TGroupCheckForm(QWidget *parent)
    : TGroupListForm(QStringLiteral("用户名："), QStringLiteral("确认(&Y)"), QStringLiteral("取消(&C)"), parent)
{
    btRight = new QPushButton(QStringLiteral("权限查看"), this);
    ButtonRow->insertWidget(0, btRight);
    connect(clbMain, &TCheckListBox::ClickCheck, this, &TGroupCheckForm::clbMainClickCheck);
    connect(btRight, &QPushButton::clicked, this, &TGroupCheckForm::btRightClick);
    connect(btOk, &QPushButton::clicked, this, &TGroupCheckForm::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &TGroupCheckForm::btCancelClick);
    FormCreate();
}

bool TGroupCheckForm::Load(const QString &operatorId, const QString &operatorName, const QString &rights)
{
    m_operatorId = operatorId;
    m_operatorName = operatorName;
    // Seeding the result with the given rights means a dialog closed without 确认 or 取消, or never
    // shown, hands those rights back unchanged.
    m_result = rights;
    setWindowTitle(QStringLiteral("用户【") + operatorName + QStringLiteral("】权限设置"));
    lblName->setText(operatorName);
    const std::optional<QList<TUserGroup>> groups = ReadUserGroups();
    if (!groups) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请先设置用户组."), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        return false;
    }
    for (const TUserGroup &g : *groups) {
        clbMain->AddItem(g.Name);
        m_ids << g.Id;
        m_limits << PadRights(g.Limit);
        m_names << g.Name;
    }
    m_pairs = ReadGroupPairs();
    const QList<int> own = ReadIds(QStringLiteral("select GroupId from AAAAAGZ where UserId = ") + SqlLiteral(operatorId));
    for (int i = 0; i < m_ids.size(); ++i)
        clbMain->SetChecked(i, own.contains(m_ids[i]));
    // Of two exclusive groups both held, the one listed first stays in force.
    for (int i = 0; i < m_ids.size(); ++i)
        if (clbMain->Checked(i) && clbMain->ItemEnabled(i))
            for (int partner : PartnersOf(i))
                clbMain->SetItemEnabled(partner, false);
    return true;
}

QList<int> TGroupCheckForm::PartnersOf(int index) const
{
    const int id = m_ids.value(index);
    QList<int> partners;
    for (const auto &[a, b] : m_pairs) {
        // other is 0 when the pair does not involve this group. indexOf gives -1 for a partner id
        // missing from the list, and the group itself and repeated pairs are skipped.
        const int other = a == id ? b : b == id ? a : 0;
        const int at = other ? int(m_ids.indexOf(other)) : -1;
        if (at >= 0 && at != index && !partners.contains(at))
            partners << at;
    }
    return partners;
}

QList<int> TGroupCheckForm::ChosenIds() const
{
    QList<int> ids;
    for (int i = 0; i < m_ids.size(); ++i)
        if (clbMain->Checked(i) && clbMain->ItemEnabled(i))
            ids << m_ids[i];
    return ids;
}

QString TGroupCheckForm::CombinedRights() const
{
    QStringList limits;
    for (int i = 0; i < m_ids.size(); ++i)
        if (clbMain->Checked(i) && clbMain->ItemEnabled(i))
            limits << m_limits[i];
    return CombineRights(limits);
}

void TGroupCheckForm::clbMainClickCheck(int index)
{
    const bool checked = clbMain->Checked(index);
    // Checking a group disables its partners, and unchecking it enables them again.
    for (int partner : PartnersOf(index))
        clbMain->SetItemEnabled(partner, !checked);
}

void TGroupCheckForm::btRightClick()
{
    ShowUserMightLimit(this, m_operatorName, CombinedRights(), u'V');
}

void TGroupCheckForm::btOkClick()
{
    int result = -1;
    DataModule1->GetAppServer().SetOperatorGroups(m_operatorId, IdList(ChosenIds()), result);
    // A negative server result leaves the dialog open with its result unchanged.
    if (result < 0)
        return;
    m_result = CombinedRights();
    accept();
}

void TGroupCheckForm::btCancelClick()
{
    // "EXIT" is the marker ShowGroupCheck treats as cancellation.
    m_result = QStringLiteral("EXIT");
    reject();
}

bool ShowGroupCheck(QWidget *parent, const QString &operatorId, const QString &operatorName, const QString &rights,
                    QString &result)
{
    TGroupCheckForm form(parent);
    // When Load fails the dialog is never shown, so Result() is the rights that were passed in.
    if (form.Load(operatorId, operatorName, rights))
        form.exec();
    result = form.Result();
    return result != QLatin1String("EXIT");
}
