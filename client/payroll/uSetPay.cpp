#include "uSetPay.h"

#include "KnownIds.h"
#include "PayrollAmount.h"
#include "PayrollWindow.h"
#include "QueryDataSet.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Column { RowNo, Code, Name, Wage, Paid };

constexpr int kMinRows = 19;
constexpr int kWageLength = 15;
const QColor kReadOnlyColour(0xE8, 0xFF, 0xEC);   // 15532008

// Enter in the wage editor keeps the wage and moves on to the row's pay flag.
class WageDelegate : public QStyledItemDelegate
{
public:
    explicit WageDelegate(QTableWidget *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto *widget = static_cast<QWidget *>(editor);
                emit commitData(widget);
                emit closeEditor(widget, NoHint);
                m_grid->setCurrentCell(m_grid->currentRow(), Paid);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    QTableWidget *m_grid;
};

QTableWidgetItem *ReadOnlyCell(const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cell->setBackground(kReadOnlyColour);
    return cell;
}

} // namespace

TfrmSetPay::TfrmSetPay(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("员工基本工资"));
    auto *layout = new QVBoxLayout(this);
    const QList<QPushButton *> bar =
        AddToolbarAndTitle(this, layout, {QStringLiteral("保存"), QStringLiteral("退出")}, QStringLiteral("员工基本工资"));
    tbSave = bar[0];
    tbExit = bar[1];
    MainGrid = new QTableWidget(kMinRows, 5, this);
    MainGrid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("职员编号"), QStringLiteral("职员姓名"),
                                         QStringLiteral("基本工资"), QStringLiteral("允许发工资")});
    MainGrid->verticalHeader()->hide();
    MainGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MainGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::EditKeyPressed);
    MainGrid->setItemDelegateForColumn(Wage, new WageDelegate(MainGrid));
    MainGrid->setColumnWidth(RowNo, 50);
    MainGrid->setColumnWidth(Code, 90);
    MainGrid->setColumnWidth(Name, 120);
    MainGrid->setColumnWidth(Wage, 120);
    MainGrid->horizontalHeader()->setSectionResizeMode(Paid, QHeaderView::Stretch);
    layout->addWidget(MainGrid);
    layout->addWidget(new QLabel(QStringLiteral("直接输入基本工资，回车后按空格键选中或取消“允许发工资”。"), this));
    connect(MainGrid, &QTableWidget::itemChanged, this, &TfrmSetPay::ApplyCell);
    connect(tbSave, &QPushButton::clicked, this, &TfrmSetPay::tbSaveClick);
    connect(tbExit, &QPushButton::clicked, this, &QWidget::close);
    resize(620, 560);
}

void TfrmSetPay::LoadRows()
{
    m_rows.clear();
    TClientDataSet *rows = DataModule1->QueryDataSet2;
    // The tree's root is no employee.
    if (OpenSqlIntoDataSet(QStringLiteral("select IndexID, CodeName, LongName, Emolument, Incumbency from AAAAADG "
                                          "where NodeSum = 0 and Deleted = 0 and SelfID <> %1 order by CodeName, IndexID")
                               .arg(SqlLiteral(knownid::kTreeRoot)),
                           rows)) {
        for (rows->First(); !rows->Eof(); rows->Next()) {
            TBaseWageRow row;
            row.IndexID = rows->FieldByName(QStringLiteral("IndexID")).AsInteger();
            row.Code = rows->FieldByName(QStringLiteral("CodeName")).AsString();
            row.Name = rows->FieldByName(QStringLiteral("LongName")).AsString();
            // The column keeps the cent-rounded amount as a binary number.
            row.SavedWage = Decimal::fromDouble(rows->FieldByName(QStringLiteral("Emolument")).AsFloat(), 2);
            row.SavedPaid = rows->FieldByName(QStringLiteral("Incumbency")).AsInteger() == 1;
            row.Wage = row.SavedWage;
            row.Paid = row.SavedPaid;
            m_rows.append(row);
        }
        rows->Close();
    }
    m_showing = true;
    MainGrid->clearContents();
    MainGrid->setRowCount(std::max<int>(kMinRows, int(m_rows.size())));
    for (int row = 0; row < MainGrid->rowCount(); ++row)
        ShowRow(row);
    m_showing = false;
    MainGrid->setCurrentCell(0, Wage);
}

void TfrmSetPay::ShowRow(int row)
{
    const bool employee = row < m_rows.size();
    MainGrid->setItem(row, RowNo, ReadOnlyCell(employee ? QString::number(row + 1) : QString()));
    MainGrid->setItem(row, Code, ReadOnlyCell(employee ? m_rows[row].Code : QString()));
    MainGrid->setItem(row, Name, ReadOnlyCell(employee ? m_rows[row].Name : QString()));
    auto *wage = new QTableWidgetItem(employee ? WageAmountText(m_rows[row].Wage) : QString());
    wage->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *paid = new QTableWidgetItem;
    if (employee) {
        paid->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        paid->setCheckState(m_rows[row].Paid ? Qt::Checked : Qt::Unchecked);
    } else {
        wage->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        paid->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    MainGrid->setItem(row, Wage, wage);
    MainGrid->setItem(row, Paid, paid);
}

void TfrmSetPay::ApplyCell(QTableWidgetItem *cell)
{
    if (m_showing || cell->row() >= m_rows.size())
        return;
    TBaseWageRow &row = m_rows[cell->row()];
    if (cell->column() == Paid) {
        row.Paid = cell->checkState() == Qt::Checked;
        return;
    }
    if (cell->column() != Wage)
        return;
    QString typed = cell->text().trimmed();
    if (typed.size() > kWageLength - 1)
        typed.truncate(kWageLength);
    const std::optional<Decimal> wage = ReadWageAmount(typed);
    if (!wage || *wage < Decimal()) {
        ShowMessageForm(QStringLiteral("提示"),
                        QStringLiteral("“%1”不是有效的基本工资，请输入不小于0的金额。").arg(cell->text().trimmed()),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
    } else {
        row.Wage = *wage;
    }
    m_showing = true;
    cell->setText(WageAmountText(row.Wage));
    m_showing = false;
}

void TfrmSetPay::CommitEdit()
{
    // Leaving the current cell commits its open editor.
    const QModelIndex current = MainGrid->currentIndex();
    MainGrid->setCurrentIndex(QModelIndex());
    MainGrid->setCurrentIndex(current);
}

bool TfrmSetPay::tbSaveClick()
{
    CommitEdit();
    for (TBaseWageRow &row : m_rows) {
        if (!row.Changed())
            continue;
        int result = -1;
        try {
            DataModule1->GetAppServer().SaveBaseWage(row.IndexID, WageAmountText(row.Wage), row.Paid ? 1 : 0, result);
        } catch (const std::exception &) {
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("myok"),
                            QString(), QStringLiteral("error"));
            return false;
        }
        if (result < 0) {
            ShowMessageForm(QStringLiteral("错误"),
                            QStringLiteral("职员“%1”的基本工资没有保存（错误码 %2），可能该职员已被删除。").arg(row.Name).arg(result),
                            QStringLiteral("myok"), QString(), QStringLiteral("error"));
            return false;
        }
        row.SavedWage = row.Wage;
        row.SavedPaid = row.Paid;
    }
    return true;
}

void TfrmSetPay::closeEvent(QCloseEvent *event)
{
    CommitEdit();
    const bool changed = std::any_of(m_rows.cbegin(), m_rows.cend(), [](const TBaseWageRow &r) { return r.Changed(); });
    if (changed
        && ShowMessageForm(QStringLiteral("提示"),
                           QStringLiteral("数据已经被更改，请选择在退出前是否保存数据？\r如果需要保存，请按[是]按钮，保存数据后再退出本模块；"
                                          "\r如果不需要保存，请按[否]按钮直接退出本模块。"),
                           QStringLiteral("myyesno"), QString(), QStringLiteral("question"))
               == QLatin1String("myok"))
        tbSaveClick();
    TfrmBaseForm::closeEvent(event);
}

void TfrmSetPay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBaseForm::keyPressEvent(event);
}

void ShowSetPay(QWidget *parent)
{
    auto *window = new TfrmSetPay;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->LoadRows();
    ShowMdiChild(window, parent);
}
