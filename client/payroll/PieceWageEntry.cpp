/*
 * Holds the fields the piece-wage dialogs share and keeps them consistent. LoadPool fills the
 * class list from the procedure pool. ChooseClass refills the procedure list, and ChooseProcedure
 * shows the chosen procedure's price. After that, leaving the quantity fills in the amount, and
 * leaving the amount derives the quantity. The combo boxes show names, while m_classIds and
 * m_procedureIds hold the ids at the same indexes for ClassId and ProcedureId to read back.
 */
#include "PieceWageEntry.h"

#include "AccBase.h"
#include "NumberRoutines.h"
#include "ResultCodes.h"
#include "uAccSelBasicInfo.h"
#include "uMessageForm.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// Kinds passed to StrToDecimalKind, DecimalToStrKind and KindDecimals to choose the places a
// quantity, price or amount is read and shown with.
enum Kind { kQuantity = 1, kPrice = 2, kAmount = 3 };

} // namespace

std::optional<Decimal> PieceAmount(const Decimal &quantity, const Decimal &price)
{
    // Decimal multiplication throws DecimalOverflow past its range; here that becomes no value.
    try {
        return quantity * price;
    } catch (const DecimalOverflow &) {
        return std::nullopt;
    }
}

TPieceWageEntry::TPieceWageEntry(QWidget *parent) : TfrmBaseEditForm(parent)
{
    cobname = new QLineEdit(this);
    cobname->setReadOnly(true);
    cobname->setMaxLength(66);
    QAction *pick = cobname->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    cobworkk = new QComboBox(this);
    cobworko = new QComboBox(this);
    edtcost = new QLineEdit(this);
    edtcost->setReadOnly(true);
    // The price follows the chosen procedure and cannot be typed. ClickFocus keeps Tab from
    // stopping on it.
    edtcost->setFocusPolicy(Qt::ClickFocus);
    edtqty = new QLineEdit(this);
    edttotal = new QLineEdit(this);
    btbyes = new QPushButton(this);
    btbno = new QPushButton(this);
    // Only the quantity and amount fields act on focus-out in eventFilter; the name field's events
    // go on to the base class.
    for (QLineEdit *edit : {cobname, edtqty, edttotal})
        edit->installEventFilter(this);
    m_employeeFields = {cobname};
    connect(pick, &QAction::triggered, this, &TPieceWageEntry::PickEmployee);
    connect(cobworkk, &QComboBox::activated, this, &TPieceWageEntry::cobworkkChange);
    connect(cobworko, &QComboBox::activated, this, &TPieceWageEntry::cobworkoChange);
    connect(btbno, &QPushButton::clicked, this, &QDialog::reject);
}

bool TPieceWageEntry::LoadPool()
{
    const int result = PoolGrid.Load();
    // A failed read and an empty pool both keep the dialog from opening, each with its own
    // message.
    if (result == payrollcode::kPieceFailed || result == payrollcode::kPieceNoRows) {
        ShowMessageForm(QStringLiteral("提示"),
                        result == payrollcode::kPieceFailed ? QStringLiteral("数据提取错误,可能没有工序基本信息。")
                                     : QStringLiteral("没有工序信息,请在工序基本信息中增加。"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return false;
    }
    // The class ids in order of first appearance in the pool, parallel to the combo box's items.
    m_classIds = PoolGrid.ClassIds();
    cobworkk->clear();
    for (qint64 id : m_classIds)
        cobworkk->addItem(PoolGrid.ClassName(id));
    return true;
}

void TPieceWageEntry::ChooseClass(qint64 classId)
{
    // An id not in the list (indexOf gives -1) selects index 0. The procedure list is then built
    // for the class actually selected, read back through ClassId().
    cobworkk->setCurrentIndex(std::max<int>(0, int(m_classIds.indexOf(classId))));
    m_procedureIds.clear();
    cobworko->clear();
    for (const TWorkProcedure &p : PoolGrid.Procedures(ClassId())) {
        m_procedureIds.append(p.Id);
        cobworko->addItem(p.Name);
    }
    // Selects the first procedure, unless one has the id 0.
    ChooseProcedure(0);
}

void TPieceWageEntry::ChooseProcedure(qint64 procedureId)
{
    cobworko->setCurrentIndex(std::max<int>(0, int(m_procedureIds.indexOf(procedureId))));
    const std::optional<TWorkProcedure> procedure = PoolGrid.Find(ProcedureId());
    // When no procedure is found, the price is blank and ShowAmount does nothing. One case is an
    // empty class, where ProcedureId() gives 0.
    edtcost->setText(procedure ? procedure->Cost : QString());
}

qint64 TPieceWageEntry::ClassId() const
{
    // QList::value gives 0 for an index out of range, such as -1 from an empty combo box.
    return m_classIds.value(cobworkk->currentIndex());
}

qint64 TPieceWageEntry::ProcedureId() const
{
    return m_procedureIds.value(cobworko->currentIndex());
}

void TPieceWageEntry::cobworkkChange()
{
    // Reselects the class just picked, so its procedures are reloaded starting from the first one.
    ChooseClass(ClassId());
    ShowAmount();
}

void TPieceWageEntry::cobworkoChange()
{
    ChooseProcedure(ProcedureId());
    ShowAmount();
}

void TPieceWageEntry::ShowAmount()
{
    // Both a quantity and a price are needed; otherwise the amount is left as it is.
    if (edtqty->text().trimmed().isEmpty() || edtcost->text().isEmpty())
        return;
    const std::optional<Decimal> amount = PieceAmount(StrToDecimalKind(kAmount, edtcost->text()), StrToDecimalKind(kQuantity, edtqty->text()));
    edttotal->setText(amount ? DecimalToStrKind(kAmount, *amount) : QString());
}

void TPieceWageEntry::PickEmployee()
{
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', u'E', u'0', QString(), QString(), QString(), 0, chosen) || chosen.isEmpty())
        return;
    cobname->setText(chosen.first().LongName);
    EmployeeId = chosen.first().SelfID;
    EmployeeCode = chosen.first().CodeName;
}

bool TPieceWageEntry::ZeroPrice()
{
    // Only the exact text "0" triggers the message. A zero price written any other way goes on to
    // the calculations.
    if (edtcost->text().trimmed() != QLatin1String("0"))
        return false;
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("单件工价为0，总价为0"), QStringLiteral("myok"), QString(),
                    QStringLiteral("info"));
    edttotal->setText(QStringLiteral("0"));
    btbno->setFocus();
    return true;
}

void TPieceWageEntry::edtqtyExit()
{
    if (edtqty->text().trimmed().isEmpty())
        return;
    // The quantity is rewritten at the quantity places before the amount is computed from it.
    edtqty->setText(DecimalToStrKind(kQuantity, StrToDecimalKind(kQuantity, edtqty->text())));
    if (edtcost->text().trimmed().isEmpty() || ZeroPrice())
        return;
    ShowAmount();
}

void TPieceWageEntry::edttotalExit()
{
    if (edttotal->text().trimmed().isEmpty())
        return;
    edttotal->setText(DecimalToStrKind(kAmount, StrToDecimalKind(kPrice, edttotal->text())));
    if (edtcost->text().trimmed().isEmpty() || ZeroPrice())
        return;
    const Decimal price = StrToDecimalKind(kAmount, edtcost->text());
    // A zero price would leave the division undefined, so the quantity is left unchanged.
    if (price.isZero())
        return;
    // The quantity at the amount's places first, then at its own.
    const Decimal amount = StrToDecimalKind(kAmount, edttotal->text());
    // For example, an amount of 100 at price 3 with two amount places divides to 33.33, which is
    // then shown at the quantity places. The amount text is rewritten afterwards.
    edtqty->setText(DecimalToStrKind(kQuantity, Decimal::divide(amount, price, KindDecimals(kAmount), false)));
    edttotal->setText(DecimalToStrKind(kAmount, amount));
}

bool TPieceWageEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == edtqty)
            edtqtyExit();
        else if (watched == edttotal)
            edttotalExit();
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

// Enter in the employee (and the record's date) opens the picker until one is chosen, then
// moves on; in the class it goes to the procedure, in the procedure to the quantity, in the
// quantity and amount to the next control. Esc in the employee cancels.
void TPieceWageEntry::keyPressEvent(QKeyEvent *event)
{
    QWidget *focus = focusWidget();
    // The focus counts as in the employee when it is one of these fields or a child of one.
    const bool inEmployee = std::any_of(m_employeeFields.begin(), m_employeeFields.end(),
                                        [focus](QWidget *field) { return field == focus || field->isAncestorOf(focus); });
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (inEmployee && EmployeeId.isEmpty()) {
            PickEmployee();
            return;
        }
        if (focus == cobworkk) {
            cobworko->setFocus();
            return;
        }
        if (focus == cobworko) {
            edtqty->setFocus();
            return;
        }
        // Once an employee is chosen, Enter in the employee field moves on like it does in the
        // number fields.
        if (inEmployee || focus == edtqty || focus == edttotal) {
            focusNextChild();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape && inEmployee) {
        reject();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}
