/*
 * A dialog that shows the current period read-only and, after a confirmation, asks the server to
 * renumber this month's vouchers. The NumberingPerPeriod system option is passed as a 1/0 flag, so
 * the numbers either restart for the month or continue from the previous month.
 * ShowAccountSerialNumber refuses to open the dialog before the books are opened.
 */
#include "uAccountSerialNumber.h"

#include "NumberRoutines.h"
#include "Rights.h"
#include "SetState.h"
#include "SystemOptions.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("提示");

} // namespace

TfrmAccountSerialNumber::TfrmAccountSerialNumber(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("凭证自动连续编号"));
    edtPeriod = new QLineEdit(this);
    edtPeriod->setObjectName(QStringLiteral("edtPeriod"));
    edtPeriod->setReadOnly(true);
    const int period = SetState::CurrentPeriod();
    // A period of 0 or less leaves the field empty rather than showing a meaningless number.
    if (period > 0)
        edtPeriod->setText(QString::number(period));
    bbYes = new QPushButton(QStringLiteral("确  定"), this);
    bbCancel = new QPushButton(QStringLiteral("取  消"), this);
    auto *note = new QGroupBox(QStringLiteral("说明："), this);
    auto *noteLayout = new QVBoxLayout(note);
    noteLayout->addWidget(new QLabel(QStringList{QStringLiteral("在财务控制里如果选择“凭证编号每月从一日开始”只会重"),
                                                 QStringLiteral("写本月编号；如果不选择会将当月的所有凭证编号继续上月"),
                                                 QStringLiteral("的最大编号，自动写成连续的数字。")}
                                         .join(QLatin1Char('\n')),
                                     note));
    auto *layout = new QVBoxLayout(this);
    auto *month = new QHBoxLayout;
    month->addWidget(new QLabel(QStringLiteral("当前月份："), this));
    month->addWidget(edtPeriod);
    layout->addLayout(month);
    layout->addWidget(note);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbYes);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);
    connect(bbYes, &QPushButton::clicked, this, &TfrmAccountSerialNumber::bbYesClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmAccountSerialNumber::bbYesClick()
{
    if (ShowMessageForm(kHint, QStringLiteral("你确定要重写本月所有编号吗？"), QStringLiteral("myokcancel"), QString(),
                        QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    int result = -1;
    // The wait cursor is restored on both the normal path and the exception path. The exception is
    // then re-thrown, so the cursor is never left stuck.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        DataModule1->GetAppServer().RenumberVouchers(GetSysOption(SetOption::NumberingPerPeriod) ? 1 : 0, result);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // Only a negative result counts as failure, and the window stays open. Zero or any positive
    // value is reported as success and closes the window.
    if (result < 0) {
        ShowMessageForm(kHint, QStringLiteral("重写本月编号失败，请退出后重试！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return;
    }
    ShowMessageForm(kHint, QStringLiteral("重写本月编号成功！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
    accept();
}

bool ShowAccountSerialNumber(QWidget *parent)
{
    // The check runs before the form is built, so no dialog appears while the books are unopened.
    if (IsLedgerNotOpened()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return false;
    }
    TfrmAccountSerialNumber form(parent);
    return form.exec() == QDialog::Accepted;
}
