/*
 * An impairment card built on the shared change card. LockFields leaves only REditLess and
 * mkStockPlace editable and notes the impairment shown. bbYesClick takes the difference from that
 * value; when it is nonzero it makes a "V" voucher for it. It then writes an impairment change
 * tied to the voucher id, or to 0 when there is no voucher, and accepts when the write succeeds.
 * ShowFixDevalueCard opens the card through the shared template.
 */
#include "uFixedAssetsDevaluePrepareCard.h"

#include "Rights.h"
#include "SetState.h"
#include "uDataModule1.h"
#include "uFixedAssetsDevaluePrepareQuery.h"
#include "uMessageForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

TfrmFixDevalueCard::TfrmFixDevalueCard(QWidget *parent) : TfrmFixChangeCardBase(parent)
{
    setWindowTitle(QStringLiteral("固定资产减值准备卡片"));
    BtnVoucher->setText(QStringLiteral("显示凭证(&D)"));
}

void TfrmFixDevalueCard::LockFields()
{
    LockAllBut({REditLess, mkStockPlace});
    // This is the starting value that bbYesClick subtracts to find how much the impairment moved.
    m_shownImpairment = AmountOrZero(REditLess);
    BtnVoucher->setEnabled(false);
    // A zero-delay timer sets the focus after the card is shown; because it is tied to REditLess,
    // it is dropped if the field is gone.
    QTimer::singleShot(0, REditLess, [this] { REditLess->setFocus(); });
}

void TfrmFixDevalueCard::bbYesClick()
{
    // With FixedAssetsApart set, the card closes without writing anything.
    if (SetState::FixedAssetsApart()) {
        reject();
        return;
    }
    const QString date = DataModule1->GetWorkingDate().toString(Qt::ISODate);
    const int period = GetCurrentPeriod();
    if (!NetAboveResidual())
        return;
    const QString subject = GetProjectAccountID(QStringLiteral("00004"));
    // For example, shown 1000 and typed 1500 move 500, while typed 800 moves -200; the signed
    // value becomes the voucher amount.
    const Decimal moved = AmountOrZero(REditLess) - m_shownImpairment;
    qint64 origin = 0;
    // With no movement no voucher is made, but the change is still written with origin 0.
    if (moved.isZero()) {
        ShowMessageForm(QStringLiteral("制作凭证"), QStringLiteral("账面价值未发生变化不需要制作凭证"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
    } else {
        QVariant message;
        int result = 0;
        DataModule1->GetAppServer().MakeFixedAssetVoucher({.Kind = QStringLiteral("V"),
                                                           .Date = date,
                                                           .Number = period,
                                                           .OperatorID = DataModule1->GetOperatorID(),
                                                           .SubjectID = subject,
                                                           .Amount = moved,
                                                           .Name = (mkfullName->text() + QStringLiteral("->减值准备")).trimmed(),
                                                           .DepartmentID = m_departmentTree},
                                                          message, result);
        // Only a negative result fails here; 0 or more is taken as the voucher id.
        if (result < 0) {
            ShowMessageForm(QStringLiteral("提示信息"),
                            QStringLiteral("调用记账凭证出错，出错误原因：") + message.toString()
                                + QStringLiteral("请重新运行固定资产减值准备。"),
                            QStringLiteral("myok"), QString(), QStringLiteral("info"));
            return;
        }
        origin = result;
    }
    // The voucher id is stored before WriteChange runs.
    m_acountcode = origin;
    // The card closes only when the change is written; otherwise it stays open.
    if (WriteChange(kFixImpairment, origin, QStringLiteral("固定资产") + mkfullName->text().trimmed() + QStringLiteral("减值")) >= 0)
        accept();
}

int ShowFixDevalueCard(const QString &FixID, QWidget *parent)
{
    return ShowFixChangeKindCard<TfrmFixDevalueCard>(FixID, parent);
}
