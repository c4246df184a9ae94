/*
 * Builds and runs the query condition dialog of the journals. It always shows the subject and the
 * registration dates; the advanced button adds the reconciliation state, the date condition
 * (accounting periods, settlement dates or days unreconciled), the settlement type and numbers,
 * the amount range and the debit or credit side. LoadDailyQueryCond copies a TDailyQueryCond into
 * the widgets and hides the groups the kind does not use. CollectDailyQueryCond reads the widgets
 * back, and btnOkClick stores that in Result only once a subject is chosen. The period combo
 * boxes, the basic date edits and m_rangeFirst/m_rangeLast share the range edges, and
 * ShowDailyQueryCond changes the caller's condition only on OK.
 */
#include "uDailyQueryCond.h"

#include "AccBase.h"
#include "AccountingPeriods.h"
#include "CashierCommon.h"
#include "NumberRoutines.h"
#include "SharedLookups.h"
#include "SubjectSelect.h"
#include "uAccSelBasicInfo.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The fourth kind, after the three of TJournalKind; it indexes the fourth caption and subject
// root, and gets its own voucher group and date label.
constexpr int kLedgerKind = 3;

// Reads only the first ten characters as an ISO date, so a text with a time after the date still
// parses; an empty or malformed text gives an invalid QDate.
QDate Day(const QString &text)
{
    return QDate::fromString(text.left(10), Qt::ISODate);
}

QString DayText(const QDateEdit *edit)
{
    return edit->date().toString(Qt::ISODate);
}

// Every date edit starts at today and shows the same format with a calendar popup, so a field the
// condition never sets still holds a usable date.
QDateEdit *MakeDateEdit(QWidget *parent)
{
    auto *edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

// The tag becomes the button's id in the group, which is what idClicked reports and what
// LoadDailyQueryCond relies on when it checks a button by number.
QRadioButton *AddRadio(QButtonGroup *group, QBoxLayout *layout, const QString &caption, int tag)
{
    auto *radio = new QRadioButton(caption, layout->parentWidget());
    group->addButton(radio, tag);
    layout->addWidget(radio);
    return radio;
}

} // namespace

TfrmDailyQueryCond::TfrmDailyQueryCond(int Kind, QWidget *parent) : TfrmBaseEditForm(parent), m_kind(Kind)
{
    static const char *const captions[] = {"现金日记账查询条件", "银行日记账查询条件", "银行对账单查询条件", "会计对账查询条件"};
    // Kinds outside 0..3 get a generic title instead of indexing past the captions.
    setWindowTitle(Kind >= 0 && Kind <= 3 ? QString::fromUtf8(captions[Kind]) : QStringLiteral("日记账查询条件"));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    pnlDefault = new QWidget(this);
    auto *basic = new QGridLayout(pnlDefault);
    basic->setContentsMargins(0, 0, 0, 0);
    edtSubject = new QLineEdit(pnlDefault);
    edtSubject->setReadOnly(true);
    edtSubject->setMinimumWidth(260);
    btnSubject = new QToolButton(pnlDefault);
    btnSubject->setText(QStringLiteral("..."));
    dtpStartDate = MakeDateEdit(pnlDefault);
    dtpEndDate = MakeDateEdit(pnlDefault);
    auto *subjectLabel = new QLabel(QStringLiteral("科    目"), pnlDefault);
    subjectLabel->setBuddy(edtSubject);
    // The ledger kind filters by plain date; the journals filter by registration date.
    auto *dateLabel = new QLabel(Kind == kLedgerKind ? QStringLiteral("日    期") : QStringLiteral("登记日期"), pnlDefault);
    dateLabel->setBuddy(dtpStartDate);
    basic->addWidget(subjectLabel, 0, 0);
    basic->addWidget(edtSubject, 0, 1, 1, 3);
    basic->addWidget(btnSubject, 0, 4);
    basic->addWidget(dateLabel, 1, 0);
    basic->addWidget(dtpStartDate, 1, 1);
    basic->addWidget(new QLabel(QStringLiteral("至"), pnlDefault), 1, 2);
    basic->addWidget(dtpEndDate, 1, 3);
    layout->addWidget(pnlDefault);

    pnlAdvance = new QWidget(this);
    auto *advance = new QVBoxLayout(pnlAdvance);
    advance->setContentsMargins(0, 0, 0, 0);

    pnlInState = new QGroupBox(QStringLiteral("是否已达"), pnlAdvance);
    auto *inState = new QHBoxLayout(pnlInState);
    auto *inGroup = new QButtonGroup(this);
    rdoIn = AddRadio(inGroup, inState, QStringLiteral("已达账"), 0);
    rdoNotIn = AddRadio(inGroup, inState, QStringLiteral("未达账"), 1);
    rdoAll = AddRadio(inGroup, inState, QStringLiteral("全部"), 2);
    // Both state groups write the same m_inState, and only one of them is visible for a given
    // kind, so the value always comes from the visible group.
    connect(inGroup, &QButtonGroup::idClicked, this, [this](int tag) { m_inState = tag; });
    advance->addWidget(pnlInState);

    pnVchlInState = new QGroupBox(QStringLiteral("是否包含记账凭证"), pnlAdvance);
    auto *vchState = new QHBoxLayout(pnVchlInState);
    auto *vchGroup = new QButtonGroup(this);
    rdoIn1 = AddRadio(vchGroup, vchState, QStringLiteral("记账凭证"), 0);
    rdoNotIn1 = AddRadio(vchGroup, vchState, QStringLiteral("未记账凭证"), 1);
    rdoAll1 = AddRadio(vchGroup, vchState, QStringLiteral("全部"), 2);
    // With this button hidden, a click can only give 0 or 2 in the voucher group; a loaded InState
    // of 1 still checks it.
    rdoNotIn1->hide();
    connect(vchGroup, &QButtonGroup::idClicked, this, [this](int tag) { m_inState = tag; });
    advance->addWidget(pnVchlInState);

    pnlDateCond = new QGroupBox(QStringLiteral("日期条件"), pnlAdvance);
    auto *dateCond = new QVBoxLayout(pnlDateCond);
    auto *rangeRow = new QHBoxLayout;
    auto *rangeGroup = new QButtonGroup(this);
    dateCond->addLayout(rangeRow);
    rdoPeriodRange = new QRadioButton(QStringLiteral("会计期间"), pnlDateCond);
    rdoDateRange = new QRadioButton(QStringLiteral("结算日期"), pnlDateCond);
    rdoNotInDayCount = new QRadioButton(QStringLiteral("未达天数"), pnlDateCond);
    for (QRadioButton *r : {rdoPeriodRange, rdoDateRange, rdoNotInDayCount})
        rangeRow->addWidget(r);
    rangeGroup->addButton(rdoPeriodRange, 0);
    rangeGroup->addButton(rdoDateRange, 1);
    rangeGroup->addButton(rdoNotInDayCount, 2);
    // Hidden, so range type 1 is reachable only from a loaded condition, never by a click.
    rdoDateRange->hide();
    connect(rangeGroup, &QButtonGroup::idClicked, this, &TfrmDailyQueryCond::RangeTypeClicked);
    nbDateCond = new QStackedWidget(pnlDateCond);
    auto *periodPage = new QWidget(nbDateCond);
    auto *periodRow = new QHBoxLayout(periodPage);
    cbStartPeriod = new QComboBox(periodPage);
    cbEndPeriod = new QComboBox(periodPage);
    cbStartPeriod->addItems(MonthItems(QStringLiteral("  ")));
    cbEndPeriod->addItems(MonthItems(QStringLiteral("  ")));
    periodRow->addWidget(cbStartPeriod);
    periodRow->addWidget(new QLabel(QStringLiteral("至"), periodPage));
    periodRow->addWidget(cbEndPeriod);
    auto *datePage = new QWidget(nbDateCond);
    auto *dateRow = new QHBoxLayout(datePage);
    dtpStartDate2 = MakeDateEdit(datePage);
    dtpEndDate2 = MakeDateEdit(datePage);
    dateRow->addWidget(dtpStartDate2);
    dateRow->addWidget(new QLabel(QStringLiteral("至"), datePage));
    dateRow->addWidget(dtpEndDate2);
    auto *daysPage = new QWidget(nbDateCond);
    auto *daysRow = new QHBoxLayout(daysPage);
    dtpEndDate3 = MakeDateEdit(daysPage);
    edtDayCount = new QLineEdit(daysPage);
    // Up to five digits; the count is read back as text and stored in RangeEnd.
    edtDayCount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), edtDayCount));
    daysRow->addWidget(new QLabel(QStringLiteral("截止到"), daysPage));
    daysRow->addWidget(dtpEndDate3);
    daysRow->addWidget(new QLabel(QStringLiteral("未达天数"), daysPage));
    daysRow->addWidget(edtDayCount);
    daysRow->addWidget(new QLabel(QStringLiteral("以上"), daysPage));
    // Pages are added in the order of the range radio ids, because RangeTypeClicked uses the id
    // directly as the page index.
    nbDateCond->addWidget(periodPage);
    nbDateCond->addWidget(datePage);
    nbDateCond->addWidget(daysPage);
    dateCond->addWidget(nbDateCond);
    advance->addWidget(pnlDateCond);

    pnlSettlementCond = new QGroupBox(QStringLiteral("结算条件"), pnlAdvance);
    auto *settlement = new QGridLayout(pnlSettlementCond);
    edtSettlementType = new QLineEdit(pnlSettlementCond);
    edtSettlementType->setReadOnly(true);
    btnSettlementType = new QToolButton(pnlSettlementCond);
    btnSettlementType->setText(QStringLiteral("..."));
    edtStartNo = new QLineEdit(pnlSettlementCond);
    edtEndNo = new QLineEdit(pnlSettlementCond);
    settlement->addWidget(new QLabel(QStringLiteral("结算方式"), pnlSettlementCond), 0, 0);
    settlement->addWidget(edtSettlementType, 0, 1, 1, 3);
    settlement->addWidget(btnSettlementType, 0, 4);
    settlement->addWidget(new QLabel(QStringLiteral("结 算 号"), pnlSettlementCond), 1, 0);
    settlement->addWidget(edtStartNo, 1, 1);
    settlement->addWidget(new QLabel(QStringLiteral("至"), pnlSettlementCond), 1, 2);
    settlement->addWidget(edtEndNo, 1, 3);
    advance->addWidget(pnlSettlementCond);

    pnlOther = new QGroupBox(QStringLiteral("其他条件"), pnlAdvance);
    auto *other = new QGridLayout(pnlOther);
    edtStartTotal = new QLineEdit(pnlOther);
    edtEndTotal = new QLineEdit(pnlOther);
    for (QLineEdit *amount : {edtStartTotal, edtEndTotal}) {
        amount->setMaxLength(16);
        amount->setAlignment(Qt::AlignRight);
        // Whole amounts, a minus sign allowed.
        amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,15}(\\.0*)?")), amount));
        // Rewrites the amount in its normal form when the user leaves the field, so the text
        // collected later is the same one shown.
        connect(amount, &QLineEdit::editingFinished, this, [this, amount] { AmountLeft(amount); });
    }
    other->addWidget(new QLabel(QStringLiteral("金    额"), pnlOther), 0, 0);
    other->addWidget(edtStartTotal, 0, 1);
    other->addWidget(new QLabel(QStringLiteral("至"), pnlOther), 0, 2);
    other->addWidget(edtEndTotal, 0, 3);
    other->addWidget(new QLabel(QStringLiteral("借贷方向"), pnlOther), 1, 0);
    auto *directionRow = new QHBoxLayout;
    rgrpDirection = new QButtonGroup(this);
    int tag = 0;
    for (const QString &caption : {QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("全部")}) {
        auto *radio = new QRadioButton(caption, pnlOther);
        rgrpDirection->addButton(radio, tag++);
        directionRow->addWidget(radio);
    }
    other->addLayout(directionRow, 1, 1, 1, 3);
    advance->addWidget(pnlOther);
    layout->addWidget(pnlAdvance);

    auto *buttons = new QHBoxLayout;
    btnAdvance = new QPushButton(QStringLiteral("高级选项 >>"), this);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(btnAdvance);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    btnOk->setDefault(true);

    connect(btnOk, &QPushButton::clicked, this, &TfrmDailyQueryCond::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdvance, &QPushButton::clicked, this, &TfrmDailyQueryCond::btnAdvanceClick);
    connect(btnSubject, &QToolButton::clicked, this, &TfrmDailyQueryCond::btnSubjectClick);
    connect(btnSettlementType, &QToolButton::clicked, this, &TfrmDailyQueryCond::btnSettlementTypeClick);
    // Picking a period moves the basic dates to the period edges; the handlers keep the start
    // period at or before the end period.
    connect(cbStartPeriod, &QComboBox::currentIndexChanged, this, &TfrmDailyQueryCond::StartPeriodChanged);
    connect(cbEndPeriod, &QComboBox::currentIndexChanged, this, &TfrmDailyQueryCond::EndPeriodChanged);
    // Checks each basic date on leaving its edit, and puts it back to a range edge when it is out
    // of order or outside the chosen periods.
    connect(dtpStartDate, &QDateEdit::editingFinished, this, &TfrmDailyQueryCond::CheckStartDate);
    connect(dtpEndDate, &QDateEdit::editingFinished, this, &TfrmDailyQueryCond::CheckEndDate);
    connect(dtpStartDate2, &QDateEdit::editingFinished, this, [this] {
        if (dtpStartDate2->date() > dtpEndDate2->date()) {
            ShowCashierError(QStringLiteral("开始日期不能大于结束日期！"));
            // A rejected start goes back to the first edge held for the basic range, not to the
            // previous value of this edit.
            dtpStartDate2->setDate(Day(m_rangeFirst));
        }
    });
    connect(dtpEndDate2, &QDateEdit::editingFinished, this, [this] {
        if (dtpEndDate2->date() < dtpStartDate2->date()) {
            ShowCashierError(QStringLiteral("结束日期不能小于开始日期！"));
            dtpEndDate2->setDate(Day(m_rangeLast));
        }
    });
    FormCreate();
}

void TfrmDailyQueryCond::LoadDailyQueryCond(const TDailyQueryCond &Cond)
{
    // Result starts as the given condition, so cancelling or toggling the advanced panel still has
    // the caller's values to go back to.
    Result = Cond;
    pnVchlInState->setVisible(m_kind == kLedgerKind);
    m_subject.Clear();
    if (!Cond.SubjectID.isEmpty())
        m_subject.Add(Cond.SubjectID, Cond.SubjectName, Cond.SubjectCode, 0);
    edtSubject->setText(Cond.SubjectID.isEmpty() ? QString() : Cond.SubjectCode + QStringLiteral(" - ") + Cond.SubjectName);
    // The range edges start as the basic dates; they change to period edges only when a period is
    // chosen.
    m_rangeFirst = Cond.StartDate;
    m_rangeLast = Cond.EndDate;
    if (!Cond.StartDate.isEmpty())
        dtpStartDate->setDate(Day(Cond.StartDate));
    if (!Cond.EndDate.isEmpty())
        dtpEndDate->setDate(Day(Cond.EndDate));
    m_inState = Cond.InState;
    m_rangeType = Cond.RangeType;
    const QList<QRadioButton *> states = m_kind == kLedgerKind ? QList<QRadioButton *>{rdoIn1, rdoNotIn1, rdoAll1}
                                                               : QList<QRadioButton *>{rdoIn, rdoNotIn, rdoAll};
    // The clamp keeps a state outside 0..2 from indexing past the list; for example, a state of 5
    // checks the third button, "全部".
    states[std::clamp(Cond.InState, 0, 2)]->setChecked(true);
    {
        // Blocking the combo signals keeps StartPeriodChanged and EndPeriodChanged from firing
        // while loading, since they would overwrite the range edges and the basic dates with
        // period edges.
        const QSignalBlocker quietStart(cbStartPeriod), quietEnd(cbEndPeriod);
        switch (Cond.RangeType) {
        case 1:
            rdoDateRange->setChecked(true);
            dtpStartDate2->setDate(Day(Cond.RangeStart));
            dtpEndDate2->setDate(Day(Cond.RangeEnd));
            dtpEndDate3->setDate(Day(Cond.EndDate));
            break;
        case 2:
            rdoNotInDayCount->setChecked(true);
            // For the day-count type, RangeStart holds the cutoff date and RangeEnd the day count;
            // StrToIntLead turns the stored text into a number for the field.
            dtpEndDate3->setDate(Day(Cond.RangeStart));
            edtDayCount->setText(QString::number(StrToIntLead(Cond.RangeEnd)));
            break;
        default:
            rdoPeriodRange->setChecked(true);
            // Maps a period number to a combo index; for example, period 3 selects index 2, and a
            // result below 1 selects the first period.
            cbStartPeriod->setCurrentIndex(std::max(1, PeriodOfDate(Cond.RangeStart)) - 1);
            cbEndPeriod->setCurrentIndex(std::max(1, PeriodOfDate(Cond.RangeEnd)) - 1);
            dtpEndDate3->setDate(Day(Cond.EndDate));
        }
    }
    nbDateCond->setCurrentIndex(std::clamp(Cond.RangeType, 0, 2));
    // The day-count condition has its own cutoff date, so the basic date edits are disabled for
    // it.
    dtpStartDate->setEnabled(Cond.RangeType != 2);
    dtpEndDate->setEnabled(Cond.RangeType != 2);
    m_settlementType = Cond.SettlementType;
    QString settlementName;
    if (!m_settlementType.isEmpty())
        LookupBySelfID(QStringLiteral("AAAAAIK"), m_settlementType, QStringLiteral("LongName"), settlementName);
    edtSettlementType->setText(settlementName);
    edtStartNo->setText(Cond.StartSettlementNo);
    edtEndNo->setText(Cond.EndSettlementNo);
    // A zero amount shows as an empty field, which CollectDailyQueryCond reads back as zero.
    edtStartTotal->setText(Cond.StartTotal.isZero() ? QString() : AmountFieldText(Cond.StartTotal));
    edtEndTotal->setText(Cond.EndTotal.isZero() ? QString() : AmountFieldText(Cond.EndTotal));
    if (QAbstractButton *direction = rgrpDirection->button(std::clamp(Cond.Direction, 0, 2)))
        direction->setChecked(true);
    pnlAdvance->setVisible(Cond.ShowAdvanced);
    btnAdvance->setText(Cond.ShowAdvanced ? QStringLiteral("高级选项 <<") : QStringLiteral("高级选项 >>"));
    // Runs after every load, so the kind's hidden groups stay hidden after the advanced panel is
    // toggled.
    ApplyKindArrangement();
}

void TfrmDailyQueryCond::ApplyKindArrangement()
{
    // Cash keeps the date and amount conditions but drops reconciliation, the day-count condition
    // and settlement; the ledger kind keeps only its voucher group in the advanced panel. Bank and
    // statement show every group.
    if (m_kind == 0) {
        pnlInState->hide();
        rdoNotInDayCount->hide();
        pnlSettlementCond->hide();
    } else if (m_kind == kLedgerKind) {
        for (QWidget *w : {static_cast<QWidget *>(pnlInState), static_cast<QWidget *>(pnlDateCond),
                           static_cast<QWidget *>(pnlOther), static_cast<QWidget *>(pnlSettlementCond)})
            w->hide();
    }
}

TDailyQueryCond TfrmDailyQueryCond::CollectDailyQueryCond() const
{
    TDailyQueryCond cond;
    cond.SubjectID = m_subject.GetSelfID(0);
    cond.SubjectCode = m_subject.GetCodeName(0);
    cond.SubjectName = m_subject.GetLongName(0);
    cond.StartDate = DayText(dtpStartDate);
    cond.EndDate = DayText(dtpEndDate);
    cond.ShowAdvanced = pnlAdvance->isVisible();
    // Without the advanced panel, only the subject, the basic dates and the range edges are taken;
    // the other fields keep the defaults of a new TDailyQueryCond.
    if (!cond.ShowAdvanced) {
        cond.RangeStart = m_rangeFirst;
        cond.RangeEnd = m_rangeLast;
        return cond;
    }
    cond.InState = m_inState;
    cond.RangeType = m_rangeType;
    switch (m_rangeType) {
    case 1:
        cond.RangeStart = DayText(dtpStartDate2);
        cond.RangeEnd = DayText(dtpEndDate2);
        break;
    case 2:
        cond.RangeStart = DayText(dtpEndDate3);
        // The day count is passed on as the raw trimmed text, which can be empty.
        cond.RangeEnd = edtDayCount->text().trimmed();
        break;
    default:
        // For the period type, the range is the pair of edges last set from the period combos or
        // from the loaded dates.
        cond.RangeStart = m_rangeFirst;
        cond.RangeEnd = m_rangeLast;
    }
    cond.SettlementType = m_settlementType;
    cond.StartSettlementNo = edtStartNo->text().trimmed();
    cond.EndSettlementNo = edtEndNo->text().trimmed();
    const Decimal zero(0, Decimal::kMoneyScale);
    // An empty or unreadable amount field becomes zero at money scale.
    cond.StartTotal = ReadAmountText(edtStartTotal->text()).value_or(zero);
    cond.EndTotal = ReadAmountText(edtEndTotal->text()).value_or(zero);
    // checkedId gives -1 when no direction button is checked, so that case is stored as 0.
    cond.Direction = std::max(0, rgrpDirection->checkedId());
    return cond;
}

void TfrmDailyQueryCond::btnOkClick()
{
    // A subject is needed in all three places, the shown text, the list and its id, before the
    // dialog can close with OK.
    if (edtSubject->text().trimmed().isEmpty() || m_subject.Count() == 0 || m_subject.GetSelfID(0).isEmpty()) {
        ShowCashierError(QStringLiteral("必须选择一个科目！"));
        return;
    }
    Result = CollectDailyQueryCond();
    accept();
}

void TfrmDailyQueryCond::btnAdvanceClick()
{
    // Starts from Result rather than the widgets, so reloading keeps only the subject and basic
    // dates from the current widgets; other advanced fields go back to the values in Result.
    TDailyQueryCond cond = Result;
    cond.ShowAdvanced = !pnlAdvance->isVisible();
    cond.SubjectID = m_subject.GetSelfID(0);
    cond.SubjectCode = m_subject.GetCodeName(0);
    cond.SubjectName = m_subject.GetLongName(0);
    cond.StartDate = DayText(dtpStartDate);
    cond.EndDate = DayText(dtpEndDate);
    LoadDailyQueryCond(cond);
}

void TfrmDailyQueryCond::btnSubjectClick()
{
    // Root subject kind passed to the selector for each dialog kind: cash 1, bank and statement 2,
    // ledger 3.
    static const int rootKinds[] = {1, 2, 2, 3};
    // The selection is made on a copy, so cancelling or choosing nothing leaves the current
    // subject in place.
    TSubjectList chosen = m_subject;
    if (!SelectSubjectList(chosen, rootKinds[std::clamp(m_kind, 0, 3)], false, false) || chosen.Count() == 0)
        return;
    m_subject = chosen;
    edtSubject->setText(m_subject.GetCodeName(0) + QStringLiteral(" - ") + m_subject.GetLongName(0));
}

void TfrmDailyQueryCond::btnSettlementTypeClick()
{
    TAccBaseArray chosen;
    // Cancelling or choosing nothing clears the settlement type, which removes that filter.
    if (SelectBasicInfo(u'Q', u'J', u'1', edtSettlementType->text(), QString(), QString(), 0, chosen) && !chosen.isEmpty()) {
        m_settlementType = chosen.first().SelfID;
        edtSettlementType->setText(chosen.first().LongName);
    } else {
        m_settlementType.clear();
        edtSettlementType->clear();
    }
}

void TfrmDailyQueryCond::RangeTypeClicked(int type)
{
    // The radio id is both the stored range type and the page index of the stacked widget.
    m_rangeType = type;
    nbDateCond->setCurrentIndex(type);
    dtpStartDate->setEnabled(type != 2);
    dtpEndDate->setEnabled(type != 2);
}

void TfrmDailyQueryCond::FillPeriodRangeEdges()
{
    // Takes the first day of the start period and the last day of the end period; for example,
    // periods 3 to 5 give the start of period 3 and the end of period 5. Combo indexes are period
    // numbers minus one.
    QString first, last, ignored;
    GetPeriodDates(cbStartPeriod->currentIndex() + 1, first, ignored);
    GetPeriodDates(cbEndPeriod->currentIndex() + 1, ignored, last);
    m_rangeFirst = first;
    m_rangeLast = last;
    dtpStartDate->setDate(Day(first));
    dtpEndDate->setDate(Day(last));
}

void TfrmDailyQueryCond::StartPeriodChanged()
{
    // Moves the end period up to the start period, with its signal blocked so EndPeriodChanged
    // does not run and fill the edges a second time.
    if (cbEndPeriod->currentIndex() < cbStartPeriod->currentIndex()) {
        const QSignalBlocker quiet(cbEndPeriod);
        cbEndPeriod->setCurrentIndex(cbStartPeriod->currentIndex());
    }
    FillPeriodRangeEdges();
}

void TfrmDailyQueryCond::EndPeriodChanged()
{
    // Moves the start period down to the end period, blocking its signal for the same reason.
    if (cbEndPeriod->currentIndex() < cbStartPeriod->currentIndex()) {
        const QSignalBlocker quiet(cbStartPeriod);
        cbStartPeriod->setCurrentIndex(cbEndPeriod->currentIndex());
    }
    FillPeriodRangeEdges();
}

bool TfrmDailyQueryCond::PeriodRangeChecked() const
{
    // The range edges only limit the basic dates while the period condition is both selected and
    // shown; the ledger kind hides the date condition, so there they never apply.
    return pnlAdvance->isVisible() && rdoPeriodRange->isChecked() && !pnlDateCond->isHidden();
}

bool TfrmDailyQueryCond::CheckStartDate()
{
    const QDate start = dtpStartDate->date();
    QString message;
    // Order is checked first, then the lower and upper range edges; only the first failing rule is
    // reported.
    if (start > dtpEndDate->date())
        message = QStringLiteral("开始日期不能大于结束日期！");
    else if (PeriodRangeChecked() && start < Day(m_rangeFirst))
        message = QStringLiteral("开始日期不能小于日期条件的范围！");
    else if (PeriodRangeChecked() && start > Day(m_rangeLast))
        message = QStringLiteral("开始日期不能大于日期条件的范围！");
    if (message.isEmpty())
        return true;
    ShowCashierError(message);
    // Puts the start date back to the first range edge and keeps focus there so the user can
    // correct it.
    dtpStartDate->setDate(Day(m_rangeFirst));
    dtpStartDate->setFocus();
    return false;
}

bool TfrmDailyQueryCond::CheckEndDate()
{
    const QDate end = dtpEndDate->date();
    QString message;
    if (end < dtpStartDate->date())
        message = QStringLiteral("结束日期不能小于开始日期！");
    else if (PeriodRangeChecked() && end > Day(m_rangeLast))
        message = QStringLiteral("结束日期不能大于日期条件的范围！");
    else if (PeriodRangeChecked() && end < Day(m_rangeFirst))
        message = QStringLiteral("结束日期不能小于日期条件的范围！");
    if (message.isEmpty())
        return true;
    ShowCashierError(message);
    // Puts the end date back to the last range edge and keeps focus there.
    dtpEndDate->setDate(Day(m_rangeLast));
    dtpEndDate->setFocus();
    return false;
}

void TfrmDailyQueryCond::AmountLeft(QLineEdit *edit)
{
    // Unreadable text counts as zero, so it clears the field rather than staying as typed.
    const Decimal value = ReadAmountText(edit->text()).value_or(Decimal(0, Decimal::kMoneyScale));
    edit->setText(value.isZero() ? QString() : AmountFieldText(value));
}

TDailyQueryCond DefaultDailyQueryCond(const QString &SubjectPrefix, int Kind)
{
    TDailyQueryCond cond;
    // The defaults select both sides (2), both reconciliation states (2) and the period range type
    // over the current period's dates.
    cond.Direction = 2;
    // The subject is the one FirstLeafSubject returns for the prefix and kind, copied field by
    // field.
    const TCashierSubject subject = FirstLeafSubject(SubjectPrefix, Kind);
    cond.SubjectID = subject.SelfID;
    cond.SubjectCode = subject.CodeName;
    cond.SubjectName = subject.LongName;
    GetCurrentPeriodDates(cond.StartDate, cond.EndDate);
    cond.InState = 2;
    cond.RangeType = 0;
    cond.RangeStart = cond.StartDate;
    cond.RangeEnd = cond.EndDate;
    return cond;
}

bool ShowDailyQueryCond(int Kind, TDailyQueryCond &Cond)
{
    try {
        // Parents the dialog on the active window so it stays modal over whoever opened it.
        TfrmDailyQueryCond form(Kind, QApplication::activeWindow());
        form.LoadDailyQueryCond(Cond);
        if (form.exec() != QDialog::Accepted)
            return false;
        Cond = form.Result;
        return true;
    } catch (const std::exception &e) {
        ShowFormCreationError(e);
        return false;
    }
}
