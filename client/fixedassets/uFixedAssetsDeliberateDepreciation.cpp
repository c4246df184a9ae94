/*
 * A confirm dialog that reverses the current period's depreciation. BitBtn4Click asks once more,
 * calls the server's ReverseDepreciation for the current period and turns the result code into a
 * message. On success it emits TFixDepreciationEvents::Reversed so the open lists reload. The
 * dialog stays open after either outcome until it is cancelled.
 */
#include "uFixedAssetsDeliberateDepreciation.h"

#include "NumberRoutines.h"
#include "ResultCodes.h"
#include "SetState.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFixedAssetsDeliberateDepreciation::TfrmFixedAssetsDeliberateDepreciation(QChar Mode, QWidget *parent)
    : TfrmBaseEditForm(parent)
{
    Q_UNUSED(Mode);   // 'F' alone is offered
    setWindowTitle(QStringLiteral("固定资产反计提折旧"));
    Label1 = new QLabel(QStringLiteral("只有本期已经作了计提折旧，才能进行反计提折旧。"), this);
    Label2 = new QLabel(QStringLiteral("只能对本期进行反计提折旧，未计提折旧的不能进行反提。"), this);
    BitBtn4 = new QPushButton(QStringLiteral("确认"), this);
    BitBtn3 = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addLayout(buttons);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmFixedAssetsDeliberateDepreciation::BitBtn4Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    BitBtn4->setFocus();
}

void TfrmFixedAssetsDeliberateDepreciation::BitBtn4Click()
{
    // Any answer other than "myok" leaves everything unchanged.
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("您真的要对本期的固定资产进行反计提折旧吗？"), QStringLiteral("myyesno"),
                        QString(), QStringLiteral("info"))
        != QStringLiteral("myok"))
        return;
    int result = 0;
    // result is filled by the server; 0 means the reversal was done.
    DataModule1->GetAppServer().ReverseDepreciation(SetState::CurrentPeriod(), result);
    QString text;
    switch (result) {
    case 0: text = QStringLiteral("恭喜您，本期已经成功地进行了反计提折旧！"); break;
    case fixedassetcode::kReversalAudited: text = QStringLiteral("计提折旧凭证已审核，不能反记提折旧！"); break;
    case fixedassetcode::kReversalChangesLeft: text = QStringLiteral("有固定资产变更或减值没有取消，不能反记提折旧！"); break;
    case fixedassetcode::kReversalDecreasesLeft: text = QStringLiteral("有固定资产减少并且没有取消，不能反记提折旧！"); break;
    case fixedassetcode::kReversalPosted: text = QStringLiteral("计提折旧凭证已审核或过账，不能反记提折旧！"); break;
    case fixedassetcode::kReversalNoRun: text = QStringLiteral("本期还未作计提折旧或已经审核记账，不能进行反计提折旧！"); break;
    // Any code not listed gets the general failure text.
    default: text = QStringLiteral("对不起，数据操作不成功，请查证后再试！");
    }
    // The signal is emitted only on success, before the message is shown.
    if (result == 0)
        emit TFixDepreciationEvents::Instance().Reversed();
    ShowMessageForm(result == 0 ? QStringLiteral("成功") : QStringLiteral("失败"), text, QStringLiteral("myok"), QString(),
                    QStringLiteral("info"));
}

TFixDepreciationEvents &TFixDepreciationEvents::Instance()
{
    // A function-local static gives one shared instance, created on the first call.
    static TFixDepreciationEvents events;
    return events;
}

void ShowFixDepreciation(QChar Mode, QWidget *parent)
{
    TfrmFixedAssetsDeliberateDepreciation dialog(Mode, parent);
    dialog.exec();
}
