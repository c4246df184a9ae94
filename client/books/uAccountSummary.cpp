/*
 * Runs the book summary options dialog, with eight assistant items and sixteen custom items in two
 * check lists beside a tree of named summary sets. The mask is a string of '1'/'0' characters.
 * MaskFromBoxes writes it from the ticks, and TickFromMask reads it back: assistant item i sits at
 * position i, and custom item k at position 10 + k. Prepare must run before exec, because it names
 * the custom items, loads the set tree and ticks the boxes from the mask passed to the
 * constructor. AskSummaryOptions chains these steps and returns Mask, which OK sets to the chosen
 * mask and Cancel resets to the full mask.
 */
#include "uAccountSummary.h"

#include "CheckListBox.h"
#include "ConditionSets.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These counts must match the items the constructor adds: eight assistant labels and sixteen
// custom items.
constexpr int kAssistantItems = 8;
constexpr int kCustomItems = 16;
// Custom item k stands at position 10 + k of a mask.
constexpr int kCustomOffset = 10;

} // namespace

// This is longer than the 26 characters that MaskFromBoxes writes, so every position TickFromMask
// reads is '1'.
QString FullSummaryMask()
{
    return QString(30, u'1');
}

// Mask is only stored here. The boxes are ticked later in Prepare, after the custom items have
// their names.
TFrm_AccountSummary::TFrm_AccountSummary(const QString &Operator, const QString &CurrentMask, QWidget *parent)
    : TfrmBaseForm(parent), OperatorID(Operator), Mask(CurrentMask)
{
    setWindowTitle(QStringLiteral("账簿摘要选项"));
    auto *pages = new QTabWidget(this);
    CheckListB_Assistant = new TCheckListBox(pages);
    CheckListB_Assistant->setObjectName(QStringLiteral("CheckListB_Assistant"));
    for (const char *item : {"部门", "职员", "客户", "供应商", "项目", "结算方式", "票号", "日期"})
        CheckListB_Assistant->AddItem(QString::fromUtf8(item));
    CheckListB_ZiDingYi = new TCheckListBox(pages);
    CheckListB_ZiDingYi->setObjectName(QStringLiteral("CheckListB_ZiDingYi"));
    CheckListB_ZiDingYi->SetColumns(2);
    for (int k = 1; k <= kCustomItems; ++k)
        CheckListB_ZiDingYi->AddItem(QStringLiteral("自定义项%1").arg(k));
    pages->addTab(CheckListB_Assistant, QStringLiteral("辅助项"));
    pages->addTab(CheckListB_ZiDingYi, QStringLiteral("自定义项"));
    Tree_MySumm = new TConditionSetBox(QStringLiteral("SUMMARY"), true, this);
    Tree_MySumm->Tree_MyAccount->setObjectName(QStringLiteral("Tree_MySumm"));
    btnAll = new QPushButton(QStringLiteral("全选(&C)"), this);
    btnOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    auto *columns = new QHBoxLayout;
    columns->addWidget(pages, 1);
    columns->addWidget(Tree_MySumm);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAll);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    // A set's only condition is its mask.
    Tree_MySumm->ReadConditions = [this] { return QStringList{MaskFromBoxes()}; };
    // A loaded set's first condition becomes the mask. A set with no conditions gives an empty
    // mask, which TickFromMask reads as every box unticked.
    Tree_MySumm->LoadConditions = [this](const QStringList &conditions) {
        Mask = conditions.value(0);
        TickFromMask(Mask);
    };
    Tree_MySumm->ShowDefaults = [this] {
        Mask = FullSummaryMask();
        TickFromMask(Mask);
    };
    connect(btnAll, &QPushButton::clicked, this, &TFrm_AccountSummary::btnAllClick);
    connect(btnOK, &QPushButton::clicked, this, &TFrm_AccountSummary::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrm_AccountSummary::btnCancelClick);
}

bool TFrm_AccountSummary::Prepare()
{
    TQueryDataSet items;
    ReadCustomItems(items);
    // With no definitions the dialog does not open, and AskSummaryOptions leaves the caller's Mask
    // as it was.
    if (items.IsEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("系统在提取用户自定义项时，没有找到该信息！"),
                        QStringLiteral("myok"), QString(), QString());
        return false;
    }
    int k = 0;
    // At most sixteen rows are used. If fewer come back, the remaining boxes keep their default
    // "自定义项k" labels.
    for (items.First(); !items.Eof() && k < kCustomItems; items.Next(), ++k)
        CheckListB_ZiDingYi->item(k)->setText(items.FieldByName(QStringLiteral("ItemName")).AsString());
    Tree_MySumm->LoadConditionSetTree();
    TickFromMask(Mask);
    return true;
}

QString TFrm_AccountSummary::MaskFromBoxes() const
{
    QString mask;
    for (int i = 0; i < kAssistantItems; ++i)
        mask += CheckListB_Assistant->Checked(i) ? u'1' : u'0';
    // Positions 9 and 10 are always written as '0'. They fill the gap so that custom item k lands
    // at position 10 + k; for example, custom item 1 is character 11.
    mask += QStringLiteral("00");
    for (int k = 0; k < kCustomItems; ++k)
        mask += CheckListB_ZiDingYi->Checked(k) ? u'1' : u'0';
    return mask;
}

void TFrm_AccountSummary::TickFromMask(const QString &mask)
{
    // Positions are 1-based. Any position past the end of the mask reads as unticked, so the short
    // mask "1" ticks only the first assistant item and clears every other box.
    const auto on = [&](int position) { return mask.size() >= position && mask[position - 1] == u'1'; };
    for (int i = 0; i < kAssistantItems; ++i)
        CheckListB_Assistant->SetChecked(i, on(i + 1));
    for (int k = 0; k < kCustomItems; ++k)
        CheckListB_ZiDingYi->SetChecked(k, on(kCustomOffset + k + 1));
}

void TFrm_AccountSummary::btnAllClick()
{
    TickFromMask(FullSummaryMask());
}

void TFrm_AccountSummary::btnOKClick()
{
    // If Confirm returns false the dialog stays open and Mask keeps its earlier value.
    const QString chosen = MaskFromBoxes();
    if (!Tree_MySumm->Confirm())
        return;
    Mask = chosen;
    accept();
}

void TFrm_AccountSummary::btnCancelClick()
{
    // Cancel leaves the full mask in Mask, so AskSummaryOptions returns every item ticked rather
    // than the caller's original mask.
    Mask = FullSummaryMask();
    reject();
}

void TFrm_AccountSummary::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on to the next control instead of closing the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    TfrmBaseForm::keyPressEvent(event);
}

void AskSummaryOptions(const QString &OperatorID, QString &Mask, QWidget *parent)
{
    TFrm_AccountSummary form(OperatorID, Mask, parent);
    if (!form.Prepare())
        return;
    form.exec();
    // Mask is copied back however the dialog closed: the chosen mask on OK, the full mask on
    // Cancel.
    Mask = form.Mask;
}
