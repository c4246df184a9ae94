/*
 * Edits one subject's print settings in a modal dialog. The constructor fills four check boxes and
 * the row-count box from the record, which it holds by reference, and btnOKClick writes them back.
 * The boxes are copied before the row count is checked, so a rejected count still leaves the new
 * box values in the record. The dialog stays open until the count passes or the operator cancels.
 * EditPrintConfig wraps the dialog and reports whether it was accepted.
 */
#include "uAtypePrintConfig.h"

#include "BookPrintRows.h"
#include "uAtypePrint.h"
#include "uMessageForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The upper bound for lines per page, which matches the label's range of 1 to 80.
constexpr int kMaxPageRows = 80;

void ShowWrongRows(const QString &why)
{
    ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("您配置的每页打印的行数有错误，\r") + why + QStringLiteral("请您再配置一次！"),
                    QStringLiteral("myok"), QString(), QString());
}

} // namespace

TAtypePrintConfigForm::TAtypePrintConfigForm(TAtypePrintRecord &Record, QWidget *parent)
    : TfrmBaseEditForm(parent), m_record(Record)
{
    setWindowTitle(QStringLiteral("账表打印配置框"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    chkNextTotal = new QCheckBox(QStringLiteral("打印“见次页”合计"), this);
    chkBeforeTotal = new QCheckBox(QStringLiteral("打印“承前页”合计"), this);
    chkMonthNewPage = new QCheckBox(QStringLiteral("每月报表新开一页打印"), this);
    chkAllYear = new QCheckBox(QStringLiteral("打印科目全年的报表"), this);
    edRowCount = new QLineEdit(this);
    edRowCount->setObjectName(QStringLiteral("edRowCount"));
    // Two characters keep three-digit counts out of the box, but btnOKClick still has to reject 0
    // and 81 to 99.
    edRowCount->setMaxLength(2);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&X)"), this);

    auto *layout = new QVBoxLayout(this);
    for (QCheckBox *box : {chkNextTotal, chkBeforeTotal, chkMonthNewPage, chkAllYear})
        layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("每页打印的行数（请输入一个（1-80）的整数）"), this));
    layout->addWidget(edRowCount);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    chkNextTotal->setChecked(Record.PRINTNEXTTOTAL);
    chkBeforeTotal->setChecked(Record.PRINTBEFORETOTAL);
    chkMonthNewPage->setChecked(Record.PRINTMONTHNEWPAGE);
    chkAllYear->setChecked(Record.PRINTALLYEAR);
    edRowCount->setText(QString::number(Record.PRINTPAGEROWCOUNT));
    connect(btnOK, &QPushButton::clicked, this, &TAtypePrintConfigForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TAtypePrintConfigForm::btnOKClick()
{
    m_record.PRINTNEXTTOTAL = chkNextTotal->isChecked();
    m_record.PRINTBEFORETOTAL = chkBeforeTotal->isChecked();
    m_record.PRINTMONTHNEWPAGE = chkMonthNewPage->isChecked();
    m_record.PRINTALLYEAR = chkAllYear->isChecked();
    bool whole = false;
    // The ok flag is false for empty or non-numeric text. Trimming lets " 40 " pass as 40.
    const int rows = edRowCount->text().trimmed().toInt(&whole);
    if (!whole || rows < 1 || rows > kMaxPageRows) {
        ShowWrongRows(QString());
        return;
    }
    // The count is stored before the carried-line test, so a count rejected by that test still
    // stays in the record.
    m_record.PRINTPAGEROWCOUNT = rows;
    // A page needs a line for the book besides its carried lines ("见下页" or the empty last
    // line, and "承上页"); with fewer the pages could never be arranged.
    const int carried = (m_record.PRINTBEFOREPAGE ? 1 : 0) + (m_record.PRINTNEXTPAGE ? 1 : 0);
    // PRINTBEFOREPAGE and PRINTNEXTPAGE come from the record, not from this dialog. With both set,
    // carried is 2: a count of 2 is rejected and 3 passes, unless MinimumPageRows asks for more
    // when PRINTBEFORETOTAL is on.
    if ((carried > 0 && rows <= carried) || rows < MinimumPageRows(m_record.PRINTBEFORETOTAL)) {
        ShowWrongRows(QStringLiteral("每页打印的总行数不能等于打印承前见次行之和。\r"));
        return;
    }
    accept();
}

bool EditPrintConfig(TAtypePrintRecord &Record)
{
    TAtypePrintConfigForm form(Record);
    return form.exec() == QDialog::Accepted;
}
