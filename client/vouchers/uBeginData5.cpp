/*
 * Edits one auxiliary opening row of a subject in a modal dialog. SetRow copies the row, flags,
 * project class and mode into members, fills the boxes and greys the ones that do not apply. The
 * pick buttons (or Enter in an item box) change ids in m_row through AuxItemPicker. OK, or Escape
 * answered with yes, runs SaveAuxOpeningRow, which checks the texts and rebuilds the figures on a
 * copy of m_row, then hands the row to WriteAuxOpeningRow. SetRow must run before any save,
 * because the flags, mode and row it stores are what the save reads.
 */
#include "uBeginData5.h"

#include "AccBase.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "OpeningRows.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "ServerMessageText.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SystemOptions.h"
#include "uAccSelBasicInfo.h"
#include "uMessageForm.h"

#include <algorithm>
#include <optional>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("提示");

// Amount boxes take at most 13 characters and align right. Item boxes are read-only and show their
// button, so their text can only come from the picker. eventFilter relies on that read-only state
// to tell item boxes apart from amount boxes.
TExEdit *Box(const QString &name, QWidget *parent, bool amount)
{
    auto *box = new TExEdit(parent);
    box->setObjectName(name);
    if (amount) {
        box->setMaxLength(13);
        box->setAlignment(Qt::AlignRight);
    } else {
        box->SetReadOnly(true);
        box->Button().SetVisible(true);
    }
    return box;
}

// A strict number: blank is 0, anything else must be a whole number text.
std::optional<Decimal> StrictNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Decimal();
    return TextToDecimal(t);
}

// A blank or whitespace-only id becomes a single space. The required-item check in
// SaveAuxOpeningRow trims ids first, so a single space still counts as missing there.
QString IdOrBlank(const QString &id)
{
    return id.trimmed().isEmpty() ? QStringLiteral(" ") : id;
}

} // namespace

// The picker is a static std::function returned by reference, so assigning to it replaces the
// picker for every later PickItem in the process. The default one answers false when the selection
// is cancelled or comes back empty. Otherwise it returns the SelfID and LongName of the first
// chosen row.
TAuxItemPicker &AuxItemPicker()
{
    static TAuxItemPicker picker = [](QChar kind, const QString &classId, QString &selfId, QString &longName) {
        TAccBaseArray chosen;
        if (!SelectBasicInfo(QLatin1Char('Q'), kind, QLatin1Char('0'), QString(), classId, QString(), 1, chosen)
            || chosen.isEmpty())
            return false;
        selfId = chosen.first().SelfID;
        longName = chosen.first().LongName;
        return true;
    };
    return picker;
}

// The item boxes are built without amount handling and the amount boxes with it. Row captions and
// boxes are laid out from parallel lists, so a new box needs an entry in both the list and the
// grid loop. FormCreate runs last, after every widget exists.
TFrmBeginData5::TFrmBeginData5(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("请输入信息"));
    Dtype_Edit = Box(QStringLiteral("Dtype_Edit"), this, false);
    Btype_Edit = Box(QStringLiteral("Btype_Edit"), this, false);
    Etype_Edit = Box(QStringLiteral("Etype_Edit"), this, false);
    Client_Edit = Box(QStringLiteral("Client_Edit"), this, false);
    Mtype_Edit = Box(QStringLiteral("Mtype_Edit"), this, false);
    BeginQty_Edit = Box(QStringLiteral("BeginQty_Edit"), this, true);
    Debit_Edit = Box(QStringLiteral("Debit_Edit"), this, true);
    Lend_Edit = Box(QStringLiteral("Lend_Edit"), this, true);
    Begin_Edit = Box(QStringLiteral("Begin_Edit"), this, true);
    DlAll_Edit = Box(QStringLiteral("DlAll_Edit"), this, true);
    wDebit_Edit = Box(QStringLiteral("wDebit_Edit"), this, true);
    wLend_Edit = Box(QStringLiteral("wLend_Edit"), this, true);
    wBegin_Edit = Box(QStringLiteral("wBegin_Edit"), this, true);
    wDlAll_Edit = Box(QStringLiteral("wDlAll_Edit"), this, true);
    Main_Label = new QLabel(this);
    Waibi_Label = new QLabel(this);

    auto *items = new QGroupBox(QStringLiteral("辅助核算"), this);
    auto *itemGrid = new QGridLayout(items);
    const QList<std::pair<QString, TExEdit *>> itemRows{
        {QStringLiteral("公司部门"), Dtype_Edit}, {QStringLiteral("供应商"), Btype_Edit}, {QStringLiteral("公司职员"), Etype_Edit},
        {QStringLiteral("客户"), Client_Edit},    {QStringLiteral("项目"), Mtype_Edit},   {QStringLiteral("期初数量"), BeginQty_Edit}};
    for (int r = 0; r < itemRows.size(); ++r) {
        itemGrid->addWidget(new QLabel(itemRows[r].first, items), r, 0);
        itemGrid->addWidget(itemRows[r].second, r, 1);
    }
    BeginGroup = new QGroupBox(this);
    auto *figures = new QGridLayout(BeginGroup);
    auto *local = new QLabel(QStringLiteral("本币"), BeginGroup);
    auto *foreign = new QLabel(QStringLiteral("外币"), BeginGroup);
    CurrencyLabels << local << foreign;
    figures->addWidget(local, 0, 1, Qt::AlignCenter);
    figures->addWidget(foreign, 0, 2, Qt::AlignCenter);
    const QList<std::tuple<QString, TExEdit *, TExEdit *>> amountRows{
        {QStringLiteral("期初余额"), Begin_Edit, wBegin_Edit},
        {QStringLiteral("本年借方累计"), Debit_Edit, wDebit_Edit},
        {QStringLiteral("本年贷方累计"), Lend_Edit, wLend_Edit},
        {QStringLiteral("本年损益累计"), DlAll_Edit, wDlAll_Edit}};
    int r = 1;
    for (const auto &[caption, box, twin] : amountRows) {
        figures->addWidget(new QLabel(caption, BeginGroup), r, 0);
        figures->addWidget(box, r, 1);
        figures->addWidget(twin, r++, 2);
    }
    OK_Button = new QPushButton(QStringLiteral("确定"), this);
    Cancel_Button = new QPushButton(QStringLiteral("取消"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Main_Label);
    layout->addWidget(Waibi_Label);
    layout->addWidget(items);
    layout->addWidget(BeginGroup);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK_Button);
    buttons->addWidget(Cancel_Button);
    layout->addLayout(buttons);
    // Only the five item boxes get a pick handler. The quantity and amount boxes have no button to
    // click.
    for (TExEdit *box : {Dtype_Edit, Btype_Edit, Etype_Edit, Client_Edit, Mtype_Edit}) {
        connect(box, &TExEdit::OnButtonClick, this, [this, box] { PickItem(box); });
    }
    // The filter is installed on every TExEdit, amount boxes included, so Enter moves focus and
    // Escape asks to save from any box.
    for (QObject *child : findChildren<TExEdit *>())
        child->installEventFilter(this);
    connect(OK_Button, &QPushButton::clicked, this, &TFrmBeginData5::OK_ButtonClick);
    connect(Cancel_Button, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

// SetRow decides which boxes are usable. A profit-and-loss subject keeps only the two P&L totals
// (local and foreign) open, and any other subject greys exactly those two.
void TFrmBeginData5::SetRow(const TAuxOpeningRow &row, const QString &subjectName, const QString &flags,
                            const QString &projectClass, QChar mode, int foreign, const QString &currencyName,
                            const QString &currencyCode)
{
    m_row = row;
    m_flags = flags;
    m_projectClass = projectClass;
    m_mode = mode;
    if (IsProfitAndLossSubject(row.SubjectID)) {
        for (TExEdit *box : {Debit_Edit, Lend_Edit, Begin_Edit, wDebit_Edit, wLend_Edit, wBegin_Edit})
            GreyBox(box);
    } else {
        GreyBox(DlAll_Edit);
        GreyBox(wDlAll_Edit);
    }
    Dtype_Edit->setText(row.DeptName);
    Btype_Edit->setText(row.SupplierName);
    Etype_Edit->setText(row.EmployeeName);
    Client_Edit->setText(row.CustomerName);
    Mtype_Edit->setText(row.ProjectName);
    BeginQty_Edit->setText(FloatToStrKind(1, row.Quantity));
    const Decimal *f = row.Figures;
    const auto money = [](const Decimal &v) { return DecimalToStrKind(3, v); };
    const bool debitSide = DirectionSign(row.Direction) > 0;
    Debit_Edit->setText(money(f[0]));
    Lend_Edit->setText(money(f[1]));
    // The opening box shows the net balance on the row's direction side. For example, DebitTTL 500
    // and LendTTL 200 show 300 on a debit-side row and -300 on a credit-side row.
    Begin_Edit->setText(money(debitSide ? f[2] - f[3] : f[3] - f[2]));
    DlAll_Edit->setText(money(f[4]));
    wDebit_Edit->setText(money(f[5]));
    wLend_Edit->setText(money(f[6]));
    wBegin_Edit->setText(money(debitSide ? f[7] - f[8] : f[8] - f[7]));
    wDlAll_Edit->setText(money(f[9]));
    BeginGroup->setTitle(QStringLiteral("期初余额（余额方向：") + DirectionText(row.Direction) + QStringLiteral("方）"));
    // Flag position i decides box i of this list. A '0' at that position greys the box, so the
    // flag text and this order must match.
    const QList<TExEdit *> flagged{Dtype_Edit, Btype_Edit, Etype_Edit, Client_Edit, Mtype_Edit, BeginQty_Edit};
    for (int i = 0; i < flagged.size(); ++i)
        if (!FlagOn(flags, i))
            GreyBox(flagged[i]);
    Main_Label->setText(QStringLiteral("科目名称：") + subjectName);
    Waibi_Label->setText(QStringLiteral("外币币种：") + currencyCode + QLatin1Char('|') + currencyName);
    // The foreign boxes and their captions show only when the subject uses foreign currency
    // (foreign == 1) and the system option is on. The currency label is filled either way and then
    // hidden.
    const bool showForeign = foreign == 1 && GetSysOption(SetOption::ForeignCurrency);
    for (TExEdit *box : {wDebit_Edit, wLend_Edit, wBegin_Edit, wDlAll_Edit})
        box->setVisible(showForeign);
    for (QLabel *label : CurrencyLabels)
        label->setVisible(showForeign);
    Waibi_Label->setVisible(showForeign);
}

// The box's position in the list selects both the basic-info kind letter and the id field of m_row
// it writes. Only the project box (position 4) passes the project class. A box outside the list,
// or a disabled one, does nothing. A cancelled pick leaves both the id and the text unchanged.
void TFrmBeginData5::PickItem(TExEdit *box)
{
    const QChar kinds[] = {QLatin1Char('D'), QLatin1Char('S'), QLatin1Char('E'), QLatin1Char('C'), QLatin1Char('M')};
    QString *ids[] = {&m_row.DeptID, &m_row.SupplierID, &m_row.EmployeeID, &m_row.CustomerID, &m_row.ProjectID};
    const QList<TExEdit *> boxes{Dtype_Edit, Btype_Edit, Etype_Edit, Client_Edit, Mtype_Edit};
    const int i = int(boxes.indexOf(box));
    if (i < 0 || !box->isEnabled())
        return;
    QString id, name;
    if (AuxItemPicker()(kinds[i], i == 4 ? m_projectClass : QString(), id, name)) {
        *ids[i] = id;
        box->setText(name);
    }
}

// Refuse always returns false, so a check can abort the save with a single return statement. Focus
// lands on the box that needs correcting.
bool TFrmBeginData5::Refuse(const QString &text, QWidget *focus)
{
    ShowMessageForm(kHint, text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
    focus->setFocus();
    return false;
}

// The save works on a copy of m_row, so a refused save leaves the stored row and any picked ids
// intact for another try. Checks run in box order and stop at the first refusal.
bool TFrmBeginData5::SaveAuxOpeningRow()
{
    TAuxOpeningRow row = m_row;
    Decimal *f = row.Figures;
    row.Quantity = StrToFloatKind(1, BeginQty_Edit->text());
    const bool debitSide = DirectionSign(row.Direction) > 0;
    const auto opening = StrictNumber(Begin_Edit->text());
    if (!opening)
        return Refuse(QStringLiteral("您录入的期初余额不正确，请重新输入！"), Begin_Edit);
    // The single opening text is put back on one side only. On a credit-side row, a text of 300
    // gives f[2] = 0 and f[3] = 300. A row shown as 500 debit and 200 credit is therefore saved as
    // 300 and 0.
    f[2] = debitSide ? *opening : Decimal();
    f[3] = debitSide ? Decimal() : *opening;
    // A positive quantity needs a non-zero opening balance. Quantity 5 with a blank opening box is
    // refused.
    if (row.Quantity > 0 && opening->isZero())
        return Refuse(QStringLiteral("您录入的期初有数量，但没有余额，请重新输入！"), Begin_Edit);
    const auto debit = StrictNumber(Debit_Edit->text());
    if (!debit)
        return Refuse(QStringLiteral("您录入的借方金额不正确，请重新输入！"), Debit_Edit);
    const auto lend = StrictNumber(Lend_Edit->text());
    if (!lend)
        return Refuse(QStringLiteral("您录入的贷方金额不正确，请重新输入！"), Lend_Edit);
    f[0] = *debit;
    f[1] = *lend;
    // The P&L total uses StrToDecimalKind and has no refusal branch, unlike the other amounts.
    f[4] = StrToDecimalKind(3, DlAll_Edit->text());
    const auto wOpening = StrictNumber(wBegin_Edit->text());
    if (!wOpening)
        return Refuse(QStringLiteral("您录入的期初余额（外币）不正确，请重新输入！"), wBegin_Edit);
    f[7] = debitSide ? *wOpening : Decimal();
    f[8] = debitSide ? Decimal() : *wOpening;
    const auto wDebit = StrictNumber(wDebit_Edit->text());
    if (!wDebit)
        return Refuse(QStringLiteral("您录入的借方金额（外币）不正确，请重新输入！"), wDebit_Edit);
    const auto wLend = StrictNumber(wLend_Edit->text());
    if (!wLend)
        return Refuse(QStringLiteral("您录入的贷方金额（外币）不正确，请重新输入！"), wLend_Edit);
    f[5] = *wDebit;
    f[6] = *wLend;
    f[9] = StrToDecimalKind(3, wDlAll_Edit->text());
    // Blank ids are sent as a single space. The check below still treats them as empty because it
    // trims.
    for (QString *id : {&row.DeptID, &row.SupplierID, &row.EmployeeID, &row.CustomerID, &row.ProjectID})
        *id = IdOrBlank(*id);
    const QList<std::tuple<int, const QString *, QString, TExEdit *>> required{
        {0, &row.DeptID, QStringLiteral("    该科目有核算部门的辅助指标，因此\r公司部门不能为空值，请您重新输入！"), Dtype_Edit},
        {1, &row.SupplierID, QStringLiteral("    该科目有核算供应商的辅助指标，因此\r供应商不能为空值，请您重新输入！"), Btype_Edit},
        {2, &row.EmployeeID, QStringLiteral("    该科目有核算个人往来的辅助指标，因此\r公司职员不能为空值，请您重新输入！"), Etype_Edit},
        {3, &row.CustomerID, QStringLiteral("    该科目有核算客户的辅助指标，因此\r客户不能为空值，请您重新输入！"), Client_Edit},
        {4, &row.ProjectID, QStringLiteral("    该科目有核算项目的辅助指标，因此\r项目内容不能为空值，请您重新输入！"), Mtype_Edit}};
    // An item is required only where its flag is on. The first missing item refuses the save, with
    // the focus on its box.
    for (const auto &[flag, id, text, box] : required)
        if (FlagOn(m_flags, flag) && id->trimmed().isEmpty())
            return Refuse(text, box);
    // The row is refused only when the quantity and all ten figures are zero. A single non-zero
    // figure is enough to save.
    const bool allZero = row.Quantity == 0 && std::all_of(std::begin(row.Figures), std::end(row.Figures), [](const Decimal &v) { return v.isZero(); });
    if (allZero)
        return Refuse(QStringLiteral("该科目的期初值不能全部为0，请重新输入！"), Begin_Edit);
    // In insert mode the row may have been filled from the list row that was selected when Add was
    // chosen. Clearing RowID keeps the insert from carrying that row's id.
    if (m_mode == QLatin1Char('I'))
        row.RowID = 0;
    return WriteAuxOpeningRow(m_mode, row);
}

void TFrmBeginData5::OK_ButtonClick()
{
    // The dialog closes only on a successful write. A refusal keeps it open with the focus already
    // moved.
    if (SaveAuxOpeningRow())
        accept();
}

// Enter in a read-only item box opens the picker before the focus moves on; in an amount box it
// only moves the focus. Escape asks whether to save. Any answer other than "myok" closes without
// saving. "myok" closes only if the save succeeds, and otherwise stays open. Both keys are
// consumed.
bool TFrmBeginData5::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *box = qobject_cast<TExEdit *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (box && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (box->isReadOnly())
                PickItem(box);
            focusNextChild();
            return true;
        }
        if (box && key == Qt::Key_Escape) {
            const QString answer = ShowMessageForm(QStringLiteral("是否保存才编辑的期初信息？"),
                                                   QStringLiteral("是：保存期初信息，继续录入。\r否：不保存基本信息，并退出。"),
                                                   QStringLiteral("myyesno"), QString(), QStringLiteral("Question"));
            if (answer != QLatin1String("myok"))
                reject();
            else if (SaveAuxOpeningRow())
                accept();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

bool ShowAuxOpeningRowDialog(const TAuxOpeningRow &row, const QString &subjectName, const QString &flags,
                             const QString &projectClass, QChar mode, int foreign, const QString &currencyName,
                             const QString &currencyCode, QWidget *parent)
{
    // The dialog lives on the stack for the length of exec. SetRow must come before exec because
    // saving reads what it stores. The exec result is ignored.
    TFrmBeginData5 form(parent);
    form.SetRow(row, subjectName, flags, projectClass, mode, foreign, currencyName, currencyCode);
    form.exec();
    return true;
}

bool WriteAuxOpeningRow(QChar mode, const TAuxOpeningRow &row)
{
    // RowID is narrowed from qint64 to int for the procedure values. The ten figures are copied in
    // the same order as TAuxOpeningRow::Figures.
    AuxOpeningRowValues values{.RowID = int(row.RowID),
                               .SubjectID = row.SubjectID,
                               .DeptID = row.DeptID,
                               .SupplierID = row.SupplierID,
                               .EmployeeID = row.EmployeeID,
                               .CustomerID = row.CustomerID,
                               .ProjectID = row.ProjectID,
                               .Quantity = row.Quantity};
    std::copy(std::begin(row.Figures), std::end(row.Figures), std::begin(values.Figures));
    TQueryDataSet ds;
    SaveAuxOpeningRow(ds, mode, values);
    // Success is judged only by @prm_AppCode. A negative code shows the server's message and
    // returns false, while zero or any positive code counts as written.
    if (ds.Params.ParamByName(QStringLiteral("@prm_AppCode")).AsInteger() < 0) {
        ShowMessageForm(kHint, ServerMessageText(ds.Params),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return false;
    }
    return true;
}
