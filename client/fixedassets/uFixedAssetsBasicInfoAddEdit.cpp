/*
 * Shows one fixed-asset card for adding, editing or viewing. Prepare clears the card, loads the
 * stored row and its auxiliary items, and records the loaded cost, depreciation and way.
 * bbYesClick runs FieldChecks and keeps the entry date inside the current period. For a card that
 * is not an opening card, it gets an addition voucher through MakeVoucher, then runs PreSaveCheck
 * and SaveAssetCard, rewrites the equipment list and fills Result. m_promised holds a voucher
 * asked for but not yet written with the card. It is reused while the figures stay the same, given
 * back when they change or the dialog is rejected, and becomes m_acountcode after a successful
 * write. ShowFixAddEdit runs Prepare, then exec, and reports whether Result has a nonzero BillID.
 */
#include "uFixedAssetsBasicInfoAddEdit.h"

#include "AccountingPeriods.h"
#include "ClientDataSet.h"
#include "FixWindowParts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ServerParams.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "SystemOptions.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {


// Returns false on every path, so each check can end with `return Refuse(...)`.
bool Refuse(const QString &text, const QString &caption = QStringLiteral("提示信息"))
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
    return false;
}

} // namespace

TfrmFixAddEdit::TfrmFixAddEdit(bool Opening, QWidget *parent) : TfrmFixCardNew(parent), m_opening(Opening)
{
    setWindowTitle(QStringLiteral("固定资产详细资料"));
    bbVoucher = new QPushButton(QStringLiteral("记账凭证(&D)"), pnlButtons);
    bbVoucher->setToolTip(QStringLiteral("查看记账凭证"));
    bbYes = new QPushButton(QStringLiteral("确定(&O)"), pnlButtons);
    bbCancel = new QPushButton(QStringLiteral("取消(&X)"), pnlButtons);
    // No button is auto-default, so Return is not taken by a button and reaches keyPressEvent,
    // which moves focus.
    for (QPushButton *b : {bbVoucher, bbYes, bbCancel}) {
        b->setAutoDefault(false);
        pnlButtons->layout()->addWidget(b);
    }
    connect(bbYes, &QPushButton::clicked, this, &TfrmFixAddEdit::bbYesClick);
    connect(bbVoucher, &QPushButton::clicked, this, &TfrmFixAddEdit::bbVoucherClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFixAddEdit::Prepare(qint64 CardID, bool ReadOnly)
{
    m_currentPeriod = SetState::CurrentPeriod();
    bbVoucher->setVisible(!SetState::FixedAssetsApart());
    // The card is cleared and the auxiliary items reset before anything loads. A CardID of 0
    // therefore opens an empty card for a new asset.
    ClearCard();
    m_aux = TAsstAcnt();
    if (CardID != 0) {
        TClientDataSet row;
        row.ProviderName = QStringLiteral("QueryProvider2");
        row.RemoteServer = DataModule1->ComConnect;
        if (OpenSqlIntoDataSet(QStringLiteral("SELECT * FROM AAAAAID WHERE BillID = %1 ORDER BY BillID").arg(CardID), &row)
            && row.RecordCount() > 0) {
            FillFromRow(row);
            const auto id = [&row](const char *field) { return row.FieldByName(QString::fromLatin1(field)).AsString().trimmed(); };
            m_aux.UnitID = id("ClientID");
            m_aux.DeptID = id("ProjectID");
            m_aux.EmpID = id("PersonID");
            // Names are looked up only for ids that are not empty, so an item that is not set
            // stays blank without a server call.
            m_aux.UnitName = m_aux.UnitID.isEmpty() ? QString() : GetInfoFullName(u'C', m_aux.UnitID);
            m_aux.DeptName = m_aux.DeptID.isEmpty() ? QString() : GetInfoFullName(u'D', m_aux.DeptID);
            m_aux.EmpName = m_aux.EmpID.isEmpty() ? QString() : GetInfoFullName(u'E', m_aux.EmpID);
            m_aux.Qty = row.FieldByName(QStringLiteral("DebitQty")).AsCurrency();
            m_aux.Total = row.FieldByName(QStringLiteral("SumTo")).AsCurrency();
        }
    }
    // This snapshot is taken after loading, and is 0 for a new card. FiguresAsLoaded and
    // bbVoucherClick compare against it to tell whether the stored voucher still matches.
    m_loadedCost = AmountOrZero(mkOriTotal);
    m_loadedDepreciated = AmountOrZero(mkHisdep);
    m_loadedWay = m_wayId;
    // The voucher button is also hidden when there is no current period or the card is an opening
    // card, even when SetState allows it.
    if (m_currentPeriod == 0 || m_opening)
        bbVoucher->hide();
    SetReadOnly(ReadOnly);
    REditLess->setEnabled(false);
    LoadEquipment();
    PageControl->setCurrentIndex(0);
    mkUserCode->setFocus();
    // The depreciation method's handler runs last, after all values and the read-only state are in
    // place.
    cbxDeptypeChange();
}

// The auxiliary items of a subject that carries them; cancelled, the previous subject stands.
void TfrmFixAddEdit::SubjectChosen(const QString &previousName, const QString &previousId)
{
    // A subject without auxiliary items is accepted at once. When the items dialog is cancelled,
    // both the shown name and m_subjectId go back to the previous subject.
    if (!SubjectHasAuxItems(m_subjectId))
        return;
    if (!EditAuxiliaryItems(m_subjectId, true, m_subjectId == previousId, m_aux, 0)) {
        mkDepatype->setText(previousName);
        m_subjectId = previousId;
    }
}

bool TfrmFixAddEdit::FieldChecks()
{
    // The limits the server keeps: amounts at the set's places, none below 0, a residual
    // rate up to 100.
    if (!AmountsSound({mkOriTotal, mkHisdep, mkPvalrate, mkPvalue}))
        return false;
    // Cost is left out of this loop because it must be above 0, which is checked further down.
    for (QLineEdit *amount : {mkHisdep, mkPvalrate, mkPvalue})
        if (AmountOrZero(amount) < Decimal(0, 0))
            return Refuse(QStringLiteral("%1不能小于0！").arg(amount->accessibleName()));
    if (AmountOrZero(mkPvalrate) > Decimal(100, 0))
        return Refuse(QStringLiteral("预计净残值率不能大于100！"));
    if (mkUserCode->text().trimmed().isEmpty() || mkfullName->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("不能没有固定资产编号或名称！"));
    if (mkDepartName->text().trimmed().isEmpty() || m_departmentId == 0)
        return Refuse(QStringLiteral("请选择正确的部门！"));
    if (m_stateId <= 0)
        return Refuse(QStringLiteral("使用状况不能为空,请选择使用状况！"));
    if (mkOriTotal->text().trimmed().isEmpty() || AmountOrZero(mkOriTotal) <= Decimal(0, 0))
        return Refuse(QStringLiteral("不能没有入账原值或入账原值无效！"));
    if (cbxDeptype->currentIndex() < 0)
        return Refuse(QStringLiteral("折旧方法不能为空,请选择折旧方法！"));
    if (mkPMonth->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("不能没有预计使用月份或工作总量！"));
    // The depreciation subject may be missing only for 平均年限法, or while fixed assets are kept apart
    // from vouchers.
    if (cbxDeptype->currentText() != QStringLiteral("平均年限法") && !SetState::FixedAssetsApart()
        && m_subjectId.isEmpty())
        return Refuse(QStringLiteral("折旧科目不能为空,请选择折旧科目！"));
    // Only a new card, with an empty FixID, is checked for a duplicate code. A valid value from
    // FixQueryValue means a row with that code already exists. An edited card keeps its own code.
    if (FixID.isEmpty()
        && FixQueryValue(QStringLiteral("SELECT BillID FROM AAAAAID WHERE CodeName = %1").arg(SqlLiteral(mkUserCode->text().trimmed())))
               .isValid())
        return Refuse(QStringLiteral("固定资产编号已存在请重新输入！"), QStringLiteral("提示"));
    return true;
}

bool TfrmFixAddEdit::PreSaveCheck()
{
    // Months and monthly depreciation are recomputed first, so the checks and the save use
    // up-to-date fields.
    CheckMonthsForMethod();
    UpdateMonthlyDepreciation();
    // Example: cost 10000, depreciation 2000, no impairment and residual 500 leave 7500, which
    // passes. A negative rest is refused.
    const Decimal rest = AmountOrZero(mkOriTotal) - AmountOrZero(mkHisdep) - AmountOrZero(REditLess) - AmountOrZero(mkPvalue);
    if (rest < Decimal(0, 0))
        return Refuse(QStringLiteral("固定资产净值减预计净残值必须大于0"), QStringLiteral("提示"));
    if (m_wayId == 0)
        return Refuse(QStringLiteral("必须填写增减方式信息。"));
    // For methods other than 平均年限法, planned months less used months must stay above 0. With 60
    // planned and 60 used the result is 0, which is refused, and focus goes to the planned field.
    if (cbxDeptype->currentText() != QStringLiteral("平均年限法")
        && StrToIntLead(mkPMonth->text()) - StrToIntLead(mkAMonth->text()) <= 0) {
        Refuse(cbxDeptype->currentText() == QStringLiteral("工作量法") ? QStringLiteral("能使用的工作量必须大于0。")
                                                                       : QStringLiteral("能使用的月分必须大于0。"),
               QStringLiteral("提示"));
        mkPMonth->setFocus();
        return false;
    }
    if (m_subjectId.isEmpty())
        return Refuse(QStringLiteral("必须填写固定资产对应折旧科目。"), QStringLiteral("提示"));
    return true;
}

// An opening card is written with period 0 and no voucher. A card of the period comes with
// its addition voucher: asked for first, the server writes it with the card.
void TfrmFixAddEdit::bbYesClick()
{
    // A read-only card still passes FieldChecks before it is accepted without writing.
    if (!FieldChecks())
        return;
    const QString date = dtpDate->date().toString(Qt::ISODate);
    // An opening card always takes period 0. Any other card takes the period of its entry date.
    const int period = m_opening ? 0 : PeriodOfDate(date);
    if (IsReadOnly()) {
        accept();
        return;
    }
    if (!m_opening) {
        QString first, last;
        // The check runs only when the period's dates are found. If GetPeriodDates fails, any date
        // passes here.
        if (GetPeriodDates(m_currentPeriod, first, last) && (date < first || date > last)) {
            Refuse(QStringLiteral("入账日期必须在本会计期间内。"), QStringLiteral("提示"));
            dtpDate->setFocus();
            return;
        }
    }
    if (m_subjectId.isEmpty()) {
        Refuse(QStringLiteral("必须填写固定资产对应折旧科目。"), QStringLiteral("提示"));
        return;
    }
    // The voucher is settled before PreSaveCheck. A new voucher is asked for only after
    // MakeVoucher has passed PreSaveCheck itself.
    if (!m_opening && !MakeVoucher(date, period))
        return;
    if (!PreSaveCheck())
        return;
    TQueryDataSet save;
    // A promised voucher wins over the stored one. The auxiliary quantity goes to DebitQty when
    // the direction is 'd', and to LendQty otherwise.
    const int result = SaveAssetCard(save, {.AssetID = FixID.toLongLong(),
                                                .Code = mkUserCode->text(),
                                                .Date = date,
                                                .Name = mkfullName->text(),
                                                .TypeID = m_typeId,
                                                .Stand = mkStand->text().trimmed(),
                                                .DepartmentID = m_departmentId,
                                                .WayID = m_wayId,
                                                .StateID = m_stateId,
                                                .Cost = AmountOrZero(mkOriTotal),
                                                .Depreciated = AmountOrZero(mkHisdep),
                                                .NetValue = AmountOrZero(mkNetValue),
                                                .ResidualRate = AmountOrZero(mkPvalrate),
                                                .Residual = AmountOrZero(mkPvalue),
                                                .DepreciationMethod = cbxDeptype->currentText(),
                                                .Months = StrToIntLead(mkPMonth->text()),
                                                .UsedMonths = StrToIntLead(mkAMonth->text()),
                                                .WorkUnit = mkJobUnit->text(),
                                                .MonthRate = AmountOrZero(mkMonthrate).toDouble(),
                                                .MonthDepreciation = AmountOrZero(mkMonthdep),
                                                .SubjectID = m_subjectId,
                                                .StockPlace = mkStockPlace->text(),
                                                .Period = period,
                                                .Voucher = m_promised != 0 ? m_promised : m_acountcode,
                                                .Impairment = AmountOrZero(REditLess),
                                                .Opening = m_opening,
                                                .Depreciates = !CbxIsDec->isChecked(),
                                                .UnitID = m_aux.UnitID,
                                                .EmpID = m_aux.EmpID,
                                                .DeptID = m_aux.DeptID,
                                                .ProjectID = m_aux.ProjectID,
                                                .DebitQty = m_aux.Direction == u'd' ? m_aux.Qty.toDouble() : 0.0,
                                                .LendQty = m_aux.Direction == u'd' ? 0.0 : m_aux.Qty.toDouble(),
                                                .AuxTotal = m_aux.Total.rescaled(Decimal::kMoneyScale)});
    // A refused write keeps the voucher asked for: the next 确定 writes with it again.
    if (const QString reason = save.Params.ParamByName(QStringLiteral("@ErrorMessage")).AsString(); result < 0 && !reason.isEmpty()) {
        Refuse(QStringLiteral("调用记账凭证出错错误原因：") + reason + QStringLiteral(" 请重新运行固定资产增加。"));
        return;
    }
    // These checks run only when no error message came back.
    if (result == fixedassetcode::kWriteFailed) {
        Refuse(QStringLiteral("数据库修改失败！"));
        return;
    }
    if (result == fixedassetcode::kCodeTaken) {
        Refuse(QStringLiteral("有相同编号存在,请重新输入！"));
        return;
    }
    // The promised voucher becomes the card's voucher only after a successful write. m_promised is
    // cleared so that reject will not give it back.
    if (m_promised != 0)
        m_acountcode = m_promised;
    m_promised = 0;
    // The positive result is the card's id. The equipment is written against it before Result is
    // filled.
    WriteEquipment(result);
    Result.BillID = result;
    // The texts are cut to 30, 30 and 20 characters for Result.
    Result.Code = mkUserCode->text().left(30);
    Result.Name = mkfullName->text().left(30);
    Result.Model = mkStand->text().left(20);
    Result.EntryDate = dtpDate->date();
    Result.PlannedMonths = QString::number(StrToIntLead(mkPMonth->text()));
    Result.OriginalValue = AmountText(AmountOrZero(mkOriTotal));
    Result.AccumulatedDepreciation = AmountText(AmountOrZero(mkHisdep));
    Result.ResidualRate = AmountText(AmountOrZero(mkPvalrate));
    Result.Period = period;
    accept();
}

bool TfrmFixAddEdit::FiguresAsLoaded() const
{
    // Only cost, accumulated depreciation and way are compared. A changed name or department alone
    // counts as "as loaded".
    return AmountOrZero(mkOriTotal) == m_loadedCost && AmountOrZero(mkHisdep) == m_loadedDepreciated && m_wayId == m_loadedWay;
}

TfrmFixAddEdit::VoucherFigures TfrmFixAddEdit::CurrentFigures(const QString &date) const
{
    // These are the figures a voucher is asked with. A later call compares them with
    // m_promisedFigures to decide whether the promised voucher still fits.
    return {AmountOrZero(mkOriTotal), AmountOrZero(mkHisdep), m_wayId, date, mkfullName->text().trimmed(), m_departmentTree};
}

bool TfrmFixAddEdit::MakeVoucher(const QString &date, int period)
{
    // A promised voucher is reused when all figures, including date, name and department tree, are
    // unchanged. Otherwise it is given back before a new one is asked for.
    if (m_promised != 0) {
        if (CurrentFigures(date) == m_promisedFigures)
            return true;
        GiveBackVoucher();
    }
    // A stored card whose cost, depreciation and way are unchanged keeps its voucher. For example,
    // changing only the name makes no new voucher.
    if (m_acountcode != 0 && FiguresAsLoaded())
        return true;
    if (!PreSaveCheck())
        return false;
    // A card without a voucher needs a period. Period 0 means the date falls in no period.
    if (m_acountcode == 0 && period == 0)
        return Refuse(QStringLiteral("入账日期必须在本会计期间内。"));
    // A card that already has a voucher has it remade under the same code. Otherwise a new voucher
    // is made.
    const bool remake = m_acountcode != 0;
    const AssetVoucher asked{.Date = date,
                             .Period = period,
                             .Amount = AmountOrZero(mkOriTotal),
                             .Depreciated = AmountOrZero(mkHisdep),
                             .Summary = mkfullName->text().trimmed(),
                             .DepartmentTree = m_departmentTree,
                             .WayID = m_wayId};
    TQueryDataSet voucher;
    const int result = remake ? RemakeAssetVoucher(voucher, m_acountcode, asked) : MakeAssetVoucher(voucher, asked);
    if (result == fixedassetcode::kWayWithoutSubject)
        return Refuse(QStringLiteral("调用记账凭证出错错误原因：固定资产增减方式没有设置对应科目，请重新运行固定资产增加。"));
    if (result == fixedassetcode::kVoucherFailed) {
        const QString reason = voucher.Params.ParamByName(QStringLiteral("@ErrorMessage")).AsString();
        return Refuse(QStringLiteral("调用记账凭证出错错误原因：") + reason
                      + (remake ? QStringLiteral("，请重新运行固定资产增加，") : QStringLiteral(" 请重新运行固定资产增加。")));
    }
    // The returned code is held, with the figures it was made for, until the card is written or
    // the voucher is given back.
    m_promised = result;
    m_promisedFigures = CurrentFigures(date);
    return true;
}

void TfrmFixAddEdit::GiveBackVoucher()
{
    int result = 0;
    // The server's result is not checked. m_promised is cleared in any case.
    DataModule1->GetAppServer().CancelFixedAssetVoucher(m_promised, result);
    m_promised = 0;
}

// A voucher asked for and not written with the card is given up with the editing.
void TfrmFixAddEdit::reject()
{
    if (m_promised != 0)
        GiveBackVoucher();
    // Both Cancel and the "no" answer to Esc reach this override, so a promised voucher is given
    // back on both paths.
    TfrmFixCardNew::reject();
}

void TfrmFixAddEdit::LoadEquipment()
{
    // An unsaved card has no equipment to load.
    if (FixID.isEmpty())
        return;
    int result = 0;
    DataModule1->GetAppServer().FixedAssetEquipmentRequest(
        {.Operation = QStringLiteral("S"), .CardID = FixID.toLongLong(), .UseDate = DateTextToDays(QStringLiteral("2000-01-01"), false)},
        result);
    // When the server reports an empty list, no dataset is opened.
    if (result == fixedassetcode::kListEmpty)
        return;
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider");
    rows.RemoteServer = DataModule1->ComConnect;
    rows.Open();
    FillEquipment(rows);
}

// The equipment is written again whole; a row the server refuses ends the writing.
void TfrmFixAddEdit::WriteEquipment(qint64 card)
{
    // Cells that were never filled read as empty text.
    const auto text = [this](int r, int c) {
        const QTableWidgetItem *item = sgdFixing->item(r, c);
        return item ? item->text().trimmed() : QString();
    };
    int result = 0;
    IVornServerAllDisp server = DataModule1->GetAppServer();
    // The card's rows are deleted first, then every grid row with a name is inserted again. The
    // loop stops as soon as any request, including the delete, returns kWriteFailed.
    server.FixedAssetEquipmentRequest(
        {.Operation = QStringLiteral("D"), .CardID = card, .UseDate = DateTextToDays(QStringLiteral("2000-01-01"), false)}, result);
    for (int r = 0; r < sgdFixing->rowCount() && result != fixedassetcode::kWriteFailed; ++r) {
        // A row with an empty name in column 1 is skipped, whatever its other cells hold.
        if (text(r, 1).isEmpty())
            continue;
        server.FixedAssetEquipmentRequest({.Operation = QStringLiteral("I"),
                                           .CardID = card,
                                           .Name = text(r, 1),
                                           .Specification = text(r, 2),
                                           .Unit = text(r, 3),
                                           .Quantity = TextToFloatOrZero(text(r, 4)),
                                           .Amount = Decimal::parse(text(r, 5).remove(u',')).value_or(Decimal(0, 0)),
                                           .UseDate = DateTextToDays(text(r, 6), true),
                                           .Comment = text(r, 7)},
                                          result);
    }
}

void TfrmFixAddEdit::bbVoucherClick()
{
    // An editable card needs a stored voucher first. A read-only card goes on even without one.
    if (!IsReadOnly() && m_acountcode == 0) {
        Refuse(QStringLiteral("需要保存固定资产后才能查看凭证。"), QStringLiteral("提示"));
        return;
    }
    TQueryDataSet voucher;
    const int id = FindLedgerVoucher(voucher, m_acountcode, 2);
    // The voucher is looked up before the ledger option is checked. With the option off, the id is
    // not used.
    if (!GetSysOption(SetOption::LedgerTakesAssetVouchers)) {
        Refuse(QStringLiteral("财务控制中不能自动接收固定资产产生的凭证，因此不能查看凭证！"), QStringLiteral("提示"));
        return;
    }
    if (id <= 0) {
        Refuse(QStringLiteral("期初固定资产没有记账凭证，请选择其他固定资产查看。"));
        return;
    }
    // The stored voucher books the loaded figures: not those typed since.
    if (!IsReadOnly() && (AmountOrZero(mkOriTotal) != m_loadedCost || AmountOrZero(mkHisdep) != m_loadedDepreciated)) {
        Refuse(QStringLiteral("固定资产被改变，需要保存后才能查看凭证。"), QStringLiteral("提示"));
        return;
    }
    ShowVoucherForm(1000, id, u'D', u'V');
}

// Enter moves on; Esc asks whether to save first.
void TfrmFixAddEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        focusNextChild();
    else if (!FixEditEscape(event, this, [this] { bbYesClick(); }))
        TfrmFixCardNew::keyPressEvent(event);
}

// The card lives only for this call. Result is copied out after exec, and a BillID of 0 means
// nothing was written.
bool ShowFixAddEdit(qint64 CardID, bool ReadOnly, bool Opening, TFixCardResult &Result, QWidget *parent)
{
    TfrmFixAddEdit card(Opening, parent);
    card.Prepare(CardID, ReadOnly);
    card.exec();
    Result = card.Result;
    return Result.BillID != 0;
}
