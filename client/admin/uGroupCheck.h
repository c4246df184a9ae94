#pragma once
// "用户【name】权限设置": the groups of one operator. Checking a group disables the groups
// it excludes; the operator's rights are the union of the checked, enabled groups' strings.

#include "GroupListForm.h"

class TGroupCheckForm : public TGroupListForm
{
    Q_OBJECT
public:
    explicit TGroupCheckForm(QWidget *parent = nullptr);

    // Reads the groups, the pairs and the operator's membership; false (after saying so)
    // when there are no groups to list.
    bool Load(const QString &operatorId, const QString &operatorName, const QString &rights);
    // The combined string after 确认, "EXIT" after 取消, else the rights as given.
    QString Result() const { return m_result; }
    // The union of the groups that are checked and enabled.
    QString CombinedRights() const;

    QPushButton *btRight;

    void clbMainClickCheck(int index);
    void btRightClick();
    void btOkClick();
    void btCancelClick();

private:
    // The listed groups that form a pair with the item's group.
    QList<int> PartnersOf(int index) const;
    QList<int> ChosenIds() const;

    QString m_operatorId, m_operatorName, m_result;
    QList<int> m_ids;
    QStringList m_limits;
    QStringList m_names;
    QList<QPair<int, int>> m_pairs;
};

// Opens the dialog modally for the operator; result as TGroupCheckForm::Result. True unless
// the result is "EXIT".
bool ShowGroupCheck(QWidget *parent, const QString &operatorId, const QString &operatorName, const QString &rights,
                    QString &result);
