/*
 * Keeps a register of cheques in three parts. A window lists the cheques bought within a date
 * range, optionally filtered by bank and by status. A buying dialog registers a run of consecutive
 * numbers, one server call per number. A use dialog records the issue, write-off or voiding of one
 * cheque. The list grid's link grid holds each row's record id in column 1. CurrentCheque reads it
 * to enable editing and deleting and to pass the id to the use dialog. After each successful
 * dialog or delete the window queries again. The bank boxes are TBankBox filters that write the
 * picked subject's id into a QString the form owns.
 */
#include "uCheckManage.h"

#include "BookCommon.h"
#include "CashierCommon.h"
#include "ClientDataSet.h"
#include "ExEdit.h"
#include "IVornServerAllDisp.h"
#include "LedgerAmounts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerParams.h"
#include "SetState.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// The list grid never shows fewer rows than this, even when few cheques match.
constexpr int kLeastRows = 26;
// Indexed by the stored status value. QueryCheques maps statuses through value(), so an unknown
// status shows as an empty cell. DeleteClick compares against element 0 to allow deleting unused
// cheques only.
const QStringList kStates{QStringLiteral("未使用"), QStringLiteral("领用"), QStringLiteral("核销"), QStringLiteral("作废")};
// The format in which use and write-off times are sent to the server and parsed back in
// LoadChequeUse.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

void Warn(const QString &text, const QString &title = QStringLiteral("提示"))
{
    ShowMessageForm(title, text, QStringLiteral("myok"), QString(), QStringLiteral("warning"));
}

void Inform(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示："), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

// Starts at the current date and time, so an untouched picker records the moment the dialog
// opened.
QDateTimeEdit *DateTimePicker(QWidget *parent)
{
    auto *picker = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    picker->setCalendarPopup(true);
    return picker;
}

// A read-only bank box: its button, a double click or Enter picks a bank subject, keeping its
// tree id and showing its name (then `picked` runs); Delete clears both.
class TBankBox : public QObject
{
public:
    // Parented to the box, so the filter lives exactly as long as the edit it watches. bankId
    // refers to a member of the form that owns the box.
    TBankBox(TExEdit *box, QString &bankId, std::function<void()> picked)
        : QObject(box), m_box(box), m_bankId(bankId), m_picked(std::move(picked))
    {
        box->setReadOnly(true);
        box->Button().SetVisible(true);
        connect(box, &TCustomExEdit::OnButtonClick, this, &TBankBox::Pick);
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returning true consumes the event, so the read-only edit does not also act on the double
        // click or key.
        if (event->type() == QEvent::MouseButtonDblClick) {
            Pick();
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Pick();
            return true;
        case Qt::Key_Delete:
            // Clearing the id as well as the text makes QueryCheques drop its bank condition.
            m_bankId.clear();
            m_box->clear();
            return true;
        default:
            return false;
        }
    }

private:
    void Pick()
    {
        TSubjectList chosen;
        // A cancelled or empty selection leaves the previous bank in place. Only the first chosen
        // subject is used.
        if (!SelectSubjectList(chosen, 2, false, false) || chosen.Count() == 0)
            return;
        // Only after the id and name are stored does the callback run, so it can rely on them.
        m_bankId = chosen.GetSelfID(0);
        m_box->setText(chosen.GetLongName(0));
        if (m_picked)
            m_picked();
    }

    TExEdit *m_box;
    QString &m_bankId;
    std::function<void()> m_picked;
};

// Cheque numbers are digit texts of up to 20 digits, beyond any integer type: compared by
// value as texts, leading zeros aside.
int CompareChequeNumbers(const QString &a, const QString &b)
{
    // Strips leading zeros; an all-zero text becomes empty and so sorts below any non-zero number.
    const auto value = [](const QString &digits) {
        const qsizetype first = digits.indexOf(QRegularExpression(QStringLiteral("[^0]")));
        return first < 0 ? QString() : digits.mid(first);
    };
    const QString x = value(a), y = value(b);
    // A longer stripped text is the larger number. For example, "00120" against "99" compares
    // "120" with "99" and returns 1. At equal lengths, the character comparison of digit texts
    // matches numeric order.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

// The validator limits what can be typed and the maximum length caps its size; a pattern with *
// still allows an empty box.
QLineEdit *NumberBox(QWidget *parent, const QString &pattern, int length)
{
    auto *box = new QLineEdit(parent);
    box->setMaxLength(length);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    return box;
}

} // namespace

TFrm_checkmanage::TFrm_checkmanage(QWidget *parent) : TfrmBaseQueryForm(parent), ClientDataSet1(new TClientDataSet(this))
{
    setObjectName(QStringLiteral("Frm_checkmanage"));
    ClientDataSet1->ProviderName = QStringLiteral("QueryProvider");
    ClientDataSet1->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    setWindowTitle(QStringLiteral("支票管理"));
    lblCaption->setText(QStringLiteral("支票管理"));
    TovPickEdit1 = new TExEdit(pnlTitle);
    // No callback: a pick only changes BankFilter, and the list refreshes on the next query.
    new TBankBox(TovPickEdit1, BankFilter, {});
    TovPickEdit1->setMinimumWidth(180);
    ComboBox2 = new QComboBox(pnlTitle);
    // QueryCheques filters on status index - 1, so "全部" at index 0 adds no status condition.
    ComboBox2->addItems({QStringLiteral("全部"), QStringLiteral("未使用"), QStringLiteral("未核销"), QStringLiteral("核销"), QStringLiteral("作废")});
    // Both dates start on today, so the first query lists only cheques bought today.
    Date1 = new QDateEdit(QDate::currentDate(), pnlTitle);
    Date2 = new QDateEdit(QDate::currentDate(), pnlTitle);
    for (QDateEdit *d : {Date1, Date2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    AddTitleRow(pnlTitle, {{QStringLiteral("银行名称："), TovPickEdit1}, {QStringLiteral("过滤："), ComboBox2},
                           {QStringLiteral("购买日期："), Date1}, {QStringLiteral("到："), Date2}});
    tbAdd->setText(QStringLiteral("支票购入"));
    tbEdit->setText(QStringLiteral("支票使用"));
    tbDel->setText(QStringLiteral("删除"));
    tbQuery = AddToolItem(TBToolbar1, QStringLiteral("查询"), "tbQuery");
    tbExit->setText(QStringLiteral("退出"));
    for (QAction *item : {tbAdd, tbEdit, tbDel, tbExit})
        item->setVisible(true);
    SetupListGrid(*MainGrid,
                  {{"序号", 40}, {"银行名称", 150}, {"支票号", 90}, {"购置日期", 90}, {"购置人", 90}, {"状态", 60}, {"支票类别", 80},
                   {"领用人", 90}, {"使用限额", 90}, {"使用金额", 90}, {"领用日期", 90}, {"核销人", 90}, {"用途", 120}, {"收款人", 90},
                   {"核销或作废日期", 110}},
                  2);
    MainGrid->GridCols()[colLimit]->Alignment = taRightJustify;
    MainGrid->GridCols()[colAmount]->Alignment = taRightJustify;
    MainGrid->SetRowCount(kLeastRows);
    // Enter in the status filter runs the query.
    OnEnterKey(ComboBox2, [this] { QueryCheques(); });
    connect(tbAdd, &QAction::triggered, this, &TFrm_checkmanage::BuyClick);
    connect(tbEdit, &QAction::triggered, this, &TFrm_checkmanage::UseClick);
    connect(tbDel, &QAction::triggered, this, &TFrm_checkmanage::DeleteClick);
    connect(tbQuery, &QAction::triggered, this, &TFrm_checkmanage::QueryCheques);
    connect(MainGrid, &TCustomExGrid::OnClick, this, &TFrm_checkmanage::UpdateToolbar);
    connect(MainGrid, &TCustomExGrid::OnMouseUp, this, &TFrm_checkmanage::UpdateToolbar);
    // A right click closes the window; any other button updates the toolbar for the clicked row.
    connect(MainGrid, &TCustomExGrid::OnMouseDown, this, [this](QMouseEvent *e) {
        if (e->button() == Qt::RightButton)
            close();
        else
            UpdateToolbar();
    });
    // eventFilter catches key releases on the grid so the toolbar follows keyboard row changes
    // too.
    MainGrid->installEventFilter(this);
    FormCreate();
    MainGrid->LoadColSetup(QStringLiteral("支票管理"));
}

bool TFrm_checkmanage::eventFilter(QObject *watched, QEvent *event)
{
    // The toolbar follows the row the keys moved to.
    if (watched == MainGrid && event->type() == QEvent::KeyRelease)
        UpdateToolbar();
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

qint64 TFrm_checkmanage::CurrentCheque() const
{
    // Empty rows have no id in the link grid, and toLongLong gives 0 for them, which callers treat
    // as "no cheque".
    return MainGrid->LinkGrid()->Cells(1, MainGrid->Row()).toLongLong();
}

void TFrm_checkmanage::UpdateToolbar()
{
    // Using and deleting are enabled only when the current row holds a cheque.
    const bool cheque = CurrentCheque() != 0;
    tbEdit->setEnabled(cheque);
    tbDel->setEnabled(cheque);
}

void TFrm_checkmanage::QueryCheques()
{
    MainGrid->ClearGrid();
    MainGrid->LinkGrid()->ClearGrid();
    // buytime is compared as text on its first 10 characters, so the range holds while the stored
    // value begins with yyyy-MM-dd. Both ends are inclusive, and the values are quoted through
    // SqlLiteral.
    QString sql = QStringLiteral("SELECT id, bankname, checknum, buytime, buyman, status, checktype, useman, uselimit, usemoney, "
                                 "usetime, hxr, used, gathereid, blankouttime FROM AAAAAHW WHERE deleted = 0 "
                                 "AND LEFT(buytime, 10) >= %1 AND LEFT(buytime, 10) <= %2")
                      .arg(SqlLiteral(Date1->date().toString(Qt::ISODate)), SqlLiteral(Date2->date().toString(Qt::ISODate)));
    if (!BankFilter.trimmed().isEmpty())
        sql += QStringLiteral(" AND bankid = %1").arg(SqlLiteral(BankFilter.trimmed()));
    if (ComboBox2->currentIndex() > 0)
        sql += QStringLiteral(" AND status = %1").arg(ComboBox2->currentIndex() - 1);
    sql += QStringLiteral(" ORDER BY bankname, checknum");
    int row = 0;
    // When the query fails, the grid stays cleared with its old row count.
    if (OpenSqlIntoDataSet(sql, ClientDataSet1)) {
        MainGrid->SetRowCount(std::max(kLeastRows, ClientDataSet1->RecordCount() + 1));
        // The link grid is kept at the same row count, so each id sits on the same row as its
        // cheque.
        MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
        for (ClientDataSet1->First(); !ClientDataSet1->Eof(); ClientDataSet1->Next()) {
            ++row;
            const auto text = [this](const char *field) { return ClientDataSet1->FieldByName(QString::fromLatin1(field)).AsString(); };
            const auto amount = [this](const char *field) {
                return AmountText(ClientDataSet1->FieldByName(QString::fromLatin1(field)).AsCurrency());
            };
            // The cell order follows the columns. A non-zero checktype shows as a transfer cheque
            // and zero as a cash cheque. Times are cut to their date part.
            const QString cells[colCount] = {QString::number(row), text("bankname"), text("checknum"), text("buytime").left(10),
                                             text("buyman"), kStates.value(text("status").toInt()),
                                             text("checktype").toInt() != 0 ? QStringLiteral("转账支票") : QStringLiteral("现金支票"),
                                             text("useman"), amount("uselimit"), amount("usemoney"), text("usetime").left(10),
                                             text("hxr"), text("used"), text("gathereid"), text("blankouttime").left(10)};
            for (int c = 0; c < colCount; ++c)
                MainGrid->SetCells(c, row, cells[c]);
            MainGrid->LinkGrid()->SetCells(1, row, text("id"));
        }
        ClientDataSet1->Close();
    }
    // Moves to the first row so the toolbar reflects a real selection after every refresh.
    MainGrid->SetRow(1);
    UpdateToolbar();
}

void TFrm_checkmanage::BuyClick()
{
    // The base handler runs first. The bank chosen in the dialog is not used here; the list
    // refreshes whenever any cheque was registered.
    tbAddClick();
    QString bank;
    if (ShowBuyCheque(bank))
        QueryCheques();
}

void TFrm_checkmanage::UseClick()
{
    tbEditClick();
    // Passes the id and the purchase date cell of the current row; the list is refreshed only when
    // the use dialog was accepted.
    if (const qint64 id = CurrentCheque(); id != 0 && ShowChequeUse(id, MainGrid->Cells(colBought, MainGrid->Row())))
        QueryCheques();
}

void TFrm_checkmanage::DeleteClick()
{
    tbDelClick();
    const qint64 id = CurrentCheque();
    if (id == 0)
        return;
    // Checks the status cell as written by QueryCheques; only a cheque still showing the unused
    // state text may be deleted.
    if (MainGrid->Cells(colStatus, MainGrid->Row()) != kStates[0]) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("该支票已经使用，不能删除！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("真的要删除吗？"), QStringLiteral("myokcancel"), QString(), QString())
        != QLatin1String("myok"))
        return;
    // Server result 0 means success. An exception counts as a failure, so both end in the same
    // retry message.
    int result = -1;
    try {
        DataModule1->GetAppServer().DeleteCheque(id, result);
    } catch (const std::exception &) {
        result = -1;
    }
    if (result != 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("删除失败，请重试！"), QStringLiteral("myok"), QString(), QStringLiteral("error"));
        return;
    }
    QueryCheques();
}

TFrm_buycheck::TFrm_buycheck(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("支票购入"));
    auto *grid = new QGridLayout(this);
    TovPickEdit1 = new TExEdit(this);
    TovPickEdit1->setMinimumWidth(200);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems({QStringLiteral("现金支票"), QStringLiteral("转账支票")});
    // Both ends accept digits only, up to 20, which is why numbers are handled as texts.
    Edit1 = NumberBox(this, QStringLiteral("\\d*"), 20);
    Edit2 = NumberBox(this, QStringLiteral("\\d*"), 20);
    // The buyer defaults to the operator's name when DataModule1 exists.
    Edit3 = new QLineEdit(DataModule1 ? DataModule1->GetOperatorName() : QString(), this);
    Edit3->setMaxLength(25);
    Date1 = DateTimePicker(this);
    const QList<std::pair<QString, QWidget *>> rows{{QStringLiteral("银行名称："), TovPickEdit1}, {QStringLiteral("支票类别："), ComboBox1},
                                                    {QStringLiteral("支票号码："), Edit1},        {QStringLiteral("到："), Edit2},
                                                    {QStringLiteral("购置人："), Edit3},          {QStringLiteral("购置日期："), Date1}};
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(new QLabel(rows[r].first, this), r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    b_ok = new QPushButton(QStringLiteral("确定"), this);
    b_out = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(b_ok);
    buttons->addWidget(b_out);
    grid->addLayout(buttons, int(rows.size()), 0, 1, 2);
    // Once a bank is picked, focus moves on to the type box. Enter then steps type → start → end →
    // buyer → date and back to the start number.
    new TBankBox(TovPickEdit1, BankID, [this] { ComboBox1->setFocus(); });
    OnEnterKey(ComboBox1, [this] { Edit1->setFocus(); });
    OnEnterKey(Edit1, [this] { Edit2->setFocus(); });
    OnEnterKey(Edit2, [this] { Edit3->setFocus(); });
    OnEnterKey(Edit3, [this] { Date1->setFocus(); });
    OnEnterKey(Date1, [this] { Edit1->setFocus(); });
    connect(b_ok, &QPushButton::clicked, this, &TFrm_buycheck::b_okClick);
    connect(b_out, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TFrm_buycheck::b_okClick()
{
    const QString start = Edit1->text().trimmed(), end = Edit2->text().trimmed();
    // Every condition is evaluated before the loop, and the first failing one shows its message
    // and focuses its widget. Order matters: for a start of "0100" and an end of "099", the range
    // check fires before the length check.
    const std::pair<bool, std::pair<QString, QWidget *>> checks[] = {
        {BankID.isEmpty(), {QStringLiteral("必须选择银行名称！！"), TovPickEdit1}},
        {start.isEmpty(), {QStringLiteral("必须输入支票起始号！"), Edit1}},
        {end.isEmpty(), {QStringLiteral("必须输入支票结束号！"), Edit2}},
        {Edit3->text().trimmed().isEmpty(), {QStringLiteral("必须输入购置人！"), Edit3}},
        {CompareChequeNumbers(end, start) < 0, {QStringLiteral("支票起始号不能大于支票结束号！"), Edit2}},
        {end.size() != start.size(), {QStringLiteral("支票起始号和结束号位数不相同！"), Edit2}},
    };
    for (const auto &[failed, message] : checks)
        if (failed) {
            Warn(message.first);
            message.second->setFocus();
            return;
        }
    // The most cheques one purchase may register comes from the MaxChequeNo setting, through
    // StrToIntLead, and defaults to 50 when blank.
    const QString limitText = SetState::Text(QStringLiteral("MaxChequeNo")).trimmed();
    const qulonglong limit = limitText.isEmpty() ? 50 : qulonglong(StrToIntLead(limitText));
    // Counted up to one past the limit, however far apart the numbers are.
    qulonglong count = 0;
    for (QString number = start; count <= limit && CompareChequeNumbers(number, end) <= 0; number = IncNumberText(number))
        ++count;
    // count exceeds the limit only when the run has more numbers than the limit allows; nothing
    // has been sent to the server at that point.
    if (count > limit) {
        Inform(QStringLiteral("一次购入支票数量不能大于%1张，请重新输入购入支票号码段！").arg(limit));
        return;
    }
    // This text uses "HH-mm-ss", unlike kDateTimeFormat, and is what BuyCheques receives as the
    // purchase time.
    const QString bought = Date1->dateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    // One BuyCheques call per number in the run, with the bank's displayed name and its tree id.
    for (QString number = start; CompareChequeNumbers(number, end) <= 0; number = IncNumberText(number)) {
        int result = 0;
        DataModule1->GetAppServer().BuyCheques(TovPickEdit1->text(), bought, number, Edit3->text().trimmed(), ComboBox1->currentIndex(),
                                               BankID, result);
        // A taken number stops the run; the numbers before it are already registered. Setting
        // Bought makes the list refresh, while the dialog stays open.
        if (result == resultcode::kChequeNumberTaken) {
            Inform(QStringLiteral("支票号【%1】重复").arg(number));
            Bought = true;
            return;
        }
    }
    Bought = true;
    accept();
}

TFrm_checkuse::TFrm_checkuse(qint64 ChequeID, const QString &BoughtOn, QWidget *parent)
    : TfrmBaseEditForm(parent), m_id(ChequeID)
{
    // The purchase date comes from the grid cell's first 10 characters; an empty or unreadable
    // cell falls back to today. SaveChequeUse uses it as the earliest allowed date.
    m_bought = QDate::fromString(BoughtOn.left(10), Qt::ISODate);
    if (!m_bought.isValid())
        m_bought = QDate::currentDate();
    setWindowTitle(QStringLiteral("支票使用"));
    auto *grid = new QGridLayout(this);
    const auto box = [this](bool readOnly) {
        auto *edit = new QLineEdit(this);
        edit->setReadOnly(readOnly);
        return edit;
    };
    // Bank, number and type are read-only; LoadChequeUse fills them from the record.
    Edit1 = box(true);
    Edit2 = box(true);
    TovPickEdit1 = box(true);
    Edit3 = box(false);
    Date1 = DateTimePicker(this);
    // Amount boxes accept digits with at most one decimal point, up to 15 characters.
    Edit4 = NumberBox(this, QStringLiteral("\\d*\\.?\\d*"), 15);
    Edit5 = NumberBox(this, QStringLiteral("\\d*\\.?\\d*"), 15);
    TovPickEdit2 = box(false);
    Date2 = DateTimePicker(this);
    TovPickEdit3 = box(false);
    Edit6 = box(false);
    Edit6->setMaxLength(200);
    const QList<std::pair<QString, QWidget *>> rows{
        {QStringLiteral("银行名称："), Edit1},         {QStringLiteral("支票号码："), Edit2},      {QStringLiteral("支票类别："), TovPickEdit1},
        {QStringLiteral("领用人："), Edit3},           {QStringLiteral("领用日期："), Date1},      {QStringLiteral("使用限额："), Edit4},
        {QStringLiteral("使用金额："), Edit5},         {QStringLiteral("收款人："), TovPickEdit2}, {QStringLiteral("核销或作废日期："), Date2},
        {QStringLiteral("核销或作废人："), TovPickEdit3}, {QStringLiteral("用途："), Edit6}};
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(new QLabel(rows[r].first, this), r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    b_hx = new QPushButton(QStringLiteral("领用"), this);
    b_zf = new QPushButton(QStringLiteral("核销"), this);
    b_whx = new QPushButton(QStringLiteral("作废"), this);
    b_out = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {b_hx, b_zf, b_whx, b_out}) {
        // With auto-default off, Enter does not press a button; the OnEnterKey chain below moves
        // focus instead.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, int(rows.size()), 0, 1, 2);
    OnEnterKey(Edit3, [this] { Date1->setFocus(); });
    OnEnterKey(Date1, [this] { Edit4->setFocus(); });
    OnEnterKey(Edit4, [this] { Edit5->setFocus(); });
    OnEnterKey(Edit5, [this] { Edit6->setFocus(); });
    OnEnterKey(Edit6, [this] { b_hx->setFocus(); });
    OnEnterKey(Date2, [this] { Edit4->setFocus(); });
    // The buttons send status 1, 2 and 3 in their order, the same codes that kStates names and
    // that LoadChequeUse reads back.
    connect(b_hx, &QPushButton::clicked, this, [this] { SaveChequeUse(1); });
    connect(b_zf, &QPushButton::clicked, this, [this] { SaveChequeUse(2); });
    connect(b_whx, &QPushButton::clicked, this, [this] { SaveChequeUse(3); });
    connect(b_out, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    Edit3->setFocus();
}

void TFrm_checkuse::LoadChequeUse()
{
    // Reads through DataModule1's shared QueryDataSet2 and closes it when done. An id with no
    // record leaves the boxes at their defaults.
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    if (!OpenSqlIntoDataSet(QStringLiteral("SELECT * FROM AAAAAHW WHERE id = %1").arg(m_id), ds))
        return;
    if (!ds->Eof()) {
        const auto text = [ds](const char *field) { return ds->FieldByName(QString::fromLatin1(field)).AsString().trimmed(); };
        const auto amount = [ds](const char *field) {
            const Decimal value = ds->FieldByName(QString::fromLatin1(field)).AsCurrency();
            // Zero amounts show as empty boxes, and SaveChequeUse reads an empty box back as zero.
            return value == Decimal(0, Decimal::kMoneyScale) ? QString() : AmountFieldText(value);
        };
        Edit1->setText(text("bankname"));
        Edit2->setText(text("checknum"));
        TovPickEdit1->setText(text("checktype").toInt() != 0 ? QStringLiteral("转账支票") : QStringLiteral("现金支票"));
        Edit3->setText(text("useman"));
        // An empty stored time keeps the picker's current date and time.
        if (!text("usetime").isEmpty())
            Date1->setDateTime(QDateTime::fromString(text("usetime"), kDateTimeFormat));
        Edit4->setText(amount("uselimit"));
        Edit5->setText(amount("usemoney"));
        TovPickEdit2->setText(text("gathereid"));
        if (!text("blankouttime").isEmpty())
            Date2->setDateTime(QDateTime::fromString(text("blankouttime"), kDateTimeFormat));
        TovPickEdit3->setText(text("hxr"));
        Edit6->setText(text("used"));
        const int status = text("status").toInt();
        // Unused or issued cheques (status below 2) can be issued. Any cheque but a voided one can
        // be written off, and any but a written-off one can be voided. For example, status 2
        // enables only 核销, and status 3 enables only 作废.
        b_hx->setEnabled(status < 2);
        b_zf->setEnabled(status != 3);
        b_whx->setEnabled(status != 2);
        // A voided cheque's use date is reset to its purchase date, so the date checks in
        // SaveChequeUse pass.
        if (status == 3)
            Date1->setDate(m_bought);
    }
    ds->Close();
}

void TFrm_checkuse::SaveChequeUse(int Status)
{
    const QDate used = Date1->date(), closed = Date2->date();
    // With status 2 only the use date is checked against the purchase date; the other statuses
    // check both dates.
    const bool early = Status == 2 ? m_bought > used : m_bought > used || m_bought > closed;
    if (early) {
        Warn(QStringLiteral("支票领用日期、核销日期或作废日期不能小于支票购置日期！"));
        return;
    }
    if (Edit3->text().trimmed().isEmpty()) {
        Warn(QStringLiteral("必须输入领用人！"));
        Edit3->setFocus();
        return;
    }
    // Only status 1 may leave the write-off or void person empty.
    if (Status != 1 && TovPickEdit3->text().trimmed().isEmpty()) {
        Warn(QStringLiteral("必须输入核销或作废人！"));
        TovPickEdit3->setFocus();
        return;
    }
    const Decimal zero(0, Decimal::kMoneyScale);
    // Empty or unreadable text counts as zero. For example, a blank limit with an amount of 10
    // gives 0 < 10 and is refused.
    const Decimal limit = ReadAmountText(Edit4->text()).value_or(zero), amount = ReadAmountText(Edit5->text()).value_or(zero);
    if (limit < amount) {
        Warn(QStringLiteral("对不起，由于您的使用金额大于该支票使用限额，不能进行领用或核销\r\n\r\n请重新输入您的使用金额数！"), QStringLiteral("警告"));
        return;
    }
    // Compares dates only, not times, so both on the same day pass.
    if (used > closed) {
        Warn(QStringLiteral("支票核销或作废日期不能小于支票支票购置及领用日期！"));
        return;
    }
    int result = -1;
    try {
        DataModule1->GetAppServer().ChequeUseRequest({.ID = m_id,
                                                      .Status = Status,
                                                      .UsedBy = Edit3->text().trimmed(),
                                                      .UseTime = Date1->dateTime().toString(kDateTimeFormat),
                                                      .Limit = limit,
                                                      .Amount = amount,
                                                      .Payee = TovPickEdit2->text().trimmed(),
                                                      .WrittenOffBy = TovPickEdit3->text().trimmed(),
                                                      .Purpose = Edit6->text().trimmed(),
                                                      .WriteOffTime = Date2->dateTime().toString(kDateTimeFormat)},
                                                     result);
    } catch (const std::exception &) {
        result = -1;
    }
    // A negative result or an exception keeps the dialog open for a retry; any non-negative result
    // closes it as accepted.
    if (result < 0) {
        Warn(QStringLiteral("保存失败，请重试！"));
        return;
    }
    accept();
}

bool ShowBuyCheque(QString &BankID)
{
    TFrm_buycheck dialog;
    dialog.exec();
    // BankID is copied back even after a cancel. The return value is true whenever any cheque was
    // registered, including a run stopped by a taken number.
    BankID = dialog.BankID;
    return dialog.Bought;
}

bool ShowChequeUse(qint64 ChequeID, const QString &BoughtOn)
{
    TFrm_checkuse dialog(ChequeID, BoughtOn);
    // The record is loaded before exec so the dialog opens filled in; true only when a save
    // succeeded.
    dialog.LoadChequeUse();
    return dialog.exec() == QDialog::Accepted;
}

void ShowChequeManage(QWidget *parent)
{
    // Refused while the cashier is not started; no window is created then.
    if (IsCashierNotStarted()) {
        ShowCashierError(QStringLiteral("出纳还未启用，不能使用该模块！"));
        return;
    }
    auto *window = new TFrm_checkmanage(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(window, parent);
    // processEvents lets the new window paint before the query. Index 0 selects every status, so
    // the first list shows all of today's purchases.
    QApplication::processEvents();
    window->ComboBox2->setCurrentIndex(0);
    window->QueryCheques();
}
