// Printing the shown voucher: before each print the window decides whether the voucher may
// be printed, offers to save it, and fills the hidden grid of its lines that the print
// styles read as "明细数据"; the head prints from the header boxes and the name labels.

#include "uAccountBillVoucherForm.h"

#include "ExEdit.h"
#include "NumberRoutines.h"
#include "PrintButton.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "VoucherGrid.h"
#include "ZrCapitalMoney.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace {

// Columns of the printed lines from position 1; the names are the print styles' fields.
const char *const kPrintColumns[] = {"摘要", "科目编号", "科目名称", "借方金额", "贷方金额", "单位类型", "单位名称",
                                     "部门", "个人", "项目", "数量", "单价", "票号", "日期", "外币金额", "外币编码",
                                     "外币汇率", "自定义项", "辅助核算"};
constexpr int kPrintColumnCount = 20;
// Shown in the default layout; the other columns stay fields for the user's own styles.
constexpr int kDefaultPrintedColumns = 5;

QString PrintedAmount(const Decimal &value) { return IsZeroAmount(value) ? QString() : DecimalToStrKind(dkAmount, value); }

// The custom items of a line, each that is not empty or zero preceded by a blank.
QString CustomItemsText(const TCustomItems &items)
{
    QString text;
    for (const QString &item : items) {
        bool number = false;
        const double value = item.trimmed().toDouble(&number);
        if (item.trimmed().isEmpty() || (number && value == 0))
            continue;
        text += QLatin1Char(' ') + (number ? QString::number(value) : item);
    }
    return text;
}

} // namespace

void TfrmBill_AccountForm::BuildPrint()
{
    // The print bridge finds the head by these names and captions.
    const std::pair<QWidget *, const char *> named[] = {
        {date_edit, "date_edit"},       {number_edit, "number_edit"},   {attach_edit, "attach_edit"},
        {base_edit, "base_edit"},       {input_edit, "input_edit"},     {check_edit, "check_edit"},
        {casher_edit, "casher_edit"},   {account_edit, "account_edit"}, {man_edit, "man_edit"},
        {lblJxcBillType, "lblJxcBillType"},
        {lblJxcBillTypeV, "lblJxcBillTypeV"}, {lblJxcBillNumber, "lblJxcBillNumber"},
        {lblJxcBillNumberV, "lblJxcBillNumberV"}, {lblVoucherType, "lblVoucherType"}};
    for (const auto &[w, name] : named)
        w->setObjectName(QLatin1String(name));
    for (QLabel *value : {input_edit, check_edit, casher_edit, account_edit, man_edit, Label3, lblJxcBillTypeV,
                          lblJxcBillNumberV, lblVoucherType})
        value->setProperty("Tag", 88);
    // The head's fields carry the names that continuous printing gives them too.
    const std::pair<QWidget *, const char *> fields[] = {{date_edit, "制单日期"}, {number_edit, "凭证编号"},
                                                         {attach_edit, "附件张数"}, {base_edit, "备注"},
                                                         {lblVoucherType, "凭证类型"}};
    for (const auto &[w, field] : fields)
        w->setProperty("PrintCaption", QString::fromUtf8(field));
    lblJxcBillType->setBuddy(lblJxcBillTypeV);
    lblJxcBillNumber->setBuddy(lblJxcBillNumberV);
    for (QLabel *caption : pnlBack->findChildren<QLabel *>())
        if (caption->objectName().isEmpty() && caption->buddy())
            caption->setObjectName(caption->buddy()->objectName() + QStringLiteral("Caption"));

    // Hidden, yet printed (Tag 102, 112, 113): the title's caption and the capital amount.
    // The title and its caption stay unnamed: the default layout prints the window's
    // caption as its title already.
    Label4 = new QLabel(QStringLiteral("凭证标题"), pnlBack);
    Label4->setProperty("Tag", 102);
    Label4->setBuddy(Label3);
    Label4->hide();
    lblCapitalCaption = new QLabel(QStringLiteral("合计大写："), pnlBack);
    lblCapitalCaption->setObjectName(QStringLiteral("lblCapitalCaption"));
    lblCapitalCaption->setProperty("Tag", 112);
    lblCapital = new QLabel(pnlBack);
    lblCapital->setObjectName(QStringLiteral("lblCapital"));
    lblCapital->setProperty("Tag", 113);
    lblCapitalCaption->setBuddy(lblCapital);
    lblCapitalCaption->hide();
    lblCapital->hide();

    MyPrintGrid = new TStringExGrid(pnlBack);
    MyPrintGrid->setObjectName(QStringLiteral("MyPrintGrid"));
    MyPrintGrid->setProperty("Tag", 102);
    MyPrintGrid->setProperty("Hint", QStringLiteral("明细数据"));
    MyPrintGrid->SetColCount(kPrintColumnCount);
    MyPrintGrid->SetDrawFooter(true);
    for (int c = 1; c < kPrintColumnCount; ++c) {
        MyPrintGrid->SetCellAt(c, 0, QString::fromUtf8(kPrintColumns[c - 1]));
        TGridCol *col = MyPrintGrid->GridCols().Items(c);
        if (c == 4 || c == 5 || c == 15) {
            col->SetControlType(ctCurrency);
            col->SetDataTypePro(dpCurrency);
        }
        if (c == 11)
            col->SetDataTypePro(dpDecimal);
        if (c == 12)
            col->SetDataTypePro(dpPrice);
        if (c > kDefaultPrintedColumns)
            MyPrintGrid->SetColWidths(c, -1);
    }
    MyPrintGrid->hide();

    PrintPopupMenu = new TPrintPopupMenu(this);
    PrintPopupMenu->setObjectName(QStringLiteral("PrintPopupMenu"));
    PrintPopupMenu->FormMode = fmBill;
    PrintPopupMenu->SotcketConnet = DataModule1 ? DataModule1->ComConnect : nullptr;
    PrintPopupMenu->OnBeforePrint = [this](TPrintPopupMenu &menu, bool &can) { PrintPopupMenuBeforePrint(menu, can); };
    acPrint->setMenu(PrintPopupMenu);
    if (auto *button = qobject_cast<QToolButton *>(TBToolbar->widgetForAction(acPrint)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    ShowPrintAvailability(acPrint);
    connect(acPrint, &QAction::triggered, this, [this] { PrintPopupMenu->MenuClick(nullptr); });
}

void TfrmBill_AccountForm::PrintPopupMenuBeforePrint(TPrintPopupMenu &sender, bool &CanPrint)
{
    CanPrint = false;
    if (GetSysOption(SetOption::PrintOnlyAudited) && Head.Auditor.isEmpty()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("只有审核后的凭证才能打印！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("error"));
        return;
    }
    if (GetSysOption(SetOption::PrintAsksToSave) && Mode != QLatin1Char('I')) {
        TakeEdits();
        if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("是否保存当前的数据？"), QStringLiteral("myokcancel"),
                            QString(), QStringLiteral("question"))
            != QLatin1String("myok"))
            return;
        // Neither a refused check nor a failed save stops the print.
        if (!CheckVoucherEntries())
            SaveVoucher();
    }
    CanPrint = true;
    FillPrintGrid();
    TPrintIDInfo info;
    info.OperatorID = DataModule1->GetOperatorID();
    info.ID1 = Head.KindCode;
    info.ID2 = Head.BillID;
    info.OperatorName = DataModule1->GetOperatorName();
    sender.SetPrintIDInfo(info);
}

void TfrmBill_AccountForm::PlacePrintControls()
{
    // The printed lines where the voucher grid is, the capital amount at its foot, so that
    // the default layout prints the head, the lines, the amount and then the names.
    const QRect lines = normal_grid->geometry();
    MyPrintGrid->setGeometry(lines);
    lblCapitalCaption->setGeometry(lines.left(), lines.bottom() - 20, 80, 20);
    lblCapital->setGeometry(lines.left() + 84, lines.bottom() - 20, 400, 20);
}

void TfrmBill_AccountForm::FillPrintGrid()
{
    PlacePrintControls();
    const int rows = normal_grid->GetRowCount();
    MyPrintGrid->SetRowCount(rows + 1);
    Decimal debitTotal(0, 2);
    for (int i = 1; i <= rows; ++i) {
        const TVoucherLine &line = Lines[i];
        const QString dep = normal_grid->GetDep(i), person = normal_grid->GetPerson(i),
                      unit = normal_grid->GetClient(i), project = normal_grid->GetItem(i);
        QString aux;
        for (const QString &name : {dep, person, unit, project})
            if (aux.isEmpty())
                aux = name;
        debitTotal = debitTotal + normal_grid->GetDebit(i);
        const QStringList cells{QString(),
                                normal_grid->GetAbstract(i),
                                normal_grid->GetSubjectCode(i),
                                normal_grid->GetSubject(i),
                                PrintedAmount(normal_grid->GetDebit(i)),
                                PrintedAmount(normal_grid->GetLend(i)),
                                normal_grid->GetClientCaption(i),
                                unit,
                                dep,
                                person,
                                project,
                                DecimalToStrKind(dkQuantity, normal_grid->GetQty(i)),
                                DecimalToStrKind(dkAmount, normal_grid->GetPrice(i)),
                                normal_grid->GetTicket(i),
                                normal_grid->GetDate(i),
                                DecimalToStrKind(dkAmount, normal_grid->GetOutAmount(i)),
                                normal_grid->GetOutKind(i),
                                DecimalToStrKind(dkAmount, normal_grid->GetOutRate(i)),
                                CustomItemsText(line.CustomItems),
                                aux};
        for (int c = 1; c < kPrintColumnCount; ++c)
            MyPrintGrid->SetCellAt(c, i, cells[c]);
    }
    lblCapital->setText(ZrCapitalMoney(debitTotal));
}
