#pragma once
// The operator list: adds and removes operators, marks the accounting supervisor, renames
// the administrator, sets or clears passwords and opens an operator's groups. Type 1 is the
// administrator's "用户设置", type 2 the supervisor's "权限设置". The server decides every
// request again; its refusals come back as codes or as a refusal text.

#include "uBaseQueryForm.h"

#include <functional>

class TClientDataSet;

class TfrmSetUserLimit : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TfrmSetUserLimit(int type, QWidget *parent = nullptr);

    QAction *tbClear, *tbCommit, *tbClient, *tbCheck;

    // Loads the list afresh; false when the server refused it.
    bool LoadData();

    void tbAddClick();
    void tbEditClick();
    void tbDelClick();
    void tbClearClick();
    void tbCommitClick();
    void tbClientClick();
    void tbCheckClick();

    // The modal steps, replaceable by tests. An employee's tree id from the picker (false
    // when nothing was picked); the administrator's full name; a new password typed twice;
    // his own password changed with the old one; the groups of an operator (the combined
    // string, or "EXIT").
    std::function<bool(QString &selfId)> PickEmployee;
    std::function<bool(QString &name)> AskFullName;
    std::function<bool(const QString &name, QString &password)> AskPassword;
    std::function<bool()> ChangeOwnPassword;
    std::function<bool(const QString &id, const QString &name, const QString &rights, QString &result)> CheckGroups;

    int Type() const { return m_type; }

private:
    bool CurrentRowIsOperator() const;
    QString Cell(int col) const;
    QString PersonID() const;
    // Sends one request; a refusal text of the server is shown here.
    int Request(int mode, const QString &id, const QString &rights, const QString &password);
    void Hint(const QString &text, const QString &caption = QStringLiteral("提示"));

    int m_type;
    TClientDataSet *m_rows;
};

// Opens the list as a child of the main window (or on its own without one).
void ShowSetUserLimit(int type, QWidget *parent = nullptr);
