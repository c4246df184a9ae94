/*
 * A dialog that lets the user choose, for each of seven kinds of master data, one of three
 * duplicate rules. Modes holds the chosen rule per kind, indexed by tree position, which matches
 * the order of kKinds. ReadModes sends an 'R' request for the selected kind's letter, then reads
 * SUBNAME/MODE rows from BasicProvider into Modes. Clicking a radio button changes only Modes in
 * memory. OK writes all seven kinds with 'W' and then reads them back.
 */
#include "uAccSetBasicConfig.h"

#include "ClientDataSet.h"
#include "QueryDataSet.h"
#include "uDataModule1.h"

#include <algorithm>
#include <iterator>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The kinds in tree order with their letters.
const std::pair<const char *, char> kKinds[] = {{"会计科目", 'A'}, {"往来单位", 'B'}, {"公司职员", 'E'}, {"部门", 'D'},
                                                {"地区", 'Z'},     {"结算方式", 'J'}, {"项目信息", 'M'}};

} // namespace

TfrmAccSetBasicConfig::TfrmAccSetBasicConfig(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("基本信息设置"));
    Object_TreeView = new QTreeWidget(this);
    Object_TreeView->setHeaderHidden(true);
    for (const auto &kind : kKinds)
        Object_TreeView->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(kind.first)}));
    Object_TreeView->expandAll();
    Config_Group = new QGroupBox(this);
    ConfigButtons = new QButtonGroup(this);
    auto *radios = new QVBoxLayout(Config_Group);
    const QStringList items{QStringLiteral("全名和编号都不能相同"), QStringLiteral("编号可以相同"), QStringLiteral("全名可以相同")};
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], Config_Group);
        ConfigButtons->addButton(radio, i);
        radios->addWidget(radio);
    }
    Back_Label = new QLabel(QStringLiteral("往来单位指包括供应商和客户。"), this);
    OK_Button = new QPushButton(QStringLiteral("保存(&S)"), this);
    Close_Button = new QPushButton(QStringLiteral("退出(&X)"), this);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("用户可以自己定义基本信息的录入规则。"), this));
    right->addWidget(Config_Group);
    right->addWidget(new QLabel(QStringLiteral("（注意：编号可以相同是指只有编号可以相同，\n而全名不能相同。）"), this));
    right->addWidget(Back_Label);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK_Button);
    buttons->addWidget(Close_Button);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Object_TreeView);
    layout->addLayout(right);
    connect(Object_TreeView, &QTreeWidget::currentItemChanged, this, &TfrmAccSetBasicConfig::Object_TreeViewChange);
    connect(ConfigButtons, &QButtonGroup::idClicked, this, &TfrmAccSetBasicConfig::Config_GroupClick);
    connect(OK_Button, &QPushButton::clicked, this, &TfrmAccSetBasicConfig::OK_ButtonClick);
    connect(Close_Button, &QPushButton::clicked, this, &QDialog::reject);
    Object_TreeView->setCurrentItem(Object_TreeView->topLevelItem(0));
    FormCreate();
}

int TfrmAccSetBasicConfig::SelectedKind() const
{
    // With no current item, indexOfTopLevelItem returns -1. It is clamped to 0, so Modes and
    // kKinds are never indexed below zero.
    return std::max(0, Object_TreeView->indexOfTopLevelItem(Object_TreeView->currentItem()));
}

bool TfrmAccSetBasicConfig::ReadModes()
{
    // Cleared first, so any kind with no row reads as mode 0, the first radio button.
    std::fill(std::begin(Modes), std::end(Modes), 0);
    int result = -1;
    // The rows are opened only after the server has accepted the 'R' request. If it is refused,
    // Modes stays all zero and the function returns false.
    DataModule1->GetAppServer().SaveAccountSetConfig(QString(QLatin1Char(kKinds[SelectedKind()].second)), QStringLiteral("R"), 0,
                                                     result);
    if (!CheckResultCode(result))
        return false;
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("BasicProvider");
    rows.RemoteServer = DataModule1->ComConnect;
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int kind = rows.FieldByName(QStringLiteral("SUBNAME")).AsInteger();
        // SUBNAME values outside 0..8 are skipped, which keeps writes inside the nine-element
        // Modes array.
        if (kind >= 0 && kind < 9)
            Modes[kind] = rows.FieldByName(QStringLiteral("MODE")).AsInteger();
    }
    // Refreshes the radio buttons for the current kind from the values just read.
    Object_TreeViewChange();
    return true;
}

void TfrmAccSetBasicConfig::Object_TreeViewChange()
{
    const int kind = SelectedKind();
    // Subject codes are how the chart is found: they never repeat.
    ConfigButtons->button(1)->setEnabled(kind != 0);
    // The note about what this kind includes applies only to kind 1, so it is hidden for every
    // other kind.
    Back_Label->setVisible(kind == 1);
    // button() returns null for a mode with no radio id (anything but 0..2). In that case the
    // previous check mark stays as it was.
    if (QAbstractButton *button = ConfigButtons->button(Modes[kind]))
        button->setChecked(true);
}

void TfrmAccSetBasicConfig::Config_GroupClick(int mode)
{
    // In memory only; nothing reaches the server until OK is pressed.
    Modes[SelectedKind()] = mode;
}

void TfrmAccSetBasicConfig::OK_ButtonClick()
{
    // Kinds 0..6 are written in tree order. The loop stops at the first refused write, so the
    // kinds before it stay saved and the ones after it do not.
    for (int kind = 0; kind < 7; ++kind) {
        int result = -1;
        DataModule1->GetAppServer().SaveAccountSetConfig(QString(QLatin1Char(kKinds[kind].second)), QStringLiteral("W"),
                                                         Modes[kind], result);
        if (!CheckResultCode(result))
            return;
    }
    // Reading back shows the values the server actually stored, not the in-memory edits.
    ReadModes();
    Object_TreeView->setFocus();
}

void ShowAccSetBasicConfig(QWidget *parent)
{
    TfrmAccSetBasicConfig form(parent);
    // The dialog appears only if the first read succeeded. Otherwise the user has already seen
    // CheckResultCode's response.
    if (form.ReadModes())
        form.exec();
}
