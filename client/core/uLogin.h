#pragma once
// The login wizard: connect to a server, choose an account set, check the operator's password.
// On success the data module holds an open session on the chosen set and the operator.

#include "uBaseForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <functional>

class TClientDataSet;
class TStringExGrid;

class TfrmLogin : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);
    ~TfrmLogin() override;

    enum Page { pgConnect, pgAccountSet, pgPassword };

    // Server box and visible controls for the deployment mode.
    void PrepareForMode(QChar mode);
    // The connection has just opened the offline twin: only the password page is offered.
    void PrepareForOfflineTwin();

    bool ConnectToServer(const QString &serverName);
    // The telephone login of the cloud mode (the two boxes, then the cloud login service).
    bool CloudLogin();
    void LoadAccountSetList(bool visible);
    enum class SetOpening { Opened, NoneChosen, CallFailed, Refused };
    SetOpening OpenSelectedAccountSet();
    SetOpening OpenAccountSetByName(const QString &dbName, const QString &caption);
    bool LoadLoginUsers(const QString &preselectName = QString());
    // Row: the list position + 1 (list mode).
    bool CheckLoginPassword(int row);
    void AddServerToHistory(const QString &name);
    void ClearServerHistory();
    void SetUserMode(bool fromList);
    bool UserListMode() const { return m_userListMode; }
    void ShowPage(Page page);
    Page CurrentPage() const { return Page(Login_Notebook->currentIndex()); }

    QStackedWidget *Login_Notebook;
    QComboBox *cbxServerName;
    QToolButton *sbClearLoginLog;
    QPlainTextEdit *pnlInfoServer;
    QWidget *pnlYunServer;
    QLineEdit *edtTelePhone;
    QLineEdit *edtTelePassword;
    QToolButton *btCheckServerNewUser, *btCheckServerGetPass, *btCheckServerUserSet;
    TStringExGrid *MainGrid;
    QPushButton *btnCreate, *btnDelete, *sbCreateDemo;
    QLabel *lblUser;
    QComboBox *cbxUserList;
    QLineEdit *edtPersonID, *edtPersonName;
    QToolButton *sbModeChange;
    QLineEdit *edtPassword;
    QDateEdit *DateTimePicker1;
    QPushButton *btnPrior, *btnNext, *btnCancel;
    QLabel *lblErrMsg;

public slots:
    void btnNextClick();
    void btnPriorClick();
    void sbClearLoginLogClick();
    void btnCreateClick();
    void btnDeleteClick();
    void sbCreateDemoClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildConnectPage();
    void BuildAccountSetPage();
    void BuildPasswordPage();
    void ShowError(const QString &text);
    // Next on the first page: connect, then the server's telephone-login rules.
    void ConnectPageNext();
    // Runs one of the administration dialogs, then lists the sets again; failed: the message.
    void RunSetDialog(const std::function<void()> &dialog, const QString &failed);
    // The login list's row whose code is the given one (letter case ignored); -1 when none.
    int RowOfCode(const QString &code) const;
    void CheckPersonCode();
    bool GridKey(QKeyEvent *event);

    struct TLoginUser {
        QString CodeName, LongName, PersonID;
        bool Manager = false;
    };

    TClientDataSet *dstLoginUser;
    QList<TLoginUser> m_users;
    bool m_hasManagerColumn = false;
    QStringList m_setIds;
    bool m_hiddenShown = false;
    bool m_userListMode = true;
    bool m_updateOffered = false;
    bool m_identityRefused = false;   // the operator did not trust the server's certificate
    bool m_cloud = false;
};

// Shows the wizard modally; true when it closed with the operator logged in.
bool RunLoginWizard(QWidget *parent = nullptr);
// Test seam: while set, RunLoginWizard and RunOfflineLogin show the prepared wizard without a
// modal loop and hand it here; what the hook leaves accepted counts as logged in.
void SetLoginWizardHook(std::function<void(TfrmLogin &)> hook);
// The connection has opened the offline twin: the operator logs in to it on the wizard's
// password page; true when he did.
bool RunOfflineLogin(QWidget *parent = nullptr);
