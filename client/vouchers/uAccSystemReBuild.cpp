/*
 * Builds the 系统重建 dialog and turns its choices into the six integers that RebuildAccountSet takes.
 * The dialog has an information tab and an options tab, with check boxes that all start checked
 * and a cashier combo. btnOKClick calls RunSystemRebuild, which asks for confirmation once more
 * and then runs the rebuild through RunServerStep with both dialog buttons passed in. The dialog
 * closes with accept only when that call reports success; otherwise it stays open.
 * ShowSystemRebuild shows the dialog modally.
 */
#include "uAccSystemReBuild.h"

#include "PeriodEndDialogs.h"
#include "ProcedureWrappers.h"
#include "uMessageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmAccSystemReBuildForm::TfrmAccSystemReBuildForm(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("系统重建"));
    PageControl1 = new QTabWidget(this);
    auto *options = new QWidget(PageControl1);
    auto *optionLayout = new QVBoxLayout(options);
    // Each box gets an object name equal to its member's name, starts checked, and is stacked in
    // the options layout in creation order.
    const auto box = [&](const char *name, const QString &caption) {
        auto *b = new QCheckBox(caption, options);
        b->setObjectName(QLatin1String(name));
        b->setChecked(true);
        optionLayout->addWidget(b);
        return b;
    };
    Begin_Box = box("Begin_Box", QStringLiteral("清除会计科目的期初值"));
    Draft_Box = box("Draft_Box", QStringLiteral("清除凭证单据草稿库"));
    Basic_Box = box("Basic_Box", QStringLiteral("清除已删除的基本信息"));
    // Basic_Box is built but never shown, and OptionValues ignores its state.
    Basic_Box->setVisible(false);
    cbx_Fix = box("cbx_Fix", QStringLiteral("清除固定资产资料"));
    cbx_Wage = box("cbx_Wage", QStringLiteral("清除工资系统资料"));
    CnAtype_Box = new QComboBox(options);
    CnAtype_Box->setObjectName(QStringLiteral("CnAtype_Box"));
    CnAtype_Box->addItems({QStringLiteral("保留出纳管理"), QStringLiteral("清除当前出纳管理"), QStringLiteral("清除期初及当前出纳管理")});
    // Index 1 (清除当前出纳管理) is the default cashier choice.
    CnAtype_Box->setCurrentIndex(1);
    auto *cashier = new QFormLayout;
    cashier->addRow(QStringLiteral("系统重建出纳管理选项"), CnAtype_Box);
    optionLayout->addLayout(cashier);
    optionLayout->addStretch();
    auto *info = new QWidget(PageControl1);
    auto *infoLayout = new QVBoxLayout(info);
    for (const QString &line : {QStringLiteral("系统重建是非常重要的操作，请用户根据需要选择重建选项："),
                                QStringLiteral("1 请根据需要选择重建的项目。"), QStringLiteral("2 所有明细账和单据将不再存在！"),
                                QStringLiteral("3 重建后不能查询重建以前的明细账和往来账！"),
                                QStringLiteral("4 在做系统重建前, 请先做数据备份！"),
                                QStringLiteral("5 在重建期请不要使用机器和账套，不要按动键盘！")})
        infoLayout->addWidget(new QLabel(line, info));
    infoLayout->addStretch();
    PageControl1->addTab(info, QStringLiteral("重建信息"));
    PageControl1->addTab(options, QStringLiteral("重建选项"));
    // The information tab is added first, but the dialog opens on the options tab.
    PageControl1->setCurrentWidget(options);
    btnOK = DialogButton(this, "btnOK", QStringLiteral("确定(&Y)"));
    btnCancel = DialogButton(this, "btnCancel", QStringLiteral("取消(&X)"));
    LayOutWithButtons(this, {PageControl1}, {btnOK, btnCancel});
    connect(btnOK, &QPushButton::clicked, this, &TfrmAccSystemReBuildForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

QList<int> TfrmAccSystemReBuildForm::OptionValues() const
{
    // A checked box sends 1 and an unchecked box sends -1. Zero is never sent for these boxes.
    const auto flag = [](const QCheckBox *b) { return b->isChecked() ? 1 : -1; };
    static const int cashier[] = {0, -1, 1};
    // The third value is always 1. The cashier index maps through the table: index 0 sends 0,
    // index 1 sends -1 and index 2 sends 1. qBound keeps an index of -1 (an empty combo) inside
    // the table by turning it into 0.
    return {flag(Begin_Box), flag(Draft_Box), 1, flag(cbx_Fix), flag(cbx_Wage), cashier[qBound(0, CnAtype_Box->currentIndex(), 2)]};
}

bool TfrmAccSystemReBuildForm::RunSystemRebuild()
{
    // Only the mycancel answer stops here. Any other answer goes on to the rebuild.
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请再次确认<<系统重建>>!"), QStringLiteral("myokcancel"), QString(),
                        QString())
        == QLatin1String("mycancel"))
        return false;
    const QList<int> v = OptionValues();
    // The values are read before the server call, so the call uses the choices as they stood when
    // the user confirmed.
    return RunServerStep({btnOK, btnCancel}, [&v] { return RebuildAccountSet(v[0], v[1], v[2], v[3], v[4], v[5]); },
                         {QStringLiteral("确认"), QStringLiteral("系统重建已正确完成, 确认退出!"), QString()});
}

void TfrmAccSystemReBuildForm::btnOKClick()
{
    // On failure the dialog stays open, so the user can change the options and try again.
    if (RunSystemRebuild())
        accept();
}

void ShowSystemRebuild(QWidget *parent)
{
    // The form lives on the stack for the length of the modal exec.
    TfrmAccSystemReBuildForm form(parent);
    form.exec();
}
