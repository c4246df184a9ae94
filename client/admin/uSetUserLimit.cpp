/*
 * Lists the operators and runs the server's operator actions. LoadData asks the server to prepare
 * the list, opens m_rows and writes one grid row per operator, keeping each PersonID and rights
 * string in the hidden link grid. Each toolbar handler checks the current row, calls Request with
 * a mode and the row's PersonID, and reloads. The handlers reach the dialogs only through
 * std::function members set in the constructor. Type 2 gives the rights-group view, any other type
 * the user view, and row 1 is treated as the system administrator.
 */
#include "uSetUserLimit.h"

#include "ClientDataSet.h"
#include "KnownIds.h"
#include "Rights.h"
#include "ResultCodes.h"
#include "ShowMdiChild.h"
#include "SqlLiteral.h"
#include "StringExGrid.h"
#include "uAccInputPass.h"
#include "uAccSelBasicInfo.h"
#include "uChangePass.h"
#include "uGroupCheck.h"
#include "uDataModule1.h"
#include "uEditInputBox.h"
#include "uMessageForm.h"

namespace {

using knownid::kAdministrator;
constexpr int kMinRows = 15;
// Hidden columns of the linked grid.
constexpr int kLinkPersonID = 1, kLinkLimit = 2;
enum { ColLine, ColShortName, ColCode, ColLongName, ColManager };
// Modes sent to OperatorRequest; ModePassword clears the password when it is empty and sets it
// otherwise.
enum { ModeAdd = 1, ModePassword = 2, ModeRights = 3, ModeDelete = 4, ModeSupervisor = 5 };

// What Request gives when the server answered with a refusal text, already shown.
constexpr int kRefusalShown = -1000;

} // namespace

TfrmSetUserLimit::TfrmSetUserLimit(int type, QWidget *parent)
    : TfrmBaseQueryForm(parent), m_type(type), m_rows(new TClientDataSet(this))
{
    setWindowTitle(QStringLiteral("权限配置"));
    m_rows->ProviderName = QStringLiteral("QueryProvider");
    // The remote server stays null when DataModule1 is not set.
    m_rows->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    // The four extra items are found by object name and relabelled.
    tbClear = Item(QStringLiteral("tbClear"));
    tbCommit = Item(QStringLiteral("tbCommit"));
    tbClient = Item(QStringLiteral("tbClient"));
    tbCheck = Item(QStringLiteral("tbCheck"));
    tbClear->setText(QStringLiteral("删除密码"));
    tbCommit->setText(QStringLiteral("密码"));
    tbClient->setText(QStringLiteral("会计主管"));
    tbCheck->setText(QStringLiteral("权限组"));
    for (QAction *item : {tbAdd, tbEdit, tbDel, tbClear, tbCommit, tbClient, tbCheck})
        item->setVisible(true);
    // The base window's handlers of these three write their log line; ours call them first.
    disconnect(tbAdd, &QAction::triggered, this, nullptr);
    disconnect(tbEdit, &QAction::triggered, this, nullptr);
    disconnect(tbDel, &QAction::triggered, this, nullptr);
    connect(tbAdd, &QAction::triggered, this, &TfrmSetUserLimit::tbAddClick);
    connect(tbEdit, &QAction::triggered, this, &TfrmSetUserLimit::tbEditClick);
    connect(tbDel, &QAction::triggered, this, &TfrmSetUserLimit::tbDelClick);
    connect(tbClear, &QAction::triggered, this, &TfrmSetUserLimit::tbClearClick);
    connect(tbCommit, &QAction::triggered, this, &TfrmSetUserLimit::tbCommitClick);
    connect(tbClient, &QAction::triggered, this, &TfrmSetUserLimit::tbClientClick);
    connect(tbCheck, &QAction::triggered, this, &TfrmSetUserLimit::tbCheckClick);

    MainGrid->SetColCount(5);
    const QStringList captions{QStringLiteral("行号"), QStringLiteral("用户简名"), QStringLiteral("用户编号"),
                               QStringLiteral("用户全名"), QStringLiteral("是否会计主管")};
    for (int c = 0; c < captions.size(); ++c)
        MainGrid->GridCols()[c]->SetCaption(captions[c]);
    MainGrid->SetRowCount(kMinRows);
    MainGrid->LoadColSetup();
    // Renaming applies only to row 1, so the edit button follows the selected row.
    MainGrid->OnSelectCell = [this](int, int row, bool &) { tbEdit->setEnabled(row == 1); };

    const QString caption = type == 2 ? QStringLiteral("权限设置") : QStringLiteral("用户设置");
    setWindowTitle(caption);
    lblCaption->setText(caption);
    // Type 2 hides add, delete, clear-password and supervisor, and tbCheck below is shown only for
    // it.
    if (type == 2) {
        for (QAction *item : {tbAdd, tbDel, tbClear, tbClient})
            item->setVisible(false);
    }

    // PickEmployee fails on cancel or an empty choice; otherwise it takes the first chosen
    // employee's SelfID.
    PickEmployee = [](QString &selfId) {
        TAccBaseArray chosen;
        if (!SelectBasicInfo(QLatin1Char('Q'), QLatin1Char('E'), QLatin1Char('0'), QString(), QString(), QString(), 1,
                             chosen) ||
            chosen.isEmpty())
            return false;
        selfId = chosen.first().SelfID;
        return true;
    };
    AskFullName = [](QString &name) {
        // True only when EditInputBox returns 1.
        return EditInputBox(1, QStringLiteral("请输入超级用户的全名"), QStringLiteral("用户全名"), false, name) == 1;
    };
    AskPassword = [](const QString &name, QString &password) { return ShowAccInputPass(name, QString(), password); };
    ChangeOwnPassword = [this] { return ShowChangePass(this); };
    CheckGroups = [this](const QString &id, const QString &name, const QString &rights, QString &result) {
        return ShowGroupCheck(this, id, name, rights, result);
    };
    tbCheck->setVisible(type == 2);
    FormCreate();
}

QString TfrmSetUserLimit::Cell(int col) const
{
    return MainGrid->Cells(col, MainGrid->Row());
}

QString TfrmSetUserLimit::PersonID() const
{
    return MainGrid->LinkGrid()->GetCellAt(kLinkPersonID, MainGrid->Row());
}

bool TfrmSetUserLimit::CurrentRowIsOperator() const
{
    // Row 0 and padding rows with a blank line number are not operators.
    return MainGrid->Row() > 0 && !Cell(ColLine).trimmed().isEmpty();
}

void TfrmSetUserLimit::Hint(const QString &text, const QString &caption)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

bool TfrmSetUserLimit::LoadData()
{
    // The grid is cleared first, so after any failure it stays empty.
    MainGrid->ClearGrid();
    int result = -1;
    m_rows->Close();
    try {
        DataModule1->GetAppServer().PrepareOperatorList(result);
        // The rows are opened only when the server reports a prepared list.
        if (result >= 0)
            m_rows->Open();
    } catch (const std::exception &e) {
        Hint(QString::fromStdString(e.what()));
        return false;
    }
    if (result < 0)
        return false;
    const int n = m_rows->RecordCount();
    // At least 15 rows, and one more than the records to allow for header row 0.
    MainGrid->SetRowCount(std::max(kMinRows, n + 1));
    TStringExGrid *link = MainGrid->LinkGrid();
    int row = 1;
    for (m_rows->First(); !m_rows->Eof(); m_rows->Next(), ++row) {
        const QString longName = m_rows->FieldByName(QStringLiteral("LongName")).AsString();
        const bool manager = m_rows->FieldByName(QStringLiteral("ISMANAGER")).AsInteger() == 1;
        MainGrid->SetCells(ColLine, row, QString::number(row));
        MainGrid->SetCells(ColShortName, row, m_rows->FieldByName(QStringLiteral("ShortName")).AsString());
        MainGrid->SetCells(ColCode, row, m_rows->FieldByName(QStringLiteral("CodeName")).AsString());
        MainGrid->SetCells(ColLongName, row, longName);
        MainGrid->SetCells(ColManager, row, manager ? QStringLiteral("会计主管") : QString());
        link->SetCellAt(kLinkPersonID, row, m_rows->FieldByName(QStringLiteral("PersonID")).AsString());
        link->SetCellAt(kLinkLimit, row, m_rows->FieldByName(QStringLiteral("Limit")).AsString());
        // Each supervisor found is passed to DataModule1, so if there are several, the last one
        // stays.
        if (manager)
            DataModule1->SetSupervisorName(longName);
    }
    m_rows->Close();
    tbEdit->setEnabled(MainGrid->Row() == 1);
    MainGrid->viewport()->update();
    return true;
}

// Returns the server's result, or kRefusalShown after showing an exception text, so callers skip
// their own message in that case.
int TfrmSetUserLimit::Request(int mode, const QString &id, const QString &rights, const QString &password)
{
    int result = -1;
    try {
        DataModule1->GetAppServer().OperatorRequest(mode, id, rights, password, result);
    } catch (const std::exception &e) {
        Hint(QString::fromStdString(e.what()));
        return kRefusalShown;
    }
    return result;
}

void TfrmSetUserLimit::tbAddClick()
{
    // The base handler runs first.
    TfrmBaseQueryForm::tbAddClick();
    QString selfId;
    if (!PickEmployee || !PickEmployee(selfId))
        return;
    // Checks the chosen id against every PersonID already in the link grid before asking the
    // server, which can still answer kAlreadyOperator.
    for (int row = 1; row < MainGrid->RowCount(); ++row) {
        if (MainGrid->LinkGrid()->GetCellAt(kLinkPersonID, row) == selfId) {
            Hint(QStringLiteral("该用户已经存在!"));
            return;
        }
    }
    const int result = Request(ModeAdd, selfId, QString(), QString());
    if (result == resultcode::kAlreadyOperator)
        Hint(QStringLiteral("该用户已经存在!"));
    else if (result < 0 && result != kRefusalShown)
        Hint(QStringLiteral("添加用户失败，请稍后重试！"));
    else
        LoadData();
}

void TfrmSetUserLimit::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    // Only row 1 can be renamed, and the update targets SelfID '00000' rather than the row's
    // PersonID.
    if (MainGrid->Row() != 1 || !CurrentRowIsOperator())
        return;
    QString name = Cell(ColLongName);
    if (!AskFullName(name))
        return;
    int result = -1;
    try {
        // SqlLiteral quotes the name before it enters the statement.
        DataModule1->GetAppServer().OpenQuery(
            QStringLiteral("UPDATE AAAAADG SET LongName = %1 WHERE SelfID = '00000'").arg(SqlLiteral(name)),
            result);
    } catch (const std::exception &e) {
        Hint(QString::fromStdString(e.what()));
        return;
    }
    LoadData();
}

void TfrmSetUserLimit::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    if (!CurrentRowIsOperator())
        return;
    if (MainGrid->Row() == 1) {
        Hint(QStringLiteral("系统管理员不能删除！"), QStringLiteral("提示信息"));
        return;
    }
    // Removing an operator cannot be taken back: ask first.
    if (ShowMessageForm(QStringLiteral("提示"),
                        QStringLiteral("确定要删除操作员[") + Cell(ColLongName) + QStringLiteral("]吗?"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question")) != QLatin1String("myok"))
        return;
    const int result = Request(ModeDelete, PersonID(), QString(), QString());
    if (result >= 0)
        LoadData();
    else if (result != kRefusalShown)
        Hint(QStringLiteral("不能删除会计主管，请稍后重试！"));
}

void TfrmSetUserLimit::tbClearClick()
{
    if (!CurrentRowIsOperator())
        return;
    if (ShowMessageForm(QStringLiteral("提示"),
                        QStringLiteral("请确认是否真的要清空操作员[") + Cell(ColLongName) + QStringLiteral("]的密码?"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question")) != QLatin1String("myok"))
        return;
    // An empty password clears it, and the grid reloads whatever the result.
    if (Request(ModePassword, PersonID(), QString(), QString()) >= 0)
        Hint(QStringLiteral("已经清空该操作员的密码"));
    LoadData();
}

void TfrmSetUserLimit::tbCommitClick()
{
    if (!CurrentRowIsOperator())
        return;
    // His own password an operator changes with the old one.
    if (PersonID().compare(DataModule1->GetOperatorID(), Qt::CaseInsensitive) == 0) {
        if (ChangeOwnPassword)
            ChangeOwnPassword();
        return;
    }
    // Setting another operator's password requires HasRight(0, true).
    if (!HasRight(0, true)) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("非超级用户只能修改自己的密码!"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    QString password;
    if (!AskPassword(Cell(ColLongName), password))
        return;
    if (Request(ModePassword, PersonID(), QString(), password) >= 0)
        LoadData();
}

void TfrmSetUserLimit::tbClientClick()
{
    if (!CurrentRowIsOperator())
        return;
    if (PersonID() == kAdministrator) {
        Hint(QStringLiteral("系统管理员不能被设为会计主管"));
        return;
    }
    // The result is not checked; the reload shows whether the supervisor changed.
    Request(ModeSupervisor, PersonID(), QString(), QString());
    LoadData();
}

void TfrmSetUserLimit::tbCheckClick()
{
    if (!CurrentRowIsOperator())
        return;
    if (MainGrid->Row() == 1) {
        Hint(QStringLiteral("系统管理员不能设置权限！"), QStringLiteral("提示信息"));
        return;
    }
    if (!CheckGroups)
        return;
    QString result;
    if (!CheckGroups(PersonID(), Cell(ColLongName), MainGrid->LinkGrid()->GetCellAt(kLinkLimit, MainGrid->Row()), result) ||
        result == QLatin1String("EXIT"))
        return;
    // The membership the dialog stored is where the rights come from; the administrator's
    // request has the server confirm that the string agrees with it.
    if (HasRight(0, false) && Request(ModeRights, PersonID(), result, QString()) == resultcode::kRightsDiffer) {
        Hint(QStringLiteral("用户组的权限已被修改，请重新设置权限组！"));
        return;
    }
    LoadData();
}

void ShowSetUserLimit(int type, QWidget *parent)
{
    auto *window = new TfrmSetUserLimit(type, parent);
    // A window whose load failed is deleted later and never shown.
    if (!window->LoadData()) {
        window->deleteLater();
        return;
    }
    ShowMdiChild(window, parent);
}
