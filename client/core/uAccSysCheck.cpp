/*
 * Lets another operator of the open account set log in. LoadUsers clears the session's rights and
 * supervisor, has the application server prepare the operator list, and reads it into m_users and
 * the combo box in the same order, so a combo row indexes m_users. btnOkClick checks the password
 * for that row; on success it sets the session's operator and rights, and on the third wrong
 * password it rejects. ShowAccSysCheck fixes the call order: construct, LoadUsers, FormCreate,
 * exec, then close the data set.
 */
#include "uAccSysCheck.h"

#include "ClientDataSet.h"
#include "ClientLog.h"
#include "ServerParams.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>

TfrmAccSysCheck::TfrmAccSysCheck(QWidget *parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("frmAccSysCheck"));
    setWindowTitle(QStringLiteral("用户密码输入"));
    cbUserName = new QComboBox(this);
    cbUserName->setObjectName(QStringLiteral("cbUserName"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    btnOk = new QPushButton(QStringLiteral("确  定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取  消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    dstLoginUser = new TClientDataSet(this);
    dstLoginUser->setObjectName(QStringLiteral("dstLoginUser"));
    // Reads through the query provider of the data module's connection; the set is opened in
    // LoadUsers and closed by ShowAccSysCheck.
    dstLoginUser->ProviderName = QStringLiteral("QueryProvider");
    dstLoginUser->RemoteServer = DataModule1->ComConnect;

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户名称"), this), 0, 0);
    grid->addWidget(cbUserName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户密码"), this), 1, 0);
    grid->addWidget(edtPassword, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(300, 130);

    // The filters give the fields their own Enter and arrow-key moves.
    cbUserName->installEventFilter(this);
    edtPassword->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, &TfrmAccSysCheck::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAccSysCheck::btnCancelClick);
}

void TfrmAccSysCheck::LoadUsers()
{
    // Reset before the server call, so a reload starts with three tries, and a failing server call
    // leaves the session with no rights and no supervisor name.
    m_failures = 0;
    m_users.clear();
    cbUserName->clear();
    DataModule1->SetRightsString(QString());
    DataModule1->SetSupervisorName(QString());
    int result = 0;
    DataModule1->GetAppServer().PrepareLoginUsers(result);
    // A negative result returns with an empty list; btnOkClick then does nothing, and only Cancel
    // closes the dialog.
    if (result < 0)
        return;
    dstLoginUser->Open();
    // The IsManager column may be absent; then no operator counts as manager.
    const bool hasManager = dstLoginUser->FindField(QStringLiteral("IsManager")) != nullptr;
    for (dstLoginUser->First(); !dstLoginUser->Eof(); dstLoginUser->Next()) {
        TUser user;
        user.PersonID = dstLoginUser->FieldByName(QStringLiteral("PersonID")).AsString();
        user.LongName = dstLoginUser->FieldByName(QStringLiteral("eLongName")).AsString();
        // Only the value 1 marks a manager.
        user.Manager = hasManager && dstLoginUser->FieldByName(QStringLiteral("IsManager")).AsInteger() == 1;
        // With several managers, the last one in the list's order becomes the supervisor name.
        if (user.Manager)
            DataModule1->SetSupervisorName(user.LongName);
        m_users << user;
        cbUserName->addItem(user.LongName);
    }
    edtPassword->clear();
    setWindowTitle(QStringLiteral("用户密码输入"));
    // The first operator is preselected; -1 leaves an empty list unselected.
    cbUserName->setCurrentIndex(m_users.isEmpty() ? -1 : 0);
}

void TfrmAccSysCheck::showEvent(QShowEvent *event)
{
    TfrmBaseForm::showEvent(event);
    // The user name gets the focus each time the dialog shows.
    cbUserName->setFocus();
}

bool TfrmAccSysCheck::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here.
    if (event->type() != QEvent::KeyPress)
        return TfrmBaseForm::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // In the name box, Enter moves on to the password and Left jumps to Cancel; both keys are
    // consumed.
    if (watched == cbUserName && (enter || key == Qt::Key_Left)) {
        (enter ? static_cast<QWidget *>(edtPassword) : btnCancel)->setFocus();
        return true;
    }
    if (watched == edtPassword && enter) {
        // The password typed, Enter logs in as 确定 does.
        btnOkClick();
        return true;
    }
    if (watched == edtPassword && (key == Qt::Key_Down || key == Qt::Key_Up)) {
        (key == Qt::Key_Up ? static_cast<QWidget *>(cbUserName) : btnOk)->setFocus();
        return true;
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

void TfrmAccSysCheck::btnOkClick()
{
    const int row = cbUserName->currentIndex();
    // With no selection or an empty list nothing happens, and no failure is counted.
    if (row < 0 || row >= m_users.size())
        return;
    const TUser &user = m_users[row];
    // The typed password is trimmed of surrounding blanks before the check.
    if (CheckPassword(user.PersonID, edtPassword->text().trimmed())) {
        DataModule1->SetOperator(user.PersonID, user.LongName, user.Manager);
        // The rights are built for the new operator after SetOperator has made them the session's
        // operator.
        DataModule1->SetRightsString(BuildRightsString(user.PersonID));
        accept();
        return;
    }
    // Pre-increment: the first and second wrong passwords bring the retry message (m_failures 1
    // and 2), and the third makes it 3 and ends the dialog.
    if (++m_failures < 3) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("密码输入错误,请重输一次!"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info"));
        edtPassword->selectAll();
        edtPassword->setFocus();
        return;
    }
    ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("您无权使用该软件!"), QStringLiteral("myok"), QString(),
                    QStringLiteral("stop"));
    // Rejected, so ShowAccSysCheck returns false and the operator stays as before.
    reject();
}

void TfrmAccSysCheck::btnCancelClick()
{
    reject();
}

bool ShowAccSysCheck(QWidget *parent)
{
    TfrmAccSysCheck form(parent);
    try {
        form.LoadUsers();
    } catch (const std::exception &e) {
        // The dialog still shows, with an empty list, as when the server answers no operators.
        qCWarning(lcAppServer) << "operator list failed:" << e.what();
    }
    // FormCreate runs after the list is loaded and before the dialog shows.
    form.FormCreate();
    const bool accepted = form.exec() == QDialog::Accepted;
    // Closed whether the dialog was accepted or not, including after LoadUsers threw.
    form.dstLoginUser->Close();
    return accepted;
}
