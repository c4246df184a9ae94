/*
 * Adds or changes one piece-wage record. The dialog lays out the entry fields with a date, checks
 * the date against the accounting period and the required fields, then sends the record to the
 * server's SavePieceRate. EditPieceWage loads the procedure pool first, presets the class, the
 * procedure and the record's numbers when changing, and runs the dialog modally or through
 * PieceWageEditScript. It returns whether the dialog was accepted.
 */
#include "uLaborageAddPieceRateSalary.h"

#include "NumberRoutines.h"
#include "ResultCodes.h"
#include "uDataModule1.h"
#include "PieceWageWindow.h"
#include "uMessageForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// While set, it runs the dialog in place of exec, and its result is compared with
// QDialog::Accepted.
std::function<int(TAddSalaryPform &)> PieceWageEditScript;

// Compares the texts, which orders yyyy-MM-dd days the way dates are ordered; both ends count as
// inside. A day outside shows the period and gives false.
bool DayInPeriod(const QString &Day, const QString &FirstDay, const QString &LastDay)
{
    if (Day >= FirstDay && Day <= LastDay)
        return true;
    ShowMessageForm(QStringLiteral("提示"),
                    QStringLiteral("生产日期应该在本会计周期内,起始时间为从[%1]到[%2]。").arg(FirstDay, LastDay),
                    QStringLiteral("myok"), QString(), QStringLiteral("info"));
    return false;
}

TAddSalaryPform::TAddSalaryPform(QChar Mode, const TPieceWageRecord &Record, const QString &FirstDay, const QString &LastDay,
                                 const QString &DefaultDate, QWidget *parent)
    : TPieceWageEntry(parent), m_mode(Mode), m_record(Record), m_first(FirstDay), m_last(LastDay)
{
    setWindowTitle(Mode == u'U' ? QStringLiteral("修改计件工资信息") : QStringLiteral("增加计件工资"));
    btbyes->setText(QStringLiteral("确定"));
    btbno->setText(QStringLiteral("取消"));
    dtdate = new QDateEdit(this);
    dtdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtdate->setCalendarPopup(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("员工姓名"), cobname);
    form->addRow(QStringLiteral("生产日期"), dtdate);
    form->addRow(QStringLiteral("生产工种"), cobworkk);
    form->addRow(QStringLiteral("生产工序"), cobworko);
    form->addRow(QStringLiteral("单件工价"), edtcost);
    form->addRow(QStringLiteral("计件数量"), edtqty);
    form->addRow(QStringLiteral("合计金额"), edttotal);
    LayOutDialog(this, form, btbyes, btbno);
    cobname->setMinimumWidth(240);
    setTabOrder(cobname, dtdate);
    setTabOrder(dtdate, cobworkk);
    m_employeeFields << dtdate;
    connect(btbyes, &QPushButton::clicked, this, &TAddSalaryPform::btbyesClick);

    const QDate today = QDate::currentDate();
    if (Mode == u'U') {
        cobname->setText(Record.EmployeeName);
        EmployeeId = Record.EmployeeId;
        // A record date that is empty or not ISO falls back to today.
        const QDate day = QDate::fromString(Record.Date, Qt::ISODate);
        dtdate->setDate(day.isValid() ? day : today);
    } else {
        // Uses today when it lies in the same year and month as the first seven characters of
        // DefaultDate, else DefaultDate itself.
        dtdate->setDate(today.toString(QStringLiteral("yyyy-MM")) == DefaultDate.left(7)
                            ? today
                            : QDate::fromString(DefaultDate, Qt::ISODate));
    }
    cobname->setFocus();
}

void TAddSalaryPform::btbyesClick()
{
    const QString day = dtdate->date().toString(Qt::ISODate);
    // The period is checked before the required fields.
    if (!DayInPeriod(day, m_first, m_last)) {
        dtdate->setFocus();
        return;
    }
    // The name, a procedure, the quantity and the total are required; the price is not.
    if (cobname->text().trimmed().isEmpty() || cobworko->currentIndex() < 0 || edtqty->text().trimmed().isEmpty()
        || edttotal->text().trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请输入计件工资信息！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        cobname->setFocus();
        return;
    }
    // The amount is the server's: the quantity at the price; shown here as the product.
    const Decimal quantity = StrToDecimalKind(1, edtqty->text());
    // A price that cannot be read counts as zero. When PieceAmount gives nothing, the total field
    // is emptied.
    const std::optional<Decimal> amount = PieceAmount(quantity, TextToDecimal(edtcost->text()).value_or(Decimal()));
    edttotal->setText(amount ? amount->toShortString() : QString());
    int result = 0;
    const bool adding = m_mode != u'U';
    // Adding sends id 1 and mode A; changing sends the record's id and U. The date goes as its ISO
    // text.
    DataModule1->GetAppServer().SavePieceRate(adding ? 1 : m_record.Id, EmployeeId, day, ProcedureId(), quantity,
                                              adding ? QStringLiteral("A") : QStringLiteral("U"), result);
    // Only kPieceFailed keeps the dialog open; any other result closes it with OK.
    if (result == payrollcode::kPieceFailed) {
        ShowMessageForm(QStringLiteral("错误"), adding ? QStringLiteral("添加数据错误！") : QStringLiteral("修改数据错误！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("error"));
        return;
    }
    accept();
}

bool EditPieceWage(QChar Mode, const TPieceWageRecord &Record, const QString &FirstDay, const QString &LastDay,
                   const QString &DefaultDate)
{
    TAddSalaryPform dialog(Mode, Record, FirstDay, LastDay, DefaultDate);
    // Without a loaded pool the dialog is never shown and the answer is false.
    if (!dialog.LoadPool())
        return false;
    if (Mode == u'U') {
        const std::optional<TWorkProcedure> procedure = dialog.PoolGrid.Find(Record.ProcedureId);
        // A procedure no longer in the pool leaves class 0 chosen and no procedure.
        dialog.ChooseClass(procedure ? procedure->ClassId : 0);
        if (procedure)
            dialog.ChooseProcedure(procedure->Id);
        // The record's own price, also when the procedure is gone.
        dialog.edtcost->setText(Record.Price);
        // The record's texts are written after the choices, so they are what the fields show.
        dialog.edtqty->setText(Record.Quantity);
        dialog.edttotal->setText(Record.Amount);
    } else {
        dialog.ChooseClass(0);
    }
    const int result = PieceWageEditScript ? PieceWageEditScript(dialog) : dialog.exec();
    return result == QDialog::Accepted;
}
