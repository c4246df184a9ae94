#pragma once
// Saved condition sets ("我的账簿", "我的摘要"): the name dialog and the group of a book dialog
// that lists the operator's sets of its module, loads one into the dialog's controls and
// adds, saves, deletes and confirms them through CallConditionSets. The server keeps each operator's
// sets to himself; a set read back is handed to the dialog, which checks its values again.

#include "uBaseForm.h"

#include <QGroupBox>
#include <functional>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Kind "0" a book set, "1" a summary set; the typed name, or empty when cancelled.
bool AskSavedSetName(const QString &Kind, QString &Name, QWidget *parent = nullptr);

class TFrm_AccountName : public TfrmBaseForm
{
    Q_OBJECT
public:
    TFrm_AccountName(const QString &Kind, QWidget *parent = nullptr);
    QLineEdit *edtName;
    QPushButton *btnOK, *btnCancel;
    QString Name;
    void btnOKClick();

private:
    QString m_kind;
};

class TConditionSetBox : public QGroupBox
{
    Q_OBJECT
public:
    TConditionSetBox(const QString &ModuleName, bool Summary, QWidget *parent = nullptr);

    QTreeWidget *Tree_MyAccount;
    QPushButton *btnAdd, *btnSave, *btnDelete;

    // The dialog's side: its twenty condition texts, loading them back, its own checks
    // before "I" and "U", and its defaults when no set is current.
    std::function<QStringList()> ReadConditions;
    std::function<void(const QStringList &conditions)> LoadConditions;
    std::function<bool()> CheckConditions;
    std::function<void()> ShowDefaults;

    QString CurrentSetName;
    // One request of CallConditionSets; with "R" the rows (BookName, LastUses, Condition01..20) land in
    // rows. False (after the server's message) when it refused.
    bool ConditionSetRequest(QChar Mode, QList<QStringList> *rows = nullptr);
    void LoadConditionSetTree();
    void Tree_MyAccountChange(QTreeWidgetItem *node);
    void btnAddClick();
    void btnSaveClick();
    void btnDeleteClick();
    // The dialog's confirmation: with a set current it stores the conditions on screen into
    // it and marks it used last; true when the dialog may close.
    bool Confirm();

private:
    QTreeWidgetItem *Root() const;
    QString m_module;
    bool m_summary;
};
