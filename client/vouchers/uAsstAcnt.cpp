/*
 * Asks for the auxiliary items that a voucher line's subject tracks (department, employee, client
 * or supplier, project, quantity, settlement and custom items) and hands them back in a TAsstAcnt.
 * EditAuxiliaryItems reads the subject's flags with ReadSubjectAuxFlags, then builds TfrmAsstAcnt
 * on a copy of the record and copies the dialog's record back only after OK. The dialog adds one
 * band for each tracked item, narrowed by FocusItem. Picker boxes fill ids through
 * SelectBasicInfo, and focus-out handlers keep quantity, price and amount in step. CheckAndTake
 * checks the required items before it writes the boxes into the record.
 */
#include "uAsstAcnt.h"

#include "BasicInfoCard.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerParams.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "VoucherCustomItems.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Thirty '0' characters. A CustomItemSelect equal to this marks a subject with no custom items,
// and any other text counts as having some.
const QString kNoCustomItems(30, QLatin1Char('0'));

void ShowError(const QString &text)
{
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

// The price box writes every place of the amount kind: 2.5 -> "2.50".
QString AmountPlacesText(const Decimal &price)
{
    return RoundKind(dkAmount, price).rescaled(KindDecimals(dkAmount)).toString();
}

} // namespace

bool TSubjectAuxFlags::HasCustomItems() const { return CustomItemSelect != kNoCustomItems; }

bool TSubjectAuxFlags::CustomItemSelected(int n) const
{
    // Item n is read from the right: with a 30-character selection, item 1 is character 29 and
    // item 30 is character 0. An n past the length gives a negative index and returns false.
    const int at = int(CustomItemSelect.size()) - n;
    return at >= 0 && CustomItemSelect.at(at) == QLatin1Char('1');
}

bool ReadSubjectAuxFlags(const QString &SubjectID, TSubjectAuxFlags &Flags)
{
    // Reads through the module's shared QueryDataSet2 and closes it at the end. When the query
    // fails or finds no row, it returns false and leaves Flags unchanged.
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    if (!OpenSqlIntoDataSet(QStringLiteral("select SelfID, LongName, CodeName, CheckQty, CheckDep, CheckClient, "
                                           "CheckBType, CheckEType, CheckJType, CheckMType, CheckMTypeID, "
                                           "CustomItemSelect, QtyUnit from AAAAAGE where SelfID = ")
                                + SqlLiteral(SubjectID),
                            ds) ||
        ds->IsEmpty())
        return false;
    const auto text = [ds](const char *name) { return ds->FieldByName(QLatin1String(name)).AsString(); };
    // Check columns hold integers, and any nonzero value counts as tracked.
    const auto flag = [ds](const char *name) { return ds->FieldByName(QLatin1String(name)).AsInteger() != 0; };
    Flags.SelfID = text("SelfID");
    Flags.LongName = text("LongName");
    Flags.CodeName = text("CodeName");
    Flags.CheckMTypeID = text("CheckMTypeID");
    Flags.CustomItemSelect = text("CustomItemSelect");
    Flags.QtyUnit = text("QtyUnit");
    Flags.CheckQty = flag("CheckQty");
    Flags.CheckDep = flag("CheckDep");
    Flags.CheckClient = flag("CheckClient");
    Flags.CheckBType = flag("CheckBType");
    Flags.CheckEType = flag("CheckEType");
    Flags.CheckJType = flag("CheckJType");
    Flags.CheckMType = flag("CheckMType");
    ds->Close();
    return true;
}

QList<TCustomItemDef> ReadCustomItemDefs()
{
    QList<TCustomItemDef> defs;
    TQueryDataSet ds;
    // Returns an empty list when the select fails. Rows are ordered by ItemId, so BuildCustomBand
    // takes list index k as custom item k+1.
    if (!OpenCardSelect(ds, QStringLiteral("select * from AAAAAGS order by ItemId")))
        return defs;
    for (ds.First(); !ds.Eof(); ds.Next())
        defs.append({ds.FieldByName(QStringLiteral("ItemName")).AsString(),
                     ds.FieldByName(QStringLiteral("DataType")).AsString().trimmed(),
                     ds.FieldByName(QStringLiteral("NotNeed")).AsInteger() != 0,
                     ds.FieldByName(QStringLiteral("MaxLength")).AsInteger()});
    return defs;
}

bool EditAuxiliaryItems(const QString &SubjectID, bool Editable, bool WithSettlement, TAsstAcnt &Rec, int FocusItem)
{
    TSubjectAuxFlags subject;
    // Returns false when the subject is not found or the dialog is cancelled. Rec changes only
    // after OK, and then from the dialog's own copy.
    if (!ReadSubjectAuxFlags(SubjectID, subject))
        return false;
    TfrmAsstAcnt dialog(subject, Editable, WithSettlement, Rec, FocusItem, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Rec = dialog.Record();
    return true;
}

TfrmAsstAcnt::TfrmAsstAcnt(const TSubjectAuxFlags &Subject, bool Editable, bool WithSettlement, const TAsstAcnt &Rec,
                           int FocusItem, QWidget *parent)
    : TfrmBaseEditForm(parent), m_subject(Subject), m_editable(Editable), m_rec(Rec)
{
    setWindowTitle(QStringLiteral("输入辅助核算项目") + QStringLiteral(" 科目：") + Subject.LongName +
                   QStringLiteral(" - ") + Subject.CodeName);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("科目核算了下列的项目，请依次输入符合条件的数据"), this));
    m_bands = new QVBoxLayout;
    layout->addLayout(m_bands);

    // FocusItem 0 shows every band the subject tracks. The values 1 (department), 2 (employee), 3
    // or 4 (client and supplier), 5 (quantity) and 6 (project) narrow the dialog to that band
    // alone.
    const auto shows = [FocusItem](std::initializer_list<int> items) {
        return std::find(items.begin(), items.end(), FocusItem) != items.end();
    };
    if (shows({0, 1}) && Subject.CheckDep)
        gbDept = AddPickerBand(QStringLiteral("部门"), edtDept, Rec.DeptName, u'D');
    if (shows({0, 2}) && Subject.CheckEType)
        gbEmp = AddPickerBand(QStringLiteral("职员"), edtEmp, Rec.EmpName, u'E');
    if (shows({0, 3, 4}) && Subject.CheckClient)
        gbClient = AddPickerBand(QStringLiteral("客户"), edtClient, Rec.UnitName, u'C');
    if (shows({0, 3, 4}) && Subject.CheckBType)
        gbSupplier = AddPickerBand(QStringLiteral("供应商"), edtSupplier, Rec.UnitName, u'S');
    if (shows({0, 6}) && Subject.CheckMType)
        gbProject = AddPickerBand(QStringLiteral("项目"), edtProject, Rec.ProjectName, u'M');

    // The quantity boxes exist whether or not the band shows: OK reads them always.
    edtQty = new TExEdit(this);
    edtPrice = new TExEdit(this);
    edtTotal = new TExEdit(this);
    rbDebit = new QRadioButton(QStringLiteral("借方"), this);
    rbCredit = new QRadioButton(QStringLiteral("贷方"), this);
    // A line with an amount but no quantity opens as quantity 1 at a price equal to the amount;
    // for example, amount 80 shows 1, 80 and 80.
    if (!IsZeroAmount(Rec.Total) && IsZeroAmount(Rec.Qty)) {
        edtQty->setText(QStringLiteral("1"));
        edtPrice->setText(DecimalToStrKind(dkAmount, Rec.Total));
        edtTotal->setText(DecimalToStrKind(dkAmount, Rec.Total));
    } else {
        edtQty->setText(DecimalToStrKind(dkQuantity, Rec.Qty));
        edtTotal->setText(DecimalToStrKind(dkAmount, Rec.Total));
        // Otherwise the price is the amount over the quantity at price decimals, or 0 when there
        // is no quantity.
        edtPrice->setText(Rec.Qty.isZero() ? QStringLiteral("0")
                                           : DecimalToStrKind(dkPrice, Decimal::divide(Rec.Total, Rec.Qty, KindDecimals(dkPrice), false)));
    }
    (Rec.Direction == u'd' ? rbDebit : rbCredit)->setChecked(true);
    if (shows({0, 5}) && Subject.CheckQty) {
        gbQty = new QGroupBox(QStringLiteral("数量"), this);
        auto *row = new QHBoxLayout(gbQty);
        for (auto [caption, edit] : {std::pair{"数量", edtQty}, {"单价", edtPrice}, {"金额", edtTotal}}) {
            row->addWidget(new QLabel(QString::fromUtf8(caption), gbQty));
            row->addWidget(edit);
            // Through this filter, QtyLeft, PriceLeft and TotalLeft run when these boxes lose
            // focus.
            edit->installEventFilter(this);
        }
        row->addWidget(rbDebit);
        row->addWidget(rbCredit);
        gbQty->setEnabled(Editable);
        m_bands->addWidget(gbQty);
    } else {
        for (QWidget *w : {static_cast<QWidget *>(edtQty), static_cast<QWidget *>(edtPrice),
                           static_cast<QWidget *>(edtTotal), static_cast<QWidget *>(rbDebit),
                           static_cast<QWidget *>(rbCredit)})
            w->hide();
    }

    // Settlement and custom items appear only in the full dialog (FocusItem 0), and only when the
    // caller asks for settlement.
    if (FocusItem == 0 && WithSettlement && Subject.CheckJType) {
        gbSettle = AddPickerBand(QStringLiteral("结算方式"), edtSettle, Rec.SettleName, u'J');
        auto *row = qobject_cast<QHBoxLayout *>(gbSettle->layout());
        edtBillNo = new TExEdit(gbSettle);
        edtBillNo->setText(Rec.BillNo);
        edtSettleDate = new TExEdit(gbSettle);
        // A stored settlement date of 0 falls back to the working date; both are counted in days.
        const double date = Rec.SettleDate != 0 ? Rec.SettleDate : DateToDays(DataModule1->GetWorkingDate());
        edtSettleDate->setText(DateText(DaysToDate(int(date))));
        row->addWidget(new QLabel(QStringLiteral("票号"), gbSettle));
        row->addWidget(edtBillNo);
        row->addWidget(new QLabel(QStringLiteral("结算日期"), gbSettle));
        row->addWidget(edtSettleDate);
    }
    if (FocusItem == 0 && WithSettlement && Subject.HasCustomItems())
        BuildCustomBand();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Neither button is auto-default, so Enter reaches keyPressEvent, which moves between boxes
    // instead of closing the dialog.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    // OK closes the dialog only when CheckAndTake accepts the input; otherwise the dialog stays
    // open after its message.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (CheckAndTake())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
    FormCreate();
}

// Creates a titled band holding one picker box and stores the box in the member passed by
// reference. The kind letter is what Pick passes to SelectBasicInfo. The 'picked' property holds
// the last chosen text, so Enter can tell typed text from a choice.
QGroupBox *TfrmAsstAcnt::AddPickerBand(const QString &title, TExEdit *&edit, const QString &text, QChar kind)
{
    auto *band = new QGroupBox(title, this);
    auto *row = new QHBoxLayout(band);
    edit = new TExEdit(band);
    edit->setText(text);
    edit->Button().SetVisible(true);
    edit->setProperty("kind", QString(kind));
    edit->setProperty("picked", text);
    edit->installEventFilter(this);
    TExEdit *box = edit;
    connect(edit, &TCustomExEdit::OnButtonClick, this, [this, box] { Pick(box); });
    row->addWidget(edit);
    // A read-only dialog shows the band disabled.
    band->setEnabled(m_editable);
    m_bands->addWidget(band);
    return band;
}

bool TfrmAsstAcnt::Pick(TExEdit *edit)
{
    const QChar kind = edit->property("kind").toString().at(0);
    TAccBaseArray chosen;
    const bool project = kind == u'M';
    // The typed text is where the search starts. A project pick is narrowed by the subject's
    // CheckMTypeID and passes '0' where other kinds pass '1'. A failed or empty choice returns
    // false and changes nothing.
    if (!SelectBasicInfo(u'Q', kind, project ? u'0' : u'1', edit->text().trimmed(),
                         project ? m_subject.CheckMTypeID : QString(), QString(), 0, chosen) ||
        chosen.isEmpty())
        return false;
    const TAccBase &row = chosen.first();
    edit->setText(row.LongName);
    edit->setProperty("picked", row.LongName);
    if (edit == edtDept) {
        m_rec.DeptID = row.SelfID;
        m_rec.DeptName = row.LongName;
    } else if (edit == edtEmp) {
        m_rec.EmpID = row.SelfID;
        m_rec.EmpName = row.LongName;
    } else if (edit == edtClient || edit == edtSupplier) {
        m_rec.UnitID = row.SelfID;
        m_rec.UnitName = row.LongName;
        for (TExEdit *unit : {edtClient, edtSupplier})
            if (unit)
                unit->setText(row.LongName);
    } else if (edit == edtProject) {
        m_rec.ProjectID = row.SelfID;
        m_rec.ProjectName = row.LongName;
    } else if (edit == edtSettle) {
        // For settlement only the id is stored here; CheckAndTake takes the name from the box.
        m_rec.SettleID = row.SelfID;
    }
    return true;
}

// A picker box left empty drops its id, so CheckAndTake's required-item test fails for it. The
// name kept in the record stays as it was.
void TfrmAsstAcnt::ClearBlankId(TExEdit *edit)
{
    if (!edit->text().trimmed().isEmpty())
        return;
    if (edit == edtDept)
        m_rec.DeptID.clear();
    else if (edit == edtEmp)
        m_rec.EmpID.clear();
    else if (edit == edtClient || edit == edtSupplier)
        m_rec.UnitID.clear();
    else if (edit == edtProject)
        m_rec.ProjectID.clear();
    else if (edit == edtSettle)
        m_rec.SettleID.clear();
}

// On leaving quantity, the quantity is normalized and the amount recomputed as price × quantity;
// for example, price 2.50 and quantity 4 give 10.
void TfrmAsstAcnt::QtyLeft()
{
    const Decimal qty = StrToDecimalKind(dkQuantity, edtQty->text());
    edtQty->setText(DecimalToStrKind(dkQuantity, qty));
    edtTotal->setText(DecimalToStrKind(dkAmount, StrToDecimalKind(dkPrice, edtPrice->text()) * qty));
}

// The price is shown at amount places (see AmountPlacesText), and the amount follows as price ×
// quantity.
void TfrmAsstAcnt::PriceLeft()
{
    const Decimal price = StrToDecimalKind(dkPrice, edtPrice->text());
    edtPrice->setText(AmountPlacesText(price));
    edtTotal->setText(DecimalToStrKind(dkAmount, price * StrToDecimalKind(dkQuantity, edtQty->text())));
}

// The amount is normalized, and the price is derived as amount / quantity at amount decimals. With
// two amount places, 10 over quantity 4 shows 2.50; a zero quantity shows 0.
void TfrmAsstAcnt::TotalLeft()
{
    const Decimal total = StrToDecimalKind(dkAmount, edtTotal->text());
    edtTotal->setText(DecimalToStrKind(dkAmount, total));
    const Decimal qty = StrToDecimalKind(dkQuantity, edtQty->text());
    edtPrice->setText(!qty.isZero() ? AmountPlacesText(Decimal::divide(total, qty, KindDecimals(dkAmount), false))
                                    : QStringLiteral("0"));
}

// Normalizes a custom box by its data type: real numbers at amount places, integers with
// unreadable text as 0, and dates as date text. Only an unreadable nonempty date fails, which
// shows a message, puts the focus back and returns false; an empty date passes.
bool TfrmAsstAcnt::CustomLeft(TExEdit *edit)
{
    const QString type = edit->property("type").toString();
    const QString text = edit->text().trimmed();
    if (type == QStringLiteral("实数")) {
        edit->setText(FloatToStrKind(dkAmount, TextToFloatOrZero(text)));
    } else if (type == QStringLiteral("整型")) {
        int value = 0;
        edit->setText(QString::number(TextToInt(text, value) ? value : 0));
    } else if (type == QStringLiteral("日期") && !text.isEmpty()) {
        const int days = DateTextToDays(text, false);
        if (days == 0) {
            ShowError(QStringLiteral("日期录入错误！请重新录入"));
            edit->setFocus();
            return false;
        }
        edit->setText(DateText(DaysToDate(days)));
    }
    return true;
}

// Lays out one label and box for each selected custom item in two columns, filling the first
// column from top to bottom before the second.
void TfrmAsstAcnt::BuildCustomBand()
{
    gbCustom = new QGroupBox(QStringLiteral("自定义项目"), this);
    auto *outer = new QVBoxLayout(gbCustom);
    auto *scroll = new QScrollArea(gbCustom);
    auto *inner = new QWidget;
    auto *grid = new QGridLayout(inner);
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    m_defs = ReadCustomItemDefs();
    const int selected = int(m_subject.CustomItemSelect.count(QLatin1Char('1')));
    // Rows per column round up. For example, 5 selected items give 3 rows: items 0–2 go in grid
    // columns 0–1 and items 3–4 in grid columns 2–3.
    const int rows = selected / 2 + selected % 2;
    int created = 0;
    for (int k = 0; k < m_subject.CustomItemSelect.size(); ++k) {
        // Items that have no definition from ReadCustomItemDefs are skipped.
        if (!m_subject.CustomItemSelected(k + 1) || k >= m_defs.size())
            continue;
        const TCustomItemDef &def = m_defs[k];
        auto *label = new QLabel(def.ItemName, inner);
        // Required items get red captions, and CheckAndTake refuses them when empty.
        if (def.Required)
            label->setStyleSheet(QStringLiteral("color: red"));
        auto *edit = new TExEdit(inner);
        if (def.MaxLength > 0)
            edit->setMaxLength(def.MaxLength);
        edit->setProperty("item", k + 1);
        edit->setProperty("type", def.DataType);
        edit->setProperty("required", def.Required);
        // Only the first 16 items take a value from the record; later items start empty and are
        // not written back.
        if (k < 16) {
            const QString value = m_rec.CustomItems[k];
            // customItemKind decides how the stored text is shown: decimals at amount places,
            // integers by their leading number, and text as it is.
            switch (customItemKind(k + 1)) {
            case CustomItemKind::Decimal:
                edit->setText(FloatToStrKind(dkAmount, TextToFloatOrZero(value)));
                break;
            case CustomItemKind::Integer:
                edit->setText(QString::number(StrToIntLead(value)));
                break;
            case CustomItemKind::Text:
                edit->setText(value);
                break;
            }
        }
        edit->installEventFilter(this);
        const int column = rows > 0 ? created / rows : 0;
        grid->addWidget(label, rows > 0 ? created % rows : 0, column * 2);
        grid->addWidget(edit, rows > 0 ? created % rows : 0, column * 2 + 1);
        CustomLabels.append(label);
        CustomEdits.append(edit);
        ++created;
    }
    gbCustom->setEnabled(m_editable);
    m_bands->addWidget(gbCustom);
}

// When focus leaves a box, that box's handler runs: quantity, price and amount keep each other in
// step, custom boxes are normalized, and picker boxes drop a blank id.
bool TfrmAsstAcnt::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<TExEdit *>(watched);
    if (edit && event->type() == QEvent::FocusOut) {
        if (edit == edtQty)
            QtyLeft();
        else if (edit == edtPrice)
            PriceLeft();
        else if (edit == edtTotal)
            TotalLeft();
        else if (CustomEdits.contains(edit))
            CustomLeft(edit);
        else
            ClearBlankId(edit);
    } else if (edit && event->type() == QEvent::MouseButtonDblClick && edit->property("kind").isValid()) {
        // A double-click on a picker box opens the picker, and the event is consumed.
        Pick(edit);
        return true;
    } else if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && edit->property("kind").isValid() &&
            edit->text() != edit->property("picked").toString()) {
            // Enter on typed text picks and, with a choice made, moves on as Enter does.
            if (Pick(edit))
                MoveOn();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TfrmAsstAcnt::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on to the next box; Esc cancels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter on a focused button clicks that button; on any other widget it moves on to the
        // next box.
        if (QWidget *w = focusWidget(); w == btnOK || w == btnCancel)
            static_cast<QPushButton *>(w)->click();
        else
            MoveOn();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

void TfrmAsstAcnt::MoveOn()
{
    focusNextChild();
    // Past the last box Enter answers the dialog, so keys typed after it reach the voucher
    // instead of a button.
    if (QWidget *w = focusWidget(); w == btnOK || w == btnCancel)
        btnOK->click();
}

bool TfrmAsstAcnt::CheckAndTake()
{
    // The box with the focus has not been left yet.
    if (auto *edit = qobject_cast<TExEdit *>(focusWidget()); edit && CustomEdits.contains(edit) && !CustomLeft(edit))
        return false;
    // The required pickers are checked in this order, and the first empty id stops the check with
    // its message. Client and supplier both test UnitID.
    struct Rule {
        QGroupBox *band;
        const QString *id;
        const char *message;
    };
    for (const Rule &r : {Rule{gbDept, &m_rec.DeptID, "必须输入部门！"}, Rule{gbEmp, &m_rec.EmpID, "必须输入职员！"},
                          Rule{gbSupplier, &m_rec.UnitID, "必须输入供应商！"}, Rule{gbClient, &m_rec.UnitID, "必须输入客户！"}}) {
        if (r.band && r.id->isEmpty()) {
            ShowError(QString::fromUtf8(r.message));
            return false;
        }
    }
    // Quantity and amount are required only when the quantity band is shown.
    if (gbQty && StrToDecimalKind(dkQuantity, edtQty->text()).isZero()) {
        ShowError(QStringLiteral("必须输入数量！"));
        return false;
    }
    if (gbQty && StrToDecimalKind(dkAmount, edtTotal->text()).isZero()) {
        ShowError(QStringLiteral("必须输入金额！"));
        return false;
    }
    if (gbProject && m_rec.ProjectID.isEmpty()) {
        ShowError(QStringLiteral("必须输入项目！"));
        return false;
    }
    if (gbSettle && m_rec.SettleID.isEmpty()) {
        ShowError(QStringLiteral("必须输入结算方式！"));
        return false;
    }
    // Required custom items are checked after the fixed ones, and the focus goes to the first
    // empty one.
    for (int i = 0; i < CustomEdits.size(); ++i) {
        if (CustomEdits[i]->property("required").toBool() && CustomEdits[i]->text().trimmed().isEmpty()) {
            ShowError(QStringLiteral("必须输入自定义项") + CustomLabels[i]->text() + QStringLiteral("！"));
            CustomEdits[i]->setFocus();
            return false;
        }
    }
    // Quantity and amount are read from the boxes even when the band is hidden, because the boxes
    // always exist.
    m_rec.Qty = StrToDecimalKind(dkQuantity, edtQty->text());
    m_rec.Total = StrToDecimalKind(dkAmount, edtTotal->text());
    if (gbSettle) {
        m_rec.BillNo = edtBillNo->text();
        m_rec.SettleDate = DateTextToDays(edtSettleDate->text(), false);
        m_rec.SettleName = edtSettle->text();
    }
    for (TExEdit *edit : CustomEdits) {
        const int n = edit->property("item").toInt();
        const QString text = edit->text();
        // Items past 16 and empty boxes leave the record's value as it was.
        if (n > 16 || text.isEmpty())
            continue;
        switch (customItemKind(n)) {
        case CustomItemKind::Decimal:
            // Decimals are stored as plain number text, and integers by their leading number.
            m_rec.CustomItems[n - 1] = PlainNumberText(StrToFloatKind(dkAmount, text));
            break;
        case CustomItemKind::Integer:
            m_rec.CustomItems[n - 1] = QString::number(StrToIntLead(text));
            break;
        case CustomItemKind::Text:
            m_rec.CustomItems[n - 1] = text;
            break;
        }
    }
    // The price is the amount over the quantity at amount decimals, rounded to the price kind.
    // Without a quantity it is a default Decimal.
    m_rec.Price = !IsZeroAmount(m_rec.Qty)
                      ? RoundKind(dkPrice, Decimal::divide(m_rec.Total, m_rec.Qty, KindDecimals(dkAmount), false))
                      : Decimal();
    m_rec.Direction = rbDebit->isChecked() ? u'd' : u'l';
    // Set to 'T' when the client band was built and 'F' otherwise.
    m_rec.IsClient = gbClient ? u'T' : u'F';
    return true;
}
