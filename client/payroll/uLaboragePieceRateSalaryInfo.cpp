/*
 * Lists the piece-wage records of one chosen month and edits them through the application server.
 * LoadList asks the server for the month's records, or for all records when the checkbox is clear.
 * Each row stores the record id, procedure id and employee id as hidden values 1 to 3. Add and
 * edit open EditPieceWage on the month's period dates, and delete asks first and then calls the
 * server; each is followed by a reload. 模板增加 opens template entry and 重算 has the server reprice.
 * ShowPieceWageList picks the month, starting from the login wage month.
 */
#include "uLaboragePieceRateSalaryInfo.h"

#include "AccountingPeriods.h"
#include "ClientDataSet.h"
#include "NumberRoutines.h"
#include "PayrollWindow.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "uDataModule1.h"
#include "uLaborageAddPieceRateSalary.h"
#include "uLaborageQueryWorkOrderTemplateTable.h"
#include "uMessageForm.h"
#include "uSelectDate.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Indexes follow the order of the column captions passed to the base constructor.
enum Column { RowNo, Employee, Day, ClassName, ProcedureName, Quantity, Price, Amount };

} // namespace

TESalaryPform::TESalaryPform(QWidget *parent)
    : TPieceWageList(QStringLiteral("计件工资"), QStringLiteral("计件工资录入"),
                     {QStringLiteral("序号"), QStringLiteral("员工姓名"), QStringLiteral("日期"), QStringLiteral("工种名称"),
                      QStringLiteral("工序名称"), QStringLiteral("计件数量"), QStringLiteral("单件工价"), QStringLiteral("合计金额")},
                     28,
                     {QStringLiteral("增加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("模板增加"),
                      QStringLiteral("重算"), QStringLiteral("退出")},
                     parent)
{
    tbClass = Command(QStringLiteral("模板增加"));
    tbAll = Command(QStringLiteral("重算"));
    lblDate = new QLabel(this);
    ckbCurrent = new QCheckBox(QStringLiteral("仅显示当月数据"), this);
    ckbCurrent->setChecked(true);
    auto *bar = new QHBoxLayout;
    bar->addWidget(lblDate);
    bar->addStretch();
    bar->addWidget(ckbCurrent);
    m_layout->insertLayout(2, bar);
    // Ticking or clearing the checkbox reloads the list at once.
    connect(ckbCurrent, &QCheckBox::clicked, this, &TESalaryPform::LoadList);
    connect(tbClass, &QPushButton::clicked, this, [this] { Run(tbClass, [this] { tbClassClick(); }); });
    connect(tbAll, &QPushButton::clicked, this, &TESalaryPform::tbAllClick);
    resize(860, 520);
}

void TESalaryPform::SetMonth(int Year, int Month)
{
    m_year = Year;
    m_month = Month;
    // FirstDay and LastDay come from the accounting period of the month, while MonthStart is the
    // calendar month's first day.
    GetPeriodDates(Month, FirstDay, LastDay);
    lblDate->setText(QStringLiteral("%1年%2月").arg(Year).arg(Month));
}

QString TESalaryPform::MonthStart() const
{
    // ISO yyyy-MM-dd text of day 1 of the chosen year and month.
    return QDate(m_year, m_month, 1).toString(Qt::ISODate);
}

void TESalaryPform::LoadList()
{
    const bool month = ckbCurrent->isChecked();
    TClientDataSet rows;
    if (!LoadRows(rows, [&](IVornServerAllDisp &s, int &r) {
            // "T" with the period dates asks for the month only; "F" with empty dates asks for
            // every record.
            s.PreparePieceRates(month ? QStringLiteral("T") : QStringLiteral("F"), month ? FirstDay : QString(),
                                month ? LastDay : QString(), r);
        }))
        return;
    int n = 0;
    // n counts from 0 and 序号 is n + 1. The hidden values are the record id, the procedure id and
    // the person id, in that order.
    for (rows.First(); !rows.Eof(); rows.Next(), ++n)
        SetRow(n,
               {QString::number(n + 1), rows.FieldByName(QStringLiteral("ShortName")).AsString(),
                rows.FieldByName(QStringLiteral("date")).AsString(), rows.FieldByName(QStringLiteral("workkname")).AsString(),
                rows.FieldByName(QStringLiteral("workoname")).AsString(),
                FloatToStrKind(1, rows.FieldByName(QStringLiteral("Quantity")).AsFloat()),
                PlainNumber(rows.FieldByName(QStringLiteral("cost")).AsFloat()),
                PlainNumber(rows.FieldByName(QStringLiteral("SumTo")).AsFloat())},
               {rows.FieldByName(QStringLiteral("id")).AsInteger(), rows.FieldByName(QStringLiteral("workoid")).AsInteger(),
                rows.FieldByName(QStringLiteral("PersonID")).AsString()});
}

void TESalaryPform::tbAddClick()
{
    EditPieceWage(u'A', {}, FirstDay, LastDay, MonthStart());
    LoadList();
}

void TESalaryPform::tbEditClick()
{
    const int row = MainGrid->currentRow();
    // Rows that do not hold a record are ignored.
    if (!RowHolds(row))
        return;
    TPieceWageRecord record;
    // The record is rebuilt from the row's hidden ids and shown texts; it is not read again from
    // the server.
    record.Id = Hidden(row, 1).toLongLong();
    record.ProcedureId = Hidden(row, 2).toLongLong();
    record.EmployeeId = Hidden(row, 3).toString();
    record.EmployeeName = Cell(row, Employee);
    record.Date = Cell(row, Day);
    record.ClassName = Cell(row, ClassName);
    record.ProcedureName = Cell(row, ProcedureName);
    record.Quantity = Cell(row, Quantity);
    record.Price = Cell(row, Price);
    record.Amount = Cell(row, Amount);
    EditPieceWage(u'U', record, FirstDay, LastDay, MonthStart());
    LoadList();
}

void TESalaryPform::tbDelClick()
{
    const int row = MainGrid->currentRow();
    if (!RowHolds(row)
        || ShowMessageForm(QStringLiteral("提示"), QStringLiteral("删除当前数据？"), QStringLiteral("myokcancel"), QString(),
                           QStringLiteral("question"))
               != QLatin1String("myok"))
        return;
    // A thrown call shows an error and leaves the list as it is. Otherwise the list is reloaded
    // unless the server answers kPieceFailed.
    int result = 0;
    try {
        DataModule1->GetAppServer().DeletePieceRate(Hidden(row, 1).toLongLong(), result);
    } catch (const std::exception &) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("数据不能删除!"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        return;
    }
    if (result != payrollcode::kPieceFailed)
        LoadList();
}

void TESalaryPform::tbClassClick()
{
    const QDate today = QDate::currentDate();
    // Template entries are dated today when the list's month is the current calendar month, and on
    // the month's first day otherwise.
    const QString day = today.year() == m_year && today.month() == m_month ? today.toString(Qt::ISODate) : MonthStart();
    if (ShowTemplateEntry(day, FirstDay, LastDay))
        LoadList();
}

// The listed records repriced by the server, each at its procedure's price on its day; the
// reload shows what it holds.
void TESalaryPform::tbAllClick()
{
    // Uses the same "T"/"F" choice and dates as LoadList, so the repricing covers the records
    // being listed.
    qint64 count = 0;
    int result = 0;
    try {
        DataModule1->GetAppServer().RepricePieceWages(ckbCurrent->isChecked() ? QStringLiteral("T") : QStringLiteral("F"),
                                                      ckbCurrent->isChecked() ? FirstDay : QString(),
                                                      ckbCurrent->isChecked() ? LastDay : QString(), count, result);
    } catch (const std::exception &) {
        // On a failed call, nothing is reloaded.
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"), QStringLiteral("myok"),
                        QString(), QStringLiteral("error"));
        return;
    }
    LoadList();
}

void ShowPieceWageList(int FunctionId, QWidget *parent)
{
    int year = 0, month = 0;
    // The login wage month is only the starting value; cancelling the month choice creates no
    // window.
    LoginWageMonth(year, month);
    if (!SelectYearMonth(year, month, TSelectDateStart::Given))
        return;
    // Created without a parent; ShowPieceWageWindow receives the parent.
    auto *window = new TESalaryPform;
    window->setProperty("FunctionId", FunctionId);
    window->SetMonth(year, month);
    ShowPieceWageWindow(window, parent);
}
