/*
 * Builds the fixed-asset card form, loads a stored card and its equipment, and keeps the dependent
 * amounts in step while the user edits. ShowCard runs SetQueryParams, ShowCardData (ClearCard,
 * ReadAssetCard, FillFromRow), LoadEquipment and LockFields, then shows the form modally. The
 * event filter sends the focus-out of plain fields to LeaveField, which validates and then calls
 * RecalcValues and UpdateMonthlyDepreciation; picker fields open their choosers through PickField.
 * The m_entered* texts taken on focus-in let a focus-out recalculate only when a value really
 * changed, and m_readOnly stops every recalculation, pick and grid check.
 */
#include "uFixedAssetsBasicInfoCard.h"

#include "ClientDataSet.h"
#include "Depreciation.h"
#include "FixWindowParts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ServerProcedures.h"
#include "SharedLookups.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uFixedAssetsBasicInfoSelect.h"
#include "uMessageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order matters: CheckMonthsForMethod tests indexes 2 and 3 (the third and fourth names), and
// FillFromRow maps the stored method text back to an index by its position here.
const QStringList kMethods{QStringLiteral("平均年限法"), QStringLiteral("工作量法"), QStringLiteral("双倍余额递减法"),
                           QStringLiteral("年数总和法")};
// Compared by text in cbxDeptypeChange and UpdateMonthlyDepreciation.
const QString kWorkload = QStringLiteral("工作量法");
// The grid never shows fewer rows than this; ClearCard resets to it, and FillEquipment only grows
// past it.
constexpr int kEquipmentRows = 14;
// Values are grid column indexes 1 to 7; column 0 is the narrow unlabelled column.
enum EquipmentColumn { eqName = 1, eqStand, eqUnit, eqQuantity, eqAmount, eqDate, eqComment };
// The largest amount the card takes, as the database keeps amounts.
const Decimal kLargest(9999999999999999, 4);
// Background of locked fields in LockAllBut.
const QColor k3DLight(0xE3, 0xE3, 0xE3);

// An information message with a single OK button.
void Hint(const QString &text, const QString &caption = QStringLiteral("提示信息"))
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

// The name of the row an id names; empty when the server finds none.
QString NameOf(const QString &sql)
{
    // Callers put a numeric id straight into the SQL, or quote a text id with SqlLiteral.
    return FixQueryValue(sql).toString().trimmed();
}

} // namespace

// Labels and edits share one grid in pairs: AddField column c takes grid columns 2c and 2c+1, so
// the date and method widgets placed at grid columns 4 and 5 line up with column 2. ClearCard runs
// last because it touches the grid, the combo and the check box.
TfrmFixCardNew::TfrmFixCardNew(QWidget *parent) : TfrmBaseEditForm(parent), qdsFix(new TQueryDataSet(this))
{
    setWindowTitle(QStringLiteral("固定资产卡片"));
    PageControl = new QTabWidget(this);
    auto *cardPage = new QWidget;
    m_grid = new QGridLayout(cardPage);
    mkUserCode = AddField(QStringLiteral("固定资产编号:"), 0, 0, 25);
    mkfullName = AddField(QStringLiteral("固定资产名称:"), 0, 1, 50);
    mkTypeName = AddPickerField(QStringLiteral("固定资产类别:"), 0, 2);
    mkStand = AddField(QStringLiteral("规格型号:"), 1, 0, 30);
    mkDepartName = AddPickerField(QStringLiteral("所属部门:"), 1, 1);
    mkAddMinus = AddPickerField(QStringLiteral("增减方式:"), 1, 2);
    mkState = AddPickerField(QStringLiteral("使用状况:"), 2, 0);
    mkOriTotal = AddField(QStringLiteral("入账原值:"), 2, 1, 20);
    mkHisdep = AddField(QStringLiteral("累计折旧:"), 2, 2, 20);
    mkNetValue = AddField(QStringLiteral("净值:"), 3, 0, 20);
    mkStockPlace = AddField(QStringLiteral("存放位置:"), 3, 1, 80);
    dtpDate = new QDateEdit(this);
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);
    m_grid->addWidget(new QLabel(QStringLiteral("入账日期:")), 3, 4);
    m_grid->addWidget(dtpDate, 3, 5);
    mkPvalrate = AddField(QStringLiteral("预计净残值率:"), 4, 0, 20, nullptr, QStringLiteral("%"));
    mkPvalue = AddField(QStringLiteral("预计净残值:"), 4, 1, 20);
    cbxDeptype = new QComboBox(this);
    cbxDeptype->addItems(kMethods);
    m_grid->addWidget(new QLabel(QStringLiteral("折旧方法:")), 4, 4);
    m_grid->addWidget(cbxDeptype, 4, 5);
    // The two month labels and the job-unit label are kept so cbxDeptypeChange can rename or hide
    // them for the workload method.
    mkPMonth = AddField(QStringLiteral("预计使用月份:"), 5, 0, 10, &lblPMonth);
    mkAMonth = AddField(QStringLiteral("已计提月份:"), 5, 1, 10, &lblAMonth);
    mkJobUnit = AddField(QStringLiteral("工作量单位:"), 5, 2, 20, &lblJobUnit);
    mkMonthrate = AddField(QStringLiteral("月折旧率:"), 6, 0, 20, nullptr, QStringLiteral("%"));
    mkMonthdep = AddField(QStringLiteral("月折旧额:"), 6, 1, 20);
    mkDepatype = AddPickerField(QStringLiteral("对应折旧科目:"), 6, 2);
    REditLess = AddField(QStringLiteral("减值准备:"), 7, 0, 20);
    CbxIsDec = new QCheckBox(this);
    m_grid->addWidget(new QLabel(QStringLiteral("不记提折旧:")), 7, 2);
    m_grid->addWidget(CbxIsDec, 7, 3);
    // Stretching the empty row keeps the fields packed at the top.
    m_grid->setRowStretch(8, 1);
    for (QLineEdit *amount : {mkOriTotal, mkHisdep, mkNetValue, mkPvalrate, mkPvalue, mkPMonth, mkAMonth, mkMonthrate, mkMonthdep, REditLess})
        amount->setAlignment(Qt::AlignRight);
    PageControl->addTab(cardPage, QStringLiteral("固定资产卡片"));

    // Eight columns: the unlabelled column 0 plus the seven named by EquipmentColumn.
    sgdFixing = new QTableWidget(kEquipmentRows, 8, this);
    sgdFixing->setHorizontalHeaderLabels({QString(), QStringLiteral("设备名称"), QStringLiteral("规格型号"), QStringLiteral("单位"),
                                          QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("使用日期"), QStringLiteral("备注")});
    sgdFixing->verticalHeader()->hide();
    sgdFixing->setColumnWidth(0, 24);
    // The filter grows the grid on Down and checks the current cell when the grid loses focus.
    sgdFixing->installEventFilter(this);
    PageControl->addTab(sgdFixing, QStringLiteral("附属设备"));

    pnlButtons = new QWidget(this);
    auto *buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    auto *all = new QVBoxLayout(this);
    all->addWidget(PageControl);
    all->addWidget(pnlButtons);
    resize(880, 340);

    // Amount fields get focus-in snapshots and focus-out recalculation; picker fields get
    // double-click and Enter. The monthly rate and monthly amount are left out because they are
    // computed.
    for (QLineEdit *e : {mkOriTotal, mkHisdep, mkNetValue, mkPvalrate, mkPvalue, mkPMonth, mkAMonth, REditLess, mkTypeName, mkAddMinus,
                         mkState, mkDepartName, mkDepatype})
        e->installEventFilter(this);
    connect(cbxDeptype, &QComboBox::currentIndexChanged, this, &TfrmFixCardNew::cbxDeptypeChange);
    // currentCellChanged passes the cell just left as its last two arguments; that cell is the one
    // checked.
    connect(sgdFixing, &QTableWidget::currentCellChanged, this,
            [this](int, int, int previousRow, int previousColumn) { EquipmentCellLeft(previousRow, previousColumn); });
    ClearCard();
}

// unit, when given, is shown after the edit in a small row layout; labelOut, when given, receives
// the caption label.
QLineEdit *TfrmFixCardNew::AddField(const QString &label, int row, int column, int maxLength, QLabel **labelOut,
                                    const QString &unit)
{
    auto *caption = new QLabel(label, this);
    auto *edit = new QLineEdit(this);
    edit->setMaxLength(maxLength);
    // The label without its colon becomes the field's name in AmountsSound's message.
    edit->setAccessibleName(QString(label).remove(QLatin1Char(':')));
    m_grid->addWidget(caption, row, column * 2);
    if (unit.isEmpty()) {
        m_grid->addWidget(edit, row, column * 2 + 1);
    } else {
        auto *line = new QHBoxLayout;
        line->addWidget(edit);
        line->addWidget(new QLabel(unit, this));
        m_grid->addLayout(line, row, column * 2 + 1);
    }
    if (labelOut)
        *labelOut = caption;
    return edit;
}

// A field filled by its picker only: the button, a double click or Enter opens it.
QLineEdit *TfrmFixCardNew::AddPickerField(const QString &label, int row, int column)
{
    // Read-only, so the text changes only through PickField.
    QLineEdit *edit = AddField(label, row, column, 100);
    edit->setReadOnly(true);
    // The trailing action makes actions() non-empty, which is how eventFilter and LockAllBut tell
    // a picker from a plain field.
    QAction *pick = edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    connect(pick, &QAction::triggered, this, [this, edit] { PickField(edit); });
    return edit;
}

// Commas are stripped, so "1,234.5" parses as 1234.5; blank text counts as zero; text that does
// not parse, or lies beyond plus or minus kLargest, gives nullopt.
std::optional<Decimal> TfrmFixCardNew::AmountOf(const QLineEdit *edit)
{
    const QString text = edit->text().trimmed().remove(QLatin1Char(','));
    if (text.isEmpty())
        return Decimal(0, 0);
    const std::optional<Decimal> value = Decimal::parse(text);
    if (!value || *value > kLargest || *value < -kLargest)
        return std::nullopt;
    return value;
}

// Bad text silently counts as zero, so callers that must reject it check AmountsSound first.
Decimal TfrmFixCardNew::AmountOrZero(const QLineEdit *edit)
{
    return AmountOf(edit).value_or(Decimal(0, 0));
}

// Rescaled to the number of decimals set for amounts.
QString TfrmFixCardNew::AmountText(const Decimal &value)
{
    return value.rescaled(KindDecimals(dkAmount)).toString();
}

// Every line edit under the form is cleared, including any a subclass adds. The date falls back to
// today only when DataModule1 is not set. Setting the combo to -1 emits currentIndexChanged when a
// method was selected, so cbxDeptypeChange runs on the emptied fields.
void TfrmFixCardNew::ClearCard()
{
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    cbxDeptype->setCurrentIndex(-1);
    CbxIsDec->setChecked(false);
    dtpDate->setDate(DataModule1 ? DataModule1->GetWorkingDate() : QDate::currentDate());
    m_typeId = m_departmentId = m_wayId = m_stateId = m_acountcode = 0;
    m_period = 0;
    m_departmentTree.clear();
    m_subjectId.clear();
    // clearContents keeps the row count, so setRowCount then drops rows added beyond
    // kEquipmentRows.
    sgdFixing->clearContents();
    sgdFixing->setRowCount(kEquipmentRows);
}

// ShowCard stops when this returns false; here it only closes the dataset and succeeds.
bool TfrmFixCardNew::SetQueryParams()
{
    qdsFix->Close();
    return true;
}

void TfrmFixCardNew::ShowCard()
{
    if (!SetQueryParams())
        return;
    ShowCardData();
    LoadEquipment();
    LockFields();
    exec();
}

// Clearing first keeps a previous card's figures off the form when the id finds no row.
void TfrmFixCardNew::ShowCardData()
{
    ClearCard();
    ReadAssetCard(*qdsFix, FixID.toLongLong());
    if (qdsFix->RecordCount() > 0)
        FillFromRow(*qdsFix);
    qdsFix->Close();
}

void TfrmFixCardNew::FillFromRow(TClientDataSet &row)
{
    const auto text = [&row](const char *field) { return row.FieldByName(QString::fromLatin1(field)).AsString().trimmed(); };
    const auto amount = [&row](const char *field) { return AmountText(row.FieldByName(QString::fromLatin1(field)).AsCurrency()); };
    FixID = text("BillID");
    mkUserCode->setText(text("CodeName"));
    mkfullName->setText(text("LongName"));
    mkStand->setText(text("Stand"));
    m_typeId = row.FieldByName(QStringLiteral("FixTypeID")).AsLargeInt();
    m_departmentId = row.FieldByName(QStringLiteral("DepartmentID")).AsLargeInt();
    m_wayId = row.FieldByName(QStringLiteral("Addminus")).AsLargeInt();
    m_stateId = row.FieldByName(QStringLiteral("StateID")).AsLargeInt();
    m_acountcode = row.FieldByName(QStringLiteral("acountcode")).AsLargeInt();
    m_period = row.FieldByName(QStringLiteral("Period")).AsInteger();
    mkOriTotal->setText(amount("OriTotal"));
    mkHisdep->setText(amount("Hisdep"));
    mkNetValue->setText(amount("Netvalue"));
    mkPvalrate->setText(amount("Pvalrate"));
    mkPvalue->setText(amount("Pvalue"));
    REditLess->setText(amount("LessFix"));
    mkJobUnit->setText(text("Gunite"));
    // Only the leading yyyy-MM-dd part is read; an unreadable date keeps the working date set by
    // ClearCard.
    const QDate date = QDate::fromString(text("Date").left(10), Qt::ISODate);
    if (date.isValid())
        dtpDate->setDate(date);
    // The check box means no depreciation, so a stored DoFixDep of 0 checks it.
    CbxIsDec->setChecked(row.FieldByName(QStringLiteral("DoFixDep")).AsInteger() == 0);
    // A method text not in kMethods gives -1 and leaves no method selected.
    cbxDeptype->setCurrentIndex(int(kMethods.indexOf(text("Deptype"))));
    // Called directly because setCurrentIndex emits no signal when the index is unchanged, and the
    // labels must still match the method.
    cbxDeptypeChange();
    // The stored figures stand after the method's own recalculation.
    mkPMonth->setText(text("Pmonth"));
    mkAMonth->setText(text("Amonth"));
    // The rate is stored as a float and shown at amount decimals.
    mkMonthrate->setText(AmountText(Decimal::fromDouble(row.FieldByName(QStringLiteral("Monthrate")).AsFloat(), KindDecimals(dkAmount))));
    mkMonthdep->setText(amount("Monthdep"));
    m_subjectId = text("DepatypeID");
    mkStockPlace->setText(text("Stockplace"));

    // The type, way and state names come from the same table; an id of 0 or less shows blank
    // without a query.
    const auto listName = [](qint64 id) {
        return id > 0 ? NameOf(QStringLiteral("SELECT LongName FROM AAAAAIA WHERE IndexID = %1").arg(id)) : QString();
    };
    mkTypeName->setText(listName(m_typeId));
    mkAddMinus->setText(listName(m_wayId));
    mkState->setText(listName(m_stateId));
    // Unlike the other ids, a department id of 0 is still looked up; m_departmentTree keeps its
    // SelfID.
    if (m_departmentId >= 0) {
        mkDepartName->setText(NameOf(QStringLiteral("SELECT LongName FROM AAAAABS WHERE IndexID = %1").arg(m_departmentId)));
        m_departmentTree = NameOf(QStringLiteral("SELECT SelfID FROM AAAAABS WHERE IndexID = %1").arg(m_departmentId));
    }
    if (!m_subjectId.isEmpty())
        mkDepatype->setText(NameOf(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = %1").arg(SqlLiteral(m_subjectId))));
}

// A card without an id has no equipment; an empty list leaves the grid as ClearCard left it.
void TfrmFixCardNew::LoadEquipment()
{
    if (FixID.isEmpty())
        return;
    TQueryDataSet rows;
    const int result = ListAssetEquipment(rows, FixID.toLongLong());
    if (result != fixedassetcode::kListEmpty)
        FillEquipment(rows);
}

void TfrmFixCardNew::FillEquipment(TClientDataSet &rows)
{
    // Always one spare blank row: 3 records keep 14 rows, 20 records give 21.
    sgdFixing->setRowCount(std::max(kEquipmentRows, rows.RecordCount() + 1));
    int r = 0;
    for (rows.First(); !rows.Eof(); rows.Next(), ++r) {
        // r is captured by reference, so each record goes to its own row.
        const auto put = [&](int column, const QString &text) { sgdFixing->setItem(r, column, new QTableWidgetItem(text)); };
        put(eqName, rows.FieldByName(QStringLiteral("LongName")).AsString().trimmed());
        put(eqStand, rows.FieldByName(QStringLiteral("stand")).AsString().trimmed());
        put(eqUnit, rows.FieldByName(QStringLiteral("Unite")).AsString().trimmed());
        put(eqQuantity, rows.FieldByName(QStringLiteral("Quantity")).AsString().trimmed());
        put(eqAmount, AmountText(rows.FieldByName(QStringLiteral("SumTo")).AsCurrency()));
        // Only the date part of the stored value is shown.
        put(eqDate, rows.FieldByName(QStringLiteral("Userdate")).AsString().left(10));
        put(eqComment, rows.FieldByName(QStringLiteral("Comment")).AsString());
    }
}

// Read-only locks every field and the grid; otherwise LockAllBut still locks the computed fields.
void TfrmFixCardNew::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    LockAllBut(readOnly ? QList<QWidget *>{} : CardFields());
    sgdFixing->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
}

QList<QWidget *> TfrmFixCardNew::CardFields() const
{
    return {mkUserCode, mkfullName, mkTypeName, mkStand, mkAddMinus, mkHisdep, mkNetValue, mkStockPlace,
            dtpDate, mkAMonth, mkJobUnit, mkMonthrate, mkMonthdep, mkDepartName, mkState, mkOriTotal,
            CbxIsDec, mkPvalrate, mkPvalue, cbxDeptype, mkPMonth, mkDepatype, REditLess};
}

// A field is locked when it is not listed as editable or is one of the three computed fields.
// Plain line edits turn read-only so their text stays selectable; picker edits, the combo, the
// check box and the date are disabled instead, which also disables a picker's button.
void TfrmFixCardNew::LockAllBut(const QList<QWidget *> &editable)
{
    const QList<QWidget *> computed{mkNetValue, mkMonthrate, mkMonthdep};
    for (QWidget *w : CardFields()) {
        const bool locked = !editable.contains(w) || computed.contains(w);
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->actions().isEmpty())
            edit->setReadOnly(locked);
        else
            w->setEnabled(!locked);
        QPalette look = w->palette();
        // An unlocked field takes the form's own base colour back.
        look.setColor(QPalette::Base, locked ? k3DLight : palette().color(QPalette::Base));
        w->setPalette(look);
    }
}

void TfrmFixCardNew::cbxDeptypeChange()
{
    // The job-unit field shows only for the workload method, and the two month fields are
    // relabelled as workloads.
    const bool workload = cbxDeptype->currentText() == kWorkload;
    lblPMonth->setText(workload ? QStringLiteral("预计工作量:") : QStringLiteral("预计使用月份:"));
    lblAMonth->setText(workload ? QStringLiteral("已提工作量:") : QStringLiteral("已计提月份:"));
    lblJobUnit->setVisible(workload);
    mkJobUnit->setVisible(workload);
    CheckMonthsForMethod();
    UpdateMonthlyDepreciation();
}

// The life of the two methods that depreciate by years is whole years, at least two.
void TfrmFixCardNew::CheckMonthsForMethod()
{
    // Only for the third and fourth methods, and only once a life has been typed. 30 months fails
    // the twelve check, 12 fails the 24 check, and 36 passes; a failing value is cleared.
    const int method = cbxDeptype->currentIndex();
    if ((method != 2 && method != 3) || mkPMonth->text().trimmed().isEmpty())
        return;
    int months = 0;
    // Text that is not a number counts as 0 and so gets the first message.
    if (!TextToInt(mkPMonth->text(), months))
        months = 0;
    if (months < 24)
        Hint(QStringLiteral("在双倍余额递减法,年数总和法中你输入的使用月份应大于等于24！"));
    else if (months % 12 != 0)
        Hint(QStringLiteral("在双倍余额递减法、年数总和法中你输入的使用月份应能被12整除！"));
    else
        return;
    mkPMonth->clear();
}

// A read-only card keeps its stored figures. Both fields start at zero and are computed only when
// the cost is non-zero and the planned life is non-zero and greater than the months done; when
// m.applies is false they stay zero.
void TfrmFixCardNew::UpdateMonthlyDepreciation()
{
    if (m_readOnly)
        return;
    mkMonthrate->setText(QStringLiteral("0.0000"));
    mkMonthdep->setText(QStringLiteral("0.00"));
    const Decimal cost = AmountOrZero(mkOriTotal);
    const int planned = StrToIntLead(mkPMonth->text()), done = StrToIntLead(mkAMonth->text());
    if (!cost.isZero() && planned != 0 && planned > done) {
        const QString method = cbxDeptype->currentText();
        // The rate is rounded to tax-rate decimals and the amount to amount decimals.
        const MonthlyDepreciation m = CalcMonthlyDepreciation(
            {method, cost, AmountOrZero(mkNetValue), AmountOrZero(mkPvalue), planned, done, {}}, KindDecimals(dkAmount),
            KindDecimals(dkTaxRate));
        // The workload method depreciates by each period's workload: no monthly figure.
        if (method == kWorkload || method.isEmpty()) {
            mkMonthrate->clear();
            mkMonthdep->clear();
        } else if (m.applies) {
            mkMonthrate->setText(m.rate.toString());
            mkMonthdep->setText(m.amount.toString());
        }
    }
    // Both in amount format; an emptied field shows 0.
    for (QLineEdit *e : {mkMonthrate, mkMonthdep})
        e->setText(e->text().isEmpty() ? QStringLiteral("0") : AmountText(AmountOrZero(e)));
}

// Mode P derives net value = cost - depreciation - impairment and residual = cost x rate / 100:
// cost 1000, depreciation 200, rate 5 give net 800 and residual 50. Any other mode derives
// depreciation = cost - net - impairment and rate = residual x 100 / cost: net 700 and residual 40
// give depreciation 300 and rate 4. A cost of zero or less only zeroes the derived pair.
void TfrmFixCardNew::RecalcValues(QChar mode)
{
    if (m_readOnly)
        return;
    // All six amounts are checked first; the first bad one stops the recalculation.
    if (!AmountsSound({REditLess, mkOriTotal, mkHisdep, mkPvalrate, mkNetValue, mkPvalue}))
        return;
    // A blank or zero impairment is shown as 0.
    if (AmountOrZero(REditLess).isZero())
        REditLess->setText(QStringLiteral("0"));
    const Decimal cost = AmountOrZero(mkOriTotal), depreciated = AmountOrZero(mkHisdep), impairment = AmountOrZero(REditLess),
                  rate = AmountOrZero(mkPvalrate), net = AmountOrZero(mkNetValue), residual = AmountOrZero(mkPvalue);
    const Decimal hundred(100, 0), zero(0, 0);
    if (cost > zero) {
        if (mode == u'P') {
            mkNetValue->setText(AmountText(cost - depreciated - impairment));
            if (!rate.isZero())
                mkPvalue->setText(AmountText(Decimal::divide(cost * rate, hundred, KindDecimals(dkAmount), false)));
        } else {
            mkHisdep->setText(AmountText(cost - net - impairment));
            mkPvalrate->setText(AmountText(Decimal::divide(residual * hundred, cost, KindDecimals(dkAmount), false)));
            // The inputs are recorded as already seen, so the next focus-out of these fields sees
            // no change and does not undo this pass.
            m_enteredOri = mkOriTotal->text();
            m_enteredRate = mkPvalrate->text();
            m_enteredResidual = mkPvalue->text();
        }
        return;
    }
    if (mode == u'P') {
        mkNetValue->setText(QStringLiteral("0.00"));
        mkPvalue->setText(QStringLiteral("0.00"));
    } else {
        mkHisdep->setText(QStringLiteral("0.00"));
        mkPvalrate->setText(QStringLiteral("0"));
    }
}

bool TfrmFixCardNew::AmountsSound(const QList<QLineEdit *> &fields)
{
    for (QLineEdit *e : fields) {
        const QString typed = e->text();
        // Emptied before the message: the field that loses the focus to the message box
        // recalculates with it blank, and the message shows once.
        e->clear();
        // The text goes back only when accepted, so a refused field stays blank.
        if (!FixTypedAmount(typed, e->accessibleName()))
            return false;
        e->setText(typed);
    }
    return true;
}

void TfrmFixCardNew::LeaveField(QLineEdit *field)
{
    // An amount that is no amount is said at once, whatever follows from it.
    const QList<QLineEdit *> amounts{mkOriTotal, mkHisdep, mkNetValue, mkPvalrate, mkPvalue, REditLess};
    if (amounts.contains(field) && !AmountsSound({field}))
        return;
    // Compares the current amount with the text saved on focus-in. Commas are stripped and
    // unparsable text counts as zero, so "1,000" against "1000" is no change.
    const auto changed = [field](const QString &entered) { return AmountOrZero(field) != Decimal::parse(QString(entered).remove(u',')).value_or(Decimal(0, 0)); };
    // A new cost recalculates only when it changed; depreciation and impairment recalculate on
    // every focus-out.
    if (field == mkOriTotal) {
        if (changed(m_enteredOri)) {
            RecalcValues(u'P');
            UpdateMonthlyDepreciation();
        }
    } else if (field == mkHisdep || field == REditLess) {
        RecalcValues(u'P');
        UpdateMonthlyDepreciation();
    } else if (field == mkNetValue) {
        RecalcValues(u'I');
    } else if (field == mkPvalrate) {
        // A rate above 100 is cleared before the change test, so a clearing counts as a change
        // whenever the earlier rate was non-zero.
        if (AmountOrZero(mkPvalrate) > Decimal(100, 0)) {
            Hint(QStringLiteral("预计净残值率不能大于100！"));
            mkPvalrate->clear();
        }
        if (changed(m_enteredRate))
            RecalcValues(u'P');
    } else if (field == mkPvalue) {
        if (changed(m_enteredResidual))
            RecalcValues(u'I');
    } else if (field == mkPMonth) {
        CheckMonthsForMethod();
        UpdateMonthlyDepreciation();
    } else if (field == mkAMonth) {
        UpdateMonthlyDepreciation();
    }
}

// A cancelled or empty pick keeps the previous value and id.
void TfrmFixCardNew::PickField(QLineEdit *field)
{
    if (m_readOnly)
        return;
    if (field == mkDepatype) {
        PickSubject();
        return;
    }
    TAccBase chosen;
    if (field == mkDepartName) {
        TAccBaseArray rows;
        // Departments use the general picker and keep both IndexID and SelfID; type, way and state
        // use the fixed-asset picker and store its SelfID as a number.
        if (!SelectBasicInfo(u'Q', u'D', u'0', QString(), QString(), QString(), 1, rows) || rows.isEmpty())
            return;
        mkDepartName->setText(rows[0].LongName);
        m_departmentId = rows[0].IndexID;
        m_departmentTree = rows[0].SelfID;
        return;
    }
    const QChar kind = field == mkTypeName ? u'C' : field == mkAddMinus ? u'A' : u'U';
    if (!SelectFixBasicInfo(kind, 0, chosen, this))
        return;
    field->setText(chosen.LongName);
    (field == mkTypeName ? m_typeId : field == mkAddMinus ? m_wayId : m_stateId) = chosen.SelfID.toLongLong();
}

// Depreciation is charged to a cost or an expense: a subject under one of the three fee
// subjects or in the cost class.
void TfrmFixCardNew::PickSubject()
{
    TAccBaseArray rows;
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QString(), QString(), 1, rows) || rows.isEmpty())
        return;
    const QString previousName = mkDepatype->text(), previousId = m_subjectId;
    mkDepatype->setText(rows[0].LongName);
    m_subjectId = rows[0].SelfID;
    bool allowed = false;
    for (const char *fee : {"ACCOUNT_BUSINESS_FEE_ID", "ACCOUNT_OVERHEAD_FEE_ID", "ACCOUNT_FINANCIAL_FEE_ID"}) {
        const QString id = GetDefaultSubjectID(QString::fromLatin1(fee));
        allowed = allowed || (!id.isEmpty() && m_subjectId.left(10) == id.left(10));
    }
    const QString cost = GetDefaultSubjectID(QStringLiteral("ACCOUNT_ROOT_COST_ID"));
    allowed = allowed || (!cost.isEmpty() && m_subjectId.left(5) == cost.left(5));
    if (!allowed) {
        Hint(QStringLiteral("你必须选择成本类或费用类科目。"), QStringLiteral("提示"));
        mkDepatype->clear();
        m_subjectId.clear();
        return;
    }
    SubjectChosen(previousName, previousId);
}

// A name that another row holds may not be left; a new name gets its defaults and a row
// for the next one.
void TfrmFixCardNew::EquipmentCellLeft(int row, int column)
{
    if (m_checkingCell || m_readOnly || row < 0)
        return;
    const auto text = [this](int r, int c) {
        const QTableWidgetItem *item = sgdFixing->item(r, c);
        return item ? item->text().trimmed() : QString();
    };
    const auto put = [this](int r, int c, const QString &value) { sgdFixing->setItem(r, c, new QTableWidgetItem(value)); };
    const QString value = text(row, column);
    if (value.isEmpty())
        return;
    if (column == eqName) {
        for (int r = 0; r < sgdFixing->rowCount(); ++r) {
            if (r != row && text(r, eqName) == value) {
                Hint(QStringLiteral("设备名称不能相同！"));
                m_checkingCell = true;
                sgdFixing->setCurrentCell(row, column);
                m_checkingCell = false;
                return;
            }
        }
        if (text(row, eqQuantity).isEmpty()) {
            put(row, eqQuantity, QStringLiteral("0"));
            sgdFixing->setRowCount(sgdFixing->rowCount() + 1);
        }
        if (text(row, eqAmount).isEmpty())
            put(row, eqAmount, QStringLiteral("0.00"));
        if (text(row, eqDate).isEmpty())
            put(row, eqDate, DataModule1->GetWorkingDate().toString(Qt::ISODate));
    } else if (column == eqQuantity) {
        put(row, column, FloatToStrKind(dkQuantity, TextToFloatOrZero(value)));
    } else if (column == eqAmount) {
        put(row, column, AmountText(Decimal::parse(QString(value).remove(u',')).value_or(Decimal(0, 0))));
    } else if (column == eqDate) {
        const QDate date = QDate::fromString(value, Qt::ISODate);
        put(row, column, (date.isValid() ? date : DataModule1->GetWorkingDate()).toString(Qt::ISODate));
    }
}

// Focus-in saves the snapshot that LeaveField compares against. Double-click and Enter on a picker
// open it and are consumed; every other event also goes on to the base filter.
bool TfrmFixCardNew::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    const bool picker = field && !field->actions().isEmpty();
    if (field && event->type() == QEvent::FocusIn) {
        if (field == mkOriTotal)
            m_enteredOri = field->text();
        else if (field == mkPvalrate)
            m_enteredRate = field->text();
        else if (field == mkPvalue)
            m_enteredResidual = field->text();
    } else if (field && !picker && event->type() == QEvent::FocusOut && !m_readOnly) {
        LeaveField(field);
    } else if (picker && event->type() == QEvent::MouseButtonDblClick) {
        PickField(field);
        return true;
    } else if (picker && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PickField(field);
            return true;
        }
    } else if (watched == sgdFixing && event->type() == QEvent::KeyPress && !m_readOnly) {
        // Down from either of the last two rows adds one: with 14 rows, Down on row 12 makes 15,
        // so a blank row always lies below.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && sgdFixing->currentRow() >= sgdFixing->rowCount() - 2)
            sgdFixing->setRowCount(sgdFixing->rowCount() + 1);
    } else if (watched == sgdFixing && event->type() == QEvent::FocusOut && !m_readOnly) {
        // The grid's own focus-out checks the cell being left, since currentCellChanged fires only
        // on moving between cells.
        EquipmentCellLeft(sgdFixing->currentRow(), sgdFixing->currentColumn());
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}
