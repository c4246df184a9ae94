/*
 * Shows the user groups in the main grid and changes them through server calls. LoadGroups writes
 * each group's name, memo and kind into visible columns and its rights string and id into the
 * hidden link grid, with at least 15 rows. Each toolbar action starts from CurrentGroupRow, takes
 * the id from the link grid, calls the app server, and then reloads or patches the grid. System
 * groups are recognised by the text of the kind cell and cannot be edited or deleted.
 */
#include "uLimitGroup.h"

#include "RightsCatalogue.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "UserGroups.h"
#include "uAddGroup.h"
#include "uDataModule1.h"
#include "uGroupExclude.h"
#include "uMessageForm.h"
#include "uUserMightLimit.h"

namespace {

// Columns of the list and of its hidden companion.
enum { colLine, colName, colMemo, colKind };
// Link grid columns for the rights string and the group id, on the same row as the group.
enum { linkLimit, linkId };
// The grid always has at least this many rows, so rows after the last group exist with a blank
// line number.
constexpr int kMinRows = 15;
// This text is written into the kind column and compared by IsSystemGroup, so both uses must
// match.
const QString kSystemGroup = QStringLiteral("系统组");

} // namespace

TfrmLimitGroup::TfrmLimitGroup(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("分组权限设置"));
    lblCaption->setText(QStringLiteral("用户组配置"));
    for (QAction *item : {tbAdd, tbEdit, tbDel})
        item->setVisible(true);
    tbCheck = new QAction(QStringLiteral("权限设置"), TBToolbar1);
    tbCheck->setObjectName(QStringLiteral("tbCheck"));
    tbConversion = new QAction(QStringLiteral("互斥设置"), TBToolbar1);
    tbConversion->setObjectName(QStringLiteral("tbConversion"));
    TBToolbar1->insertActions(tbExit, {tbCheck, tbConversion});
    tbExit->setVisible(true);

    // The base items write their log line first (their own connections come first).
    connect(tbAdd, &QAction::triggered, this, &TfrmLimitGroup::tbAddClick);
    connect(tbEdit, &QAction::triggered, this, &TfrmLimitGroup::tbEditClick);
    connect(tbDel, &QAction::triggered, this, &TfrmLimitGroup::tbDelClick);
    connect(tbCheck, &QAction::triggered, this, &TfrmLimitGroup::tbCheckClick);
    connect(tbConversion, &QAction::triggered, this, &TfrmLimitGroup::tbConversionClick);
    connect(MainGrid, &TStringExGrid::OnDblClick, this, &TfrmLimitGroup::tbCheckClick);
    connect(this, &TfrmBaseQueryForm::RefreshRequested, this, &TfrmLimitGroup::LoadGroups);
    FormCreate();
}

void TfrmLimitGroup::SetUpGrid()
{
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->InitCols(4, {QStringLiteral("LineNo"), QStringLiteral("GroupName"), QStringLiteral("Memo"), QStringLiteral("SysId")},
                       {QStringLiteral("行号"), QStringLiteral("用户组名称"), QStringLiteral("备注"), QStringLiteral("是否系统组")},
                       {40, 160, 260, 80}, {}, {0, 1, 1, 1}, {}, {});
    // LoadGroups writes into the link grid requested here, so SetUpGrid must run before it.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LoadColSetup();
}

void TfrmLimitGroup::LoadGroups()
{
    MainGrid->ClearGrid();
    // A failed read shows up as an empty list.
    const QList<TUserGroup> groups = ReadUserGroups().value_or(QList<TUserGroup>{});
    // One extra row for header row 0: 20 groups give 21 rows, while 3 groups give 15.
    MainGrid->SetRowCount(qMax(kMinRows, int(groups.size()) + 1));
    TStringExGrid *link = MainGrid->LinkGrid();
    link->SetRowCount(MainGrid->RowCount());
    for (int i = 0; i < groups.size(); ++i) {
        const int row = i + 1;
        const TUserGroup &g = groups[i];
        MainGrid->SetCells(colLine, row, QString::number(row));
        MainGrid->SetCells(colName, row, g.Name);
        MainGrid->SetCells(colMemo, row, g.Memo);
        MainGrid->SetCells(colKind, row, g.System ? kSystemGroup : QStringLiteral("用户组"));
        link->SetCells(linkLimit, row, g.Limit);
        link->SetCells(linkId, row, QString::number(g.Id));
    }
}

int TfrmLimitGroup::CurrentGroupRow() const
{
    const int row = MainGrid->Row();
    // Gives -1 for header row 0 and for padding rows with a blank line number.
    return row >= 1 && !MainGrid->Cells(colLine, row).trimmed().isEmpty() ? row : -1;
}

int TfrmLimitGroup::GroupId(int row) const
{
    return MainGrid->LinkGrid()->Cells(linkId, row).toInt();
}

bool TfrmLimitGroup::IsSystemGroup(int row) const
{
    return MainGrid->Cells(colKind, row) == kSystemGroup;
}

void TfrmLimitGroup::Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

void TfrmLimitGroup::tbAddClick()
{
    QString name, memo;
    if (!ShowAddGroup(this, u'A', name, memo))
        return;
    int result = -1;
    DataModule1->GetAppServer().AddUserGroup(name, memo, result);
    // Adding counts as success only on a positive result, whereas edit and delete also accept 0.
    if (result > 0)
        LoadGroups();
    else
        Hint(QStringLiteral("增加失败."));
}

void TfrmLimitGroup::tbEditClick()
{
    const int row = CurrentGroupRow();
    if (row < 0)
        return;
    if (IsSystemGroup(row)) {
        Hint(QStringLiteral("系统组不可以修改."));
        return;
    }
    QString name = MainGrid->Cells(colName, row), memo = MainGrid->Cells(colMemo, row);
    if (!ShowAddGroup(this, u'U', name, memo))
        return;
    int result = -1;
    DataModule1->GetAppServer().ChangeUserGroup(GroupId(row), name, memo, result);
    if (result >= 0)
        LoadGroups();
    else
        Hint(QStringLiteral("更新失败."));
}

void TfrmLimitGroup::tbDelClick()
{
    const int row = CurrentGroupRow();
    if (row < 0)
        return;
    if (IsSystemGroup(row)) {
        Hint(QStringLiteral("系统组不可以删除."));
        return;
    }
    const int id = GroupId(row);
    // A group that still appears in AAAAAGZ is not deleted.
    if (!ReadIds(QStringLiteral("select GroupId from AAAAAGZ where GroupId = %1").arg(id)).isEmpty()) {
        Hint(QStringLiteral("已经有用户设置了该权限,不可以删除."));
        return;
    }
    const QString question =
        QStringLiteral("你确定删除名称为[") + MainGrid->Cells(colName, row) + QStringLiteral("]的用户组吗?");
    if (ShowMessageForm(QStringLiteral("提示"), question, QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    int result = -1;
    DataModule1->GetAppServer().DeleteUserGroup(id, result);
    if (result >= 0)
        LoadGroups();
    else
        Hint(QStringLiteral("删除失败."));
}

void TfrmLimitGroup::tbCheckClick()
{
    const int row = CurrentGroupRow();
    if (row < 0)
        return;
    QString limit = MainGrid->LinkGrid()->Cells(linkLimit, row);
    // A group with no rights string starts from kRightsLength zeros.
    if (limit.isEmpty())
        limit = QString(kRightsLength, u'0');
    const QString rights = ShowUserMightLimit(this, MainGrid->Cells(colName, row), limit, u'U');
    // "EXIT" means the rights dialog was closed without a result.
    if (rights == QLatin1String("EXIT"))
        return;
    int result = -1;
    DataModule1->GetAppServer().SetGroupRights(GroupId(row), rights, result);
    // Only the link cell is updated; the grid is not reloaded.
    if (result >= 0)
        MainGrid->LinkGrid()->SetCells(linkLimit, row, rights);
}

void TfrmLimitGroup::tbConversionClick()
{
    const int row = CurrentGroupRow();
    // Needs a group in row 2, which means at least two groups, because exclusions are between
    // groups.
    if (row < 0 || MainGrid->RowCount() < 3 || MainGrid->Cells(colLine, 2).trimmed().isEmpty())
        return;
    ShowGroupExclude(this, GroupId(row), MainGrid->Cells(colName, row));
}

void ShowLimitGroup(QWidget *parent)
{
    auto *form = new TfrmLimitGroup(parent);
    // The window deletes itself when it is closed.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->SetUpGrid();
    form->LoadGroups();
    ShowMdiChild(form, parent);
}
