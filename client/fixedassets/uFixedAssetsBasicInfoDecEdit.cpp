/*
 * Lets the operator record a new decrease of one fixed asset or open a stored one. Prepare loads a
 * stored decrease by id and locks its asset and way; the event filter opens the asset and way
 * pickers. bbYesClick checks the fields and asks the server for a voucher only while m_acountcode
 * is 0. It then writes the decrease through SaveAssetReduction and fills Result. reject gives back
 * a voucher that a new, unsaved decrease asked for, and ShowFixDecEdit runs the dialog and reports
 * whether a BillID came back.
 */
#include "uFixedAssetsBasicInfoDecEdit.h"

#include "AccBase.h"
#include "AccountingPeriods.h"
#include "ClientDataSet.h"
#include "FixWindowParts.h"
#include "LedgerAmounts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SystemOptions.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "uFixedAssetsBasicInfoSelect.h"
#include "uMessageForm.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {


// Shows the text in the message form and returns false, so a check can refuse and return in one
// statement.
bool Refuse(const QString &text, const QString &caption = QStringLiteral("提示信息"))
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
    return false;
}

} // namespace

// The asset code and way fields get this window as event filter, so Enter or a double click there
// opens their pickers.
TfrmFixDecEdit::TfrmFixDecEdit(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("固定资产减少"));
    etUserCode = new QLineEdit(this);
    etName = new QLineEdit(this);
    etName->setEnabled(false);
    dtAddminu = new QLineEdit(this);
    dtAddminu->setReadOnly(true);
    dtpDate = new QDateEdit(this);
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);
    dtComment = new QLineEdit(this);
    dtComment->setMaxLength(200);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("资产编号:"), etUserCode);
    form->addRow(QStringLiteral("资产名称:"), etName);
    form->addRow(QStringLiteral("减少方式:"), dtAddminu);
    form->addRow(QStringLiteral("减少日期:"), dtpDate);
    form->addRow(QStringLiteral("清理原因:"), dtComment);
    bbYes = new QPushButton(QStringLiteral("确定(&O)"), this);
    bbCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    bbVoucher = new QPushButton(QStringLiteral("记账凭证(&P)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Auto-default is off on every button, so Enter on a focused button is not taken as a click
    // and reaches keyPressEvent instead.
    for (QPushButton *b : {bbVoucher, bbYes, bbCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, 240);
    for (QLineEdit *e : {etUserCode, dtAddminu})
        e->installEventFilter(this);
    connect(bbYes, &QPushButton::clicked, this, &TfrmFixDecEdit::bbYesClick);
    connect(bbVoucher, &QPushButton::clicked, this, &TfrmFixDecEdit::bbVoucherClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFixDecEdit::Prepare(qint64 DecreaseID, bool ReadOnly)
{
    bbVoucher->setVisible(!SetState::FixedAssetsApart());
    m_id = DecreaseID;
    m_readOnly = ReadOnly;
    // A new decrease starts on the working date; a stored one replaces it with the date from its
    // row below.
    dtpDate->setDate(DataModule1->GetWorkingDate());
    if (DecreaseID != 0) {
        etUserCode->setReadOnly(true);
        // A stored decrease keeps its way: its voucher books the way it was made with.
        dtAddminu->setEnabled(false);
        TClientDataSet row;
        row.ProviderName = QStringLiteral("QueryProvider2");
        row.RemoteServer = DataModule1->ComConnect;
        // The decrease row is joined to the asset table on fixcode for the asset's code and name.
        // If the query fails or finds no row, the fields keep their defaults and m_assetId stays
        // 0.
        if (OpenSqlIntoDataSet(QStringLiteral("SELECT b.*, c.CodeName, c.LongName FROM AAAAAIB b JOIN AAAAAID c ON b.fixcode = c.BillID "
                                              "WHERE b.BillID = %1 ORDER BY b.BillID")
                                   .arg(DecreaseID),
                               &row)
            && row.RecordCount() > 0) {
            const auto text = [&row](const char *field) { return row.FieldByName(QString::fromLatin1(field)).AsString().trimmed(); };
            m_assetId = row.FieldByName(QStringLiteral("fixcode")).AsLargeInt();
            m_acountcode = row.FieldByName(QStringLiteral("acountcode")).AsLargeInt();
            etUserCode->setText(text("CodeName"));
            etName->setText(text("LongName"));
            // Only the first ten characters of Date are read, as yyyy-MM-dd; a text that does not
            // parse gives an invalid date.
            dtpDate->setDate(QDate::fromString(text("Date").left(10), Qt::ISODate));
            // Clearing income and expense are kept only as texts for Result; no field on this
            // window shows them.
            m_clearingIncome = AmountText(row.FieldByName(QStringLiteral("Clearnin")).AsCurrency());
            m_clearingExpense = AmountText(row.FieldByName(QStringLiteral("Clearnout")).AsCurrency());
            dtComment->setText(text("comment"));
            m_modeId = row.FieldByName(QStringLiteral("AddminusID")).AsLargeInt();
            // The way's name is looked up separately by its id in AAAAAIA.
            dtAddminu->setText(
                FixQueryValue(QStringLiteral("SELECT LongName FROM AAAAAIA WHERE IndexID = %1").arg(m_modeId)).toString().trimmed());
        }
    }
    // In read-only mode the name, way, date and reason are disabled, and bbYesClick then only
    // closes.
    if (ReadOnly)
        for (QWidget *w : std::initializer_list<QWidget *>{etName, dtAddminu, dtpDate, dtComment})
            w->setEnabled(false);
}

bool TfrmFixDecEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A double click or Enter counts as asking for a picker. The event is consumed only when a
    // picker opens, so other keys still reach the field.
    const bool asks = event->type() == QEvent::MouseButtonDblClick
                      || (event->type() == QEvent::KeyPress
                          && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                              || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter));
    if (asks && watched == etUserCode && !etUserCode->isReadOnly()) {
        ChooseAsset();
        return true;
    }
    if (asks && watched == dtAddminu && dtAddminu->isEnabled()) {
        ChooseMode();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmFixDecEdit::ChooseAsset()
{
    TAccBase chosen;
    // A cancelled pick or an empty id keeps the current asset. When FixMoveRefused returns true
    // for the chosen id with 'R', the choice is dropped.
    if (!SelectFixBasicInfo(u'N', 0, chosen, this) || chosen.SelfID.isEmpty())
        return;
    if (FixMoveRefused(chosen.SelfID.toLongLong(), u'R'))
        return;
    m_assetId = chosen.SelfID.toLongLong();
    etUserCode->setText(chosen.CodeName);
    etName->setText(chosen.LongName);
}

void TfrmFixDecEdit::ChooseMode()
{
    TAccBase chosen;
    if (!SelectFixBasicInfo(u'A', 1, chosen, this) || chosen.SelfID.isEmpty())
        return;
    m_modeId = chosen.SelfID.toLongLong();
    dtAddminu->setText(chosen.LongName);
}

bool TfrmFixDecEdit::Checks()
{
    // The asset and the way must be filled. The date must lie between the current period's first
    // and last days, compared as ISO texts, which sort in date order. When GetPeriodDates fails,
    // the date is not checked.
    if (etUserCode->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("请选择固定资资产编号！"));
    if (dtAddminu->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("请选择增减方式！"));
    QString first, last;
    const QString date = dtpDate->date().toString(Qt::ISODate);
    if (GetPeriodDates(GetCurrentPeriod(), first, last) && (date < first || date > last)) {
        QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("减少日期必须在本会计期间内。"));
        dtpDate->setFocus();
        return false;
    }
    return true;
}

// The voucher is asked for once, on the first save; a failed write keeps it for the next.
void TfrmFixDecEdit::bbYesClick()
{
    // Result stays as it was, so ShowFixDecEdit reports that nothing was saved.
    if (m_readOnly) {
        accept();
        return;
    }
    if (!Checks())
        return;
    const QString date = dtpDate->date().toString(Qt::ISODate);
    const QString name = FixQueryValue(QStringLiteral("SELECT LongName FROM AAAAAID WHERE BillID = %1").arg(m_assetId)).toString();
    // A voucher is asked for only while none is held. A stored decrease brings its acountcode from
    // Prepare, and a voucher from an earlier failed write is used again.
    if (m_acountcode == 0) {
        QVariant message;
        int result = 0;
        DataModule1->GetAppServer().MakeFixedAssetVoucher({.Kind = QStringLiteral("D"),
                                                           .Date = date,
                                                           .Number = GetCurrentPeriod(),
                                                           .OperatorID = DataModule1->GetOperatorID(),
                                                           .Name = name.trimmed()},
                                                          message, result);
        // A negative result shows the server's message and leaves m_acountcode at 0, so the next
        // 确定 asks again.
        if (result < 0) {
            Refuse(QStringLiteral("调用记账凭证出错，错误原因：") + message.toString() + QStringLiteral("，请重新运行固定资产减少，"));
            return;
        }
        m_acountcode = result;
    }
    TQueryDataSet save;
    // m_id is 0 for a new decrease; the result is either an error code or the decrease's BillID.
    const int result = SaveAssetReduction(save, m_id, date, m_assetId, m_modeId, dtComment->text(), GetCurrentPeriod(), m_acountcode);
    // A voucher refused says why; the window keeps the voucher asked for and writes again with
    // it on the next 确定.
    if (const QString reason = save.Params.ParamByName(QStringLiteral("@ErrorMessage")).AsString(); result < 0 && !reason.isEmpty()) {
        Refuse(QStringLiteral("调用记账凭证出错，错误原因：") + reason + QStringLiteral("，请重新运行固定资产减少，"));
        return;
    }
    // Any result other than these two goes into Result.BillID.
    if (result == fixedassetcode::kWriteFailed || result == fixedassetcode::kCodeTaken) {
        Refuse(result == fixedassetcode::kWriteFailed ? QStringLiteral("数据库修改失败！") : QStringLiteral("有相同名称或编号存在,请重新输入！"));
        return;
    }
    // Texts are cut to 30, 20 and 40 characters as they go into Result.
    Result = {result,          etUserCode->text().left(30), etName->text().left(30), dtpDate->date(), m_clearingIncome,
              int(m_modeId),   dtAddminu->text().left(30),  m_clearingExpense.left(20), dtComment->text().left(40)};
    accept();
}

void TfrmFixDecEdit::bbVoucherClick()
{
    // Viewing needs a voucher code and the option that lets the ledger take asset vouchers. The
    // found voucher opens with 'V' when the window is read-only and with 'F' otherwise.
    if (m_acountcode == 0) {
        Refuse(QStringLiteral("需要保存后才能查看到固定资产记账凭证。"));
        return;
    }
    if (!GetSysOption(SetOption::LedgerTakesAssetVouchers)) {
        Refuse(QStringLiteral("财务控制中不能自动接收固定资产产生的凭证，因此不能查看凭证！"), QStringLiteral("提示"));
        return;
    }
    TQueryDataSet voucher;
    const int id = FindLedgerVoucher(voucher, m_acountcode, 2);
    ShowVoucherForm(1000, id, u'D', m_readOnly ? u'V' : u'F');
}

// The voucher asked for by a new decrease that was not written goes back to the server.
void TfrmFixDecEdit::reject()
{
    // Only a new decrease (m_id 0) that holds a voucher but has no saved BillID cancels that
    // voucher. m_acountcode is cleared so the voucher is not cancelled twice.
    if (m_id == 0 && m_acountcode != 0 && Result.BillID == 0) {
        int result = 0;
        DataModule1->GetAppServer().CancelFixedAssetVoucher(m_acountcode, result);
        m_acountcode = 0;
    }
    QDialog::reject();
}

void TfrmFixDecEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter moves focus. Other keys go first to FixEditEscape, which gets bbYesClick as its
    // callback, and reach QDialog only when it does not take them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        focusNextChild();
    else if (!FixEditEscape(event, this, [this] { bbYesClick(); }))
        QDialog::keyPressEvent(event);
}

bool ShowFixDecEdit(qint64 DecreaseID, bool ReadOnly, TFixDecResult &Result, QWidget *parent)
{
    TfrmFixDecEdit window(parent);
    window.Prepare(DecreaseID, ReadOnly);
    window.exec();
    // Result is copied whether or not the window was accepted; a non-zero BillID is the only sign
    // of a save.
    Result = window.Result;
    return Result.BillID != 0;
}
