/*
 * Runs the bank bill register. TfrmTicket lists the bills the server returns for the unit and
 * completion filters. It sends add, edit, delete and finish requests through BillBookRequest and
 * reloads the list after each one. Each grid row keeps the bill's ID in column 1 of the hidden
 * link grid; CurrentTicket reads it, and 0 means an empty row. TfrmTicketEdit edits a TTicket copy
 * that is handed back only on OK. TfrmTicketFind sets the filters LoadTickets sends. The mode
 * letters S, I, U, D and F go to the server as the request's Mode.
 */
#include "uTicket.h"

#include "BookCommon.h"
#include "CashierCommon.h"
#include "ClientDataSet.h"
#include "ExEdit.h"
#include "IVornServerAllDisp.h"
#include "Rights.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The finished mark as shown in the grid. RowTicket and DeleteClick read completion back by
// comparing the cell with this text, so the text shown and the test must stay the same.
const QString kFinished = QStringLiteral("完成");

void Prompt(const QString &text, const QString &caption = QStringLiteral("提示"))
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

// The unit picker: any unit; its full name, or nothing when cancelled.
QString PickUnit(const QString &typed, unsigned flags)
{
    TAccBaseArray chosen;
    // Only the first chosen record is used. A cancelled or empty pick gives an empty string, which
    // callers take as leaving the typed text alone.
    if (SelectBasicInfo(u'Q', u'B', u'0', typed, QString(), QString(), flags, chosen) && !chosen.isEmpty())
        return chosen.first().LongName;
    return {};
}

QHBoxLayout *ButtonRow(QPushButton *yes, QPushButton *exit)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(yes);
    row->addWidget(exit);
    return row;
}

} // namespace

TfrmTicket::TfrmTicket(QWidget *parent) : TfrmBaseQueryForm(parent), ClientDataSet(new TClientDataSet(this))
{
    setObjectName(QStringLiteral("frmTicket"));
    ClientDataSet->ProviderName = QStringLiteral("QueryProvider");
    // Left null when DataModule1 does not exist yet.
    ClientDataSet->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    setWindowTitle(QStringLiteral("银行票据管理"));
    lblCaption->setText(QStringLiteral("银行票据管理"));
    tbAdd->setText(QStringLiteral("增加"));
    tbEdit->setText(QStringLiteral("修改"));
    tbDel->setText(QStringLiteral("删除"));
    tbSave->setText(QStringLiteral("完成"));
    tbQuery = AddToolItem(TBToolbar1, QStringLiteral("查询"), "tbQuery");
    tbExit->setText(QStringLiteral("退出"));
    for (QAction *item : {tbAdd, tbEdit, tbDel, tbSave, tbExit})
        item->setVisible(true);
    SetupListGrid(*MainGrid,
                  {{"行号", 40}, {"票号", 120}, {"往来单位", 200}, {"到期日期", 90}, {"金额", 100}, {"完成否", 60}, {"备注", 200}}, 2);
    MainGrid->GridCols()[colRow]->Alignment = taCenter;
    MainGrid->GridCols()[colAmount]->Alignment = taRightJustify;
    // Blank rows shown before the first load.
    MainGrid->SetRowCount(19);
    connect(tbAdd, &QAction::triggered, this, &TfrmTicket::AddClick);
    connect(tbEdit, &QAction::triggered, this, &TfrmTicket::EditClick);
    connect(tbDel, &QAction::triggered, this, &TfrmTicket::DeleteClick);
    connect(tbSave, &QAction::triggered, this, &TfrmTicket::FinishClick);
    connect(tbQuery, &QAction::triggered, this, &TfrmTicket::QueryClick);
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, &TfrmTicket::ViewClick);
    FormCreate();
    MainGrid->LoadColSetup(QStringLiteral("银行票据管理"));
}

qint64 TfrmTicket::CurrentTicket() const
{
    // An empty or non-numeric ID cell converts to 0, which every caller reads as no bill on that
    // row.
    return MainGrid->LinkGrid()->Cells(1, MainGrid->Row()).toLongLong();
}

void TfrmTicket::LoadTickets()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MainGrid->ClearGrid();
    MainGrid->LinkGrid()->ClearGrid();
    int rows = 0;
    try {
        int result = -1;
        ClientDataSet->Close();
        // Mode S asks for the list. ClientDataSet is closed before the request and opened only
        // when the result is 0 or more.
        DataModule1->GetAppServer().BillBookRequest(
            {.Mode = QStringLiteral("S"), .Unit = UnitFilter, .Date = ReferenceDate, .Flag = CompletionFilter}, result);
        if (result >= 0) {
            ClientDataSet->Open();
            // Twenty spare rows below the records. The link grid grows to match, so every row has
            // an ID cell.
            MainGrid->SetRowCount(ClientDataSet->RecordCount() + 20);
            MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
            for (ClientDataSet->First(); !ClientDataSet->Eof(); ClientDataSet->Next()) {
                ++rows;
                const auto text = [this](const char *field) {
                    return ClientDataSet->FieldByName(QString::fromLatin1(field)).AsString().trimmed();
                };
                // Finish "1" shows as finished and any other value as not finished. Text fields
                // are trimmed before display.
                const QString cells[colCount] = {QString::number(rows), text("TicketNo"), text("BtypeName"), text("ToDate"),
                                                 AmountFieldText(ClientDataSet->FieldByName(QStringLiteral("SumTo")).AsCurrency()),
                                                 text("Finish") == QLatin1String("1") ? kFinished : QStringLiteral("未完成"), text("Memo")};
                for (int c = 0; c < colCount; ++c)
                    MainGrid->SetCells(c, rows, cells[c]);
                MainGrid->LinkGrid()->SetCells(1, rows, text("ID"));
            }
            ClientDataSet->Close();
        }
    } catch (const std::exception &e) {
        ShowCashierError(QString::fromUtf8(e.what()));
    }
    // With no records, or after an error, the grid still keeps 20 blank rows.
    if (rows == 0)
        MainGrid->SetRowCount(20);
    QApplication::restoreOverrideCursor();
}

TTicket TfrmTicket::RowTicket(const QString &mode) const
{
    const int row = MainGrid->Row();
    TTicket t;
    t.Mode = mode;
    t.Number = MainGrid->Cells(colNumber, row);
    t.Unit = MainGrid->Cells(colUnit, row);
    t.DueDate = MainGrid->Cells(colDue, row);
    t.Amount = MainGrid->Cells(colAmount, row);
    t.Memo = MainGrid->Cells(colMemo, row);
    // Completion is read back from the shown text, not from the server.
    t.Finished = MainGrid->Cells(colFinished, row) == kFinished;
    return t;
}

void TfrmTicket::Send(const QString &mode, qint64 id, const TTicket &ticket, int flag)
{
    try {
        int result = 0;
        // An amount that cannot be read goes as zero at money scale. This includes the empty
        // amount of a delete or finish request.
        DataModule1->GetAppServer().BillBookRequest({.Mode = mode,
                                                     .ID = id,
                                                     .TicketNo = ticket.Number,
                                                     .Unit = ticket.Unit,
                                                     .Amount = ReadAmountText(ticket.Amount).value_or(Decimal(0, Decimal::kMoneyScale)),
                                                     .Date = ticket.DueDate,
                                                     .Memo = ticket.Memo,
                                                     .Flag = flag},
                                                    result);
    } catch (const std::exception &e) {
        ShowCashierError(QString::fromUtf8(e.what()));
    }
    // Reloads whether or not the request succeeded, so the grid shows what the server now holds.
    LoadTickets();
}

void TfrmTicket::AddClick()
{
    tbAddClick();
    TTicket ticket;
    ticket.Mode = QStringLiteral("I");
    if (!ShowTicketEdit(ticket))
        return;
    // Clears the unit filter so the new bill appears in the reloaded list whatever its unit.
    UnitFilter.clear();
    Send(QStringLiteral("I"), 0, ticket, 0);
}

void TfrmTicket::EditClick()
{
    tbEditClick();
    const qint64 id = CurrentTicket();
    if (id == 0)
        return;
    TTicket ticket = RowTicket(QString());
    // A finished bill opens read-only in mode R, and only a bill opened in mode U is sent. The
    // edit dialog never changes Mode, so an R ticket never goes to the server.
    ticket.Mode = ticket.Finished ? QStringLiteral("R") : QStringLiteral("U");
    if (ShowTicketEdit(ticket) && ticket.Mode == QLatin1String("U"))
        Send(QStringLiteral("U"), id, ticket, 0);
}

void TfrmTicket::ViewClick()
{
    if (CurrentTicket() == 0)
        return;
    TTicket ticket = RowTicket(QStringLiteral("R"));
    ShowTicketEdit(ticket);
}

void TfrmTicket::DeleteClick()
{
    tbDelClick();
    const qint64 id = CurrentTicket();
    if (id == 0) {
        Prompt(QStringLiteral("请选择相应银行票据号！"), QStringLiteral("提示信息"));
        return;
    }
    // Finished bills are refused here, before the delete confirmation.
    if (MainGrid->Cells(colFinished, MainGrid->Row()) == kFinished) {
        Prompt(QStringLiteral("已经完成的票据不能删除！"), QStringLiteral("提示信息"));
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("数据删除后不能恢复，请确认删除！"), QStringLiteral("myokcancel"),
                        QString(), QString())
        != QLatin1String("myok"))
        return;
    Send(QStringLiteral("D"), id, TTicket{}, 1);
}

void TfrmTicket::FinishClick()
{
    // Sent with no confirmation and no row check; an empty row sends ID 0.
    Send(QStringLiteral("F"), CurrentTicket(), TTicket{}, 1);
}

void TfrmTicket::QueryClick()
{
    // The reference date is the working date at query time. It goes to the server with the
    // filters, for example to judge due bills.
    ReferenceDate = DataModule1->GetWorkingDateText();
    if (ShowTicketFind(UnitFilter, CompletionFilter))
        LoadTickets();
}

TfrmTicketEdit::TfrmTicketEdit(const TTicket &Ticket, QWidget *parent) : TfrmBaseEditForm(parent), Ticket(Ticket)
{
    setWindowTitle(QStringLiteral("编辑票据"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edtTicketNo = new QLineEdit(Ticket.Number, this);
    edtTicketNo->setMaxLength(25);
    edtBtype = new QLineEdit(Ticket.Unit, this);
    edtBtype->setMaxLength(50);
    edtToDate = new QDateEdit(this);
    edtToDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtToDate->setCalendarPopup(true);
    const QDate due = QDate::fromString(Ticket.DueDate, Qt::ISODate);
    edtToDate->setDate(due.isValid() ? due : QDate::currentDate());
    edtTotal = new QLineEdit(Ticket.Amount, this);
    edtTotal->setMaxLength(8);
    ckFinish = new QCheckBox(QStringLiteral("完成否"), this);
    ckFinish->setChecked(Ticket.Finished);
    ckFinish->setEnabled(false);
    edtMemo = new QLineEdit(Ticket.Memo, this);
    edtMemo->setMaxLength(100);
    form->addRow(QStringLiteral("票    号："), edtTicketNo);
    form->addRow(QStringLiteral("往来单位："), edtBtype);
    form->addRow(QStringLiteral("到期日期："), edtToDate);
    form->addRow(QStringLiteral("金    额："), edtTotal);
    form->addRow(QString(), ckFinish);
    form->addRow(QStringLiteral("备    注："), edtMemo);
    layout->addLayout(form);
    bbYes = new QPushButton(QStringLiteral("确   定"), this);
    bbExit = new QPushButton(QStringLiteral("退   出"), this);
    layout->addLayout(ButtonRow(bbYes, bbExit));
    // In mode R every input and OK are disabled, so the bill can only be viewed. The finish box is
    // disabled in every mode, because completion changes only through the finish request.
    if (Ticket.Mode == QLatin1String("R"))
        for (QWidget *w : std::initializer_list<QWidget *>{bbYes, edtTicketNo, edtBtype, edtToDate, edtTotal, edtMemo})
            w->setEnabled(false);
    // Rewrites a readable, non-blank amount into the standard money text. It runs when editing
    // ends and again just before OK. Unreadable or blank text is left for bbYesClick to refuse.
    const auto rewriteAmount = [this] {
        if (const auto amount = ReadAmountText(edtTotal->text()); amount && !edtTotal->text().trimmed().isEmpty())
            edtTotal->setText(AmountFieldText(*amount));
    };
    connect(edtTotal, &QLineEdit::editingFinished, this, rewriteAmount);
    // Enter opens the unit picker with the typed text. A cancelled pick keeps the typed text, and
    // focus moves on to the due date either way.
    OnEnterKey(edtBtype, [this] {
        if (const QString unit = PickUnit(edtBtype->text(), 1); !unit.isEmpty())
            edtBtype->setText(unit);
        edtToDate->setFocus();
    });
    connect(bbYes, &QPushButton::clicked, this, [this, rewriteAmount] {
        rewriteAmount();
        bbYesClick();
    });
    connect(bbExit, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmTicketEdit::bbYesClick()
{
    if (edtTicketNo->text().trimmed().isEmpty()) {
        Prompt(QStringLiteral("票据票号不能为空！"));
        edtTicketNo->clear();
        edtTicketNo->setFocus();
        return;
    }
    if (edtBtype->text().trimmed().isEmpty()) {
        Prompt(QStringLiteral("往来单位不能为空！"));
        edtBtype->clear();
        edtBtype->setFocus();
        return;
    }
    const auto amount = ReadAmountText(edtTotal->text());
    // Blank, unreadable or zero amounts are refused; a negative amount passes this test.
    if (edtTotal->text().trimmed().isEmpty() || !amount || *amount == Decimal(0, Decimal::kMoneyScale)) {
        ShowMessageForm(QStringLiteral("金额"), QStringLiteral("请填写正确的金额，金额不能为零。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        edtTotal->setFocus();
        return;
    }
    // Fields are copied into Ticket only after every check passes, and the caller sees them only
    // when the dialog is accepted.
    Ticket.Number = edtTicketNo->text();
    Ticket.Unit = edtBtype->text();
    Ticket.DueDate = edtToDate->date().toString(Qt::ISODate);
    Ticket.Amount = edtTotal->text();
    Ticket.Memo = edtMemo->text();
    Ticket.Finished = ckFinish->isChecked();
    accept();
}

TfrmTicketFind::TfrmTicketFind(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("票据查询"));
    auto *layout = new QVBoxLayout(this);
    auto *unitRow = new QHBoxLayout;
    edtTicketNo = new TExEdit(this);
    unitRow->addWidget(new QLabel(QStringLiteral("往来单位："), this));
    unitRow->addWidget(edtTicketNo);
    layout->addLayout(unitRow);
    auto *group = new QGroupBox(QStringLiteral("是否完成"), this);
    auto *choices = new QVBoxLayout(group);
    rgp1 = new QButtonGroup(this);
    // The items by index; their completion filters apart, as -1 would number a button anew.
    const char *items[] = {"全部", "完成的", "未完成的", "到期未完成"};
    // Button ids 0 to 3 equal the item indexes, which the filter table in the OK handler relies
    // on.
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(items[i]), group);
        rgp1->addButton(button, i);
        choices->addWidget(button);
    }
    rgp1->button(0)->setChecked(true);
    layout->addWidget(group);
    bbYes = new QPushButton(QStringLiteral("确   定"), this);
    bbExit = new QPushButton(QStringLiteral("退   出"), this);
    layout->addLayout(ButtonRow(bbYes, bbExit));
    connect(edtTicketNo, &TCustomExEdit::OnButtonClick, this, [this] {
        if (const QString unit = PickUnit(edtTicketNo->text(), 0); !unit.isEmpty())
            edtTicketNo->setText(unit);
    });
    connect(bbYes, &QPushButton::clicked, this, [this] {
        Unit = edtTicketNo->text();
        // Maps the button index to a filter: 0 (all) gives -1, 1 (finished) gives 1, 2 (not
        // finished) gives 0, 3 (due and not finished) gives -2. With no button checked (-1) the
        // clamp picks all.
        static const int filters[] = {-1, 1, 0, -2};
        Completion = filters[std::clamp(rgp1->checkedId(), 0, 3)];
        accept();
    });
    connect(bbExit, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

bool ShowTicketEdit(TTicket &Ticket)
{
    // Built on the stack with no parent; the edited copy is read back before the dialog goes out
    // of scope.
    TfrmTicketEdit dialog(Ticket);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The copy keeps the Mode it was opened with, since bbYesClick never changes it.
    Ticket = dialog.Ticket;
    return true;
}

bool ShowTicketFind(QString &Unit, int &Completion)
{
    TfrmTicketFind dialog;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Unit = dialog.Unit;
    Completion = dialog.Completion;
    return true;
}

void ShowTicket(QWidget *parent)
{
    if (IsCashierNotStarted()) {
        ShowCashierError(QStringLiteral("出纳还未启用，不能使用该模块！"));
        return;
    }
    auto *window = new TfrmTicket(parent);
    // The window deletes itself when closed, so no caller keeps or frees the pointer.
    window->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(window, parent);
    // Lets the new window paint before the list load blocks with the wait cursor.
    QApplication::processEvents();
    window->LoadTickets();
}
