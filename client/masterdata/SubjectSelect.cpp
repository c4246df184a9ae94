/*
 * Provides the subject picker dialog. dstSubject holds the rows of one PrepareSubjectList call:
 * either the subtree for RootKind or an "@;" search. FillTree turns those preorder rows into tree
 * nodes that carry their id, code, name, chosen mark and icon index in item data roles. Single
 * selection puts one node into List and accepts. Multi-selection moves nodes into lbSelected and
 * List in step, so list row i is List entry i, and marks them chosen in the tree. Requery decides
 * whether the next FillTree asks the server again. SelectSubjectList and SelectSubject run the
 * dialog on a caller's list or record.
 */
#include "SubjectSelect.h"

#include "KnownIds.h"
#include "QueryDataSet.h"
#include "SharedLookups.h"
#include "uCardDispatch.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// The roles start at Qt::UserRole, so they do not collide with the text and icon roles.
enum NodeRole { RoleSelfID = Qt::UserRole, RoleCodeName, RoleLongName, RoleChosen, RoleImage };

QString NodeText(const QString &CodeName, const QString &LongName)
{
    // The same code and name text appears in the tree and in the selected list.
    return QStringLiteral("%1－%2").arg(CodeName, LongName);
}

void ShowCreateError(const std::exception &e)
{
    // "\r" puts the native message on its own line.
    ShowMessageForm(QStringLiteral("错误"),
                    QStringLiteral("创建窗体时发生错误！%1原生错误信息： %2 ").arg(QStringLiteral("\r"), QString::fromUtf8(e.what())),
                    QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

} // namespace

QString SubjectRootKey(int RootKind)
{
    // Kinds 1 to 15; kind 0 and any other stand for the whole tree.
    static const char *const keys[] = {"0000100003", "0000100004", "0000100003,0000100004",
                                       "0000400006,0000400007,0000400008",
                                       "0000400006", "0000400007", "0000400008", "00001", "00002", "00003",
                                       "00004",      "00003,00004", "00005", "00006", "00007"};
    // Example: RootKind 3 gives the third key, two ids joined by a comma. RootKind 0 or 16 gives
    // knownid::kTreeRoot.
    return RootKind >= 1 && RootKind <= 15 ? QString(QLatin1String(keys[RootKind - 1])) : knownid::kTreeRoot;
}

TfrmSubjectSelect::TfrmSubjectSelect(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("选择科目"));
    resize(560, 420);
    tvSubject = new QTreeWidget(this);
    tvSubject->setObjectName(QStringLiteral("tvSubject"));
    tvSubject->setHeaderHidden(true);
    lblFilter = new QLabel(QStringLiteral("筛 选(&S)"), this);
    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    lblFilter->setBuddy(edtFilter);
    pnlSelected = new QWidget(this);
    pnlSelected->setObjectName(QStringLiteral("pnlSelected"));
    lbSelected = new QListWidget(pnlSelected);
    lbSelected->setObjectName(QStringLiteral("lbSelected"));
    lbSelected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnAdd = new QPushButton(QStringLiteral(">"), pnlSelected);
    btnAddAll = new QPushButton(QStringLiteral(">>"), pnlSelected);
    btnRemove = new QPushButton(QStringLiteral("<"), pnlSelected);
    btnRemoveAll = new QPushButton(QStringLiteral("<<"), pnlSelected);
    BitBtnAdd = new QPushButton(QStringLiteral("添加(&A)"), this);
    // Hidden by default; only SelectSubject shows the add button.
    BitBtnAdd->setVisible(false);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    // Each PrepareSubjectList call is made while this set is closed, and the set is opened right
    // after to read the rows.
    dstSubject = new TClientDataSet(this);
    dstSubject->ProviderName = QStringLiteral("QueryProvider");
    dstSubject->RemoteServer = DataModule1->ComConnect;

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnAdd, btnAddAll, btnRemove, btnRemoveAll})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *selected = new QHBoxLayout(pnlSelected);
    selected->setContentsMargins(0, 0, 0, 0);
    selected->addLayout(buttons);
    selected->addWidget(lbSelected);
    auto *filter = new QHBoxLayout;
    filter->addWidget(lblFilter);
    filter->addWidget(edtFilter);
    auto *left = new QVBoxLayout;
    left->addLayout(filter);
    left->addWidget(tvSubject);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(pnlSelected, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(BitBtnAdd);
    bottom->addStretch();
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    auto *all = new QVBoxLayout(this);
    all->addLayout(body);
    all->addLayout(bottom);

    connect(btnOk, &QPushButton::clicked, this, &TfrmSubjectSelect::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmSubjectSelect::acAddExecute);
    connect(btnAddAll, &QPushButton::clicked, this, &TfrmSubjectSelect::acAddAllExecute);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmSubjectSelect::acRemoveExecute);
    connect(btnRemoveAll, &QPushButton::clicked, this, &TfrmSubjectSelect::acRemoveAllExecute);
    connect(BitBtnAdd, &QPushButton::clicked, this, &TfrmSubjectSelect::BitBtnAddClick);
    connect(tvSubject, &QTreeWidget::itemDoubleClicked, this, [this] { acAddExecute(); });
    connect(lbSelected, &QListWidget::itemDoubleClicked, this, [this] { acRemoveExecute(); });
    connect(tvSubject, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *n) { UpdateImage(n); });
    connect(tvSubject, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *n) { UpdateImage(n); });
    connect(edtFilter, &QLineEdit::returnPressed, this, [this] { edtFilterSearch(true); });
    // Ctrl+Insert and Ctrl+Delete act on whole entries. Plain Insert and Delete are handled in
    // eventFilter.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), this, [this] { acAddAllExecute(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this, [this] { acRemoveAllExecute(); });
    tvSubject->installEventFilter(this);
    lbSelected->installEventFilter(this);
    edtFilter->installEventFilter(this);
    // With auto-default off, Enter in the tree reaches eventFilter instead of pressing OK.
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    // FormCreate runs last, once every widget exists.
    FormCreate();
}

TfrmSubjectSelect::~TfrmSubjectSelect() = default;

QString TfrmSubjectSelect::NodeSelfID(const QTreeWidgetItem *Node) { return Node->data(0, RoleSelfID).toString(); }
QString TfrmSubjectSelect::NodeCodeName(const QTreeWidgetItem *Node) { return Node->data(0, RoleCodeName).toString(); }
QString TfrmSubjectSelect::NodeLongName(const QTreeWidgetItem *Node) { return Node->data(0, RoleLongName).toString(); }
bool TfrmSubjectSelect::NodeChosen(const QTreeWidgetItem *Node) { return Node->data(0, RoleChosen).toBool(); }
int TfrmSubjectSelect::NodeImage(const QTreeWidgetItem *Node) { return Node->data(0, RoleImage).toInt(); }

bool TfrmSubjectSelect::SearchSubjects(const QString &Text, bool RequeryWhenNone)
{
    // Set first, so blank text leaves the next FillTree reloading the full tree.
    Requery = true;
    if (Text.trimmed().isEmpty())
        return false;
    dstSubject->Close();
    int found = 0;
    // The trimmed text goes to the server with an "@;" prefix, and found receives the count.
    DataModule1->GetAppServer().PrepareSubjectList(QStringLiteral("@;") + Text.trimmed(), 1,
                                                   DataModule1->GetOperatorID(), found);
    dstSubject->Open();
    // A positive count keeps the search rows for the tree by clearing Requery. True only when
    // exactly one row matched.
    if (found > 0) {
        Requery = false;
        return found == 1;
    }
    // With no match, False keeps the empty search result for the next fill, and True makes it
    // reload the tree.
    Requery = RequeryWhenNone;
    return false;
}

void TfrmSubjectSelect::FillTree()
{
    // Only a pending requery asks the server. Otherwise the tree is rebuilt from the rows already
    // in dstSubject.
    if (Requery) {
        dstSubject->Close();
        int result = 0;
        DataModule1->GetAppServer().PrepareSubjectList(SubjectRootKey(RootKind), 1, DataModule1->GetOperatorID(), result);
        dstSubject->Open();
        Requery = false;
    }
    tvSubject->setUpdatesEnabled(false);
    tvSubject->clear();
    const TField &parentID = dstSubject->FieldByName(QStringLiteral("ParentID"));
    const TField &selfID = dstSubject->FieldByName(QStringLiteral("SelfID"));
    const TField &codeName = dstSubject->FieldByName(QStringLiteral("CodeName"));
    const TField &longName = dstSubject->FieldByName(QStringLiteral("LongName"));
    const TField &nodeSum = dstSubject->FieldByName(QStringLiteral("NodeSum"));
    // One walk over the preorder rows: a class takes the rows that follow it while they
    // name it as parent; the first row that does not ends the class.
    QList<QTreeWidgetItem *> open;   // the classes being filled, innermost last
    for (dstSubject->First(); !dstSubject->Eof(); dstSubject->Next()) {
        const QString parent = parentID.AsString().trimmed();
        // Example: rows A (class), A1 (parent A), B (parent root). At B the parent is not A, so A
        // is closed and B becomes top-level. A row whose parent is not among the open classes is
        // also placed at the top.
        while (!open.isEmpty() && NodeSelfID(open.last()) != parent)
            open.removeLast();
        auto *node = open.isEmpty() ? new QTreeWidgetItem(tvSubject) : new QTreeWidgetItem(open.last());
        node->setText(0, NodeText(codeName.AsString(), longName.AsString()));
        node->setData(0, RoleSelfID, selfID.AsString().trimmed());
        node->setData(0, RoleCodeName, codeName.AsString());
        node->setData(0, RoleLongName, longName.AsString());
        node->setData(0, RoleChosen, false);
        if (nodeSum.AsInteger() > 0) {
            // A class with no child rows shows no expand arrow.
            node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
            open.append(node);
        }
    }
    // Icons are set only after all rows are placed, because the icon depends on childCount.
    for (QTreeWidgetItemIterator it(tvSubject); *it; ++it)
        UpdateImage(*it);
    tvSubject->setUpdatesEnabled(true);
}

void TfrmSubjectSelect::Refresh()
{
    FillTree();
    lbSelected->clear();
    // The selected list is rebuilt in List order, so list row i matches entry i. Tree marks are
    // set only in multi-selection.
    for (int i = 0; i < List.Count(); ++i) {
        lbSelected->addItem(NodeText(List.GetCodeName(i), List.GetLongName(i)));
        if (MultiSelect)
            if (QTreeWidgetItem *node = NodeOfSelfID(List.GetSelfID(i)))
                SetChosen(node, true);
    }
}

QTreeWidgetItem *TfrmSubjectSelect::NodeOfSelfID(const QString &SelfID) const
{
    for (QTreeWidgetItemIterator it(tvSubject); *it; ++it)
        if (NodeSelfID(*it) == SelfID)
            return *it;
    return nullptr;
}

int TfrmSubjectSelect::AbsoluteIndex(const QTreeWidgetItem *Node) const
{
    int index = 0;
    // Counts in preorder over the whole tree, collapsed children included. A node that is not
    // found gives -1.
    for (QTreeWidgetItemIterator it(tvSubject); *it; ++it, ++index)
        if (*it == Node)
            return index;
    return -1;
}

void TfrmSubjectSelect::UpdateImage(QTreeWidgetItem *Node)
{
    // Icon index: 1 when chosen, 0 for a leaf, 2 for a collapsed class, 3 for an expanded class.
    // Chosen wins over the others.
    const int image = NodeChosen(Node) ? 1 : Node->childCount() == 0 ? 0 : Node->isExpanded() ? 3 : 2;
    Node->setData(0, RoleImage, image);
    static const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileIcon, QStyle::SP_DialogApplyButton,
                                                      QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon};
    Node->setIcon(0, style()->standardIcon(pictures[image]));
}

void TfrmSubjectSelect::SetChosen(QTreeWidgetItem *Node, bool Chosen)
{
    Node->setData(0, RoleChosen, Chosen);
    UpdateImage(Node);
}

bool TfrmSubjectSelect::ChosenOrUnderChosen(const QTreeWidgetItem *Node) const
{
    // Walks from the node up to its top-level ancestor. True when any of them is chosen.
    for (const QTreeWidgetItem *n = Node; n; n = n->parent())
        if (NodeChosen(n))
            return true;
    return false;
}

void TfrmSubjectSelect::TakeNodeAndClose(QTreeWidgetItem *Node)
{
    List.Clear();
    // The tag saved with the entry is the node's preorder position in the tree.
    List.Add(NodeSelfID(Node), NodeLongName(Node), NodeCodeName(Node), AbsoluteIndex(Node));
    accept();
}

void TfrmSubjectSelect::btnOkClick()
{
    QTreeWidgetItem *node = tvSubject->currentItem();
    if (!node)
        return;
    // In multi-selection with entries, OK accepts the list whatever node is current. A current
    // node is still required.
    if (MultiSelect && List.Count() > 0) {
        accept();
        return;
    }
    // A class that is not allowed is opened instead, so OK on it shows its children.
    if (!AllowNode && node->childCount() > 0) {
        node->setExpanded(true);
        return;
    }
    // Restriction 'B' takes only subjects that CanUseSubject allows. A refused node leaves the
    // dialog open.
    if (Restriction == u'B' && !CanUseSubject(NodeSelfID(node)))
        return;
    TakeNodeAndClose(node);
}

void TfrmSubjectSelect::acAddExecute()
{
    QTreeWidgetItem *node = tvSubject->currentItem();
    if (!node)
        return;
    // Refuses a node that is chosen or lies under a chosen class, so no entry is covered twice.
    if (ChosenOrUnderChosen(node)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("该节点或该节点的父类已经被选中，不能再选择！"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    if (!AllowNode && node->childCount() > 0)
        return;
    if (MultiSelect) {
        lbSelected->addItem(node->text(0));
        List.Add(NodeSelfID(node), NodeLongName(node), NodeCodeName(node), AbsoluteIndex(node));
        SetChosen(node, true);
        return;
    }
    // In single selection, ids of 5 characters or fewer are not taken here, and with 'B' the same
    // CanUseSubject check applies.
    if (NodeSelfID(node).size() > 5 && (Restriction != u'B' || CanUseSubject(NodeSelfID(node))))
        TakeNodeAndClose(node);
}

void TfrmSubjectSelect::acAddAllExecute()
{
    QTreeWidgetItem *node = tvSubject->currentItem();
    // Only an unchosen class is added, as one entry for the whole class. AllowNode is not
    // consulted here.
    if (!node || node->childCount() == 0 || ChosenOrUnderChosen(node))
        return;
    lbSelected->addItem(node->text(0));
    List.Add(NodeSelfID(node), NodeLongName(node), NodeCodeName(node), AbsoluteIndex(node));
    SetChosen(node, true);
}

void TfrmSubjectSelect::RemoveItems(bool All)
{
    // A current item is needed even for removing all.
    if (!lbSelected->currentItem())
        return;
    // The loop runs backwards so that removing row i does not shift rows still to be visited.
    // List.Delete(i) keeps List in step with the list rows.
    for (int i = lbSelected->count() - 1; i >= 0; --i) {
        if (!All && !lbSelected->item(i)->isSelected())
            continue;
        if (QTreeWidgetItem *node = NodeOfSelfID(List.GetSelfID(i)))
            SetChosen(node, false);
        delete lbSelected->takeItem(i);
        List.Delete(i);
    }
}

void TfrmSubjectSelect::acRemoveExecute() { RemoveItems(false); }
void TfrmSubjectSelect::acRemoveAllExecute() { RemoveItems(true); }

void TfrmSubjectSelect::BitBtnAddClick()
{
    QTreeWidgetItem *node = tvSubject->currentItem();
    if (!node)
        return;
    const bool isClass = node->childCount() > 0;
    QString classID;
    // classID is left empty when AllowNode is set or multi-selection already has entries.
    if ((!MultiSelect || List.Count() == 0) && !AllowNode) {
        const QString id = NodeSelfID(node);
        // A class uses its own id. A leaf uses its id without the last 5 characters, for example
        // "ABCDE12345" gives "ABCDE". An id of 5 characters or fewer uses the root.
        classID = isClass ? id : id.size() > 5 ? id.left(id.size() - 5) : knownid::kTreeRoot;
    }
    TClientDataSet *basic = DataModule1->BasicDataSet;
    basic->Close();
    int result = 0;
    DataModule1->GetAppServer().AddSubject(QStringLiteral("A"), classID, DataModule1->GetOperatorID(), result);
    basic->Open();
    // A refused result code stops before any card opens.
    if (!CheckResultCode(result))
        return;
    int row = 1;
    // For a leaf the card opens on that subject's row, so it can start from it. For a class, or a
    // subject not found, it opens on row 1.
    if (!isClass && basic->Locate(QStringLiteral("SelfID"), NodeSelfID(node)))
        row = basic->RecNo();
    EditBasicInfo(row, 1, 'A', isClass ? 'A' : 'S', basic);
    // The tree is reloaded from the server, so the new subject appears, and the selected list is
    // rebuilt.
    Requery = true;
    Refresh();
}

void TfrmSubjectSelect::edtFilterSearch(bool FocusTree)
{
    // A search with no match leaves an empty result, so the refreshed tree shows nothing until a
    // new search.
    SearchSubjects(edtFilter->text().trimmed(), false);
    Refresh();
    if (FocusTree)
        tvSubject->setFocus();
}

void TfrmSubjectSelect::showEvent(QShowEvent *event)
{
    TfrmBaseEditForm::showEvent(event);
    // The selected panel is shown only in multi-selection.
    pnlSelected->setVisible(MultiSelect);
    // Text the caller's box could not match stays to be corrected; Down leads into the tree.
    if (edtFilter->text().isEmpty()) {
        tvSubject->setFocus();
    } else {
        edtFilter->setFocus();
        edtFilter->selectAll();
    }
    // Without a current node, Enter and OK would do nothing, so the first top-level node is made
    // current.
    if (!tvSubject->currentItem() && tvSubject->topLevelItemCount() > 0)
        tvSubject->setCurrentItem(tvSubject->topLevelItem(0));
}

bool TfrmSubjectSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmBaseEditForm::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == tvSubject) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QTreeWidgetItem *node = tvSubject->currentItem();
            // Enter on a class opens it. On a leaf, or with no current node, it takes the OK path.
            if (node && node->childCount() > 0)
                node->setExpanded(true);
            else
                btnOkClick();
            return true;
        }
        // Only plain Insert adds, so Ctrl+Insert is left to its shortcut.
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            acAddExecute();
            return true;
        }
    } else if (watched == lbSelected && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
        acRemoveExecute();
        return true;
    } else if (watched == edtFilter && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        tvSubject->setFocus();
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

bool SelectSubjectList(TSubjectList &List, int RootKind, bool MultiSelect, bool AllowNode)
{
    try {
        // The form lives on the stack and is destroyed on return.
        TfrmSubjectSelect form(QApplication::activeWindow());
        form.List.Assign(List);
        form.MultiSelect = MultiSelect;
        form.RootKind = RootKind;
        form.AllowNode = AllowNode;
        // Requery makes the first Refresh load the tree for RootKind.
        form.Requery = true;
        form.Refresh();
        const bool confirmed = form.exec() == QDialog::Accepted;
        // The caller's list is replaced only on confirmation, so Cancel leaves it untouched.
        if (confirmed)
            List.Assign(form.List);
        return confirmed;
    } catch (const std::exception &e) {
        ShowCreateError(e);
        return false;
    }
}

bool SelectSubject(QChar Restriction, const QString &Filter, QChar MatchMode, TAccBase &Record, bool AllowNode)
{
    Q_UNUSED(MatchMode);
    try {
        TfrmSubjectSelect form(QApplication::activeWindow());
        form.AllowNode = AllowNode;
        form.Restriction = Restriction;
        form.BitBtnAdd->setVisible(true);
        // Exactly one match fills Record from the first row without showing the dialog.
        if (form.SearchSubjects(Filter, true)) {
            TClientDataSet *ds = form.dstSubject;
            ds->First();
            SetAccBaseTexts(Record, ds->FieldByName(QStringLiteral("CodeName")).AsString(),
                            ds->FieldByName(QStringLiteral("LongName")).AsString(),
                            ds->FieldByName(QStringLiteral("SelfID")).AsString().trimmed());
            ds->Close();
            return true;
        }
        // Otherwise the dialog opens with the filter text. More than one match shows only the
        // matches. No match reloads the full tree, because the search set Requery.
        form.edtFilter->setText(Filter.trimmed());
        form.Refresh();
        // The first entry is taken. In single selection List holds exactly one.
        if (form.exec() != QDialog::Accepted || form.List.Count() == 0)
            return false;
        SetAccBaseTexts(Record, form.List.GetCodeName(0), form.List.GetLongName(0), form.List.GetSelfID(0));
        return true;
    } catch (const std::exception &e) {
        ShowCreateError(e);
        return false;
    }
}
