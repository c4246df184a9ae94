/*
 * Asks for the year, the period span and a completeness flag for cash-flow preparation, and turns
 * the span into two dates. The two period lists are coupled so the first never passes the last. On
 * OK, btnOKClick looks up the first period's start and the last period's end and accepts only when
 * exactly two dates come back, leaving them in FromDate and ToDate. AskCashFlowPeriod presets the
 * dialog from the caller's values or the working date, runs it modally and copies the fields back
 * only on acceptance.
 */
#include "uMoneyStreamDataFilter.h"

#include "QueryDataSet.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Info box with a single OK button, used for both period errors.
void Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

} // namespace

TMoneyStreamFilter::TMoneyStreamFilter(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("现金流量数据准备"));
    edtYear = new QSpinBox(this);
    edtYear->setObjectName(QStringLiteral("edtYear"));
    edtYear->setRange(1980, 2050);
    cbxFrom = new QComboBox(this);
    cbxFrom->setObjectName(QStringLiteral("cbxFrom"));
    cbxTo = new QComboBox(this);
    cbxTo->setObjectName(QStringLiteral("cbxTo"));
    // The items are the texts 1–12, so the index is always the period minus 1. The first item
    // added becomes current, so both lists start at period 1.
    for (int p = 1; p <= 12; ++p) {
        cbxFrom->addItem(QString::number(p));
        cbxTo->addItem(QString::number(p));
    }
    chkComplete = new QCheckBox(QStringLiteral("包含现金流量已处理完成的凭证(&A)"), this);
    chkComplete->setObjectName(QStringLiteral("chkComplete"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *periods = new QHBoxLayout;
    periods->addWidget(cbxFrom);
    periods->addWidget(new QLabel(QStringLiteral("至"), this));
    periods->addWidget(cbxTo);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("会计年度"), edtYear);
    fields->addRow(QStringLiteral("会计期间"), periods);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(chkComplete);
    layout->addLayout(buttons);

    // The span never runs backwards: the other list follows.
    connect(cbxFrom, &QComboBox::currentIndexChanged, this, [this](int from) {
        // Example: with the last period at 3, choosing 5 as the first moves the last to 5 as well;
        // the handler below does the converse.
        if (from > cbxTo->currentIndex())
            cbxTo->setCurrentIndex(from);
    });
    connect(cbxTo, &QComboBox::currentIndexChanged, this, [this](int to) {
        if (to < cbxFrom->currentIndex())
            cbxFrom->setCurrentIndex(to);
    });
    connect(btnOK, &QPushButton::clicked, this, &TMoneyStreamFilter::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TMoneyStreamFilter::btnOKClick()
{
    // The periods come from the set's own table, ordered by date.
    const auto rows = std::make_unique<TClientDataSet>();
    rows->ProviderName = QStringLiteral("QueryProvider");
    rows->RemoteServer = DataModule1->ComConnect;
    // The union gives the first period's StartDate and the last period's EndDate, and ordering by
    // date makes the first row the earlier one.
    const QString sql = QStringLiteral("select StartDate as mDate from AAAAAGH where period = %1 union select EndDate as mDate "
                                       "from AAAAAGH where period = %2 order by mDate")
                            .arg(cbxFrom->currentText(), cbxTo->currentText());
    if (!OpenSqlIntoDataSet(sql, rows.get())) {
        Hint(QStringLiteral("没有对应的会计期间日期值."));
        reject();
        return;
    }
    // One row back means a period is missing, or both dates coincide and the union merged them.
    // Either way the dialog is rejected, so the caller sees a cancel.
    if (rows->RecordCount() != 2) {
        Hint(QStringLiteral("没有对应的会计期间日期值或会计期间时间值错误."));
        reject();
        return;
    }
    rows->First();
    // Only the first ten characters are kept, the YYYY-MM-DD date.
    FromDate = rows->FieldByName(QStringLiteral("mDate")).AsString().left(10);
    rows->Next();
    ToDate = rows->FieldByName(QStringLiteral("mDate")).AsString().left(10);
    accept();
}

bool AskCashFlowPeriod(QString &FromDate, QString &ToDate, QString &Year, QString &FromPeriod, QString &ToPeriod,
                       bool &IncludeComplete, QWidget *parent)
{
    TMoneyStreamFilter dialog(parent);
    // Either value being given counts as a previous choice. An unparsable year falls back to a
    // fixed default, and periods are clamped to 1–12, so "15" selects 12 and "" (toInt gives 0)
    // selects 1.
    if (!Year.isEmpty() || !FromPeriod.isEmpty()) {
        bool ok = false;
        const int year = Year.toInt(&ok);
        dialog.edtYear->setValue(ok ? year : 2005);
        // Order matters because of the coupling. Presetting 5 to 3 first moves the last list to 5
        // along with the first; setting the last to 3 then pulls the first back, giving 3 to 3.
        dialog.cbxFrom->setCurrentIndex(std::clamp(FromPeriod.toInt(), 1, 12) - 1);
        dialog.cbxTo->setCurrentIndex(std::clamp(ToPeriod.toInt(), 1, 12) - 1);
    } else {
        // The login date's month: the books' work is in its period, whatever today is.
        const QDate login = DataModule1->GetWorkingDate();
        dialog.edtYear->setValue(login.year());
        dialog.cbxFrom->setCurrentIndex(login.month() - 1);
        dialog.cbxTo->setCurrentIndex(login.month() - 1);
    }
    dialog.chkComplete->setChecked(IncludeComplete);
    // On cancel, or on a reject from btnOKClick, the caller's variables are left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    FromDate = dialog.FromDate;
    ToDate = dialog.ToDate;
    Year = QString::number(dialog.edtYear->value());
    FromPeriod = dialog.cbxFrom->currentText();
    ToPeriod = dialog.cbxTo->currentText();
    IncludeComplete = dialog.chkComplete->isChecked();
    return true;
}
