/*
 * A two-step general ledger. A condition dialog picks a code range, a level range and a leaf-only
 * flag; the ledger window then loads the matching subjects into a hidden list grid and shows one
 * subject at a time. Each subject's ledger is built from one row of monthly total fields: an
 * opening line, then a totals line and a cumulative line for each month with movement, and a year
 * line after December. CurrentRow and CurrentSelfID mark the shown subject, and every navigation
 * path goes through MakeCurrent and then ShowLedgerSubject. The display combo switches between an
 * eight-column amount layout and a thirteen-column quantity layout.
 */
#include "uAccountLedger.h"

#include "BasicInfoCard.h"
#include "BookCommon.h"
#include "KnownIds.h"
#include "ShowMdiChild.h"
#include "uATypeWldz.h"
#include "uDrawBar.h"
#include "BookSubjects.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "SharedLookups.h"
#include "ServerParams.h"
#include "StringExGrid.h"
#include "uDetailCount.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString TwoDigits(int n)
{
    // Zero-pads the month, so 3 gives "03" to match the month suffixes of the total field names.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

TSAccountAtypeForm::TSAccountAtypeForm(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("总账-查询条件选择"));
    edtFirstCode = new TExEdit(this);
    edtFirstCode->setObjectName(QStringLiteral("edtFirstCode"));
    edtLastCode = new TExEdit(this);
    edtLastCode->setObjectName(QStringLiteral("edtLastCode"));
    spnFirstLevel = new QSpinBox(this);
    spnLastLevel = new QSpinBox(this);
    for (QSpinBox *s : {spnFirstLevel, spnLastLevel}) {
        // Levels run 1 to 9 on screen; btnOKClick adds one before storing, so 1 is stored as 2.
        s->setRange(1, 9);
        s->setValue(1);
    }
    chkLeafOnly = new QCheckBox(QStringLiteral("只列出末级科目"), this);
    SubjectGrid = new TStringExGrid(this);
    SubjectGrid->hide();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("开始科目："), edtFirstCode);
    form->addRow(QStringLiteral("结束科目："), edtLastCode);
    auto *levels = new QHBoxLayout;
    levels->addWidget(spnFirstLevel);
    levels->addWidget(new QLabel(QStringLiteral("至"), this));
    levels->addWidget(spnLastLevel);
    form->addRow(QStringLiteral("会计科目级次"), levels);
    form->addRow(chkLeafOnly);
    QPushButton *ok = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(DialogButtons(this, QStringLiteral("确定(&O)"), QStringLiteral("退出(&X)"), &ok));
    for (TExEdit *box : {edtFirstCode, edtLastCode})
        connect(box, &TCustomExEdit::OnButtonClick, this, [this, box] {
            // The picker returns 0 on cancel, which leaves the box unchanged.
            if (const int row = SelectAccountSubject(*SubjectGrid, this))
                box->setText(SubjectGrid->Cells(sgCode, row));
        });
    connect(ok, &QPushButton::clicked, this, &TSAccountAtypeForm::btnOKClick);
}

void TSAccountAtypeForm::Prepare()
{
    TQueryDataSet ds;
    // Mode 'A' from the tree root fills the picker's grid. On failure the grid stays empty and the
    // picker has nothing to offer, so this must run before exec.
    if (OpenLedgerQuery(u'A', knownid::kTreeRoot, QString(), QString(), 0, 0, 0, ds))
        LoadSubjectGrid(ds, *SubjectGrid);
}

void TSAccountAtypeForm::btnOKClick()
{
    // Blank boxes give "0" and a run of 51 nines as the range ends.
    Conditions.FirstCode = edtFirstCode->text().trimmed().isEmpty() ? QStringLiteral("0") : edtFirstCode->text();
    Conditions.LastCode = edtLastCode->text().trimmed().isEmpty() ? QString(51, u'9') : edtLastCode->text();
    Conditions.FirstLevel = spnFirstLevel->value() + 1;
    Conditions.LastLevel = spnLastLevel->value() + 1;
    Conditions.LeafOnly = chkLeafOnly->isChecked();
    accept();
}

bool AskGeneralLedgerConditions(TAccountRecord &Conditions, QWidget *parent)
{
    TSAccountAtypeForm form(parent);
    form.Prepare();
    if (form.exec() != QDialog::Accepted)
        return false;
    // The caller's conditions change only on acceptance.
    Conditions = form.Conditions;
    return true;
}

TAccountLedgerForm::TAccountLedgerForm(int Function, QWidget *parent) : TfrmBaseQueryForm(parent), FunctionId(Function)
{
    setWindowTitle(QStringLiteral("总分类账查询"));
    lblCaption->setText(QStringLiteral("总分类账"));
    SubjectList = new TStringExGrid(this);
    SubjectList->hide();
    PrepareBookGrid(*MainGrid);
    Atype_Edit = new TExEdit(pnlTitle);
    Atype_Edit->setObjectName(QStringLiteral("Atype_Edit"));
    DisMode_Box = new QComboBox(pnlTitle);
    DisMode_Box->setObjectName(QStringLiteral("DisMode_Box"));
    DisMode_Box->addItems({QStringLiteral("金额式"), QStringLiteral("数量金额式")});
    Edit_AccPath = new QLabel(pnlTitle);
    KeepOffPrintouts({DisMode_Box, Edit_AccPath});
    AddTitleRow(pnlTitle, {{QStringLiteral("会计科目："), Atype_Edit}, {QStringLiteral("显示方式："), DisMode_Box},
                           {QStringLiteral("路径："), Edit_AccPath}});
    tbPriorSubject = AddToolItem(TBToolbar1, QStringLiteral("上一科目"), "tbPriorSubject");
    tbNextSubject = AddToolItem(TBToolbar1, QStringLiteral("下一科目"), "tbNextSubject");
    tbDetail = AddToolItem(TBToolbar1, QStringLiteral("明细账"), "tbDetail");
    tbQuery = AddToolItem(TBToolbar1, QStringLiteral("查询"), "tbQuery");
    tbReconcile = AddToolItem(TBToolbar1, QStringLiteral("往来对账"), "tbReconcile");
    tbGraph = AddToolItem(TBToolbar1, QStringLiteral("每月比较"), "tbGraph");
    tbExit->setVisible(true);
    connect(tbPriorSubject, &QAction::triggered, this, [this] { StepSubject(-1); });
    connect(tbNextSubject, &QAction::triggered, this, [this] { StepSubject(1); });
    connect(tbDetail, &QAction::triggered, this, &TAccountLedgerForm::tbDetailClick);
    connect(tbQuery, &QAction::triggered, this, &TAccountLedgerForm::tbQueryClick);
    // The reconciliation lists every finished voucher, unposted ones too: its balance before
    // the range counts them as well (state 1), or the running balance would miss them.
    connect(tbReconcile, &QAction::triggered, this, [this] {
        if (!CurrentSelfID.isEmpty())
            ShowSubjectReconciliation(CurrentSelfID, 1, 1, this);
    });
    connect(tbGraph, &QAction::triggered, this, [this] {
        if (!CurrentSelfID.isEmpty())
            ShowGraphCompare(CurrentSelfID, this);
    });
    connect(Atype_Edit, &TCustomExEdit::OnButtonClick, this, &TAccountLedgerForm::AtypeEditButton);
    connect(Atype_Edit, &QLineEdit::returnPressed, this, &TAccountLedgerForm::AtypeEditEnter);
    // Fires on a user choice: the columns are laid out again and the subject is redrawn in the new
    // mode.
    connect(DisMode_Box, &QComboBox::activated, this, [this] {
        BuildLedgerColumns();
        ShowLedgerSubject();
    });
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, &TAccountLedgerForm::tbDetailClick);
    BuildLedgerColumns();
    FormCreate();
}

bool TAccountLedgerForm::LoadLedgerSubjects()
{
    TQueryDataSet ds;
    // Mode 'B' lists the subjects matching the conditions. On failure the previous list and
    // current subject are kept.
    if (!OpenLedgerQuery(u'B', CurrentSelfID, Conditions.FirstCode, Conditions.LastCode, Conditions.FirstLevel,
                         Conditions.LastLevel, Conditions.LeafOnly ? 1 : 0, ds))
        return false;
    LoadSubjectGrid(ds, *SubjectList);
    // The first listed subject becomes current; a list with only the title row leaves none.
    MakeCurrent(SubjectList->RowCount() > 1 ? 1 : 0);
    return true;
}

void TAccountLedgerForm::MakeCurrent(int row)
{
    CurrentRow = row;
    // Row 0 clears the subject and the quantity flag, which ShowLedgerSubject then treats as
    // nothing to query.
    CurrentSelfID = row > 0 ? SubjectList->Cells(sgSelfID, row) : QString();
    QuantityFlag = row > 0 && SubjectList->Cells(sgCheckQty, row) == QLatin1String("1");
}

void TAccountLedgerForm::BuildLedgerColumns()
{
    const bool quantity = DisMode_Box->currentIndex() == 1;
    const QString year = WorkingYearText();
    QStringList captions{year + QStringLiteral("|月"), year + QStringLiteral("|日"), QStringLiteral("凭证号数"),
                         QStringLiteral("摘要")};
    if (quantity)
        captions << QStringLiteral("单价") << QStringLiteral("借方|数量") << QStringLiteral("借方|金额")
                 << QStringLiteral("贷方|数量") << QStringLiteral("贷方|金额") << QStringLiteral("方;向")
                 << QStringLiteral("余额|数量") << QStringLiteral("余额|单价") << QStringLiteral("余额|金额");
    else
        captions << QStringLiteral("借方") << QStringLiteral("贷方") << QStringLiteral("方;向") << QStringLiteral("余额");
    MainGrid->ClearGrid();
    MainGrid->SetColCount(int(captions.size()));
    // The money columns are 借方 4, 贷方 5 and 余额 7 in the amount form, and 借方金额 6, 贷方金额 8 and 余额金额 12
    // in the quantity form.
    const QList<int> money = quantity ? QList<int>{6, 8, 12} : QList<int>{4, 5, 7};
    const QList<int> united = quantity ? QList<int>{5, 6, 7, 8, 10, 11, 12} : QList<int>{4, 5, 7};
    for (int c = 0; c < captions.size(); ++c) {
        TGridCol *col = MainGrid->GridCols()[c];
        col->SetCaption(captions[c]);
        // In the amount form, columns 4, 5 and 7 carry the same names as the matching amount
        // columns of the quantity form.
        col->ColName = !quantity && c == 4 ? QStringLiteral("借方|金额")
                       : !quantity && c == 5 ? QStringLiteral("贷方|金额")
                       : !quantity && c == 7 ? QStringLiteral("余额|金额")
                                             : captions[c];
        col->GetUniteHeader = united.contains(c);
        col->SetControlType(money.contains(c) ? ctCurrency : ctDefault);
    }
    MainGrid->SetRowCount(18);
}

void TAccountLedgerForm::ShowLedgerSubject()
{
    // The quantity form is only for subjects whose 核算数量 cell is "1". For others the combo falls
    // back to the amount form and is disabled.
    if (!QuantityFlag && DisMode_Box->currentIndex() == 1) {
        DisMode_Box->setCurrentIndex(0);
        BuildLedgerColumns();
    }
    DisMode_Box->setEnabled(QuantityFlag);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A failed query leaves an empty grid, never the previous subject's rows under this title.
    MainGrid->ClearGrid();
    if (!CurrentSelfID.isEmpty()) {
        TQueryDataSet ds;
        try {
            if (OpenLedgerQuery(u'C', CurrentSelfID, QString(), QString(), 0, 0, 0, ds))
                FillLedgerRows(ds);
        } catch (const std::exception &e) {
            ShowMessageForm(QStringLiteral("提示"), QString::fromUtf8(e.what()), QStringLiteral("myok"), QString(), QString());
        }
    }
    for (int c : {0, 1})
        MainGrid->GridCols()[c]->SetCaption1(WorkingYearText());
    // The edit shows the code and full name run together.
    Atype_Edit->setText(CurrentRow > 0 ? SubjectList->Cells(sgCode, CurrentRow) + SubjectList->Cells(sgName, CurrentRow) : QString());
    Edit_AccPath->setText(CurrentSelfID.isEmpty() ? QString() : GetSubjectPathText(CurrentSelfID));
    QApplication::restoreOverrideCursor();
}

void TAccountLedgerForm::WriteLedgerBalance(int row, double balance, double quantity, double opening)
{
    const bool qtyForm = DisMode_Box->currentIndex() == 1;
    // qb is the quantity balance: the opening quantity plus the net movement.
    const double qb = opening + quantity;
    const int sideCol = qtyForm ? 9 : 6;
    // The side word follows the sign and the amount is shown without it, so -300 shows 贷 and 300.
    const QString word = balance > 0 ? QStringLiteral("借") : balance < 0 ? QStringLiteral("贷") : QStringLiteral("平");
    MainGrid->SetCells(sideCol, row, word);
    const double shown = balance < 0 ? -balance : balance;
    if (!qtyForm) {
        MainGrid->SetCells(7, row, AmountText(Decimal::fromDouble(shown)));
        return;
    }
    const double qty = balance < 0 ? -qb : qb;
    // Quantity and unit price stay blank when the balance or qb is zero, so no ratio is formed
    // against zero. For example, a balance of 300, an opening of 10 and a movement of 5 give qb
    // 15, quantity 15, a unit price from 300 and 15, and an amount of 300. A credit balance
    // negates the quantity.
    MainGrid->SetCells(10, row, balance == 0 || qb == 0 ? QString() : FloatToStrKind(dkQuantity, qty));
    MainGrid->SetCells(11, row, balance == 0 || qb == 0 ? QString() : FormatRatio(shown, qty));
    MainGrid->SetCells(12, row, AmountText(Decimal::fromDouble(shown)));
}

void TAccountLedgerForm::FillLedgerRows(TQueryDataSet &ds)
{
    const bool qtyForm = DisMode_Box->currentIndex() == 1;
    // The current period as two digits, to mark its cumulative line.
    const QString current = TwoDigits(StrToIntLead(GetCurrentPeriodText()));
    // The opening quantity of the subject's auxiliary rows.
    double opening = 0;
    {
        TQueryDataSet q;
        // With no row in AAAAAGP the opening quantity stays 0.
        if (OpenCardSelect(q, QStringLiteral("SELECT Quantity FROM AAAAAGP WHERE AccountID = %1").arg(SqlLiteral(CurrentSelfID)))
            && !q.IsEmpty())
            opening = q.Fields(0).AsFloat();
    }
    Decimal balance = FieldExact(ds, QStringLiteral("DEBITTTL00")) - FieldExact(ds, QStringLiteral("LENDTTL00"));
    Decimal quantity, cumDebit, cumCredit;
    int r = 1;
    // At most 1 + 2 × 12 + 1 = 26 lines are written, so 40 rows are always enough; the count is
    // trimmed at the end.
    MainGrid->SetRowCount(40);
    MainGrid->SetCells(3, r, QStringLiteral("期初余额"));
    WriteLedgerBalance(r, balance.toDouble(), 0, opening);
    ++r;
    const int debitCol = qtyForm ? 6 : 4, creditCol = qtyForm ? 8 : 5;
    for (int m = 1; m <= 12; ++m) {
        const QString mm = TwoDigits(m);
        const Decimal d = FieldExact(ds, QStringLiteral("DEBITTTL") + mm), c = FieldExact(ds, QStringLiteral("LENDTTL") + mm);
        const Decimal dq = FieldExact(ds, QStringLiteral("DEBITQTY") + mm), cq = FieldExact(ds, QStringLiteral("LENDQTY") + mm);
        // Months without any debit or credit get no lines and leave the cumulative sums untouched.
        if (d.isZero() && c.isZero())
            continue;
        MainGrid->SetCells(0, r, mm);
        MainGrid->SetCells(debitCol, r, AmountText(d));
        MainGrid->SetCells(creditCol, r, AmountText(c));
        if (qtyForm) {
            MainGrid->SetCells(5, r, QuantityText(dq));
            MainGrid->SetCells(7, r, QuantityText(cq));
        }
        // The quantity balance is carried in both forms; only the quantity form shows it.
        quantity = quantity + dq - cq;
        balance = balance + d - c;
        WriteLedgerBalance(r, balance.toDouble(), quantity.toDouble(), opening);
        ++r;
        // The first month with movement seeds the cumulative sums from DEBIT00 and LEND00; later
        // months only add their own totals.
        if (cumDebit.isZero() && cumCredit.isZero()) {
            cumDebit = FieldExact(ds, QStringLiteral("DEBIT00")) + d;
            cumCredit = FieldExact(ds, QStringLiteral("LEND00")) + c;
        } else {
            cumDebit = cumDebit + d;
            cumCredit = cumCredit + c;
        }
        // The current period's line reads 当前累计 and others 累    计; this line carries no balance.
        MainGrid->SetCells(3, r, mm == current ? QStringLiteral("当前累计") : QStringLiteral("累    计"));
        MainGrid->SetCells(debitCol, r, AmountText(cumDebit));
        MainGrid->SetCells(creditCol, r, AmountText(cumCredit));
        // December adds a 本年累计 line with the year's sums and the final balance.
        if (m == 12) {
            ++r;
            MainGrid->SetCells(3, r, QStringLiteral("本年累计"));
            MainGrid->SetCells(debitCol, r, AmountText(cumDebit));
            MainGrid->SetCells(creditCol, r, AmountText(cumCredit));
            WriteLedgerBalance(r, balance.toDouble(), quantity.toDouble(), opening);
        }
        ++r;
    }
    // For example, an opening with movement in months 1 and 3 fills rows 1 to 5 (opening, 01, its
    // cumulative, 03, its cumulative). r ends at 6, and the count becomes max(18, 7) = 18.
    MainGrid->SetRowCount(std::max(18, r + 1));
}

void TAccountLedgerForm::StepSubject(int delta)
{
    const int row = CurrentRow + delta;
    // Stepping past either end of the list does nothing.
    if (row < 1 || row >= SubjectList->RowCount())
        return;
    MakeCurrent(row);
    ShowLedgerSubject();
}

void TAccountLedgerForm::AtypeEditButton()
{
    if (const int row = SelectAccountSubject(*SubjectList, this)) {
        MakeCurrent(row);
        ShowLedgerSubject();
    }
}

void TAccountLedgerForm::AtypeEditEnter()
{
    // Mode 1 needs the typed text to equal a code or a full name exactly.
    const int row = FindSubjectRow(1, QString(), Atype_Edit->text(), *SubjectList);
    if (row == 0) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("没有发现与您输入信息对应的科目！"), QStringLiteral("myok"),
                        QString(), QString());
        // On a miss the box is emptied and the current subject is kept.
        Atype_Edit->clear();
        return;
    }
    MakeCurrent(row);
    ShowLedgerSubject();
}

void TAccountLedgerForm::tbDetailClick()
{
    if (CurrentRow < 1)
        return;
    TEveryRecord record;
    // Opens the detail ledger for periods 1 to 12 of the current subject; nothing opens when the
    // code finds no record.
    if (!SubjectRecordByCode(SubjectList->Cells(sgCode, CurrentRow), record))
        return;
    record.StartPeriod = 1;
    record.EndPeriod = 12;
    ShowDetailLedgerFor(FunctionId, record, true, this);
}

void TAccountLedgerForm::tbQueryClick()
{
    // Cancelling keeps the old conditions and display.
    if (!AskGeneralLedgerConditions(Conditions, this))
        return;
    if (LoadLedgerSubjects())
        ShowLedgerSubject();
}

TAccountLedgerForm *ShowGeneralLedger(int FunctionId, QWidget *parent)
{
    auto *window = new TAccountLedgerForm(FunctionId, parent);
    ShowMdiChild(window, parent);
    // The window is shown empty first; cancelling the conditions or a failed list leaves it open
    // as is.
    if (!AskGeneralLedgerConditions(window->Conditions, window))
        return window;
    // Starts in the amount form, and the columns are rebuilt before the saved column setup is
    // loaded over them.
    window->DisMode_Box->setCurrentIndex(0);
    if (!window->LoadLedgerSubjects())
        return window;
    window->BuildLedgerColumns();
    window->MainGrid->LoadColSetup();
    // Lets the window paint before the ledger query runs.
    QApplication::processEvents();
    window->ShowLedgerSubject();
    return window;
}
