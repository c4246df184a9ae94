/*
 * Shows the voucher lines of one subject over a chosen date range with a running balance, and lets
 * the user give lines a group number that is written back to the server. LoadRows fills the
 * visible grid and a linked hidden grid row by row from RowSet, then reads the balance before the
 * range and runs it down the balance column. The hidden grid keeps each row's bill id, table
 * marker, serial and group as loaded, and SaveGroups compares against that to send only edited
 * groups. RowSet is queried only when closed, so callers close it to force a fresh read.
 */
#include "uATypeWldz.h"

#include "BasicInfoCard.h"
#include "BookCalls.h"
#include "BookCommon.h"
#include "ClientDataSet.h"
#include "NumberRoutines.h"
#include "SharedLookups.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uAccountBillVoucherForm.h"
#include "uMessageForm.h"
#include "uSelectDateWindow.h"
#include "VoucherNumberText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

void Hint(const QString &text, const QString &icon = QString())
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), icon);
}

Decimal CellAmount(const TStringExGrid &grid, int col, int row)
{
    // A blank or unparsable cell counts as zero, so a line with only an increase or only a
    // decrease still adds correctly into the running balance.
    return Decimal::parse(grid.Cells(col, row).trimmed()).value_or(Decimal(0, Decimal::kMoneyScale));
}

} // namespace

TfrmAccSetGroupIDDlg::TfrmAccSetGroupIDDlg(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("设置组号"));
    edtGroupID = new QLineEdit(this);
    edtGroupID->setObjectName(QStringLiteral("edtGroupID"));
    edtGroupID->setMaxLength(10);
    // Accepts digits only, up to ten; an empty entry is allowed and returned as is.
    edtGroupID->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), edtGroupID));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入往来明细的新组号："), this));
    layout->addWidget(edtGroupID);
    layout->addLayout(DialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"), &btnOK));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

bool AskGroupNumber(QString &GroupNo, QWidget *parent)
{
    TfrmAccSetGroupIDDlg dialog(parent);
    dialog.edtGroupID->setText(GroupNo);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    GroupNo = dialog.edtGroupID->text();
    return true;
}

TfrmATypeWldz::TfrmATypeWldz(const QString &Subject, int State, int PeriodArg, QWidget *parent)
    : TfrmBaseQueryForm(parent), SelfID(Subject), StateCode(State), Period(PeriodArg)
{
    setWindowTitle(QStringLiteral("科目明细往来对账"));
    lblCaption->setText(QStringLiteral("科目明细往来对账"));
    RowSet = new TClientDataSet(this);
    RowSet->ProviderName = QStringLiteral("SubProvider");
    RowSet->RemoteServer = DataModule1->ComConnect;
    PrepareBookGrid(*MainGrid);
    lblSubject = new QLabel(pnlTitle);
    lblSubject->setObjectName(QStringLiteral("lblSubject"));
    lblOpening = new QLabel(pnlTitle);
    lblOpening->setObjectName(QStringLiteral("lblOpening"));
    AddTitleRow(pnlTitle, {{QStringLiteral("会计科目:"), lblSubject}, {QStringLiteral("此前余额:"), lblOpening}});
    tbGroup = AddToolItem(TBToolbar1, QStringLiteral("组号设置"), "tbGroup");
    tbVoucher = AddToolItem(TBToolbar1, QStringLiteral("凭证"), "tbVoucher");
    tbExit->setVisible(true);
    connect(tbGroup, &QAction::triggered, this, &TfrmATypeWldz::tbGroupClick);
    connect(tbVoucher, &QAction::triggered, this, &TfrmATypeWldz::tbVoucherClick);
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, &TfrmATypeWldz::tbVoucherClick);
    BuildColumns();
    FormCreate();
}

void TfrmATypeWldz::BuildColumns()
{
    const QStringList captions{QStringLiteral("行号"), QStringLiteral("日期"), QStringLiteral("编号"),
                               QStringLiteral("摘要"), QStringLiteral("增加"), QStringLiteral("减少"),
                               QStringLiteral("余额"), QStringLiteral("组号"), QStringLiteral("组内余额")};
    MainGrid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        TGridCol *col = MainGrid->GridCols()[c];
        col->SetCaption(captions[c]);
        col->ColName = captions[c];
        // The four amount columns are currency cells; the rest are plain text.
        col->SetControlType(c == ColIncrease || c == ColDecrease || c == ColBalance || c == ColGroupBalance ? ctCurrency
                                                                                                            : ctDefault);
    }
    MainGrid->GridCols()[ColSummary]->Width = 200;
    MainGrid->SetRowCount(20);
}

bool TfrmATypeWldz::ReadOpening(Decimal &Opening)
{
    // The balance on the debit (0) or credit (1) side before the range.
    const auto figure = [this](int side) {
        return QStringLiteral("dbo.AAAAAOA( %1,0,%2,%3,%4,%5)")
            .arg(SqlLiteral(SelfID))
            .arg(side)
            .arg(StateCode)
            .arg(SqlLiteral(FirstDate), SqlLiteral(LastDate));
    };
    TQueryDataSet q;
    if (!OpenCardSelect(q, QStringLiteral("select direction,%1 as Debitqichu ,%2 as Lendqichu from AAAAAGE where SelfID = %3")
                               .arg(figure(0), figure(1), SqlLiteral(SelfID)))
        || q.IsEmpty())
        return false;
    const bool debitSubject = q.FieldByName(QStringLiteral("direction")).AsString() == QLatin1String("d");
    const Decimal debit = FieldExact(q, QStringLiteral("Debitqichu")), credit = FieldExact(q, QStringLiteral("Lendqichu"));
    const Decimal zero(0, Decimal::kMoneyScale);
    Opening = zero;
    // The balance is positive on the subject's own side. A debit subject with a debit figure of
    // 100 opens at +100, and with a credit figure of 30 at -30. The credit test runs second, so
    // when both figures are positive the credit figure decides.
    if (debit > zero)
        Opening = debitSubject ? debit : -debit;
    if (credit > zero)
        Opening = debitSubject ? -credit : credit;
    return true;
}

int TfrmATypeWldz::LoadRows()
{
    setWindowTitle(QStringLiteral("科目对账【日期:%1至%2】").arg(FirstDate, LastDate));
    QString subject = SelfID, unit, employee;
    GetFullNames(subject, unit, employee, QLatin1Char('N'));
    lblSubject->setText(subject);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The server prepares the rows only when RowSet is closed; tbGroupClick closes it to force
        // this.
        if (!RowSet->Active()) {
            PrepareSubjectReconciliationRows(SelfID, FirstDate, LastDate);
            RowSet->Open();
        }
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        Hint(QString::fromUtf8(e.what()));
        return 0;
    }
    RowSet->SetIndexFieldNames(QStringLiteral("BillID"));
    const int rows = RowSet->RecordCount();
    TStringExGrid *hidden = MainGrid->LinkGrid();
    MainGrid->ClearGrid();
    hidden->ClearGrid();
    // There are at least 20 rows, and always one more than the lines for the title row.
    MainGrid->SetRowCount(std::max(20, rows + 1));
    hidden->SetRowCount(MainGrid->RowCount());
    int i = 1;
    for (RowSet->First(); !RowSet->Eof(); RowSet->Next(), ++i) {
        const TClientDataSet &r = *RowSet;
        const bool debitSubject = r.FieldByName(QStringLiteral("DIRECTION")).AsString().toUpper() == QLatin1String("D");
        const Decimal debit = FieldExact(r, QStringLiteral("DEBITTOTAL")), credit = FieldExact(r, QStringLiteral("LENDTOTAL"));
        const QString group = r.FieldByName(QStringLiteral("DetailGroup")).AsString();
        // The increase follows the subject's side: debit for a debit subject, credit for a credit
        // subject.
        MainGrid->SetRowCells(i, {QString::number(i), r.FieldByName(QStringLiteral("DATE")).AsString(),
                                  VoucherNumberText(r.FieldByName(QStringLiteral("vtname")).AsString(),
                                                    r.FieldByName(QStringLiteral("NUMBER")).AsString()),
                                  r.FieldByName(QStringLiteral("COMMENT")).AsString(),
                                  AmountText(debitSubject ? debit : credit), AmountText(debitSubject ? credit : debit), QString(),
                                  group == QLatin1String("0") ? QString() : group});
        // Group "0" is shown blank and stored blank in HidLoadedGroup, so SaveGroups sees an
        // untouched zero group as unchanged.
        hidden->SetRowCells(i, {r.FieldByName(QStringLiteral("BillID")).AsString(), r.FieldByName(QStringLiteral("VCHTYPE")).AsString(),
                                QStringLiteral("a"), group == QLatin1String("0") ? QString() : group,
                                r.FieldByName(QStringLiteral("BillSerial")).AsString()});
        // Lines with Abolish "T" are drawn in red but still count in the balance.
        if (r.FieldByName(QStringLiteral("Abolish")).AsString() == QLatin1String("T"))
            MainGrid->SetRowTextColor(i, Qt::red);
    }
    Decimal balance;
    // Without an opening balance the lines stay listed, the balance column stays blank, and 0 is
    // returned.
    if (!ReadOpening(balance)) {
        QApplication::restoreOverrideCursor();
        Hint(QStringLiteral("没有提取到该科目的期初值！"));
        return 0;
    }
    lblOpening->setText(balance.isZero() ? QStringLiteral("0") : AmountText(balance));
    for (int row = 1; row <= rows; ++row) {
        // For example, an opening of 100 and a line increasing 50 give 150; a next line decreasing
        // 200 gives -50.
        balance = balance + CellAmount(*MainGrid, ColIncrease, row) - CellAmount(*MainGrid, ColDecrease, row);
        MainGrid->SetCells(ColBalance, row, balance.isZero() ? QStringLiteral("0") : AmountText(balance));
    }
    QApplication::restoreOverrideCursor();
    // An empty range beeps and says so; the 0 returned tells the caller there is nothing to raise.
    if (rows == 0) {
        QApplication::beep();
        Hint(QStringLiteral("这段时间无任何往来!"), QStringLiteral("info"));
    }
    return rows;
}

bool TfrmATypeWldz::SaveGroups()
{
    if (!Changed)
        return true;
    TStringExGrid *hidden = MainGrid->LinkGrid();
    for (int row = 1; row < MainGrid->RowCount(); ++row) {
        if (MainGrid->Cells(ColLine, row).trimmed().isEmpty())
            continue;
        const QString group = MainGrid->Cells(ColGroup, row);
        // Only rows whose group text differs from the group as loaded are sent.
        if (group == hidden->Cells(HidLoadedGroup, row))
            continue;
        int result = -1;
        try {
            // The serial is sent negated, the group text goes through StrToIntLead, and the table
            // marker comes from the hidden grid.
            result = ReconcileEntry(-hidden->Cells(HidSerial, row).toLongLong(), StrToIntLead(group), hidden->Cells(HidTable, row));
        } catch (const std::exception &e) {
            Hint(QString::fromUtf8(e.what()));
        }
        // A refusal or exception stops at this row. Earlier rows are already saved and marked,
        // Changed stays true so closing asks again, and a retry sends only the rest.
        if (result < 0)
            return false;
        hidden->SetCells(HidLoadedGroup, row, group);
    }
    Changed = false;
    return true;
}

void TfrmATypeWldz::tbGroupClick()
{
    const int row = MainGrid->Row();
    // Filler rows have no line number and cannot take a group.
    if (row <= 0 || MainGrid->Cells(ColLine, row).trimmed().isEmpty())
        return;
    QString group = MainGrid->Cells(ColGroup, row);
    if (!AskGroupNumber(group, this))
        return;
    MainGrid->SetCells(ColGroup, row, group);
    // The edit is saved at once. RowSet is then closed so LoadRows rereads the lines with the
    // server's groups, and the cursor returns to the same row.
    Changed = true;
    SaveGroups();
    RowSet->Close();
    LoadRows();
    MainGrid->SetRow(row);
}

void TfrmATypeWldz::tbVoucherClick()
{
    const int row = MainGrid->Row();
    // Filler rows have no date and open nothing; the bill id comes from the hidden grid.
    if (row <= 0 || MainGrid->Cells(ColDate, row).trimmed().isEmpty())
        return;
    ShowVoucherForm(1000, MainGrid->LinkGrid()->Cells(HidBillID, row).toInt(), QLatin1Char('D'), QLatin1Char('I'),
                    QLatin1Char('N'));
}

void TfrmATypeWldz::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return tbVoucherClick();
    if (event->key() == Qt::Key_Escape)
        return void(close());
    TfrmBaseQueryForm::keyPressEvent(event);
}

void TfrmATypeWldz::closeEvent(QCloseEvent *event)
{
    // The question is asked only with unsaved group edits, and an answer of "myok" saves them. The
    // close goes on whatever the save returns.
    if (Changed && ShowMessageForm(QString(), QStringLiteral("数据已经被更改，保存否？"), QStringLiteral("myyesno"), QString(),
                                   QStringLiteral("info"))
                       == QLatin1String("myok"))
        SaveGroups();
    TfrmBaseQueryForm::closeEvent(event);
}

TfrmATypeWldz *ShowSubjectReconciliation(const QString &SelfID, int StateCode, int Period, QWidget *parent)
{
    auto *window = new TfrmATypeWldz(SelfID, StateCode, Period, parent);
    // The window is shown before the date dialog, and processEvents lets it paint first.
    ShowMdiChild(window, parent);
    window->MainGrid->LoadColSetup();
    QApplication::processEvents();
    // A cancelled or empty range leaves the window open and empty; only a range with lines raises
    // it.
    if (SelectDateRange(QStringLiteral("科目对账"), window->FirstDate, window->LastDate) && window->LoadRows() > 0)
        window->raise();
    // Closing RowSet here makes the next LoadRows ask the server again.
    window->RowSet->Close();
    return window;
}
