/*
 * Builds the "选择凭证" dialog: a period box and a checkbox above a grid of the subject's vouchers,
 * with a linked grid that holds each row's voucher kind and bill id. Changing the period or the
 * checkbox relists through ListVouchers, which reads rows with ReadSubjectVouchers. 选中 or a double
 * click takes the current row, queries the codes of the voucher's lines on other accounts, and
 * accepts. SelectVoucher sets the subject and period, lists once, runs the dialog modally, and
 * copies the chosen values out only when the dialog is accepted.
 */
#include "uVoucherSelect.h"

#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerParams.h"
#include "ServerProcedures.h"
#include "StringExGrid.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "VoucherNumberText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The grid never has fewer rows than this, so a short or failed listing still fills the window.
// Records start at row 1, which is why the row counts below add 1.
constexpr int kLeastRows = 30;

// Sets the wait cursor for its scope and restores it in the destructor, so an exception thrown
// while reading still restores the cursor.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TfrmVoucherSelect::TfrmVoucherSelect(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("选择凭证"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("会计期间"), this));
    cbPeriod = new QComboBox(this);
    const QStringList months{QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),  QStringLiteral("四月"),
                             QStringLiteral("五月"), QStringLiteral("六月"), QStringLiteral("七月"),  QStringLiteral("八月"),
                             QStringLiteral("九月"), QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
    // Item m reads like "01  一月", at index m-1, so Period() adds 1 to the index to get the month
    // back.
    for (int m = 1; m <= 12; ++m)
        cbPeriod->addItem(QStringLiteral("%1  %2").arg(m, 2, 10, QLatin1Char('0')).arg(months[m - 1]));
    top->addWidget(cbPeriod);
    chkSelected = new QCheckBox(QStringLiteral("列出已选择过的凭证"), this);
    top->addWidget(chkSelected);
    top->addStretch(1);
    layout->addLayout(top);

    VoucherGrid = new TStringExGrid(this);
    VoucherGrid->setObjectName(QStringLiteral("VoucherGrid"));
    VoucherGrid->SetCreateLinkGrid(true);
    VoucherGrid->SetOptions(VoucherGrid->Options() | goRowSelect);
    VoucherGrid->SetColCount(ColCount);
    // The linked grid gets columns 0 to linkBillID; only linkKind and linkBillID are used here.
    VoucherGrid->LinkGrid()->SetColCount(linkBillID + 1);
    const QList<std::pair<QString, int>> columns{{QStringLiteral("行号"), 30},    {QStringLiteral("日期"), 70},
                                                 {QStringLiteral("凭证号"), 60},  {QStringLiteral("备注"), 150},
                                                 {QStringLiteral("借方金额"), 80}, {QStringLiteral("贷方金额"), 80}};
    for (int c = 0; c < ColCount; ++c) {
        VoucherGrid->GridCols()[c]->SetCaption(columns[c].first);
        VoucherGrid->SetColWidths(c, columns[c].second);
        if (c == colDebit || c == colCredit)
            VoucherGrid->GridCols()[c]->SetControlType(ctCurrency);
    }
    VoucherGrid->SetRowCount(kLeastRows);
    VoucherGrid->setMinimumSize(500, 360);
    layout->addWidget(VoucherGrid, 1);

    auto *buttons = new QHBoxLayout;
    btnView = new QPushButton(QStringLiteral("查看凭证"), this);
    btnSelect = new QPushButton(QStringLiteral("选中"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(btnView);
    buttons->addStretch(1);
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnSelect, &QPushButton::clicked, this, &TfrmVoucherSelect::btnSelectClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnView, &QPushButton::clicked, this, &TfrmVoucherSelect::btnViewClick);
    // Any period change relists. SetPeriod blocks this signal, so SelectVoucher lists exactly
    // once, by its own call.
    connect(cbPeriod, &QComboBox::currentIndexChanged, this, [this] { ListVouchers(); });
    connect(chkSelected, &QCheckBox::toggled, this, [this] { ListVouchers(); });
    connect(VoucherGrid, &TCustomExGrid::OnDblClick, this, &TfrmVoucherSelect::btnSelectClick);
    FormCreate();
}

int TfrmVoucherSelect::Period() const
{
    return cbPeriod->currentIndex() + 1;
}

void TfrmVoucherSelect::SetPeriod(int period)
{
    const QSignalBlocker quiet(cbPeriod);
    // A period outside 1 to 12, such as 0 or 13, falls back to index 0, the first month.
    cbPeriod->setCurrentIndex(period >= 1 && period <= 12 ? period - 1 : 0);
}

void TfrmVoucherSelect::ListVouchers()
{
    WaitCursor wait;
    VoucherGrid->ClearGrid();
    VoucherGrid->LinkGrid()->ClearGrid();
    // Shrinks the grid after clearing it so rows from an earlier listing are dropped. If the read
    // fails, the final SetRowCount leaves kLeastRows empty rows.
    VoucherGrid->SetRowCount(2);
    TQueryDataSet vouchers;
    TQueryDataSet *ds = &vouchers;
    int row = 0;
    // Each record fills the next row from 1 upward, and the row counter doubles as the line number
    // shown in column 0.
    if (ProcedureRowsRead([&] { return ReadSubjectVouchers(vouchers, SubjectID, Period(), chkSelected->isChecked()); })) {
        VoucherGrid->SetRowCount(std::max(kLeastRows, ds->RecordCount() + 1));
        for (ds->First(); !ds->Eof(); ds->Next()) {
            ++row;
            VoucherGrid->SetRowCells(row, {QString::number(row), ds->FieldByName(QStringLiteral("Date")).AsString(),
                                           VoucherNumberText(ds->FieldByName(QStringLiteral("vtShortName")).AsString(),
                                                             ds->FieldByName(QStringLiteral("VoucherNo")).AsString()),
                                           ds->FieldByName(QStringLiteral("Summary")).AsString(),
                                           DecimalToStrKind(dkAmount, ds->FieldByName(QStringLiteral("DebitTotal")).AsCurrency()),
                                           DecimalToStrKind(dkAmount, ds->FieldByName(QStringLiteral("LendTotal")).AsCurrency())});
            VoucherGrid->LinkGrid()->SetCells(linkKind, row, ds->FieldByName(QStringLiteral("VchType")).AsString());
            VoucherGrid->LinkGrid()->SetCells(linkBillID, row, ds->FieldByName(QStringLiteral("BillID")).AsString());
        }
        ds->Close();
    }
    // For example, 12 records give max(30, 13) = 30 rows, and 40 records give 41 rows.
    VoucherGrid->SetRowCount(std::max(kLeastRows, row + 1));
    VoucherGrid->SetRow(1);
}

void TfrmVoucherSelect::btnSelectClick()
{
    const int row = VoucherGrid->Row();
    // A row whose linked bill id reads as 0 does nothing and leaves the dialog open.
    const int id = StrToIntLead(VoucherGrid->LinkGrid()->Cells(linkBillID, row));
    if (id == 0)
        return;
    // The dataset is already closed, so the values are taken back from the row's displayed text
    // and the amounts are parsed from it.
    VoucherNo = VoucherGrid->Cells(colNumber, row);
    Debit = StrToDecimalKind(dkAmount, VoucherGrid->Cells(colDebit, row));
    Credit = StrToDecimalKind(dkAmount, VoucherGrid->Cells(colCredit, row));
    Summary = VoucherGrid->Cells(colSummary, row);
    QStringList codes;
    {
        WaitCursor wait;
        TClientDataSet *ds = DataModule1->QueryDataSet2;
        // In the order of the voucher's lines.
        const QString sql = QStringLiteral("SELECT a.CodeName, a.LongName   FROM AAAAAGE a INNER JOIN AAAAAHO dc ON a.SelfID = "
                                           "dc.AccountID  WHERE dc.AccountID <> %1    AND dc.BillID = %2 ORDER BY dc.BillSerial")
                                .arg(SqlLiteral(SubjectID))
                                .arg(id);
        // If the query fails, codes stays empty and the choice is still accepted, with
        // OtherSubjects left empty.
        if (OpenSqlIntoDataSet(sql, ds)) {
            for (ds->First(); !ds->Eof(); ds->Next())
                codes << ds->FieldByName(QStringLiteral("CodeName")).AsString();
            ds->Close();
        }
    }
    OtherSubjects = codes.join(QLatin1Char(','));
    // SelectVoucher treats a BillID of 0 as no choice, so the id is stored only once the row has
    // been read.
    BillID = id;
    accept();
}

void TfrmVoucherSelect::btnViewClick()
{
    const int row = VoucherGrid->Row();
    const int kind = StrToIntLead(VoucherGrid->LinkGrid()->Cells(linkKind, row));
    const int id = StrToIntLead(VoucherGrid->LinkGrid()->Cells(linkBillID, row));
    // Opens the voucher window for the row's kind and bill id. Rows that lack either value are
    // ignored.
    if (kind != 0 && id != 0)
        ShowVoucherForm(kind, id, u'D', u'I');
}

bool SelectVoucher(const QString &SubjectID, int &Period, int &BillID, QString &VoucherNo, Decimal &Debit,
                   Decimal &Credit, QString &OtherSubjects, QString &Summary)
{
    TfrmVoucherSelect form(QApplication::activeWindow());
    // An exception while setting up or listing is shown as a message, and the picker returns false
    // without opening.
    try {
        form.SubjectID = SubjectID;
        form.SetPeriod(Period);
        form.ListVouchers();
    } catch (const std::exception &e) {
        ShowMessageForm(QStringLiteral("错误"),
                        QStringLiteral("创建窗体时发生错误！\n原生错误信息： ") + QString::fromUtf8(e.what()) +
                            QLatin1Char(' '),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        return false;
    }
    // On cancel, or when BillID is still 0, every out parameter keeps the caller's value.
    if (form.exec() != QDialog::Accepted || form.BillID == 0)
        return false;
    // The period shown may differ from the one passed in, because the user can change it before
    // choosing.
    Period = form.Period();
    BillID = form.BillID;
    VoucherNo = form.VoucherNo;
    Debit = form.Debit;
    Credit = form.Credit;
    OtherSubjects = form.OtherSubjects;
    Summary = form.Summary;
    return true;
}
