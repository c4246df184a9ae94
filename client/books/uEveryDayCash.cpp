/*
 * Builds the cash or bank daily journal window and its condition dialog. The dialog loads the
 * subjects under the kind's root into a hidden grid, puts earlier conditions on its pages and, on
 * OK, fills a TEveryRecord; AskDailyJournalConditions keeps the last confirmed record for each
 * kind. The window then queries the voucher lines for the record, and BuildJournal reads the
 * opening figures. BuildEntries groups the lines voucher by voucher into entries with a running
 * balance, and WriteRows puts them on the grid with day, month, year-to-date and year totals. Each
 * entry keeps its grid row and BillID, so the voucher tool and a double click can find the voucher
 * under the cursor.
 */
#include "uEveryDayCash.h"

#include "BookCommon.h"
#include "BookSubjects.h"
#include "ExEdit.h"
#include "KnownIds.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uAccountSummary.h"
#include "uAtypePrintSelect.h"
#include "uDataModule1.h"
#include "uDetailCount.h"
#include "uMessageForm.h"
#include "VoucherNumberText.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString VoucherWord(int type)
{
    // Type 1 to 9 indexes words[type - 1]; any other type, such as 0 or 10, gives an empty word.
    static const char *const words[] = {"记", "收", "付", "转", "现收", "现付", "银收", "银付", "转账"};
    return type >= 1 && type <= 9 ? QString::fromUtf8(words[type - 1]) : QString();
}


int CurrentPeriodNumber()
{
    // The current period text read as a number by StrToIntLead; it presets both period boxes and
    // picks the label of the month total rows in WriteRows.
    return StrToIntLead(GetCurrentPeriodText());
}

} // namespace

// ---- condition dialog ----------------------------------------------------------------

TSEveryAtypeForm::TSEveryAtypeForm(QChar Kind, QWidget *parent) : TfrmBaseForm(parent), m_kind(Kind)
{
    // Only 'C' means cash; any other kind is treated as bank here, in Prepare and in
    // LastConditions.
    setWindowTitle(Kind == u'C' ? QStringLiteral("现金日记账选择") : QStringLiteral("银行日记账选择"));
    Pages = new QTabWidget(this);
    auto *subjectPage = new QWidget;
    edtSubject = new TExEdit(subjectPage);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    auto *subjectForm = new QFormLayout(subjectPage);
    subjectForm->addRow(QStringLiteral("请选择会计科目编号"), edtSubject);
    Pages->addTab(subjectPage, QStringLiteral("请选择会计科目"));

    auto *timePage = new QWidget;
    auto *mode = RadioPair(QStringLiteral("请选择时间方式"), QStringLiteral("按会计期间"), QStringLiteral("按会计日期"),
                           rbByPeriod, rbByDate, timePage);
    // Both ends start at the current period. ShowEarlier and btnOKClick take box index i as period
    // i + 1.
    cbxFirstPeriod = PeriodBox(timePage, CurrentPeriodNumber());
    cbxLastPeriod = PeriodBox(timePage, CurrentPeriodNumber());
    dtpFirst = new QDateEdit(DataModule1->GetWorkingDate(), timePage);
    dtpLast = new QDateEdit(DataModule1->GetWorkingDate(), timePage);
    for (QDateEdit *d : {dtpFirst, dtpLast})
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *timeForm = new QFormLayout(timePage);
    timeForm->addRow(mode);
    auto *periods = new QHBoxLayout;
    periods->addWidget(cbxFirstPeriod);
    periods->addWidget(cbxLastPeriod);
    timeForm->addRow(QStringLiteral("请选择会计期间"), periods);
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtpFirst);
    dates->addWidget(dtpLast);
    timeForm->addRow(QStringLiteral("请选择会计日期"), dates);
    Pages->addTab(timePage, QStringLiteral("请选择时间段"));

    auto *otherPage = new QWidget;
    auto *other = new QVBoxLayout(otherPage);
    other->addWidget(RadioPair(QStringLiteral("是否按对方科目展开"), QStringLiteral("展开"), QStringLiteral("不展开"), rbExpand,
                               rbNoExpand, otherPage));
    other->addWidget(RadioPair(QStringLiteral("对方科目显示"), QStringLiteral("编号"), QStringLiteral("编号+全名"), rbCode,
                               rbCodeName, otherPage));
    other->addWidget(RadioPair(QStringLiteral("是否包含未记账凭证"), QStringLiteral("不包括"), QStringLiteral("包括"),
                               rbExcludeUnposted, rbIncludeUnposted, otherPage));
    other->addWidget(RadioPair(QStringLiteral("是否包含红冲凭证"), QStringLiteral("不包括"), QStringLiteral("包括"), rbExcludeRed,
                               rbIncludeRed, otherPage));
    rbNoExpand->setChecked(true);
    Pages->addTab(otherPage, QStringLiteral("其它选择"));

    // Holds the subject list that Prepare loads; every lookup by code, name or ID runs on this
    // grid, and its row 0 is never a match.
    SubjectGrid = new TStringExGrid(this);
    SubjectGrid->hide();
    btnPrior = new QPushButton(QStringLiteral("上一步"), this);
    btnNext = new QPushButton(QStringLiteral("下一步"), this);
    QPushButton *ok = nullptr;
    // Each insert goes at index 0, so the order ends up as Prior, Next, then the OK and cancel
    // buttons.
    QHBoxLayout *buttons = DialogButtons(this, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&X)"), &ok);
    buttons->insertWidget(0, btnNext);
    buttons->insertWidget(0, btnPrior);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(buttons);

    // Neither button checks bounds itself; UpdatePageButtons disables them at the first and last
    // page.
    connect(btnPrior, &QPushButton::clicked, this, [this] { Pages->setCurrentIndex(Pages->currentIndex() - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { Pages->setCurrentIndex(Pages->currentIndex() + 1); });
    connect(Pages, &QTabWidget::currentChanged, this, &TSEveryAtypeForm::UpdatePageButtons);
    connect(rbByPeriod, &QRadioButton::toggled, this, &TSEveryAtypeForm::UpdateTimeMode);
    const auto pick = [this] {
        // A row of 0 means nothing was picked, and the typed text is left as it is.
        if (const int row = SelectAccountSubject(*SubjectGrid, this))
            edtSubject->setText(SubjectGrid->Cells(sgCode, row));
    };
    connect(edtSubject, &TCustomExEdit::OnButtonClick, this, pick);
    // A typed code or full name stands; anything else opens the picker.
    OnEnterKey(edtSubject, [this, pick] {
        if (FindSubjectRow(1, QString(), edtSubject->text().trimmed(), *SubjectGrid) == 0)
            pick();
        btnNext->setFocus();
    });
    connect(ok, &QPushButton::clicked, this, &TSEveryAtypeForm::btnOKClick);
    // The signals fire only on later changes, so the enabled states are set once here for the
    // starting page and time mode.
    UpdatePageButtons();
    UpdateTimeMode();
}

void TSEveryAtypeForm::UpdatePageButtons()
{
    btnPrior->setEnabled(Pages->currentIndex() > 0);
    btnNext->setEnabled(Pages->currentIndex() < Pages->count() - 1);
}

void TSEveryAtypeForm::UpdateTimeMode()
{
    const bool byPeriod = rbByPeriod->isChecked();
    cbxFirstPeriod->setEnabled(byPeriod);
    cbxLastPeriod->setEnabled(byPeriod);
    dtpFirst->setEnabled(!byPeriod);
    dtpLast->setEnabled(!byPeriod);
}

bool TSEveryAtypeForm::Prepare()
{
    TEveryRecord roots;
    // Start and end subject are both the kind's default root, so the query lists that root's
    // subjects.
    roots.SAtypeId = roots.EAtypeId =
        GetDefaultSubjectID(m_kind == u'C' ? QStringLiteral("ACCOUNT_CASH_MONEY_ID") : QStringLiteral("ACCOUNT_CASH_BANK_ID"));
    TQueryDataSet ds;
    // On failure the dialog is never shown, and AskDailyJournalConditions returns false.
    if (!OpenDetailBookQuery(m_kind, roots, ds))
        return false;
    LoadSubjectGrid(ds, *SubjectGrid);
    return true;
}

void TSEveryAtypeForm::ShowEarlier(const TEveryRecord &earlier)
{
    const int row = FindSubjectRow(0, earlier.SAtypeId, QString(), *SubjectGrid);
    // When the earlier subject is not in the list, every page keeps its defaults, not just the
    // subject box.
    if (row == 0)
        return;
    edtSubject->setText(SubjectGrid->Cells(sgCode, row));
    (earlier.TimeMode == 1 ? rbByDate : rbByPeriod)->setChecked(true);
    if (earlier.TimeMode == 1) {
        dtpFirst->setDate(QDate::fromString(earlier.StartDate, Qt::ISODate));
        dtpLast->setDate(QDate::fromString(earlier.EndDate, Qt::ISODate));
    } else {
        // Clamping maps periods outside 1..12 to the ends. An unfilled period of 0 becomes index
        // 0, that is period 1.
        cbxFirstPeriod->setCurrentIndex(std::clamp(earlier.StartPeriod, 1, 12) - 1);
        cbxLastPeriod->setCurrentIndex(std::clamp(earlier.EndPeriod, 1, 12) - 1);
    }
    (earlier.Other == 0 ? rbExpand : rbNoExpand)->setChecked(true);
    (earlier.Visable == 1 ? rbCodeName : rbCode)->setChecked(true);
    (earlier.Accounte == 1 ? rbIncludeUnposted : rbExcludeUnposted)->setChecked(true);
    (earlier.Abolish == 1 ? rbIncludeRed : rbExcludeRed)->setChecked(true);
}

void TSEveryAtypeForm::btnOKClick()
{
    const int row = FindSubjectRow(1, QString(), edtSubject->text().trimmed(), *SubjectGrid);
    if (row == 0) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("请您先输入正确的会计科目的编号或全名！"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    // The record is reset first, so the fields of the time mode not chosen stay default. For
    // example, a choice by period leaves StartDate and EndDate empty.
    Record = {};
    Record.SAtypeId = SubjectGrid->Cells(sgSelfID, row);
    Record.AtypeCode = SubjectGrid->Cells(sgCode, row);
    Record.AtypeName = SubjectGrid->Cells(sgName, row);
    Record.Direction = SubjectGrid->Cells(sgDirection, row);
    Record.DepartmentId = knownid::kTreeRoot;
    if (rbByPeriod->isChecked()) {
        Record.TimeMode = 0;
        Record.StartPeriod = cbxFirstPeriod->currentIndex() + 1;
        Record.EndPeriod = cbxLastPeriod->currentIndex() + 1;
    } else {
        Record.TimeMode = 1;
        Record.StartDate = dtpFirst->date().toString(Qt::ISODate);
        Record.EndDate = dtpLast->date().toString(Qt::ISODate);
    }
    Record.Abolish = rbIncludeRed->isChecked() ? 1 : 0;
    Record.Accounte = rbIncludeUnposted->isChecked() ? 1 : 0;
    // Other is 1 for not expanding, while ShowEarlier and BuildEntries read 0 as expand. The other
    // three flags store 1 for the second choice of their pair.
    Record.Other = rbNoExpand->isChecked() ? 1 : 0;
    Record.Visable = rbCodeName->isChecked() ? 1 : 0;
    accept();
}

namespace {
// The conditions last confirmed for each kind, offered again by the next dialog of the kind.
TEveryRecord &LastConditions(QChar Kind)
{
    // One static record per kind lives for the whole process, so every window of a kind shares it.
    static TEveryRecord cash, bank;
    return Kind == u'C' ? cash : bank;
}
} // namespace

bool AskDailyJournalConditions(QChar Kind, TEveryRecord &Record, QWidget *parent)
{
    TSEveryAtypeForm form(Kind, parent);
    if (!form.Prepare())
        return false;
    // A record with no subject yet falls back to the conditions last confirmed for the kind.
    form.ShowEarlier(Record.SAtypeId.isEmpty() ? LastConditions(Kind) : Record);
    if (form.exec() != QDialog::Accepted)
        return false;
    // The caller's record and the kind's memory change only on confirmation; a cancel leaves both
    // as they were.
    Record = LastConditions(Kind) = form.Record;
    return true;
}

// ---- the journal window --------------------------------------------------------------

TFrmEveryDayCash::TFrmEveryDayCash(int Function, QChar K, QWidget *parent) : TfrmBaseQueryForm(parent), FunctionId(Function), Kind(K)
{
    const QString caption = K == u'C' ? QStringLiteral("现金日记账") : QStringLiteral("银行日记账");
    setWindowTitle(caption);
    lblCaption->setText(caption);
    PrepareBookGrid(*MainGrid);
    lblTitle = new QLabel(pnlTitle);
    lblSubject = new QLabel(pnlTitle);
    lblPeriods = new QLabel(pnlTitle);
    AddTitleRow(pnlTitle, {{QString(), lblTitle}, {QStringLiteral("会计科目："), lblSubject}, {QStringLiteral("会计期间："), lblPeriods}});
    tbCondition = AddToolItem(TBToolbar1, QStringLiteral("条件"), "tbCondition");
    tbVoucher = AddToolItem(TBToolbar1, QStringLiteral("凭证"), "tbVoucher");
    tbBookPrint = AddToolItem(TBToolbar1, QStringLiteral("账表打印"), "tbBookPrint");
    // The print selection always opens with 'C', whatever the window's kind.
    connect(tbBookPrint, &QAction::triggered, this, [] { ShowBookPrintSelect(u'C'); });
    tbExit->setVisible(true);
    connect(tbCondition, &QAction::triggered, this, &TFrmEveryDayCash::tbConditionClick);
    connect(tbVoucher, &QAction::triggered, this, &TFrmEveryDayCash::tbVoucherClick);
    // A double click does nothing while the voucher tool is disabled.
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, [this] {
        if (tbVoucher->isEnabled())
            tbVoucherClick();
    });
    const QStringList captions{QStringLiteral("年|月"), QStringLiteral("年|日"), QStringLiteral("凭证号数"),
                               QStringLiteral("摘要"),  QStringLiteral("对方科目"), QStringLiteral("借方"),
                               QStringLiteral("贷方"),  QStringLiteral("方;向"),    QStringLiteral("余额")};
    MainGrid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        MainGrid->GridCols()[c]->SetCaption(captions[c]);
        // Columns 5, 6 and 8 (debit, credit and balance) are currency columns; all others are
        // default.
        MainGrid->GridCols()[c]->SetControlType(c == 5 || c == 6 || c == 8 ? ctCurrency : ctDefault);
    }
    // Row 1 is where BuildJournal writes the opening line.
    MainGrid->SetRowCount(2);
    FormCreate();
}

bool TFrmEveryDayCash::QueryJournal(TQueryDataSet &rows)
{
    TEveryRecord query = Record;
    // The query runs on a copy, so the end subject replaced by FullSummaryMask never reaches
    // Record.
    query.EAtypeId = FullSummaryMask();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = OpenDetailBookQuery(u'E', query, rows);
    } catch (const std::exception &e) {
        // A std::exception from the query is shown as a message and counts as failure. The cursor
        // is still restored below.
        ShowMessageForm(QStringLiteral("提示"), QString::fromUtf8(e.what()), QStringLiteral("myok"), QString(), QString());
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

void TFrmEveryDayCash::BuildEntries(TQueryDataSet &ds)
{
    // The subject's direction fixes the sign of the balance. For a debit subject with balance 100,
    // a line of debit 30 and credit 10 gives 120; for a credit subject the same line gives 80.
    const bool debitSubject = IsDebitDirection(Record.Direction);
    const bool expand = Record.Other == 0;
    TJournalEntry entry;
    // Amounts add up in the entry until finish appends it. Side and balance text always follow the
    // balance after the latest line.
    const auto receive = [&](const Decimal &debit, const Decimal &credit) {
        entry.Debit = entry.Debit + debit;
        entry.Credit = entry.Credit + credit;
        Balance = Balance + (debitSubject ? debit - credit : credit - debit);
        entry.Side = SideWord(Record.Direction, Balance);
        entry.BalanceText = BalanceText(Balance);
    };
    const auto finish = [&] {
        Entries << entry;
        entry = {};
    };
    // Rows are read voucher by voucher, so the dataset must keep each voucher's lines together. A
    // voucher whose lines are split would become two vouchers.
    ds.First();
    while (!ds.Eof()) {
        // One voucher: its lines are next to each other.
        struct Line {
            QString subject, summary, name, date, voucher;
            Decimal debit, credit;
            bool red;
            int period;
            qint64 bill;
        };
        QList<Line> lines;
        const qint64 bill = ds.FieldByName(QStringLiteral("BillID")).AsLargeInt();
        // The inner loop moves the cursor past the voucher, so the outer loop starts on the next
        // BillID.
        for (; !ds.Eof() && ds.FieldByName(QStringLiteral("BillID")).AsLargeInt() == bill; ds.Next())
            lines << Line{ds.FieldByName(QStringLiteral("SelfID")).AsString(), ds.FieldByName(QStringLiteral("SUMMARY")).AsString(),
                          ds.FieldByName(QStringLiteral("LongName")).AsString(), ds.FieldByName(QStringLiteral("DATE")).AsString(),
                          VoucherNumberText(VoucherWord(ds.FieldByName(QStringLiteral("COUNTTYPE")).AsInteger()),
                                            ds.FieldByName(QStringLiteral("COMMENT")).AsString()),
                          FieldExact(ds, QStringLiteral("DEBITTOTAL")), FieldExact(ds, QStringLiteral("LENDTOTAL")),
                          ds.FieldByName(QStringLiteral("OldAbolish")).AsString() == QLatin1String("T"),
                          ds.FieldByName(QStringLiteral("PERIOD")).AsInteger(), bill};
        int debitOnly = 0, creditOnly = 0;
        for (const Line &l : lines) {
            // A line with both amounts, or with neither, counts as neither debit-only nor
            // credit-only.
            debitOnly += !l.debit.isZero() && l.credit.isZero();
            creditOnly += l.debit.isZero() && !l.credit.isZero();
        }
        // One-sided means exactly one line stands alone on its side. For example, cash debit 100
        // against sales credit 60 and tax credit 40 gives debitOnly 1 and creditOnly 2.
        const bool oneSided = debitOnly == 1 || creditOnly == 1;
        // The voucher's other subjects, each once, in line order: the counterpart of its
        // journal lines wherever they stand in the voucher.
        QStringList others;
        for (const Line &l : lines)
            if (!l.subject.startsWith(Record.SAtypeId) && !others.contains(l.name))
                others << l.name;
        for (const Line &l : lines) {
            // Month and day are taken from positions 5-6 and 8-9 of the line's date text.
            entry.Month = l.date.mid(5, 2);
            entry.Day = l.date.mid(8, 2);
            entry.VoucherText = l.voucher;
            entry.Red = l.red;
            entry.Period = l.period;
            entry.BillID = l.bill;
            const bool own = l.subject.startsWith(Record.SAtypeId);
            // When expanded, a one-sided voucher gives one entry per other line, with its amounts
            // swapped. In the example above, sales credit 60 becomes a journal debit of 60, and
            // tax credit 40 becomes a second entry with debit 40.
            if (oneSided && expand) {
                if (own)
                    continue;
                entry.Counterpart = l.name;
                entry.Summary = l.summary;
                receive(l.credit, l.debit);
                finish();
            } else if (own) {
                entry.Summary = l.summary;
                entry.Counterpart = others.join(QStringLiteral("  "));
                receive(l.debit, l.credit);
                if (oneSided)
                    finish();
            }
        }
        // A two-sided voucher is appended once here. For a one-sided voucher, the reset keeps
        // fields set by lines that never reached finish out of the next voucher's entry.
        if (!oneSided)
            finish();
        else
            entry = {};
    }
}

void TFrmEveryDayCash::WriteRows()
{
    const int current = CurrentPeriodNumber();
    Decimal daySum[2], monthSum[2];
    int row = 2;
    // The row count is an upper bound: each entry writes at most four rows (line, day, month and
    // year-to-date), plus the year total. The count is cut to the rows used at the end.
    MainGrid->SetRowCount(int(Entries.size()) * 4 + 4);
    // Entry 0 is the opening line, already on row 1, so writing starts with entry 1 on row 2.
    for (qsizetype i = 1; i < Entries.size(); ++i) {
        TJournalEntry &e = Entries[i];
        const bool last = i == Entries.size() - 1;
        MainGrid->SetRowCells(row, {e.Month, e.Day, e.VoucherText, e.Summary, e.Counterpart,
                                    AmountText(e.Debit), AmountText(e.Credit), e.Side, e.BalanceText});
        if (e.Red)
            MainGrid->SetRowTextColor(row, Qt::red);
        // The entry's row is what tbVoucherClick matches against the cursor row.
        e.Row = row++;
        for (Decimal *sums : {daySum, monthSum}) {
            sums[0] = sums[0] + e.Debit;
            sums[1] = sums[1] + e.Credit;
        }
        YearDebit = YearDebit + e.Debit;
        YearCredit = YearCredit + e.Credit;
        const TJournalEntry *next = last ? nullptr : &Entries[i + 1];
        // A day total follows the last entry of each day. A change of period, month or day closes
        // the day, and so does the end of the list.
        if (!next || next->Period != e.Period || next->Day != e.Day || next->Month != e.Month) {
            MainGrid->SetRowCells(row, {e.Month, e.Day, QString(), QStringLiteral("本日合计"), QString(), AmountText(daySum[0]),
                                        AmountText(daySum[1]), e.Side, e.BalanceText});
            MainGrid->SetRowColor(row++, DayRowColor());
            daySum[0] = daySum[1] = Decimal();
        }
        if (!next || next->Period != e.Period) {
            // Periods before the current one are labelled as closed months; the current and later
            // ones as current totals.
            const bool before = current > e.Period;
            MainGrid->SetRowCells(row, {e.Month, QString(), QString(), before ? QStringLiteral("本月合计") : QStringLiteral("当前合计"),
                                        QString(), AmountText(monthSum[0]), AmountText(monthSum[1]), e.Side, e.BalanceText});
            MainGrid->SetRowColor(row++, DayRowColor());
            monthSum[0] = monthSum[1] = Decimal();
            // The year-to-date row shows YearDebit and YearCredit. These started from the opening
            // figures and have taken in every entry so far.
            MainGrid->SetRowCells(row++, {e.Month, QString(), QString(),
                                          before ? QStringLiteral("本月累计") : QStringLiteral("当前累计"), QString(),
                                          AmountText(YearDebit), AmountText(YearCredit), e.Side, e.BalanceText});
        }
        // The year total appears only when the last entry is in period 12. Its amounts come from
        // GetSubjectYearTotals, not from the grid.
        if (!next && e.Period == 12) {
            Decimal debit, credit;
            GetSubjectYearTotals(0, Record.SAtypeId, debit, credit);
            MainGrid->SetRowCells(row, {QString(), QString(), QString(), QStringLiteral("本年合计"), QString(),
                                        AmountText(debit), AmountText(credit)});
            MainGrid->SetRowCount(row + 1);
            return;
        }
    }
    MainGrid->SetRowCount(row + 1);
}

void TFrmEveryDayCash::BuildJournal(TQueryDataSet &rows)
{
    MainGrid->ClearGrid();
    MainGrid->ClearRowLooks(1);
    Entries.clear();
    // Opening figures stop the day before the journal starts: before the start date in date mode,
    // or before the start period in period mode.
    const QString endDate = Record.TimeMode == 1 ? PreviousDateText(Record.StartDate) : DayBeforePeriod(Record.StartPeriod);
    const TOpeningFigures opening =
        ReadOpeningFigures(Record.SAtypeId, endDate, Record.Accounte != 0);
    Balance = opening.Balance;
    YearDebit = opening.YearDebit;
    YearCredit = opening.YearCredit;
    TJournalEntry first;
    first.Summary = QStringLiteral("期初金额");
    first.Side = SideWord(Record.Direction, Balance);
    first.BalanceText = BalanceText(Balance);
    // The opening entry has BillID 0, so tbVoucherClick never opens a voucher for row 1.
    first.Row = 1;
    Entries << first;
    MainGrid->SetRowCount(2);
    MainGrid->SetRowCells(1, {QString(), QString(), QString(), first.Summary, QString(), QString(), QString(), first.Side,
                              first.BalanceText});
    MainGrid->SetRowColor(1, DayRowColor());
    // With no rows, the grid shows only the opening line, but the title is still set.
    if (!rows.IsEmpty()) {
        BuildEntries(rows);
        WriteRows();
    }
    SetTitle();
}

void TFrmEveryDayCash::SetTitle()
{
    const QString year = WorkingYearText();
    MainGrid->GridCols()[0]->SetCaption1(year);
    MainGrid->GridCols()[1]->SetCaption1(year);
    setWindowTitle(Record.AtypeCode + Record.AtypeName + QStringLiteral("日记账"));
    lblTitle->setText(Record.AtypeName + QStringLiteral("日记账"));
    lblSubject->setText(Record.AtypeCode + Record.AtypeName);
    const QString y = year.left(4);
    // By period, the label uses the first four characters of the working year. For example,
    // periods 3 to 5 read as that year's month 3 to that year's month 5.
    lblPeriods->setText(Record.TimeMode == 1 ? Record.StartDate + QStringLiteral("到") + Record.EndDate
                                             : y + QStringLiteral("年%1月到").arg(Record.StartPeriod) + y
                                                   + QStringLiteral("年%1月").arg(Record.EndPeriod));
}

void TFrmEveryDayCash::tbConditionClick()
{
    // The dialog works on a copy, so a cancel leaves the window's record and journal unchanged.
    TEveryRecord chosen = Record;
    if (!AskDailyJournalConditions(Kind, chosen, this))
        return;
    Record = chosen;
    TQueryDataSet rows;
    // A failing query leaves the window open with an empty journal under the new title.
    if (QueryJournal(rows))
        BuildJournal(rows);
    else {
        MainGrid->ClearGrid();
        Entries.clear();
        SetTitle();
    }
}

void TFrmEveryDayCash::tbVoucherClick()
{
    const int row = MainGrid->Row();
    // Total rows have no entry, so a click on them opens nothing.
    for (const TJournalEntry &e : Entries)
        if (e.Row == row && e.BillID != 0) {
            OpenBookVoucher(e.BillID, this);
            return;
        }
}

TFrmEveryDayCash *ShowDailyJournal(int FunctionId, QChar Kind, QWidget *parent)
{
    auto *window = new TFrmEveryDayCash(FunctionId, Kind, parent);
    // The window is shown before the dialog, so the dialog opens over it and fills window->Record
    // directly.
    ShowMdiChild(window, parent);
    // This also fails when the subject list cannot load, and the window is closed in that case
    // too.
    if (!AskDailyJournalConditions(Kind, window->Record, window)) {
        // Cancelled on opening: no empty journal stays behind.
        CloseMdiChild(window);
        return nullptr;
    }
    window->MainGrid->LoadColSetup();
    // Lets the window paint before the query, which may take a while.
    QApplication::processEvents();
    TQueryDataSet rows;
    if (window->QueryJournal(rows))
        window->BuildJournal(rows);
    return window;
}
