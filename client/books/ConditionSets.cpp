/*
 * Lets a book dialog keep named sets of its twenty condition texts on the server, using a small
 * name dialog and a group box with a tree of the sets under one root item. Every server exchange
 * goes through ConditionSetRequest with a one-letter mode, which takes the set's name from
 * CurrentSetName; the letters used here are R, I, U, D and L. The owning dialog plugs in through
 * four callbacks that supply, reload, check and default its conditions. Adding and deleting
 * rebuild the tree, which picks the current set and loads its conditions.
 */
#include "ConditionSets.h"

#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each read row carries this many condition columns after BookName and LastUses.
constexpr int kConditions = 20;

void Say(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
}

QString EmptyNameText(bool summary)
{
    return summary ? QStringLiteral("我的摘要名称不能为空！") : QStringLiteral("我的账簿名称不能为空！");
}

} // namespace

TFrm_AccountName::TFrm_AccountName(const QString &Kind, QWidget *parent) : TfrmBaseForm(parent), m_kind(Kind)
{
    const bool summary = Kind == QLatin1String("1");
    setWindowTitle(summary ? QStringLiteral("我的摘要") : QStringLiteral("新增我的账簿"));
    auto *label = new QLabel(summary ? QStringLiteral("请输入我的摘要名称：") : QStringLiteral("请输入我的账簿名称："), this);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    btnOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edtName);
    layout->addLayout(buttons);
    // Enter in the name box only moves focus to the OK button, so confirming takes the button
    // itself.
    connect(edtName, &QLineEdit::returnPressed, btnOK, qOverload<>(&QWidget::setFocus));
    connect(btnOK, &QPushButton::clicked, this, &TFrm_AccountName::btnOKClick);
    // Cancel accepts with an empty name instead of rejecting, so AskSavedSetName sees the empty
    // name and returns false.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        Name.clear();
        accept();
    });
}

void TFrm_AccountName::btnOKClick()
{
    if (edtName->text().isEmpty()) {
        Say(EmptyNameText(m_kind == QLatin1String("1")));
        return;
    }
    Name = edtName->text();
    accept();
}

bool AskSavedSetName(const QString &Kind, QString &Name, QWidget *parent)
{
    TFrm_AccountName form(Kind, parent);
    form.Name = Name;
    // On rejection the preset Name is kept, and the result only tells whether Name ends up
    // non-empty.
    if (form.exec() == QDialog::Accepted)
        Name = form.Name;
    return !Name.isEmpty();
}

TConditionSetBox::TConditionSetBox(const QString &ModuleName, bool Summary, QWidget *parent)
    : QGroupBox(Summary ? QStringLiteral("我的摘要") : QStringLiteral("我的账簿"), parent), m_module(ModuleName),
      m_summary(Summary)
{
    Tree_MyAccount = new QTreeWidget(this);
    Tree_MyAccount->setObjectName(QStringLiteral("Tree_MyAccount"));
    Tree_MyAccount->setHeaderHidden(true);
    btnAdd = new QPushButton(QStringLiteral("增加(&A)"), this);
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnDelete = new QPushButton(QStringLiteral("删除(&D)"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnSave, btnDelete})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Tree_MyAccount);
    layout->addLayout(buttons);
    connect(Tree_MyAccount, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { Tree_MyAccountChange(node); });
    connect(btnAdd, &QPushButton::clicked, this, &TConditionSetBox::btnAddClick);
    connect(btnSave, &QPushButton::clicked, this, &TConditionSetBox::btnSaveClick);
    connect(btnDelete, &QPushButton::clicked, this, &TConditionSetBox::btnDeleteClick);
}

QTreeWidgetItem *TConditionSetBox::Root() const
{
    return Tree_MyAccount->topLevelItem(0);
}

bool TConditionSetBox::ConditionSetRequest(QChar Mode, QList<QStringList> *rows)
{
    const bool reading = Mode == u'R';
    if (!reading && CurrentSetName.isEmpty()) {
        Say(EmptyNameText(m_summary));
        return false;
    }
    if ((Mode == u'I' || Mode == u'U') && CheckConditions && !CheckConditions())
        return false;
    TQueryDataSet ds;
    CallConditionSets(ds, Mode, m_summary, m_module, CurrentSetName, ReadConditions ? ReadConditions() : QStringList());
    TParams &p = ds.Params;
    // A negative @prm_AppCode is the server's refusal: its @prm_ErrorMsg is shown and no rows are
    // read.
    if (p.ParamByName(QStringLiteral("@prm_AppCode")).AsInteger() < 0) {
        Say(p.ParamByName(QStringLiteral("@prm_ErrorMsg")).AsString());
        return false;
    }
    if (rows && reading) {
        rows->clear();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList row{ds.FieldByName(QStringLiteral("BookName")).AsString(),
                            ds.FieldByName(QStringLiteral("LastUses")).AsString()};
            for (int n = 1; n <= kConditions; ++n)
                row << ds.FieldByName(QStringLiteral("Condition%1").arg(n, 2, 10, QLatin1Char('0'))).AsString();
            rows->append(row);
        }
    }
    return true;
}

void TConditionSetBox::LoadConditionSetTree()
{
    // Signals stay blocked for the whole rebuild, including setCurrentItem below, so
    // Tree_MyAccountChange does not fire a read per item. The buttons are set by hand at the end
    // instead.
    const QSignalBlocker quiet(Tree_MyAccount);
    Tree_MyAccount->clear();
    auto *root = new QTreeWidgetItem(Tree_MyAccount, {m_summary ? QStringLiteral("我的摘要") : QStringLiteral("我的账簿")});
    QList<QStringList> rows;
    // On a failed read only the bare root remains, and CurrentSetName and the buttons keep their
    // old state.
    if (!ConditionSetRequest(u'R', &rows))
        return;
    QTreeWidgetItem *current = root;
    CurrentSetName.clear();
    for (int i = 0; i < rows.size(); ++i) {
        auto *node = new QTreeWidgetItem(root, {rows[i][0]});
        // The first set is current by default, and any later set with LastUses "1" takes over and
        // loads its conditions in turn. With rows A(0), B(1), C(0), the conditions of A and then B
        // are loaded and B stays current.
        if (i == 0 || rows[i][1] == QLatin1String("1")) {
            current = node;
            CurrentSetName = rows[i][0];
            if (LoadConditions)
                LoadConditions(rows[i].mid(2));
        }
    }
    // With no sets at all, CurrentSetName is empty and the dialog shows its defaults.
    if (current == root && ShowDefaults)
        ShowDefaults();
    root->setExpanded(true);
    Tree_MyAccount->setCurrentItem(current);
    btnSave->setEnabled(current != root);
    btnDelete->setEnabled(current != root);
}

void TConditionSetBox::Tree_MyAccountChange(QTreeWidgetItem *node)
{
    const bool set = node && node != Root();
    btnSave->setEnabled(set);
    btnDelete->setEnabled(set);
    if (!set)
        return;
    CurrentSetName = node->text(0);
    QList<QStringList> rows;
    // ConditionSetRequest has already shown its own message; this one follows it.
    if (!ConditionSetRequest(u'R', &rows)) {
        Say(QStringLiteral("没有找到对应的摘要记录！"));
        return;
    }
    // All sets are read again and the one with the selected name is loaded. An unmatched name
    // loads nothing.
    for (const QStringList &row : rows)
        if (row[0] == CurrentSetName) {
            if (LoadConditions)
                LoadConditions(row.mid(2));
            return;
        }
}

void TConditionSetBox::btnAddClick()
{
    QString name;
    // Cancelling stops a book set here. A summary set goes on, and its empty name is then refused
    // inside ConditionSetRequest with the empty-name message.
    if (!AskSavedSetName(m_summary ? QStringLiteral("1") : QStringLiteral("0"), name, this) && !m_summary)
        return;
    CurrentSetName = name;
    if (ConditionSetRequest(u'I'))
        LoadConditionSetTree();
}

void TConditionSetBox::btnSaveClick()
{
    // For book sets a read follows the update. Its rows are not kept; only whether the server
    // refuses matters.
    if (ConditionSetRequest(u'U') && !m_summary)
        ConditionSetRequest(u'R');
}

void TConditionSetBox::btnDeleteClick()
{
    if (ConditionSetRequest(u'D'))
        LoadConditionSetTree();
}

bool TConditionSetBox::Confirm()
{
    const QTreeWidgetItem *node = Tree_MyAccount->currentItem();
    if (!node || node == Root())
        return true;
    CurrentSetName = node->text(0);
    // L is requested only after the update succeeded.
    return ConditionSetRequest(u'U') && ConditionSetRequest(u'L');
}
