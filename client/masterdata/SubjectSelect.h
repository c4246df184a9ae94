#pragma once
// The subject selector "选择科目": the chart of accounts as a tree, a search by code, pinyin
// initials or name, and with multi-choice a list of chosen subjects.

#include "AccBase.h"
#include "SubjectList.h"
#include "uBaseEditForm.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TClientDataSet;

// Picks one subject; a filter naming exactly one subject takes it without a window. True
// when a subject was chosen; its code, full name and id then stand in Record.
bool SelectSubject(QChar Restriction, const QString &Filter, QChar MatchMode, TAccBase &Record, bool AllowNode);
// Edits a list of chosen subjects under the roots of RootKind (0 to 15); the caller's list
// changes only on 确定.
bool SelectSubjectList(TSubjectList &List, int RootKind, bool MultiSelect, bool AllowNode);

// The key text of the roots of a RootKind (0 all subjects); "00000" outside 0 to 15.
QString SubjectRootKey(int RootKind);

class TfrmSubjectSelect : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmSubjectSelect(QWidget *parent = nullptr);
    ~TfrmSubjectSelect() override;

    QTreeWidget *tvSubject;
    QLabel *lblFilter;
    QLineEdit *edtFilter;
    QWidget *pnlSelected;
    QListWidget *lbSelected;
    QPushButton *btnAdd, *btnAddAll, *btnRemove, *btnRemoveAll;
    QPushButton *BitBtnAdd, *btnOk, *btnCancel;
    TClientDataSet *dstSubject;

    bool MultiSelect = false;
    int RootKind = 0;
    bool AllowNode = false;
    QChar Restriction = 'Q';
    bool Requery = true;
    TSubjectList List;

    // Searches with "@;" and the text; True when exactly one subject was found.
    bool SearchSubjects(const QString &Text, bool RequeryWhenNone);
    void Refresh();
    void FillTree();

    void btnOkClick();
    void acAddExecute();
    void acAddAllExecute();
    void acRemoveExecute();
    void acRemoveAllExecute();
    void BitBtnAddClick();
    void edtFilterSearch(bool FocusTree);

    // The node's record and state.
    static QString NodeSelfID(const QTreeWidgetItem *Node);
    static QString NodeCodeName(const QTreeWidgetItem *Node);
    static QString NodeLongName(const QTreeWidgetItem *Node);
    static bool NodeChosen(const QTreeWidgetItem *Node);
    // Image 0 leaf, 1 chosen, 2 closed class, 3 open class.
    static int NodeImage(const QTreeWidgetItem *Node);
    QTreeWidgetItem *NodeOfSelfID(const QString &SelfID) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetChosen(QTreeWidgetItem *Node, bool Chosen);
    void UpdateImage(QTreeWidgetItem *Node);
    bool ChosenOrUnderChosen(const QTreeWidgetItem *Node) const;
    int AbsoluteIndex(const QTreeWidgetItem *Node) const;
    void TakeNodeAndClose(QTreeWidgetItem *Node);
    void RemoveItems(bool All);
};
