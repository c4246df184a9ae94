/*
 * Asks for a start and end date and returns them as text through SelectDateRange. The dates start
 * from the current accounting period, or from the pair remembered when the default box was ticked
 * on an earlier call. That memory lives in a process-wide static until ResetSelectDateMemory
 * clears it. Every close goes through done(), so the dialog stays open while either date is
 * invalid.
 */
#include "uSelectDateWindow.h"

#include "AccountingPeriods.h"
#include "NumberRoutines.h"
#include "uMessageForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Dates are held as DateToDays counts, and startDays and endDays are used only while remember is
// set.
struct TDateMemory
{
    bool remember = false;
    int startDays = 0, endDays = 0;
};

TDateMemory &Memory()
{
    static TDateMemory memory;
    return memory;
}

std::function<void(TfrmSelectDateWindow &)> &Hook()
{
    static std::function<void(TfrmSelectDateWindow &)> hook;
    return hook;
}

} // namespace

TfrmSelectDateWindow::TfrmSelectDateWindow(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("选择日期段"));
    auto *grid = new QGridLayout(this);
    DateTime1 = new QDateEdit(this);
    DateTime2 = new QDateEdit(this);
    for (QDateEdit *d : {DateTime1, DateTime2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    grid->addWidget(new QLabel(QStringLiteral("开始日期"), this), 0, 0);
    grid->addWidget(DateTime1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("结束日期"), this), 1, 0);
    grid->addWidget(DateTime2, 1, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("保存为默认值&S"), this);
    grid->addWidget(CheckBox1, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    OK_Button = new QPushButton(QStringLiteral("确定"), this);
    OK_Button->setDefault(true);
    Cancel_Button = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch(1);
    buttons->addWidget(OK_Button);
    buttons->addWidget(Cancel_Button);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(OK_Button, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel_Button, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmSelectDateWindow::CanClose()
{
    if (DateTime1->date().isValid() && DateTime2->date().isValid())
        return true;
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("输入日期错误!"), QStringLiteral("myok"), QString(),
                    QStringLiteral("stop"));
    return false;
}

void TfrmSelectDateWindow::done(int result)
{
    // Every close path passes CanClose, including cancel and Escape.
    if (CanClose())
        TfrmBaseEditForm::done(result);
}

void TfrmSelectDateWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

void SetSelectDateHook(std::function<void(TfrmSelectDateWindow &)> hook)
{
    Hook() = std::move(hook);
}

void ResetSelectDateMemory()
{
    Memory() = TDateMemory();
}

bool SelectDateRange(const QString &caption, QString &start, QString &end)
{
    // The period dates fill start and end first. A remembered pair then replaces them.
    GetCurrentPeriodDates(start, end);
    TfrmSelectDateWindow form;
    form.FormCreate();
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    if (Memory().remember) {
        form.CheckBox1->setChecked(true);
        start = DateText(DaysToDate(Memory().startDays));
        end = DateText(DaysToDate(Memory().endDays));
    }
    form.DateTime1->setDate(DaysToDate(DateTextToDays(start, true)));
    form.DateTime2->setDate(DaysToDate(DateTextToDays(end, true)));
    form.DateTime1->setFocus();
    if (Hook())
        Hook()(form);
    else
        form.exec();
    // The dates are copied back even on cancel. The caller must check the return value.
    start = DateText(form.DateTime1->date());
    end = DateText(form.DateTime2->date());
    // The memory follows the check box whatever the result. Unticking clears remember but keeps
    // the stored days, which are unused until a later tick stores new ones.
    Memory().remember = form.CheckBox1->isChecked();
    if (Memory().remember) {
        Memory().startDays = DateToDays(form.DateTime1->date());
        Memory().endDays = DateToDays(form.DateTime2->date());
    }
    return form.result() == QDialog::Accepted;
}
