/*
 * Runs the condition dialog of the employee pay report. It has read-only department and employee
 * boxes that are filled by pickers, which also keep the chosen ids, and a from/to month range in
 * the working year. The department chosen first is passed to the employee picker.
 * AskPayReportConditions sets the starting months and runs the dialog, or the test hook when one
 * is set. It then copies the ids, names and months back; an employee choice clears the department.
 */
#include "uLaboragePayReportCondition.h"

#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

// Empty unless a test sets it, and then AskPayReportConditions runs the modal loop.
std::function<int(TfrmPayReportQuery &)> PayReportQueryScript;

namespace {

// Items 1 to 12 sit at indices 0 to 11, so month selects index month - 1; for example, 12 selects
// index 11.
QComboBox *MonthList(QWidget *parent, int month)
{
    auto *list = new QComboBox(parent);
    for (int m = 1; m <= 12; ++m)
        list->addItem(QString::number(m));
    list->setCurrentIndex(month - 1);
    return list;
}

QSpinBox *YearBox(QWidget *parent)
{
    auto *year = new QSpinBox(parent);
    year->setRange(1990, 2050);
    // The working date's year when the data module exists, otherwise today's year; the 1990 to
    // 2050 range bounds the value.
    year->setValue(DataModule1 ? DataModule1->GetWorkingDate().year() : QDate::currentDate().year());
    // Both ends of the range are in this one fixed year, which is why btnOKClick compares only the
    // months.
    year->setReadOnly(true);
    year->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return year;
}

} // namespace

TfrmPayReportQuery::TfrmPayReportQuery(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("条件选择"));
    auto *group = new QGroupBox(QStringLiteral("请选择查询条件"), this);
    auto *grid = new QGridLayout(group);
    edtD = new QLineEdit(group);
    edtE = new QLineEdit(group);
    for (QLineEdit *edit : {edtD, edtE})
        edit->setReadOnly(true);
    btnD = new QPushButton(QStringLiteral("..."), group);
    btnE = new QPushButton(QStringLiteral("..."), group);
    btnD->setFocusPolicy(Qt::NoFocus);   // Enter in the box opens the picker
    btnE->setFocusPolicy(Qt::NoFocus);
    edtYear1 = YearBox(group);
    edtYear2 = YearBox(group);
    cbMonth1 = MonthList(group, 1);
    cbMonth2 = MonthList(group, 12);
    grid->addWidget(new QLabel(QStringLiteral("公司部门："), group), 0, 0);
    grid->addWidget(edtD, 0, 1, 1, 3);
    grid->addWidget(btnD, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("公司职员："), group), 1, 0);
    grid->addWidget(edtE, 1, 1, 1, 3);
    grid->addWidget(btnE, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("选择时间从："), group), 2, 0);
    grid->addWidget(edtYear1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("年"), group), 2, 2);
    grid->addWidget(cbMonth1, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("月"), group), 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("到："), group), 3, 0);
    grid->addWidget(edtYear2, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("年"), group), 3, 2);
    grid->addWidget(cbMonth2, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("月"), group), 3, 4);
    auto *Label8 = new QLabel(QStringLiteral("提示：对每一可选择项，如果不选则为全部"), this);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label8);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *all = new QVBoxLayout(this);
    all->addWidget(group);
    all->addLayout(buttons);
    // Routes Return and Enter in these boxes through eventFilter.
    for (QWidget *w : std::initializer_list<QWidget *>{edtD, edtE, edtYear1, cbMonth1, edtYear2, cbMonth2})
        w->installEventFilter(this);
    connect(btnD, &QPushButton::clicked, this, &TfrmPayReportQuery::PickDepartment);
    connect(btnE, &QPushButton::clicked, this, &TfrmPayReportQuery::PickEmployee);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPayReportQuery::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmPayReportQuery::PickDepartment()
{
    TAccBaseArray chosen;
    // On cancel or an empty choice, the earlier id and text stay; only the first chosen item is
    // used.
    if (!SelectBasicInfo(u'Q', u'D', u'0', QString(), QString(), QString(), 0, chosen) || chosen.isEmpty())
        return;
    DepartmentId = chosen.first().SelfID;
    edtD->setText(chosen.first().LongName);
}

void TfrmPayReportQuery::PickEmployee()
{
    TAccBaseArray chosen;
    // Passes the department id chosen so far, which is empty when no department was picked.
    if (!SelectBasicInfo(u'Q', u'E', u'0', QString(), QString(), DepartmentId, 0, chosen) || chosen.isEmpty())
        return;
    EmployeeId = chosen.first().SelfID;
    edtE->setText(chosen.first().LongName);
}

bool TfrmPayReportQuery::eventFilter(QObject *watched, QEvent *event)
{
    // Events other than key presses, and every key but Return and Enter, go to the base class
    // unchanged.
    if (event->type() != QEvent::KeyPress)
        return TfrmBaseEditForm::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return TfrmBaseEditForm::eventFilter(watched, event);
    if (watched == edtD)
        PickDepartment();
    else if (watched == edtE)
        PickEmployee();
    // After any Enter, including one in a year or month box, focus moves on and the event is
    // consumed.
    focusNextChild();
    return true;
}

void TfrmPayReportQuery::btnOKClick()
{
    // Indices keep month order, so from 5 to 3 gives 2 < 4 and is refused with focus on the start
    // month; equal months pass.
    if (cbMonth2->currentIndex() < cbMonth1->currentIndex()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("开始时间大于结束时间，请修改。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        cbMonth1->setFocus();
        return;
    }
    accept();
}

bool AskPayReportConditions(TPayReportConditions &conditions)
{
    TfrmPayReportQuery dialog;
    // Clamping keeps a stored month inside the list, so 0 selects index 0 and 15 selects index 11.
    dialog.cbMonth1->setCurrentIndex(std::clamp(conditions.FirstMonth, 1, 12) - 1);
    dialog.cbMonth2->setCurrentIndex(std::clamp(conditions.LastMonth, 1, 12) - 1);
    const int result = PayReportQueryScript ? PayReportQueryScript(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    conditions.EmployeeId = dialog.EmployeeId;
    conditions.EmployeeName = dialog.edtE->text().trimmed();
    // When an employee was chosen, the department id and name go out empty. The employee name is
    // trimmed but the department text is not.
    const bool employee = !conditions.EmployeeId.isEmpty();
    conditions.DepartmentId = employee ? QString() : dialog.DepartmentId;
    conditions.DepartmentName = employee ? QString() : dialog.edtD->text();
    // Turns the index back into a month number, so index 0 gives 1.
    conditions.FirstMonth = dialog.cbMonth1->currentIndex() + 1;
    conditions.LastMonth = dialog.cbMonth2->currentIndex() + 1;
    return true;
}
