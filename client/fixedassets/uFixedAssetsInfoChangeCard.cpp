/*
 * Carries out one change of a stored asset. The card base loads the asset; LockFields leaves only
 * the changeable fields open and remembers the cost as shown. bbYesClick checks the residual
 * value, the remaining life and the depreciation subject, makes a voucher for any change of cost,
 * then writes the change with that voucher number. The number stays in m_acountcode so 查看凭证 opens
 * the voucher that was made.
 */
#include "uFixedAssetsInfoChangeCard.h"

#include "QueryDataSet.h"
#include "Rights.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

void Notice(const QString &caption, const QString &text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

} // namespace

TfrmFixChangeCard::TfrmFixChangeCard(QWidget *parent) : TfrmFixChangeCardBase(parent)
{
    setWindowTitle(QStringLiteral("固定资产变更卡片"));
    BtnVoucher->setText(QStringLiteral("查看凭证(&M)"));
    connect(BtnVoucher, &QPushButton::clicked, this, &TfrmFixChangeCard::BtnVoucherClick);
}

void TfrmFixChangeCard::LockFields()
{
    LockAllBut({mkDepartName, mkState, mkOriTotal, mkStockPlace, mkPvalrate, mkPvalue, cbxDeptype, mkPMonth, mkDepatype, CbxIsDec});
    // This is the cost as loaded, and bbYesClick measures the change of cost against it.
    m_shownCost = AmountOrZero(mkOriTotal);
}

void TfrmFixChangeCard::bbYesClick()
{
    // When assets and vouchers are kept apart, nothing is saved from this card at all, not just
    // the voucher.
    if (SetState::FixedAssetsApart()) {
        Notice(QStringLiteral("提示信息"), QStringLiteral("固定资产与凭证分开不在此处制作凭证。"));
        return;
    }
    const QString date = DataModule1->GetWorkingDate().toString(Qt::ISODate);
    const int period = GetCurrentPeriod();
    // A false result stops the save before the life and subject checks.
    if (!NetAboveResidual())
        return;
    // Straight-line assets skip the remaining-life check. Other methods need the plan to exceed
    // what is done: planned 60 with 59 done gives 1 and passes, while 60 with 60 done gives 0 and
    // is refused. A done field that is not a whole number counts as 0.
    if (cbxDeptype->currentText() != QStringLiteral("平均年限法")) {
        bool whole = false;
        const qint64 done = mkAMonth->text().trimmed().toLongLong(&whole);
        if (mkPMonth->text().trimmed().toLongLong() - (whole ? done : 0) < 1) {
            Notice(QStringLiteral("提示"), cbxDeptype->currentText() == QStringLiteral("工作量法") ? QStringLiteral("能使用的工作量必须大于0。")
                                                                                                  : QStringLiteral("能使用的月分必须大于0。"));
            mkPMonth->setFocus();
            return;
        }
    }
    if (mkDepatype->text().trimmed().isEmpty()) {
        Notice(QStringLiteral("提示"), QStringLiteral("必须填写固定资产对应折旧科目。"));
        return;
    }
    // Example: shown cost 10000 typed as 12000 moves 2000, typed as 9000 moves -1000. A zero move
    // makes no voucher, and origin stays 0.
    const Decimal moved = AmountOrZero(mkOriTotal) - m_shownCost;
    qint64 origin = 0;
    if (moved.isZero()) {
        Notice(QStringLiteral("制作凭证"), QStringLiteral("账面价值未发生变化不需要制作凭证"));
    } else {
        TQueryDataSet voucher;
        const int result = MakeAssetVoucher(voucher, {.Date = date,
                                                            .Period = period,
                                                            .Amount = moved,
                                                            .Summary = (mkfullName->text() + QStringLiteral("->变更")).trimmed(),
                                                            .DepartmentTree = m_departmentTree,
                                                            .WayID = m_wayId});
        // Any refusal, also a way without its subject (-200), stops the change.
        if (result < 0) {
            Notice(QStringLiteral("提示信息"), QStringLiteral("调用记账凭证出错，出错误原因：")
                                                   + voucher.Params.ParamByName(QStringLiteral("@ErrorMessage")).AsString()
                                                   + QStringLiteral("请重新运行固定资产变更。"));
            return;
        }
        origin = result;
    }
    // The number is stored before WriteChange, so it is 0 when no voucher was made.
    m_acountcode = origin;
    // Only a non-negative result closes the card; otherwise it stays open.
    if (WriteChange(kFixChange, origin, QStringLiteral("固定资产") + mkfullName->text().trimmed() + QStringLiteral("变更")) >= 0)
        accept();
}

void TfrmFixChangeCard::BtnVoucherClick()
{
    ShowCardVoucher(m_acountcode);
}

int ShowFixChangeCard(const QString &FixID, QWidget *parent)
{
    return ShowFixChangeKindCard<TfrmFixChangeCard>(FixID, parent);
}
