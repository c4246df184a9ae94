/*
 * Prints a run of accounting vouchers of one period and voucher type without ever showing them.
 * The dialog collects the period, the type and a from/to number range. PrintVouchers queries the
 * matching BillIDs in number order and, inside one print batch, calls PrintVoucher for each.
 * PrintVoucher has the app server prepare the voucher's head and then its lines, reads each into
 * m_rows, and copies them into in-memory head and line data sets whose field names the voucher
 * print layout expects. It then triggers the print menu of a hidden voucher window that is created
 * once and kept in m_voucherForm. LoadVoucherTypes has to run first, since the type box and the
 * short names it fills are read by both the query and the head.
 */
#include "uprintcountForm.h"

#include "ClientDataSet.h"
#include "DataFields.h"
#include "IVornServerAllDisp.h"
#include "NumberRoutines.h"
#include "PrintButton.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "ZrCapitalMoney.h"
#include "ZrPrinter.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kCaption = QStringLiteral("凭证连续打印");
const QString kVoucherCaption = QStringLiteral("记账凭证");

// A column missing from the row gives an empty text here and 0 in Number, so such rows print blank
// or zero rather than failing.
QString Text(TClientDataSet &ds, const char *field)
{
    TField *f = ds.FindField(QLatin1String(field));
    return f ? f->AsString() : QString();
}

double Number(TClientDataSet &ds, const char *field)
{
    TField *f = ds.FindField(QLatin1String(field));
    return f ? DataValue::AsFloat(f->Value()) : 0;
}

// Leaving a number box keeps the integer of its leading digits.
void KeepLeadingNumber(QLineEdit *box)
{
    box->setText(QString::number(StrToIntLead(box->text())));
}

} // namespace

TprintcountForm::TprintcountForm(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(kCaption);
    cbPeriod = new QComboBox(this);
    // Items read "01" to "12". The query uses the box's index plus one, not the item text.
    for (int m = 1; m <= 12; ++m)
        cbPeriod->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cbVoucherType = new QComboBox(this);
    // Both boxes start at "0", so printing without entering numbers fails the from < 1 check.
    edFrom = new QLineEdit(QStringLiteral("0"), this);
    edTo = new QLineEdit(QStringLiteral("0"), this);
    btnPrint = new QPushButton(QStringLiteral("打印凭证(&P)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(&E)"), this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("会计期间"), this), 0, 0);
    grid->addWidget(cbPeriod, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("凭证类型"), this), 1, 0);
    grid->addWidget(cbVoucherType, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("凭 证 号"), this), 2, 0);
    grid->addWidget(edFrom, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("到"), this), 2, 2);
    grid->addWidget(edTo, 2, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    for (QLineEdit *box : {edFrom, edTo})
        connect(box, &QLineEdit::editingFinished, this, [box] { KeepLeadingNumber(box); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { PrintVouchers(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    PrintPopupMenu = new TPrintPopupMenu(this);
    PrintPopupMenu->setObjectName(QStringLiteral("PrintPopupMenu"));
    // Without a data module the menu gets no connection.
    PrintPopupMenu->SotcketConnet = DataModule1 ? DataModule1->ComConnect : nullptr;
    // The prints take the voucher window's styles, kept under its caption "记账凭证", and its
    // layout: the window that prints is a voucher window that is never shown.
    PrintPopupMenu->OnBeforePrint = [this](TPrintPopupMenu &, bool &can) {
        // Runs before every print: this dialog and the hidden voucher window both take the voucher
        // caption, and can = true lets each print go ahead.
        setWindowTitle(kVoucherCaption);
        if (m_voucherForm)
            m_voucherForm->setWindowTitle(kVoucherCaption);
        can = true;
    };
    // The dialog's own caption comes back after each print.
    PrintPopupMenu->OnAfterPrint = [this](TPrintPopupMenu &, bool) { setWindowTitle(kCaption); };
    resize(320, 160);
    FormCreate();
}

TprintcountForm::~TprintcountForm() = default;

void TprintcountForm::LoadVoucherTypes()
{
    // Only the types of the configured group are listed. Each item's data is its vtid, which the
    // query uses as CountType and FillHead looks up with findData.
    const int group = SetState::VoucherTypeGroup();
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    // If the query fails the box stays empty; currentData then converts to 0.
    if (OpenSqlIntoDataSet(QStringLiteral("select * from AAAAAHS where GroupNo = %1").arg(group), ds)) {
        for (ds->First(); !ds->Eof(); ds->Next())
        {
            const int id = ds->FieldByName(QStringLiteral("vtid")).AsInteger();
            cbVoucherType->addItem(ds->FieldByName(QStringLiteral("vtName")).AsString(), id);
            // The short names are keyed by vtid; a repeated id keeps the last name read.
            m_shortNames.insert(id, ds->FieldByName(QStringLiteral("vtShortName")).AsString());
        }
        ds->Close();
    }
    cbVoucherType->setCurrentIndex(cbVoucherType->count() > 0 ? 0 : -1);
}

QString TprintcountForm::EmployeeName(const QString &id)
{
    // A blank or whitespace-only id returns an empty name, with no lookup and no cache entry.
    if (id.trimmed().isEmpty())
        return QString();
    auto found = m_names.find(id);
    if (found == m_names.end())
        found = m_names.insert(id, GetInfoFullName(QLatin1Char('E'), id));
    return *found;
}

int TprintcountForm::PrintVouchers()
{
    // Normalised again here in case the boxes never finished editing before the click.
    KeepLeadingNumber(edFrom);
    KeepLeadingNumber(edTo);
    const int from = edFrom->text().toInt(), to = edTo->text().toInt();
    // From 0 or a range such as 5 to 3 is refused; 3 to 3 asks for a single voucher number.
    if (from < 1 || to < from) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("凭证起止编号录入错误！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        return 0;
    }
    // Whole numbers only go into the text.
    const QString sql = QStringLiteral("SELECT BillID FROM AAAAAHR d WHERE d.Period = %1 AND VoucherNo BETWEEN %2 AND %3 "
                                       "AND CountType = %4 ORDER BY VoucherNo")
                            .arg(cbPeriod->currentIndex() + 1)
                            .arg(from)
                            .arg(to)
                            .arg(cbVoucherType->currentData().toInt());
    // A failed query and an empty match both end in the "0 vouchers" message.
    QList<int> ids;
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    if (OpenSqlIntoDataSet(sql, ds)) {
        for (ds->First(); !ds->Eof(); ds->Next())
            ids << ds->FieldByName(QStringLiteral("BillID")).AsInteger();
        ds->Close();
    }
    if (ids.isEmpty()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("可打印的凭证张数为0!"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        return 0;
    }
    // Created on the first print and reused; the form owns it, so it goes away with the dialog.
    if (!m_voucherForm) {
        // Laid out once, off the screen, so that its controls have their places.
        m_voucherForm = std::make_unique<TfrmBill_AccountForm>();
        m_voucherForm->setAttribute(Qt::WA_DontShowOnScreen);
        m_voucherForm->show();
        m_voucherForm->hide();
        // Placed after the off-screen show and hide, once the window has been laid out.
        m_voucherForm->PlacePrintControls();
    }
    // One print job for the run (a printer's spool job, or one PDF).
    TZrPrintBatch batch(kCaption);
    // Counts only the vouchers that PrintVoucher actually sent to print.
    int printed = 0;
    for (int id : ids)
        printed += PrintVoucher(id) ? 1 : 0;
    return printed;
}

bool TprintcountForm::PrintVoucher(int billId)
{
    // Each call replaces the data set with a fresh one. The provider returns whatever the server
    // prepared last, so every Prepare call must come before its open.
    const auto open = [](std::unique_ptr<TClientDataSet> &ds) {
        ds = std::make_unique<TClientDataSet>();
        ds->ProviderName = QStringLiteral("VchProvider");
        ds->RemoteServer = DataModule1->ComConnect;
        ds->Open();
    };
    DataModule1->GetAppServer().PrepareVoucherHead(billId);
    open(m_rows);
    // A bill with no head row prints nothing and counts as not printed.
    if (m_rows->IsEmpty())
        return false;
    // Every head field is a string of the given size; the names must match the field names in the
    // voucher layout.
    m_head = std::make_unique<TClientDataSet>();
    m_head->setObjectName(QStringLiteral("主项数据"));
    for (const auto &[name, size] : std::initializer_list<std::pair<const char *, int>>{
             {"制单日期", 30}, {"凭证编号", 50}, {"字", 50}, {"附件张数", 10}, {"会计主管：", 50}, {"记账：", 50},
             {"审核：", 50}, {"制单：", 50}, {"出纳：", 50}, {"凭证类型", 50}, {"凭证标题", 100}, {"备注", 256},
             {"单据类型", 100}, {"单据编号", 40}, {"合计大写：", 200}})
        m_head->AddFieldDef(QString::fromUtf8(name), ftString, size);
    m_head->CreateDataSet();
    FillHead(*m_head);

    DataModule1->GetAppServer().PrepareVoucherLines(billId);
    // m_rows now holds the line rows. FillHead must already have read the head row before this
    // point.
    open(m_rows);
    m_lines = std::make_unique<TClientDataSet>();
    m_lines->setObjectName(QStringLiteral("明细数据"));
    for (const auto &[name, type, size] : std::initializer_list<std::tuple<const char *, TFieldType, int>>{
             {"摘要", ftString, 150}, {"科目编号", ftString, 100}, {"科目名称", ftString, 100},
             {"借方金额", ftCurrency, 0}, {"贷方金额", ftCurrency, 0}, {"单位类型", ftString, 100},
             {"单位名称", ftString, 100}, {"部门", ftString, 100}, {"个人", ftString, 100}, {"项目", ftString, 100},
             {"数量", ftFloat, 0}, {"单价", ftFloat, 0}, {"票号", ftString, 500}, {"票据日期", ftString, 500},
             {"辅助核算", ftString, 250}})
        m_lines->AddFieldDef(QString::fromUtf8(name), type, size);
    m_lines->CreateDataSet();
    // FillLines sums the debit amounts into this, and the sum then goes into the head in
    // capital-money words.
    Decimal debitTotal(0, 2);
    FillLines(*m_lines, debitTotal);
    // The head is edited again after the lines are filled, because the total is only known then.
    m_head->Edit();
    m_head->FieldByName(QStringLiteral("合计大写：")).SetValue(ZrCapitalMoney(debitTotal));
    m_head->Post();

    // The voucher window's print name and layout, with this voucher's data.
    PrintPopupMenu->PrintDataSets = {{QStringLiteral("主项数据"), m_head.get()}, {QStringLiteral("明细数据"), m_lines.get()}};
    // The hidden window's own menu receives the data sets and both callbacks, so its MenuClick
    // prints this voucher with the caption switch around it.
    TPrintPopupMenu *windowMenu = m_voucherForm->PrintPopupMenu;
    windowMenu->PrintDataSets = PrintPopupMenu->PrintDataSets;
    windowMenu->OnBeforePrint = PrintPopupMenu->OnBeforePrint;
    windowMenu->OnAfterPrint = PrintPopupMenu->OnAfterPrint;
    windowMenu->MenuClick(nullptr);
    return true;
}

void TprintcountForm::FillHead(TClientDataSet &head)
{
    // m_rows holds the head row from the first open in PrintVoucher.
    TClientDataSet &row = *m_rows;
    head.Append();
    const auto set = [&head](const char *field, const QString &value) {
        head.FieldByName(QString::fromUtf8(field)).SetValue(value);
    };
    set("制单日期", Text(row, "DATE"));
    set("凭证编号", Text(row, "VoucherNo"));
    set("字", Text(row, "VoucherNo"));
    set("附件张数", Text(row, "AdjunctCount"));
    set("会计主管：", DataModule1->GetSupervisorName());
    set("记账：", EmployeeName(Text(row, "ACCOUNTE")));
    set("审核：", EmployeeName(Text(row, "CHECKE")));
    set("制单：", EmployeeName(Text(row, "AuditingMan")));
    set("出纳：", EmployeeName(Text(row, "CASHERID")));
    // findData gives -1 for a type that is not in the box, and the title stays empty; an unknown
    // id also gives an empty short name.
    const int typeId = int(Number(row, "COUNTTYPE"));
    const int type = cbVoucherType->findData(typeId);
    set("凭证类型", m_shortNames.value(typeId));
    set("凭证标题", type >= 0 ? cbVoucherType->itemText(type) : QString());
    set("备注", Text(row, "SUMMARY"));
    QString typeName, date, number;
    int billId = 0, billType = 0;
    // The source bill's type and number are filled only when the lookup succeeds; otherwise they
    // stay empty.
    if (GetVoucherSourceBill(int(Number(row, "BillID")), typeName, date, billId, billType, number)) {
        set("单据类型", typeName);
        set("单据编号", number);
    }
    head.Post();
}

void TprintcountForm::FillLines(TClientDataSet &lines, Decimal &debitTotal)
{
    TClientDataSet &row = *m_rows;
    // Each row of the line data gives exactly one printed line.
    for (row.First(); !row.Eof(); row.Next()) {
        lines.Append();
        const auto set = [&lines](const char *field, const QVariant &value) {
            lines.FieldByName(QString::fromUtf8(field)).SetValue(value);
        };
        // Account ids shorter than six characters print their full name, so "1001" shows
        // AFULLNAME. Longer ids print the path text built from AUSERCODE.
        const QString subject = Text(row, "AccountID");
        const QString code = Text(row, "AUSERCODE");
        const QString dep = Text(row, "DFULLNAME"), person = Text(row, "EFULLNAME"), unit = Text(row, "BFULLNAME"),
                      project = Text(row, "mFullName");
        QString aux;
        // The auxiliary text takes the first non-empty name in the order department, person, unit,
        // project. With no department but a person, it is the person.
        for (const QString &name : {dep, person, unit, project})
            if (aux.isEmpty())
                aux = name;
        set("摘要", Text(row, "COMMENT"));
        set("科目编号", code);
        set("科目名称", subject.size() < 6 ? Text(row, "AFULLNAME") : GetSubjectPathText(code));
        set("借方金额", Number(row, "DEBITTOTAL"));
        set("贷方金额", Number(row, "LENDTOTAL"));
        set("单位类型", Number(row, "ISCLIENT") == 2 ? QStringLiteral("供应商") : QStringLiteral("客　户"));
        set("单位名称", unit);
        set("部门", dep);
        set("个人", person);
        set("项目", project);
        set("数量", Number(row, "Quantity"));
        set("单价", Number(row, "PRICE"));
        // The ticket field reads "settlement: bill number", and only when a settlement name is
        // present.
        const QString settle = Text(row, "jFullName");
        set("票号", settle.isEmpty() ? QString() : settle + QStringLiteral(": ") + Text(row, "jBillNo"));
        set("票据日期", Text(row, "jDate"));
        set("辅助核算", aux);
        lines.Post();
        // The total is taken as a currency value of the same column, apart from the double written
        // to the line.
        debitTotal = debitTotal + row.FieldByName(QStringLiteral("DEBITTOTAL")).AsCurrency();
    }
    // Rewinds the lines so that printing starts at the first one.
    lines.First();
}

void ShowVoucherRangePrint()
{
    // The voucher types are loaded before exec. The period defaults to the configured one, clamped
    // into 1 to 12.
    TprintcountForm form;
    form.LoadVoucherTypes();
    form.cbPeriod->setCurrentIndex(qBound(0, GetPeriodSetting() - 1, 11));
    form.exec();
}
