#pragma once
// "权限设置": one rights string on the pages of the rights catalogue, edited (a group's) or
// only shown (an operator's combined rights).

#include "uBaseEditForm.h"

#include <QPushButton>
#include <QTabWidget>

class TCheckListBox;

class TfrmUserMightLimit_VS : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmUserMightLimit_VS(QWidget *parent = nullptr);

    // Caption, string and mode ('V' read-only); checks the items the string grants.
    void Setup(const QString &name, const QString &rights, QChar mode);
    // "EXIT" after 退出, the edited string after 保存, else the string as it came (padded).
    QString Result() const { return m_result; }

    QTabWidget *PageControl1;
    QList<QWidget *> TabSheets;          // TabSheet1..TabSheet7
    QList<TCheckListBox *> CheckListBoxes; // CheckListBox1..CheckListBox7
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

private:
    // Checks (or unchecks) the enabled items of the active page.
    void CheckActivePage(bool checked);

    QString m_rights;
    QString m_result;
};

// Shows the editor modally and gives back its result.
QString ShowUserMightLimit(QWidget *parent, const QString &name, const QString &rights, QChar mode);
