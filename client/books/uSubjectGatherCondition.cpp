// The condition dialog of the subject summary, "科目汇总表汇总条件".

#include "uSubjectGather.h"

#include "BookCommon.h"
#include "ClientDataSet.h"
#include "NumberRoutines.h"
#include "SetState.h"
#include "AccountingPeriods.h"
#include "SubjectSelect.h"
#include "uAccGetOperator.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// The same format is used by the date pickers and by the dates stored in TGatherCond's RangeFirst
// and RangeLast.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QDate DateOf(const QString &text)
{
    // Text that does not match after trimming gives an invalid QDate, which ShowRecord checks
    // before using a stored date.
    return QDate::fromString(text.trimmed(), kDateFormat);
}

void Error(const QString &text)
{
    // Stop-icon message used by the date checks and by a failure to create the dialog.
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

// A read-only box with a button that fills it.
QWidget *PickBox(QLineEdit *&box, QToolButton *&button, const char *name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    box = new QLineEdit(row);
    box->setObjectName(QString::fromLatin1(name));
    // Read-only, so the box's text changes only through its button's handler.
    box->setReadOnly(true);
    button = new QToolButton(row);
    // The button's name replaces the box name's first three letters with "btn"; for example,
    // "edtMaker" gives "btnMaker".
    button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(name).mid(3));
    button->setText(QStringLiteral("…"));
    layout->addWidget(box, 1);
    layout->addWidget(button);
    return row;
}

QComboBox *Choice(const QStringList &items, const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

} // namespace

TfrmAccountBookSubjectGatherCondition::TfrmAccountBookSubjectGatherCondition(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("科目汇总表汇总条件"));
    // GroupNo filters the voucher types loaded below and decides whether voucher numbers can be
    // entered while 所有类型 is chosen.
    GroupNo = QString::number(SetState::VoucherTypeGroup());
    // Index 0 is the whole year and index p is period p, so currentIndex is stored unchanged as
    // TGatherCond::PeriodNo; for example, "05  五月" sits at index 5.
    QStringList periods{QStringLiteral("[当前年度]")};
    const QStringList months{QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"), QStringLiteral("四月"),
                             QStringLiteral("五月"), QStringLiteral("六月"), QStringLiteral("七月"), QStringLiteral("八月"),
                             QStringLiteral("九月"), QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
    for (int p = 1; p <= 12; ++p)
        periods << QStringLiteral("%1  %2").arg(p, 2, 10, QLatin1Char('0')).arg(months[p - 1]);
    cbxPeriod = Choice(periods, "cbxPeriod", this);
    cbxVoucherType = Choice({}, "cbxVoucherType", this);
    cbxDebitCondition = Choice({QStringLiteral("包含"), QStringLiteral("不含")}, "cbxDebitCondition", this);
    cbxCreditCondition = Choice({QStringLiteral("包含"), QStringLiteral("不含")}, "cbxCreditCondition", this);
    cbxLogic = Choice({QStringLiteral("并且"), QStringLiteral("或者")}, "cbxLogic", this);
    // Index 0 to 3 is stored as SubjectLevel.
    cbxLevel = Choice({QStringLiteral("第一级"), QStringLiteral("第二级"), QStringLiteral("第三级"), QStringLiteral("第四级")},
                      "cbxLevel", this);
    const auto radio = [this](const QString &text, const char *name) {
        auto *r = new QRadioButton(text, this);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    rbVoucherType = radio(QStringLiteral("凭证类别"), "rbVoucherType");
    rbSubjectLimit = radio(QStringLiteral("科目限制"), "rbSubjectLimit");
    rbNumber = radio(QStringLiteral("凭证号"), "rbNumber");
    rbDate = radio(QStringLiteral("日  期"), "rbDate");
    rbPosted = radio(QStringLiteral("已记账凭证"), "rbPosted");
    rbUnposted = radio(QStringLiteral("未记账凭证"), "rbUnposted");
    rbAllVouchers = radio(QStringLiteral("所有的凭证"), "rbAllVouchers");
    edtFirstNumber = new QLineEdit(this);
    edtFirstNumber->setObjectName(QStringLiteral("edtFirstNumber"));
    edtLastNumber = new QLineEdit(this);
    edtLastNumber->setObjectName(QStringLiteral("edtLastNumber"));
    dtpFirst = new QDateEdit(this);
    dtpFirst->setObjectName(QStringLiteral("dtpFirst"));
    dtpLast = new QDateEdit(this);
    dtpLast->setObjectName(QStringLiteral("dtpLast"));
    // The pickers display kDateFormat, the format Record writes and DateOf reads.
    for (QDateEdit *d : {dtpFirst, dtpLast}) {
        d->setDisplayFormat(kDateFormat);
        d->setCalendarPopup(true);
    }

    // Which vouchers: a voucher type, or the subjects their lines hold.
    auto *kind = new QGroupBox(QStringLiteral("汇总范围"), this);
    auto *kindLayout = new QFormLayout(kind);
    kindLayout->addRow(QStringLiteral("会计期间："), cbxPeriod);
    kindLayout->addRow(rbVoucherType, cbxVoucherType);
    // The subject-limit row holds only an empty widget; the debit and credit pickers are in
    // pnlSubject below, visible only when limiting by subject.
    kindLayout->addRow(rbSubjectLimit, new QWidget(kind));
    pnlSubject = new QWidget(kind);
    auto *subjectLayout = new QFormLayout(pnlSubject);
    subjectLayout->setContentsMargins(0, 0, 0, 0);
    auto *debit = new QHBoxLayout;
    debit->addWidget(cbxDebitCondition);
    debit->addWidget(PickBox(edtDebitSubject, btnDebitSubject, "edtDebitSubject", pnlSubject), 1);
    auto *credit = new QHBoxLayout;
    credit->addWidget(cbxCreditCondition);
    credit->addWidget(PickBox(edtCreditSubject, btnCreditSubject, "edtCreditSubject", pnlSubject), 1);
    subjectLayout->addRow(QStringLiteral("借方科目："), debit);
    subjectLayout->addRow(QString(), cbxLogic);
    subjectLayout->addRow(QStringLiteral("贷方科目："), credit);
    kindLayout->addRow(pnlSubject);
    kindLayout->addRow(QStringLiteral("制 单 人："), PickBox(edtMaker, btnMaker, "edtMaker", kind));

    auto *range = new QGroupBox(QStringLiteral("凭证范围"), this);
    auto *rangeLayout = new QFormLayout(range);
    auto *numbers = new QHBoxLayout;
    numbers->addWidget(edtFirstNumber);
    numbers->addWidget(new QLabel(QStringLiteral("至"), range));
    numbers->addWidget(edtLastNumber);
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtpFirst);
    dates->addWidget(new QLabel(QStringLiteral("至"), range));
    dates->addWidget(dtpLast);
    rangeLayout->addRow(rbNumber, numbers);
    rangeLayout->addRow(rbDate, dates);
    rangeLayout->addRow(QStringLiteral("科目级别："), cbxLevel);

    auto *state = new QGroupBox(QStringLiteral("凭证状态"), this);
    auto *stateLayout = new QHBoxLayout(state);
    for (QRadioButton *r : {rbPosted, rbUnposted, rbAllVouchers})
        stateLayout->addWidget(r);

    // The radio pairs each in a group of their own.
    for (auto pair : {std::pair{rbVoucherType, rbSubjectLimit}, std::pair{rbNumber, rbDate}}) {
        auto *group = new QButtonGroup(this);
        group->addButton(pair.first);
        group->addButton(pair.second);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(kind);
    layout->addWidget(range);
    layout->addWidget(state);
    layout->addLayout(DialogButtons(this, QStringLiteral("确定(&O)"), QStringLiteral("取消(&C)"), &btnOK));

    // Types are loaded before the signals are connected, so filling cbxVoucherType does not run
    // VoucherTypeChanged.
    LoadVoucherTypes();
    connect(btnOK, &QPushButton::clicked, this, &TfrmAccountBookSubjectGatherCondition::btnOKClick);
    connect(rbVoucherType, &QRadioButton::toggled, this, &TfrmAccountBookSubjectGatherCondition::SelectKindChanged);
    connect(rbNumber, &QRadioButton::toggled, this, &TfrmAccountBookSubjectGatherCondition::RangeKindChanged);
    connect(cbxVoucherType, &QComboBox::currentIndexChanged, this, &TfrmAccountBookSubjectGatherCondition::VoucherTypeChanged);
    connect(cbxPeriod, &QComboBox::currentIndexChanged, this, &TfrmAccountBookSubjectGatherCondition::PeriodChanged);
    // The same checks run again on OK; their return value is ignored here.
    connect(dtpFirst, &QDateEdit::editingFinished, this, &TfrmAccountBookSubjectGatherCondition::CheckFirstDate);
    connect(dtpLast, &QDateEdit::editingFinished, this, &TfrmAccountBookSubjectGatherCondition::CheckLastDate);
    connect(btnDebitSubject, &QToolButton::clicked, this, [this] { PickSubjects(DebitList, edtDebitSubject); });
    connect(btnCreditSubject, &QToolButton::clicked, this, [this] { PickSubjects(CreditList, edtCreditSubject); });
    connect(btnMaker, &QToolButton::clicked, this, &TfrmAccountBookSubjectGatherCondition::PickMaker);
}

void TfrmAccountBookSubjectGatherCondition::LoadVoucherTypes()
{
    // Item 0 carries data 0. Each loaded type carries its vtid, which ShowRecord matches with
    // findData and Record returns as VoucherTypeId.
    cbxVoucherType->addItem(QStringLiteral("[所有类型]"), 0);
    int result = 0;
    // The query text is built with GroupNo appended. Its rows are then read through provider
    // QueryProvider2 into a local data set.
    DataModule1->GetAppServer().OpenQuery(QStringLiteral("select * from AAAAAHS where GroupNo = ") + GroupNo, result);
    TClientDataSet types;
    types.ProviderName = QStringLiteral("QueryProvider2");
    types.RemoteServer = DataModule1->ComConnect;
    types.Open();
    for (types.First(); !types.Eof(); types.Next())
        cbxVoucherType->addItem(types.FieldByName(QStringLiteral("vtName")).AsString(),
                                types.FieldByName(QStringLiteral("vtid")).AsInteger());
}

void TfrmAccountBookSubjectGatherCondition::SetNumbersEnabled(bool on)
{
    edtFirstNumber->setEnabled(on);
    edtLastNumber->setEnabled(on);
}

void TfrmAccountBookSubjectGatherCondition::PeriodDates(QDate &First, QDate &Last) const
{
    QString start, end, unused;
    const int period = cbxPeriod->currentIndex();
    // The whole year (index 0) runs from period 1's first day to period 12's last; any other index
    // takes both dates from its own period.
    GetPeriodDates(period == 0 ? 1 : period, start, unused);
    GetPeriodDates(period == 0 ? 12 : period, unused, end);
    First = DateOf(start);
    Last = DateOf(end);
}

void TfrmAccountBookSubjectGatherCondition::ShowRecord(const TGatherCond &c)
{
    // Out-of-range values pick the nearest item: a PeriodNo of 15 shows period 12.
    cbxPeriod->setCurrentIndex(std::clamp(c.PeriodNo, 0, 12));
    // An unknown type id falls back to index 0, [所有类型].
    cbxVoucherType->setCurrentIndex(std::max(0, cbxVoucherType->findData(c.VoucherTypeId)));
    (c.SelectKind == 0 ? rbVoucherType : rbSubjectLimit)->setChecked(true);
    cbxVoucherType->setEnabled(c.SelectKind == 0);
    pnlSubject->setVisible(c.SelectKind == 1);
    // The subject lists and their conditions are restored only for SelectKind 1; each box shows
    // the codes.
    if (c.SelectKind == 1) {
        for (auto [list, ids, names, codes, box] :
             {std::tuple{&DebitList, c.DebitIds, c.DebitNames, c.DebitCodes, edtDebitSubject},
              std::tuple{&CreditList, c.CreditIds, c.CreditNames, c.CreditCodes, edtCreditSubject}}) {
            list->SetSelfIDText(ids);
            list->SetLongNameText(names);
            list->SetCodeNameText(codes);
            box->setText(codes);
        }
        cbxDebitCondition->setCurrentIndex(c.DebitCondition);
        cbxCreditCondition->setCurrentIndex(c.CreditCondition);
        cbxLogic->setCurrentIndex(c.Logic);
    }
    (c.RangeKind == 0 ? rbNumber : rbDate)->setChecked(true);
    edtMaker->setText(c.MakerName);
    MakerId = c.MakerId;
    QDate first, last;
    PeriodDates(first, last);
    // Checking rbNumber above runs RangeKindChanged, which for the whole year (period 0) checks
    // rbDate instead. The enables below follow c.RangeKind, not the radio. In number mode the
    // pickers show the period's span; in date mode stored dates are used when they parse, else the
    // period's bounds.
    if (c.RangeKind == 0) {
        edtFirstNumber->setText(c.RangeFirst);
        edtLastNumber->setText(c.RangeLast);
        dtpFirst->setDate(first);
        dtpLast->setDate(last);
    } else {
        dtpFirst->setDate(DateOf(c.RangeFirst).isValid() ? DateOf(c.RangeFirst) : first);
        dtpLast->setDate(DateOf(c.RangeLast).isValid() ? DateOf(c.RangeLast) : last);
    }
    dtpFirst->setEnabled(c.RangeKind == 1);
    dtpLast->setEnabled(c.RangeKind == 1);
    // Voucher numbers run per type unless the types form one group.
    SetNumbersEnabled(GroupNo == QLatin1String("1") || cbxVoucherType->currentIndex() != 0);
    // Clamped to cbxLevel's four items.
    cbxLevel->setCurrentIndex(std::clamp(c.SubjectLevel, 0, 3));
    (c.PostState == 0 ? rbPosted : c.PostState == 1 ? rbUnposted : rbAllVouchers)->setChecked(true);
}

void TfrmAccountBookSubjectGatherCondition::SelectKindChanged()
{
    // Runs on every toggle of rbVoucherType. Switching to subject limit while the panel is hidden
    // resets the conditions to 包含, 包含 and 并且.
    const bool byType = rbVoucherType->isChecked();
    cbxVoucherType->setEnabled(byType);
    if (!byType && !pnlSubject->isVisible()) {
        cbxDebitCondition->setCurrentIndex(0);
        cbxCreditCondition->setCurrentIndex(0);
        cbxLogic->setCurrentIndex(0);
    }
    pnlSubject->setVisible(!byType);
    // With voucher types outside group "1" and 所有类型 chosen, numbers stay disabled; otherwise they
    // follow whether selection is by type.
    if (GroupNo != QLatin1String("1") && cbxVoucherType->currentIndex() == 0)
        SetNumbersEnabled(false);
    else
        SetNumbersEnabled(byType);
}

void TfrmAccountBookSubjectGatherCondition::VoucherTypeChanged()
{
    // Enabled when a specific type is chosen or when the types form group "1".
    SetNumbersEnabled(cbxVoucherType->currentIndex() != 0 || GroupNo == QLatin1String("1"));
}

void TfrmAccountBookSubjectGatherCondition::RangeKindChanged()
{
    // The whole year cannot be bounded by voucher numbers. Checking rbNumber with period 0 checks
    // rbDate instead; rbNumber then toggles off, which runs this slot again to disable the numbers
    // and enable the pickers.
    if (cbxPeriod->currentIndex() == 0 && rbNumber->isChecked()) {
        rbDate->setChecked(true);
        return;
    }
    const bool byNumber = rbNumber->isChecked();
    SetNumbersEnabled(byNumber);
    dtpFirst->setEnabled(!byNumber);
    dtpLast->setEnabled(!byNumber);
}

void TfrmAccountBookSubjectGatherCondition::PeriodChanged()
{
    QDate first, last;
    PeriodDates(first, last);
    // The pickers reset to the new period's span, and choosing the whole year forces the date
    // range.
    dtpFirst->setDate(first);
    dtpLast->setDate(last);
    if (cbxPeriod->currentIndex() == 0)
        rbDate->setChecked(true);
}

bool TfrmAccountBookSubjectGatherCondition::CheckFirstDate()
{
    QDate start, end;
    PeriodDates(start, end);
    const QDate d = dtpFirst->date();
    QString fault;
    // The checks run in order, so the first one that fails gives the message: before the period
    // start, after the period end, then after the end picker. On failure the picker is reset to
    // the period start.
    if (d < start)
        fault = QStringLiteral("开始日期不能小于会计期间的开始日期！");
    else if (d > end)
        fault = QStringLiteral("开始日期不能大于会计期间的结束日期！");
    else if (d > dtpLast->date())
        fault = QStringLiteral("开始日期不能大于结束日期！");
    if (fault.isEmpty())
        return true;
    Error(fault);
    dtpFirst->setDate(start);
    dtpFirst->setFocus();
    return false;
}

bool TfrmAccountBookSubjectGatherCondition::CheckLastDate()
{
    QDate start, end;
    PeriodDates(start, end);
    const QDate d = dtpLast->date();
    QString fault;
    // Mirrors CheckFirstDate: after the period end, before the period start, then before the start
    // picker. On failure the picker is reset to the period end.
    if (d > end)
        fault = QStringLiteral("结束日期不能大于会计期间的结束日期！");
    else if (d < start)
        fault = QStringLiteral("结束日期不能小于会计期间的开始日期！");
    else if (d < dtpFirst->date())
        fault = QStringLiteral("结束日期不能小于开始日期！");
    if (fault.isEmpty())
        return true;
    Error(fault);
    dtpLast->setDate(end);
    dtpLast->setFocus();
    return false;
}

void TfrmAccountBookSubjectGatherCondition::PickSubjects(TSubjectList &List, QLineEdit *Box)
{
    // The box is refreshed from the list's codes only when SelectSubjectList returns true.
    if (SelectSubjectList(List, 0, true, false))
        Box->setText(List.GetCodeNameText());
}

void TfrmAccountBookSubjectGatherCondition::PickMaker()
{
    QString id, name;
    // MakerId and the box are both overwritten with whatever SelectOperator leaves in id and name.
    SelectOperator(id, name, true);
    MakerId = id;
    edtMaker->setText(name);
}

TGatherCond TfrmAccountBookSubjectGatherCondition::Record() const
{
    TGatherCond c;
    c.PeriodNo = cbxPeriod->currentIndex();
    // Fields of the unchosen kind keep their defaults. Limiting by subject leaves VoucherTypeId 0
    // and VoucherTypeName empty, which AskConditions then shows in the number label.
    if (rbVoucherType->isChecked()) {
        c.SelectKind = 0;
        c.VoucherTypeId = cbxVoucherType->currentData().toInt();
        c.VoucherTypeName = cbxVoucherType->currentText();
    } else {
        c.SelectKind = 1;
        c.DebitIds = DebitList.GetSelfIDText();
        c.DebitNames = DebitList.GetLongNameText();
        c.DebitCodes = DebitList.GetCodeNameText();
        c.CreditIds = CreditList.GetSelfIDText();
        c.CreditNames = CreditList.GetLongNameText();
        c.CreditCodes = CreditList.GetCodeNameText();
        c.DebitCondition = cbxDebitCondition->currentIndex();
        c.CreditCondition = cbxCreditCondition->currentIndex();
        c.Logic = cbxLogic->currentIndex();
    }
    c.MakerId = MakerId;
    c.MakerName = edtMaker->text();
    c.SubjectLevel = cbxLevel->currentIndex();
    if (rbNumber->isChecked()) {
        c.RangeKind = 0;
        c.RangeFirst = edtFirstNumber->text();
        c.RangeLast = edtLastNumber->text();
    } else {
        c.RangeKind = 1;
        c.RangeFirst = dtpFirst->date().toString(kDateFormat);
        c.RangeLast = dtpLast->date().toString(kDateFormat);
    }
    // Posted only is 0, unposted only 1, all vouchers 2.
    c.PostState = rbPosted->isChecked() ? 0 : rbUnposted->isChecked() ? 1 : 2;
    return c;
}

void TfrmAccountBookSubjectGatherCondition::btnOKClick()
{
    // Dates are checked only in date mode; when the first date fails, the last is not checked.
    if (rbDate->isChecked() && (!CheckFirstDate() || !CheckLastDate()))
        return;
    accept();
}

bool AskSubjectGatherConditions(TGatherCond &Cond, QWidget *parent)
{
    std::unique_ptr<TfrmAccountBookSubjectGatherCondition> dialog;
    try {
        // Creation is guarded because the constructor queries the server for voucher types;
        // unique_ptr frees the dialog on every return path.
        dialog = std::make_unique<TfrmAccountBookSubjectGatherCondition>(parent);
    } catch (const std::exception &e) {
        Error(QStringLiteral("创建窗体时发生错误！%1原生错误信息： %2 ").arg(QStringLiteral("\r"), QString::fromUtf8(e.what())));
        return false;
    }
    dialog->ShowRecord(Cond);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // Cond changes only on accept; a cancelled dialog leaves it untouched.
    Cond = dialog->Record();
    return true;
}
