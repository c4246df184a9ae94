#include "uPayAllot.h"

#include "AccountingPeriods.h"
#include "PayrollAmount.h"
#include "PayrollWindow.h"
#include "PieceWageReport.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

constexpr int kManualLines = 14;
enum DebitColumn { dNo, dSubject, dAmount, dSubjectId };

QTableWidgetItem *Cell(const QString &text, bool editable = false)
{
    auto *cell = new QTableWidgetItem(text);
    if (!editable)
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

QString CellText(const QTableWidget &grid, int row, int col)
{
    const QTableWidgetItem *cell = grid.item(row, col);
    return cell ? cell->text().trimmed() : QString();
}

} // namespace

TfmPayAllot::TfmPayAllot(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("工资费用分配"));
    auto *layout = new QVBoxLayout(this);
    const QList<QPushButton *> bar = AddToolbarAndTitle(
        this, layout, {QStringLiteral("凭证"), QStringLiteral("重新分配"), QStringLiteral("退出")}, QStringLiteral("工资费用分配"));
    tbBillMode = bar[0];
    tbDel = bar[1];
    tbExit = bar[2];
    auto *head = new QFormLayout;
    lblYM = new QLabel(this);
    head->addRow(lblYM);
    DatePicker = new QDateEdit(this);
    DatePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    head->addRow(QStringLiteral("制单日期："), DatePicker);
    OpEdit = new QLineEdit(this);
    OpEdit->setReadOnly(true);
    OpEdit->installEventFilter(this);
    head->addRow(QStringLiteral("经 办 人："), OpEdit);
    lblTotals = new QLabel(this);
    head->addRow(lblTotals);
    layout->addLayout(head);
    auto *debit = new QGroupBox(QStringLiteral("工资分配科目(借方)"), this);
    auto *debitLayout = new QVBoxLayout(debit);
    MainGrid2 = new QTableWidget(kManualLines, 4, debit);
    MainGrid2->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("分配科目"), QStringLiteral("金额"), QString()});
    MainGrid2->hideColumn(dSubjectId);
    MainGrid2->verticalHeader()->hide();
    MainGrid2->horizontalHeader()->setSectionResizeMode(dSubject, QHeaderView::Stretch);
    MainGrid2->installEventFilter(this);
    debitLayout->addWidget(MainGrid2);
    layout->addWidget(debit);
    auto *credit = new QGroupBox(QStringLiteral("工资分配科目(贷方)"), this);
    auto *creditLayout = new QVBoxLayout(credit);
    MainGrid4 = new QTableWidget(0, 4, credit);
    MainGrid4->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("科目名称"), QStringLiteral("金额"), QString()});
    MainGrid4->hideColumn(3);
    MainGrid4->verticalHeader()->hide();
    MainGrid4->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    creditLayout->addWidget(MainGrid4);
    layout->addWidget(credit);
    connect(tbBillMode, &QPushButton::clicked, this, &TfmPayAllot::tbBillModeClick);
    connect(tbDel, &QPushButton::clicked, this, &TfmPayAllot::tbDelClick);
    connect(tbExit, &QPushButton::clicked, this, &QWidget::close);
    connect(MainGrid2, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col == dSubject && !ByEmployee)
            PickSubject(row);
    });
    DatePicker->setDate(DataModule1 ? DataModule1->GetWorkingDate() : QDate::currentDate());
    ByEmployee = GetServerParam(QStringLiteral("PayAllotSetup")).trimmed() == QLatin1String("1");
    for (int row = 0; row < kManualLines; ++row) {
        MainGrid2->setItem(row, dNo, Cell(QString::number(row + 1)));
        MainGrid2->setItem(row, dSubject, Cell(ByEmployee && row == 0 ? QStringLiteral("按员工分配：工资分配设置中每个员工的科目") : QString()));
        MainGrid2->setItem(row, dAmount, Cell(QString(), !ByEmployee));
        MainGrid2->setItem(row, dSubjectId, Cell(QString()));
    }
    resize(640, 560);
}

bool TfmPayAllot::SetMonth(int year, int month)
{
    Year = year;
    Month = month;
    VoucherId = -1;
    if (!GetPeriodDates(month, BeginDate, EndDate))
        return false;
    lblYM->setText(QStringLiteral("工资年月:%1年%2月").arg(year).arg(month));
    LoadTotals();
    return true;
}

void TfmPayAllot::LoadTotals()
{
    // Wages payable takes the net pay, each other deduction subject its items.
    MainGrid4->setRowCount(0);
    const auto addCredit = [this](const QString &name, const Decimal &amount, const QString &subject) {
        const int row = MainGrid4->rowCount();
        MainGrid4->insertRow(row);
        MainGrid4->setItem(row, 0, Cell(QString::number(row + 1)));
        MainGrid4->setItem(row, 1, Cell(name));
        MainGrid4->setItem(row, 2, Cell(WageAmountText(amount)));
        MainGrid4->setItem(row, 3, Cell(subject));
    };
    const QString period = QStringLiteral("p.Date >= %1 and p.Date <= %2").arg(SqlLiteral(BeginDate), SqlLiteral(EndDate));
    Decimal saved;
    if (TClientDataSet *rows = OpenReportRows(QStringLiteral("select SumTo from AAAAAIP p where ETypeRec = -100 and %1").arg(period))) {
        saved = rows->Eof() ? Decimal() : FieldAmount(*rows, QStringLiteral("SumTo"));
        rows->Close();
    }
    addCredit(QStringLiteral("应付工资"), saved, QString());
    if (TClientDataSet *rows = OpenReportRows(
            QStringLiteral("select i.AccountID, i.AccountNAME, sum(p.SumTo) as SumTo from AAAAAIP p join AAAAAIR i on i.Id = p.SalaryID "
                           "join AAAAADG e on e.IndexID = p.ETypeRec where i.type = 'D' and i.state = 'Enabled' and i.AccountID <> '' "
                           "and i.AccountID <> (select AccountID from AAAAAGF where ProjectNameEn = 'ACCOUNT_SHOULD_WAGE_ID') "
                           "and e.Deleted = 0 and e.Incumbency = 1 and %1 group by i.AccountID, i.AccountNAME order by i.AccountID")
                .arg(period))) {
        for (rows->First(); !rows->Eof(); rows->Next())
            addCredit(rows->FieldByName(QStringLiteral("AccountNAME")).AsString(), FieldAmount(*rows, QStringLiteral("SumTo")),
                      rows->FieldByName(QStringLiteral("AccountID")).AsString());
        rows->Close();
    }
    lblTotals->setText(QStringLiteral("本月工资合计：%1").arg(WageAmountText(saved)));
}

QString TfmPayAllot::ManualLines() const
{
    QString lines;
    for (int row = 0; row < MainGrid2->rowCount(); ++row)
        if (const QString subject = CellText(*MainGrid2, row, dSubjectId); !subject.isEmpty())
            lines += subject + u'\t' + CellText(*MainGrid2, row, dAmount) + u'\n';
    return lines;
}

void TfmPayAllot::PickSubject(int row)
{
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QString(), QString(), 0, chosen) || chosen.isEmpty())
        return;
    for (int r = 0; r < MainGrid2->rowCount(); ++r)
        if (r != row && CellText(*MainGrid2, r, dSubjectId) == chosen.first().SelfID) {
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("选择的科目已经存在。"), QStringLiteral("myok"), QString(),
                            QStringLiteral("stop"));
            return;
        }
    MainGrid2->item(row, dSubject)->setText(chosen.first().LongName);
    MainGrid2->item(row, dSubjectId)->setText(chosen.first().SelfID);
}

bool TfmPayAllot::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = event->type() == QEvent::KeyPress
        && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
    if (watched == OpEdit && (enter || event->type() == QEvent::MouseButtonDblClick)) {
        TAccBaseArray chosen;
        if (SelectBasicInfo(u'Q', u'E', u'1', QString(), QStringLiteral("00000"), OpEdit->text(), 256, chosen) && !chosen.isEmpty()) {
            OpEdit->setText(chosen.first().LongName);
            HandlerId = chosen.first().SelfID;
        }
        return true;
    }
    if (watched == MainGrid2 && enter && MainGrid2->currentColumn() == dSubject && !ByEmployee) {
        PickSubject(MainGrid2->currentRow());
        return true;
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

bool TfmPayAllot::tbBillModeClick()
{
    if (HandlerId.trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请选择经办人。"), QStringLiteral("myok"), QString(), QString());
        OpEdit->setFocus();
        return false;
    }
    qint64 voucher = 0;
    int result = 0;
    QString message;
    const auto allocate = [&] {
        DataModule1->GetAppServer().AllocatePayroll(BeginDate, DatePicker->date().toString(Qt::ISODate), HandlerId,
                                                    ByEmployee ? QString() : ManualLines(), voucher, result, message);
    };
    try {
        allocate();
        // A month allocated before is allocated again once the earlier voucher is withdrawn.
        if (result == -310
            && ShowMessageForm(QString(), QStringLiteral("本月工资已经分配过了，是否重新分配？"), QStringLiteral("myyesno"), QString(),
                               QStringLiteral("info"))
                   == QLatin1String("myok")) {
            DataModule1->GetAppServer().UndoPayrollAllocation(BeginDate, result, message);
            if (result == 0)
                allocate();
        } else if (result == -310) {
            return false;
        }
    } catch (const std::exception &) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("保存数据失败，请检查网络是否正确连接。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        return false;
    }
    if (result != 0) {
        ShowMessageForm(QStringLiteral("错误"), message, QStringLiteral("myok"), QString(), QStringLiteral("error"));
        return false;
    }
    VoucherId = voucher;
    tbBillMode->setEnabled(false);
    ShowPayrollVoucher(voucher, QStringLiteral("工资已分配成功！"));
    return true;
}

void TfmPayAllot::tbDelClick()
{
    int result = 0;
    QString message;
    try {
        DataModule1->GetAppServer().UndoPayrollAllocation(BeginDate, result, message);
    } catch (const std::exception &) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("保存数据失败，请检查网络是否正确连接。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        return;
    }
    if (result != 0) {
        ShowMessageForm(QStringLiteral("提示信息"), message, QStringLiteral("myok"), QString(), QString());
        return;
    }
    LoadTotals();
    tbBillMode->setEnabled(true);
    ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("重新分配成功,可以重新编辑工资数据了！"), QStringLiteral("myok"), QString(), QString());
}

void ShowPayAllot(int functionId, QWidget *parent)
{
    Q_UNUSED(functionId);
    int year = 0, month = 0;
    if (!AskWageMonth(year, month))
        return;
    auto *window = new TfmPayAllot;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->SetMonth(year, month)) {
        delete window;
        return;
    }
    ShowMdiChild(window, parent);
}
