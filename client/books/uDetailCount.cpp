/*
 * Shows the detail ledger and the dialog that sets its range. TFrmDetailCountQuery chooses a
 * subject range, a period range and whether unposted vouchers count. It checks typed codes against
 * a hidden grid of every subject and keeps saved sets under module "MXZ". TFrmDetailCount holds a
 * TEveryRecord and a hidden SubjectList of the subjects in the range, and steps through that list
 * with the prior and next buttons. FillLedger writes the opening row and then reads lines in
 * packets through a zero-interval timer. Each line is appended with its running balance, and a
 * period total and cumulative row pair is inserted wherever the period changes; FinishLedger adds
 * the last pair. Cells are written by column name, so the display form (amount, quantity or
 * foreign currency) decides which of them appear.
 */
#include "uDetailCount.h"

#include "AccountingPeriods.h"
#include "BookCommon.h"
#include "BookSubjects.h"
#include "ConditionSets.h"
#include "ExEdit.h"
#include "KnownIds.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uAccountSummary.h"
#include "uAtypePrintSelect.h"
#include "SystemOptions.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kAmountForm = QStringLiteral("金额式");
const QString kQuantityForm = QStringLiteral("数量金额式");
const QString kForeignForm = QStringLiteral("外币金额式");
// These captions double as the column names that WriteCell looks up, whatever the display form.
const QString kDebit = QStringLiteral("借方|金额"), kCredit = QStringLiteral("贷方|金额"), kBalance = QStringLiteral("余额|金额");

void Say(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
}


int CurrentPeriodNumber()
{
    return StrToIntLead(GetCurrentPeriodText());
}

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// ---- condition dialog ----------------------------------------------------------------

TFrmDetailCountQuery::TFrmDetailCountQuery(const TEveryRecord &Rec, QWidget *parent) : TfrmBaseForm(parent), Record(Rec)
{
    setWindowTitle(QStringLiteral("明细分类账选择"));
    edtFirstSubject = new TExEdit(this);
    edtFirstSubject->setObjectName(QStringLiteral("edtFirstSubject"));
    edtLastSubject = new TExEdit(this);
    edtLastSubject->setObjectName(QStringLiteral("edtLastSubject"));
    cbxFirstPeriod = PeriodBox(this, 1);
    cbxFirstPeriod->setObjectName(QStringLiteral("cbxFirstPeriod"));
    cbxLastPeriod = PeriodBox(this, 1);
    cbxLastPeriod->setObjectName(QStringLiteral("cbxLastPeriod"));
    auto *unposted = RadioPair(QStringLiteral("包括未记账凭证"), QStringLiteral("不包括"), QStringLiteral("包括"),
                               rbExcludeUnposted, rbIncludeUnposted, this);
    MyAccount = new TConditionSetBox(QStringLiteral("MXZ"), false, this);
    // Hidden list of all subjects for the pickers and code lookups; Prepare fills it.
    SubjectGrid = new TStringExGrid(this);
    SubjectGrid->hide();

    auto *periods = new QHBoxLayout;
    periods->addWidget(cbxFirstPeriod);
    periods->addWidget(new QLabel(QStringLiteral("至"), this));
    periods->addWidget(cbxLastPeriod);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("开始科目："), edtFirstSubject);
    form->addRow(QStringLiteral("结束科目："), edtLastSubject);
    form->addRow(QStringLiteral("月份范围："), periods);
    form->addRow(unposted);
    QPushButton *ok = nullptr;
    QHBoxLayout *buttons = DialogButtons(this, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&X)"), &ok);
    auto *columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addWidget(MyAccount);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    connect(edtFirstSubject, &TCustomExEdit::OnButtonClick, this, [this] { PickSubject(edtFirstSubject, true); });
    connect(edtLastSubject, &TCustomExEdit::OnButtonClick, this, [this] { PickSubject(edtLastSubject, false); });
    connect(ok, &QPushButton::clicked, this, &TFrmDetailCountQuery::btnOKClick);
    MyAccount->ReadConditions = [this] { return ReadConditions(); };
    MyAccount->LoadConditions = [this](const QStringList &c) { LoadConditions(c); };
    MyAccount->CheckConditions = [this] {
        // The check works on a copy, so a failed check leaves Record unchanged. LookUpSubjects
        // reports unknown codes itself; an empty SelfID is also refused here.
        TEveryRecord probe = Record;
        if (!LookUpSubjects(probe))
            return false;
        if (edtFirstSubject->text().isEmpty() || probe.SAtypeId.isEmpty()) {
            Say(QStringLiteral("开始会计科目不能为空！"));
            edtFirstSubject->setFocus();
            return false;
        }
        if (edtLastSubject->text().isEmpty() || probe.EAtypeId.isEmpty()) {
            Say(QStringLiteral("结束会计科目不能为空！"));
            edtLastSubject->setFocus();
            return false;
        }
        return true;
    };
    MyAccount->ShowDefaults = [this] {
        // The current period is kept within 1..12 and turned into an index: period 15 selects
        // index 11.
        const int current = std::clamp(CurrentPeriodNumber(), 1, 12) - 1;
        cbxFirstPeriod->setCurrentIndex(current);
        cbxLastPeriod->setCurrentIndex(current);
        edtFirstSubject->clear();
        edtLastSubject->clear();
    };
}

bool TFrmDetailCountQuery::Prepare()
{
    TEveryRecord all;
    // Both ends at the tree root make the query list every subject for the pickers.
    all.SAtypeId = all.EAtypeId = knownid::kTreeRoot;
    TQueryDataSet ds;
    if (!OpenDetailBookQuery(u'A', all, ds))
        return false;
    LoadSubjectGrid(ds, *SubjectGrid);
    MyAccount->LoadConditionSetTree();
    return true;
}

void TFrmDetailCountQuery::PickSubject(TExEdit *box, bool first)
{
    const int row = SelectAccountSubject(*SubjectGrid, this);
    // Row 0 means the picker was cancelled.
    if (row == 0)
        return;
    box->setText(SubjectGrid->Cells(sgCode, row));
    // The first subject also sets the record's code, name, direction and quantity flag; the last
    // subject sets only the end id.
    if (first) {
        Record.SAtypeId = SubjectGrid->Cells(sgSelfID, row);
        Record.AtypeCode = SubjectGrid->Cells(sgCode, row);
        Record.AtypeName = SubjectGrid->Cells(sgName, row);
        Record.Direction = SubjectGrid->Cells(sgDirection, row);
        Record.CheckQty = TextIsOne(SubjectGrid->Cells(sgCheckQty, row));
    } else {
        Record.EAtypeId = SubjectGrid->Cells(sgSelfID, row);
    }
}

bool TFrmDetailCountQuery::LookUpSubjects(TEveryRecord &into)
{
    // Subjects are found by the code typed in the box, so the typed text wins over any earlier
    // pick.
    const int first = FindSubjectRow(1, QString(), edtFirstSubject->text(), *SubjectGrid);
    if (first == 0) {
        Say(QStringLiteral("请您先输入正确的开始会计科目的编号！"));
        edtFirstSubject->setFocus();
        return false;
    }
    const int last = FindSubjectRow(1, QString(), edtLastSubject->text(), *SubjectGrid);
    if (last == 0) {
        Say(QStringLiteral("请您先输入正确的结束会计科目的编号！"));
        edtLastSubject->setFocus();
        return false;
    }
    into.SAtypeId = SubjectGrid->Cells(sgSelfID, first);
    into.AtypeCode = SubjectGrid->Cells(sgCode, first);
    into.AtypeName = SubjectGrid->Cells(sgName, first);
    into.Direction = SubjectGrid->Cells(sgDirection, first);
    into.CheckQty = TextIsOne(SubjectGrid->Cells(sgCheckQty, first));
    into.EAtypeId = SubjectGrid->Cells(sgSelfID, last);
    return true;
}

void TFrmDetailCountQuery::btnOKClick()
{
    // All checks run on a copy, so Record changes only when they pass.
    TEveryRecord chosen = Record;
    if (!LookUpSubjects(chosen))
        return;
    chosen.StartPeriod = cbxFirstPeriod->currentIndex() + 1;
    chosen.EndPeriod = cbxLastPeriod->currentIndex() + 1;
    // For example, period 5 to 3 is refused; equal periods are allowed.
    if (chosen.EndPeriod < chosen.StartPeriod) {
        Say(QStringLiteral("您选择的开始会计期间不能大于结束会计期间！"));
        cbxFirstPeriod->setFocus();
        return;
    }
    chosen.Accounte = rbIncludeUnposted->isChecked() ? 1 : 0;
    Record = chosen;
    if (MyAccount->Confirm())
        accept();
}

QStringList TFrmDetailCountQuery::ReadConditions() const
{
    const int first = FindSubjectRow(1, QString(), edtFirstSubject->text(), *SubjectGrid);
    const int last = FindSubjectRow(1, QString(), edtLastSubject->text(), *SubjectGrid);
    // Twenty slots, with the unused ones left empty: 0 and 1 hold the periods, 2 the flag, 3 and 4
    // the first subject's id and code, 5 and 6 the last subject's.
    QStringList c(20);
    c[0] = QString::number(cbxFirstPeriod->currentIndex() + 1);
    c[1] = QString::number(cbxLastPeriod->currentIndex() + 1);
    c[2] = QString::number(rbIncludeUnposted->isChecked() ? 1 : 0);
    c[3] = first ? SubjectGrid->Cells(sgSelfID, first) : QString();
    c[4] = edtFirstSubject->text();
    c[5] = last ? SubjectGrid->Cells(sgSelfID, last) : QString();
    c[6] = edtLastSubject->text();
    return c;
}

// A stored set is read again as any typed input: periods kept within 1..12, subjects only
// as texts that the list knows.
void TFrmDetailCountQuery::LoadConditions(const QStringList &c)
{
    cbxFirstPeriod->setCurrentIndex(std::clamp(StrToIntLead(c.value(0)), 1, 12) - 1);
    cbxLastPeriod->setCurrentIndex(std::clamp(StrToIntLead(c.value(1)), 1, 12) - 1);
    (StrToIntLead(c.value(2)) == 1 ? rbIncludeUnposted : rbExcludeUnposted)->setChecked(true);
    const auto subjectText = [this](const QString &id, const QString &text) {
        const int byId = FindSubjectRow(0, id, QString(), *SubjectGrid);
        // The SelfID is looked up first and shows the subject's current code. Failing that, the
        // saved text is used if the list knows it; otherwise the box is left empty.
        return byId ? SubjectGrid->Cells(sgCode, byId) : FindSubjectRow(1, QString(), text, *SubjectGrid) ? text : QString();
    };
    edtFirstSubject->setText(subjectText(c.value(3), c.value(4)));
    edtLastSubject->setText(subjectText(c.value(5), c.value(6)));
}

bool AskDetailLedgerConditions(TEveryRecord &Record, QWidget *parent)
{
    TFrmDetailCountQuery form(Record, parent);
    // If the subject list cannot be loaded, the dialog is not shown.
    if (!form.Prepare())
        return false;
    if (form.exec() != QDialog::Accepted)
        return false;
    // Record is copied back only on acceptance.
    Record = form.Record;
    return true;
}

// ---- the ledger window ---------------------------------------------------------------

TFrmDetailCount::TFrmDetailCount(int Function, QWidget *parent) : TfrmBaseQueryForm(parent), FunctionId(Function)
{
    setWindowTitle(QStringLiteral("明细分类账簿"));
    lblCaption->setText(QStringLiteral("明细分类账簿"));
    SubjectList = new TStringExGrid(this);
    SubjectList->hide();
    m_lines = new TBookLinesDataSet(this);
    m_fetchTimer = new QTimer(this);
    // With interval 0, LoadNextLines runs whenever the event loop is idle, so later packets arrive
    // while the window stays usable.
    m_fetchTimer->setInterval(0);
    connect(m_fetchTimer, &QTimer::timeout, this, &TFrmDetailCount::LoadNextLines);
    MainGrid->SetCreateLinkGrid(true);
    PrepareBookGrid(*MainGrid);
    Atype_Edit = new TExEdit(pnlTitle);
    Atype_Edit->setObjectName(QStringLiteral("Atype_Edit"));
    DisMode_Box = new QComboBox(pnlTitle);
    DisMode_Box->setObjectName(QStringLiteral("DisMode_Box"));
    lblMonth = new QLabel(pnlTitle);
    lblSubject = new QLabel(pnlTitle);
    lblPath = new QLabel(pnlTitle);
    KeepOffPrintouts({DisMode_Box, lblPath});
    AddTitleRow(pnlTitle, {{QStringLiteral("月份："), lblMonth}, {QStringLiteral("会计科目："), Atype_Edit}, {QString(), lblSubject},
                           {QStringLiteral("显示方式："), DisMode_Box}, {QStringLiteral("路径："), lblPath}});
    tbPriorSubject = AddToolItem(TBToolbar1, QStringLiteral("上一科目"), "tbPriorSubject");
    tbNextSubject = AddToolItem(TBToolbar1, QStringLiteral("下一科目"), "tbNextSubject");
    tbVoucher = AddToolItem(TBToolbar1, QStringLiteral("凭证"), "tbVoucher");
    tbSummary = AddToolItem(TBToolbar1, QStringLiteral("摘要"), "tbSummary");
    tbReport = AddToolItem(TBToolbar1, QStringLiteral("报表"), "tbReport");
    tbQuery = AddToolItem(TBToolbar1, QStringLiteral("查询"), "tbQuery");
    tbRefresh->setVisible(true);
    tbExit->setVisible(true);

    connect(tbPriorSubject, &QAction::triggered, this, [this] { StepSubject(-1); });
    connect(tbNextSubject, &QAction::triggered, this, [this] { StepSubject(1); });
    connect(tbVoucher, &QAction::triggered, this, &TFrmDetailCount::tbVoucherClick);
    connect(tbQuery, &QAction::triggered, this, &TFrmDetailCount::tbQueryClick);
    connect(tbSummary, &QAction::triggered, this, &TFrmDetailCount::tbSummaryClick);
    connect(tbReport, &QAction::triggered, this, [] { ShowBookPrintSelect(u'D'); });
    // Refresh rebuilds the columns, which clears the grid, before filling it again.
    connect(this, &TfrmBaseQueryForm::RefreshRequested, this, [this] {
        BuildColumns();
        FillLedger();
    });
    connect(Atype_Edit, &TCustomExEdit::OnButtonClick, this, &TFrmDetailCount::ChooseSubject);
    connect(Atype_Edit, &QLineEdit::returnPressed, this, &TFrmDetailCount::ChooseSubject);
    // A change of display form needs new columns as well as new rows.
    connect(DisMode_Box, &QComboBox::activated, this, [this] {
        BuildColumns();
        FillLedger();
    });
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, [this] {
        if (tbVoucher->isEnabled())
            tbVoucherClick();
    });
    FormCreate();
}

void TFrmDetailCount::SetVoucherDrill(bool on)
{
    tbVoucher->setEnabled(on);
    // The summary button is offered only together with voucher drilling.
    tbSummary->setVisible(on);
}

bool TFrmDetailCount::OpenWithConditions()
{
    // EAtypeId carries the summary mask between fills. The dialog overwrites it with the end
    // subject, which the range query needs, so the mask is put back afterwards.
    const QString mask = Record.EAtypeId;
    if (!AskDetailLedgerConditions(Record, this))
        return false;
    TQueryDataSet ds;
    if (!OpenDetailBookQuery(u'O', Record, ds))
        return false;
    LoadSubjectGrid(ds, *SubjectList);
    Record.EAtypeId = mask;
    // Position counts SubjectList rows from 1, because row 0 is the header.
    Position = 1;
    // The list starts at the first subject the range holds.
    if (SubjectList->RowCount() > 1)
        TakeSubjectRow(1);
    UpdateStepButtons();
    return true;
}

void TFrmDetailCount::UpdateStepButtons()
{
    // With four rows, the data rows are 1 to 3: at Position 3 "下一科目" is disabled, and "上一科目" needs
    // Position above 1.
    const int last = SubjectList->RowCount() - 1;
    tbPriorSubject->setEnabled(Position > 1 && last >= 1);
    tbNextSubject->setEnabled(Position < last);
}

void TFrmDetailCount::FillDisplayForms(bool allForms)
{
    DisMode_Box->clear();
    const bool foreign = GetSysOption(SetOption::ForeignCurrency);
    DisMode_Box->addItem(kAmountForm);
    // The quantity form is offered when allForms is set or the subject tracks quantity. The
    // foreign form depends only on the system option. Index 0 is always the amount form.
    if (allForms || Record.CheckQty)
        DisMode_Box->addItem(kQuantityForm);
    if (foreign)
        DisMode_Box->addItem(kForeignForm);
    DisMode_Box->setCurrentIndex(0);
}

void TFrmDetailCount::BuildColumns()
{
    const QString form = DisMode_Box->currentText();
    QStringList captions{WorkingYearText() + QStringLiteral("|月"), WorkingYearText() + QStringLiteral("|日"),
                         QStringLiteral("凭证号数"), QStringLiteral("摘要"), QStringLiteral("科目")};
    if (form == kQuantityForm)
        captions << QStringLiteral("单价") << QStringLiteral("借方|数量") << kDebit << QStringLiteral("贷方|数量") << kCredit
                 << QStringLiteral("方;向") << QStringLiteral("余额|数量") << QStringLiteral("余额|单价") << kBalance;
    else if (form == kForeignForm)
        captions << QStringLiteral("借方|外币") << kDebit << QStringLiteral("贷方|外币") << kCredit << QStringLiteral("方;向")
                 << QStringLiteral("余额|外币") << kBalance;
    else
        captions << QStringLiteral("借方") << QStringLiteral("贷方") << QStringLiteral("方;向") << QStringLiteral("余额");
    MainGrid->ClearGrid();
    MainGrid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        TGridCol *col = MainGrid->GridCols()[c];
        col->SetCaption(captions[c]);
        // In the amount form, columns 5, 6 and 8 carry the plain captions 借方, 贷方 and 余额 but get
        // the amount names of the other forms. WriteCell(kDebit, …) therefore finds column 5 in
        // every form; column 7 is 方;向.
        const QString name = form == kAmountForm && c >= 5 && c != 7
                                 ? (c == 5 ? kDebit : c == 6 ? kCredit : kBalance)
                                 : captions[c];
        col->ColName = name;
        col->SetControlType(name == kDebit || name == kCredit || name == kBalance ? ctCurrency : ctDefault);
        // Joined headers apply only to '|' captions past the fixed columns, leaving out the year|月
        // and year|日 columns.
        col->GetUniteHeader = name.contains(u'|') && c >= 5;
    }
    // The column setup is stored per display form index.
    MainGrid->LoadColSetup(QString::number(DisMode_Box->currentIndex()));
}

void TFrmDetailCount::WriteCell(const QString &column, int row, const QString &text)
{
    const int pos = MainGrid->ColByName(column);
    // Columns missing from the current form are skipped, such as the quantity cells in the amount
    // form.
    if (pos >= 0)
        MainGrid->SetCellAt(pos, row, text);
}

void TFrmDetailCount::WriteBalance(int row)
{
    WriteCell(QStringLiteral("方;向"), row, SideWord(Record.Direction, m_balance));
    WriteCell(kBalance, row, BalanceText(m_balance));
    const bool opposite = m_balance.units() < 0;
    // The quantity is negated along with a balance on the opposite side and is left empty when the
    // balance is zero. The unit price is left empty when the quantity is zero.
    WriteCell(QStringLiteral("余额|数量"), row, m_balance.isZero() ? QString() : QuantityText(opposite ? -m_quantity : m_quantity));
    WriteCell(QStringLiteral("余额|单价"), row,
              m_quantity.isZero() ? QString() : FormatRatio(m_balance.toDouble(), m_quantity.toDouble()));
    WriteCell(QStringLiteral("余额|外币"), row, BalanceText(m_foreign));
}

void TFrmDetailCount::WriteTotals(int row, const QString &month)
{
    // Groups before the current period are labelled 本月; the current period and later ones are
    // labelled 当前.
    const bool before = m_groupPeriod < m_currentPeriod;
    // The first row shows the period's sums and the second the year's cumulative sums; both repeat
    // the running balance.
    const TBookSums *sums[] = {&m_period, &m_year};
    const QString labels[] = {before ? QStringLiteral("本月合计") : QStringLiteral("当前合计"),
                              before ? QStringLiteral("本月累计") : QStringLiteral("当前累计")};
    for (int i = 0; i < 2; ++i) {
        const int r = row + i;
        MainGrid->SetRowColor(r, TotalRowColor());
        WriteCell(MainGrid->GridCols()[0]->ColName, r, month);
        WriteCell(QStringLiteral("摘要"), r, labels[i]);
        WriteCell(kDebit, r, AmountText(sums[i]->debit));
        WriteCell(kCredit, r, AmountText(sums[i]->credit));
        WriteCell(QStringLiteral("借方|数量"), r, QuantityText(sums[i]->debitQty));
        WriteCell(QStringLiteral("贷方|数量"), r, QuantityText(sums[i]->creditQty));
        WriteCell(QStringLiteral("借方|外币"), r, AmountText(sums[i]->debitForeign));
        WriteCell(QStringLiteral("贷方|外币"), r, AmountText(sums[i]->creditForeign));
        WriteBalance(r);
    }
}

void TFrmDetailCount::FillLedger()
{
    // Any fetching from a previous fill is stopped before m_lines is opened again.
    StopFetching();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString year = QString::number(DataModule1->GetWorkingDate().year());
    const QString p1 = TwoDigits(Record.StartPeriod), p2 = TwoDigits(Record.EndPeriod);
    lblMonth->setText((Record.StartPeriod == Record.EndPeriod ? year + QStringLiteral("年") + p1 + QStringLiteral("月")
                                                              : year + QStringLiteral("年") + p1 + QStringLiteral("月～") + year
                                                                    + QStringLiteral("年") + p2 + QStringLiteral("月"))
                      + QString(5, u' '));
    lblSubject->setText(Record.AtypeCode + u' ' + Record.AtypeName);
    lblPath->setText(GetSubjectPathText(Record.SAtypeId));
    Atype_Edit->setText(Record.AtypeCode);
    MainGrid->ClearGrid();
    MainGrid->ClearRowLooks(1);
    MainGrid->SetRowCount(2);
    // Time mode 1 takes the opening up to the day before StartDate; otherwise it goes up to the
    // day before the start period.
    const QString endDate = Record.TimeMode == 1 ? PreviousDateText(Record.StartDate) : DayBeforePeriod(Record.StartPeriod);
    const TOpeningFigures opening =
        ReadDepartmentOpeningFigures(Record.SAtypeId, Record.DepartmentId, endDate, Record.Accounte != 0);
    // The first packet is FirstLines long; the later ones are MoreLines long.
    m_lines->PacketRecords = FirstLines;
    // On failure the grid is left with its two empty rows and the running figures unchanged.
    if (!OpenDetailBookQuery(u'D', Record, *m_lines)) {
        QApplication::restoreOverrideCursor();
        return;
    }
    m_balance = opening.Balance;
    m_quantity = opening.Quantity;
    m_foreign = opening.Foreign;
    // The year sums start from the opening's year-to-date movement, so the cumulative rows include
    // movement before the range; the period sums start at zero.
    m_year = {opening.YearDebit, opening.YearCredit, opening.YearDebitQty, opening.YearCreditQty,
              opening.YearForeignDebit, opening.YearForeignCredit};
    m_period = {};
    m_currentPeriod = CurrentPeriodNumber();
    // The first line never writes totals, because m_lastDate is still empty.
    m_groupPeriod = m_currentPeriod;
    MainGrid->SetRowColor(1, TotalRowColor());
    WriteCell(QStringLiteral("摘要"), 1, QStringLiteral("期    初"));
    WriteBalance(1);
    m_nextRow = 2;
    m_linesShown = 0;
    m_lastDate.clear();
    AppendLines();
    // If more lines remain, the timer fetches them; otherwise the ledger is finished at once.
    if (m_lines->MoreLines()) {
        m_lines->PacketRecords = MoreLines;
        m_fetchTimer->start();
    } else {
        FinishLedger();
    }
    QApplication::restoreOverrideCursor();
}

bool TFrmDetailCount::LedgerComplete() const
{
    // Also true before any fill, when the timer has never run.
    return !m_fetchTimer->isActive();
}

void TFrmDetailCount::LoadNextLines()
{
    // Each tick fetches one packet and appends only its new records.
    m_lines->GetNextPacket();
    AppendLines();
    if (!m_lines->MoreLines()) {
        m_fetchTimer->stop();
        FinishLedger();
    }
}

void TFrmDetailCount::StopFetching()
{
    if (!m_fetchTimer->isActive())
        return;
    // The timer stops first, so no tick reads from a provider that is being closed.
    m_fetchTimer->stop();
    try {
        m_lines->CloseProvider();   // the server need not keep the rest open
    } catch (const std::exception &) {
        // the connection is gone, and the rest with it
    }
}

void TFrmDetailCount::closeEvent(QCloseEvent *event)
{
    TfrmBaseQueryForm::closeEvent(event);
    // Fetching stops only when the close goes through.
    if (event->isAccepted())
        StopFetching();
}

// The lines of m_lines not yet shown, each with its running balance, and a total block
// wherever the period changes.
void TFrmDetailCount::AppendLines()
{
    TBookLinesDataSet &ds = *m_lines;
    const int count = ds.RecordCount();
    // Returns at once when no new records have arrived.
    if (count <= m_linesShown)
        return;
    const bool debitSubject = IsDebitDirection(Record.Direction);
    MainGrid->BeginUpdate();
    // Room for three rows per new line plus four. For example, 10 new lines starting at row 2 give
    // 36 rows; FinishLedger trims the spare rows.
    MainGrid->SetRowCount(m_nextRow + (count - m_linesShown) * 3 + 4);
    int row = m_nextRow;
    const TField &periodField = ds.FieldByName(QStringLiteral("PERIOD")), &dateField = ds.FieldByName(QStringLiteral("DATE"));
    // Record numbers start at 1, so reading resumes right after the records already shown.
    for (ds.SetRecNo(m_linesShown + 1); !ds.Eof(); ds.Next()) {
        const int period = periodField.AsInteger();
        const QString date = dateField.AsString();
        if (!m_lastDate.isEmpty() && period != m_groupPeriod) {
            // Dates are read as text with the month at positions 5 and 6. The totals carry the
            // month before the new line's month: 04 gives 03, and 01 gives 12.
            const int month = date.mid(5, 2).toInt() - 1;
            // Groups at or after the current period get no month in their total rows.
            WriteTotals(row, m_groupPeriod < m_currentPeriod ? TwoDigits(month == 0 ? 12 : month) : QString());
            row += 2;
            m_period = {};
        }
        m_groupPeriod = period;
        const TBookSums line{FieldExact(ds, QStringLiteral("debittotal")),  FieldExact(ds, QStringLiteral("lendtotal")),
                        FieldExact(ds, QStringLiteral("debitqty")),    FieldExact(ds, QStringLiteral("lendqty")),
                        FieldExact(ds, QStringLiteral("wdebittotal")), FieldExact(ds, QStringLiteral("wlendtotal"))};
        m_period.add(line);
        m_year.add(line);
        WriteCell(MainGrid->GridCols()[0]->ColName, row, date.mid(5, 2));
        WriteCell(MainGrid->GridCols()[1]->ColName, row, date.mid(8, 2));
        WriteCell(QStringLiteral("凭证号数"), row, ds.FieldByName(QStringLiteral("comment")).AsString());
        // The summary text is shown without its first character.
        WriteCell(QStringLiteral("摘要"), row, ds.FieldByName(QStringLiteral("summary")).AsString().mid(1));
        WriteCell(QStringLiteral("科目"), row, ds.FieldByName(QStringLiteral("AccountName")).AsString());
        // Lines whose Abolish field is "T" are shown in red.
        if (ds.FieldByName(QStringLiteral("Abolish")).AsString() == QLatin1String("T"))
            MainGrid->SetRowTextColor(row, Qt::red);
        const Decimal qtyMove = line.debitQty - line.creditQty;
        // The unit price is the amount movement over the quantity movement: debit 300 with a debit
        // quantity of 3 gives 100. It is left empty when the quantities cancel out.
        WriteCell(QStringLiteral("单价"), row,
                  qtyMove.isZero() ? QString() : FormatRatio((line.debit - line.credit).toDouble(), qtyMove.toDouble()));
        WriteCell(QStringLiteral("借方|数量"), row, QuantityText(line.debitQty));
        WriteCell(QStringLiteral("贷方|数量"), row, QuantityText(line.creditQty));
        WriteCell(QStringLiteral("借方|外币"), row, AmountText(line.debitForeign));
        WriteCell(QStringLiteral("贷方|外币"), row, AmountText(line.creditForeign));
        WriteCell(kDebit, row, AmountText(line.debit));
        WriteCell(kCredit, row, AmountText(line.credit));
        const Decimal move = line.debit - line.credit, foreignMove = line.debitForeign - line.creditForeign;
        // Movement counts toward the subject's side: a credit subject at 500 that takes a debit of
        // 200 goes to 300.
        m_balance = m_balance + (debitSubject ? move : -move);
        m_foreign = m_foreign + (debitSubject ? foreignMove : -foreignMove);
        m_quantity = m_quantity + (debitSubject ? qtyMove : -qtyMove);
        WriteBalance(row);
        MainGrid->LinkGrid()->SetCells(1, row, ds.FieldByName(QStringLiteral("BillID")).AsString());
        m_lastDate = date;
        ++row;
    }
    m_nextRow = row;
    m_linesShown = count;
    MainGrid->EndUpdate();
}

void TFrmDetailCount::FinishLedger()
{
    int row = m_nextRow;
    MainGrid->SetRowCount(std::max(MainGrid->RowCount(), row + 2));
    // The last totals carry the month of the last line shown, which is empty when there were no
    // lines.
    WriteTotals(row, m_lastDate.mid(5, 2));
    row += 2;
    // The row count is cut down to the last total row, dropping the spare rows AppendLines added.
    MainGrid->SetRowCount(std::max(2, row));
    MainGrid->SetRowColor(row - 1, DayRowColor());
}

qint64 TFrmDetailCount::RowVoucher(int row) const
{
    return MainGrid->LinkGrid() ? MainGrid->LinkGrid()->Cells(1, row).toLongLong() : 0;
}

void TFrmDetailCount::TakeSubjectRow(int row)
{
    Position = row;
    Record.SAtypeId = SubjectList->Cells(sgSelfID, row);
    Record.AtypeCode = SubjectList->Cells(sgCode, row);
    Record.AtypeName = SubjectList->Cells(sgName, row);
    Record.Direction = SubjectList->Cells(sgDirection, row);
    Record.CheckQty = TextIsOne(SubjectList->Cells(sgCheckQty, row));
    Atype_Edit->setText(Record.AtypeCode);
}

void TFrmDetailCount::StepSubject(int delta)
{
    const int row = Position + delta;
    // Steps beyond either end of the list are ignored.
    if (row < 1 || row >= SubjectList->RowCount())
        return;
    TakeSubjectRow(row);
    UpdateStepButtons();
    FillLedger();
}

void TFrmDetailCount::ChooseSubject()
{
    const int row = SelectAccountSubject(*SubjectList, this);
    if (row == 0)
        return;
    TakeSubjectRow(row);
    UpdateStepButtons();
    FillLedger();
}

void TFrmDetailCount::tbVoucherClick()
{
    const qint64 bill = RowVoucher(MainGrid->Row());
    if (bill == 0) {
        Say(QStringLiteral("请将光标移动到有发生的数据行上，再调阅凭证！"));
        return;
    }
    OpenBookVoucher(bill, this);
}

void TFrmDetailCount::tbSummaryClick()
{
    AskSummaryOptions(DataModule1->GetOperatorID(), Record.EAtypeId, this);
    // The ledger is refilled whether or not the options changed.
    FillLedger();
}

void TFrmDetailCount::tbQueryClick()
{
    if (OpenWithConditions())
        FillLedger();
}

TFrmDetailCount *ShowDetailLedger(int FunctionId, const QString &SubjectCode, const QString &DepartmentId, bool VoucherDrill,
                                  QWidget *parent)
{
    auto *window = new TFrmDetailCount(FunctionId, parent);
    ShowMdiChild(window, parent);
    window->SetVoucherDrill(VoucherDrill);
    // The mask is set before the dialog runs; OpenWithConditions keeps it.
    window->Record.EAtypeId = FullSummaryMask();
    window->Record.AtypeCode = SubjectCode;
    window->Record.DepartmentId = DepartmentId;
    if (!window->OpenWithConditions())
        return window;
    window->FillDisplayForms(false);
    window->BuildColumns();
    window->FillLedger();
    return window;
}

TFrmDetailCount *ShowDetailLedgerFor(int FunctionId, const TEveryRecord &Record, bool VoucherDrill, QWidget *parent)
{
    auto *window = new TFrmDetailCount(FunctionId, parent);
    ShowMdiChild(window, parent);
    window->SetVoucherDrill(VoucherDrill);
    window->Record = Record;
    window->Record.EAtypeId = FullSummaryMask();
    // Every display form is offered here. SubjectList stays empty, so both step buttons are
    // disabled.
    window->FillDisplayForms(true);
    window->Position = 1;
    window->tbPriorSubject->setEnabled(false);
    window->tbNextSubject->setEnabled(false);
    window->BuildColumns();
    // processEvents lets the window paint before the ledger is filled.
    QApplication::processEvents();
    window->FillLedger();
    return window;
}
