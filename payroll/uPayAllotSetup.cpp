#include "uPayAllotSetup.h"

#include "PayrollWindow.h"
#include "PieceWageReport.h"
#include "ServerParams.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "WireClient.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

constexpr int kMinRows = 15;
constexpr int kQuantityDecimals = 4;

QString QuantityText(double qty)
{
    return QString::number(qty, 'f', kQuantityDecimals);
}

} // namespace

TPayAllotSetup::TPayAllotSetup(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("职员费用分配设置"));
    auto *layout = new QVBoxLayout(this);
    const QList<QPushButton *> bar =
        AddToolbarAndTitle(this, layout, {QStringLiteral("保存"), QStringLiteral("退出")}, QStringLiteral("职员费用分配设置"));
    tbSave = bar[0];
    tbExit = bar[1];
    auto *modes = new QHBoxLayout;
    rb1 = new QRadioButton(QStringLiteral("手工分配"), this);
    rb2 = new QRadioButton(QStringLiteral("按员工分配"), this);
    modes->addWidget(rb1);
    modes->addWidget(rb2);
    modes->addStretch();
    layout->addLayout(modes);
    MainGrid = new QTableWidget(kMinRows, cColumns, this);
    MainGrid->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("工资费用分配科目")});
    for (int col = cPersonID; col < cColumns; ++col)
        MainGrid->hideColumn(col);
    MainGrid->verticalHeader()->hide();
    MainGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MainGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MainGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MainGrid->horizontalHeader()->setSectionResizeMode(cSubject, QHeaderView::Stretch);
    MainGrid->setColumnWidth(cNo, 50);
    MainGrid->setColumnWidth(cName, 120);
    MainGrid->setColumnWidth(cDept, 140);
    MainGrid->installEventFilter(this);
    MainGrid->viewport()->installEventFilter(this);
    layout->addWidget(MainGrid);
    // The subject column takes a choice in by-employee mode only (ChooseSubject).
    connect(rb1, &QRadioButton::clicked, this, [this] { Saved = false; });
    connect(rb2, &QRadioButton::clicked, this, [this] { Saved = false; });
    connect(tbSave, &QPushButton::clicked, this, &TPayAllotSetup::tbSaveClick);
    connect(tbExit, &QPushButton::clicked, this, &QWidget::close);
    connect(MainGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col == cSubject)
            ChooseSubject(row, false);
    });
    resize(620, 520);
}

QString TPayAllotSetup::Cell(int row, int col) const
{
    const QTableWidgetItem *cell = MainGrid->item(row, col);
    return cell ? cell->text().trimmed() : QString();
}

void TPayAllotSetup::SetCell(int row, int col, const QString &text)
{
    if (QTableWidgetItem *cell = MainGrid->item(row, col))
        cell->setText(text);
    else
        MainGrid->setItem(row, col, new QTableWidgetItem(text));
}

int TPayAllotSetup::Employees() const
{
    int rows = 0;
    while (rows < MainGrid->rowCount() && !Cell(rows, cNo).isEmpty())
        ++rows;
    return rows;
}

void TPayAllotSetup::Load()
{
    MainGrid->clearContents();
    MainGrid->setRowCount(kMinRows);
    QHash<QString, int> rowOf;
    if (TClientDataSet *rows = OpenReportRows(
            QStringLiteral("select e.SelfID, e.LongName, case when e.BranchID = '' then '无' else coalesce(d.LongName, '无') end as DeptName "
                           "from AAAAADG e left join AAAAABS d on d.SelfID = e.BranchID "
                           "where e.NodeSum = 0 and e.Deleted = 0 and e.SelfID <> '00000' order by e.OrderNo, e.SelfID"))) {
        int row = 0;
        for (rows->First(); !rows->Eof(); rows->Next(), ++row) {
            if (row >= MainGrid->rowCount())
                MainGrid->setRowCount(row + 1);
            const QString id = rows->FieldByName(QStringLiteral("SelfID")).AsString();
            SetCell(row, cNo, QString::number(row + 1));
            SetCell(row, cName, rows->FieldByName(QStringLiteral("LongName")).AsString());
            SetCell(row, cDept, rows->FieldByName(QStringLiteral("DeptName")).AsString());
            SetCell(row, cPersonID, id);
            rowOf.insert(id, row);
        }
        rows->Close();
    }
    if (TClientDataSet *rows = OpenReportRows(QStringLiteral(
            "select PersonID, AccountID, AccountNAME, ClientID, EType, ProjectID, ItemsID, DebitQty, LendQty, SumTo from AAAAAIU"))) {
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const auto found = rowOf.constFind(rows->FieldByName(QStringLiteral("PersonID")).AsString().trimmed());
            if (found == rowOf.cend())
                continue;
            const int row = *found;
            SetCell(row, cSubject, rows->FieldByName(QStringLiteral("AccountNAME")).AsString());
            const std::pair<int, const char *> fields[] = {{cAccountID, "AccountID"}, {cClientID, "ClientID"}, {cEType, "EType"},
                                                           {cProjectID, "ProjectID"}, {cItemsID, "ItemsID"}};
            for (const auto &[col, field] : fields)
                SetCell(row, col, rows->FieldByName(QLatin1String(field)).AsString().trimmed());
            SetCell(row, cDebitQty, FieldAmount(*rows, QStringLiteral("DebitQty")).toString());
            SetCell(row, cLendQty, FieldAmount(*rows, QStringLiteral("LendQty")).toString());
            SetCell(row, cSumTo, FieldAmount(*rows, QStringLiteral("SumTo")).toString());
        }
        rows->Close();
    }
    StoredMode = GetServerParam(QStringLiteral("PayAllotSetup")).trimmed();
    // Only "0" is manual here; an empty value, before the first save, offers by employee.
    QRadioButton *stored = StoredMode == QLatin1String("0") ? rb1 : rb2;
    stored->setChecked(true);
    Saved = true;
}

void TPayAllotSetup::ChooseSubject(int row, bool byEnter)
{
    if (!rb2->isChecked() || row < 0 || row >= Employees())
        return;
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QStringLiteral("00000"), Cell(row, cSubject), 256, chosen) || chosen.isEmpty())
        return;
    const QString subject = chosen.first().SelfID;
    if (byEnter && subject != Cell(row, cAccountID))
        Aux = TAsstAcnt();
    SetCell(row, cSubject, chosen.first().LongName);
    SetCell(row, cAccountID, subject);
    Saved = false;
    if (!SubjectHasAuxItems(subject) || !EditAuxiliaryItems(subject, true, false, Aux, 0))
        return;
    SetCell(row, cClientID, Aux.UnitID);
    SetCell(row, cEType, Aux.EmpID);
    SetCell(row, cProjectID, Aux.DeptID);
    SetCell(row, cItemsID, Aux.ProjectID);
    const bool debit = Aux.Direction == QLatin1Char('d');
    SetCell(row, debit ? cLendQty : cDebitQty, QuantityText(Aux.Qty));
    SetCell(row, debit ? cDebitQty : cLendQty, QStringLiteral("0"));
}

bool TPayAllotSetup::tbSaveClick()
{
    const bool byEmployee = rb2->isChecked();
    const int employees = Employees();
    if (byEmployee)
        for (int row = 0; row < employees; ++row)
            if (Cell(row, cAccountID).isEmpty()) {
                ShowMessageForm(QStringLiteral("提示"), QStringLiteral("在按员工分配的情况下，需要为每个员工分配会计科目."),
                                QStringLiteral("myok"), QString(), QString());
                MainGrid->setCurrentCell(row, cSubject);
                return false;
            }
    const QString mode = byEmployee ? QStringLiteral("1") : QStringLiteral("0");
    if (!byEmployee && mode == StoredMode) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("没有改变设置."), QStringLiteral("myok"), QString(), QString());
        return false;
    }
    QString rows;
    for (int row = 0; byEmployee && row < employees; ++row) {
        QStringList cells;
        for (const int col : {cPersonID, cAccountID, cClientID, cEType, cProjectID, cItemsID, cDebitQty, cLendQty})
            cells << Cell(row, col);
        rows += cells.join(u'\t') + u'\n';
    }
    QString reason;
    int result = -1;
    try {
        DataModule1->GetAppServer().SavePayAllotSetup(byEmployee ? 1 : 0, rows, result);
    } catch (const wire::ServerError &e) {
        reason = e.text();
    }
    if (result != 0) {
        ShowMessageForm(QStringLiteral("提示"),
                        reason.isEmpty() ? QStringLiteral("费用分配数据保存失败.") : QStringLiteral("费用分配数据保存失败.\n%1").arg(reason),
                        QStringLiteral("myok"), QString(), QString());
        return false;
    }
    StoredMode = mode;
    for (int row = employees; row < MainGrid->rowCount(); ++row)
        SetCell(row, cSubject, QString());
    Saved = true;
    ManualNoteShown = false;
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("费用分配数据保存成功."), QStringLiteral("myok"), QString(), QString());
    return true;
}

bool TPayAllotSetup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MainGrid->viewport() && event->type() == QEvent::MouseButtonPress && rb1->isChecked() && !ManualNoteShown) {
        ManualNoteShown = true;
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("选择手工操作,列表中数据将不能操作."), QStringLiteral("myok"), QString(),
                        QString());
        return true;
    }
    if (watched == MainGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseSubject(MainGrid->currentRow(), true);
            return true;
        }
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

void TPayAllotSetup::closeEvent(QCloseEvent *event)
{
    if (!Saved
        && ShowMessageForm(QStringLiteral("提示"), QStringLiteral("数据已经更改,但没有保存,是否退出？"), QStringLiteral("myokcancel"),
                           QString(), QString())
               != QLatin1String("myok")) {
        event->ignore();
        return;
    }
    TfrmBaseForm::closeEvent(event);
}

void TPayAllotSetup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBaseForm::keyPressEvent(event);
}

void ShowPayAllotSetup(int functionId, QWidget *parent)
{
    Q_UNUSED(functionId);
    auto *window = new TPayAllotSetup;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Load();
    ShowMdiChild(window, parent);
}
