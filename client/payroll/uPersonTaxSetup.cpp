#include "uPersonTaxSetup.h"

#include "PayrollAmount.h"
#include "PayrollWindow.h"
#include "QueryDataSet.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "WireClient.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uPersonTaxRate.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

enum Column { RowNo, Name, Taxed };

constexpr int kMinRows = 18;
constexpr int kPieceWageRow = 0;

QTableWidgetItem *ReadOnlyCell(const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

QTableWidgetItem *CheckCell(bool checked)
{
    auto *cell = new QTableWidgetItem;
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return cell;
}

bool IsChecked(const QTableWidget &grid, int row)
{
    const QTableWidgetItem *cell = grid.item(row, Taxed);
    return cell && cell->checkState() == Qt::Checked;
}

} // namespace

TfrmPersonTaxSetup::TfrmPersonTaxSetup(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("个人所得税设置"));
    auto *layout = new QVBoxLayout(this);
    const QList<QPushButton *> bar = AddToolbarAndTitle(
        this, layout, {QStringLiteral("保存"), QStringLiteral("税率"), QStringLiteral("退出")}, QStringLiteral("个人所得税设置"));
    tbSave = bar[0];
    tbRate = bar[1];
    tbExit = bar[2];
    auto *totalRow = new QHBoxLayout;
    edtTotal = new QLineEdit(QStringLiteral("1000.00"), this);
    edtTotal->setAlignment(Qt::AlignRight);
    auto *totalLabel = new QLabel(QStringLiteral("起征金额(&T)"), this);
    totalLabel->setBuddy(edtTotal);
    totalRow->addWidget(totalLabel);
    totalRow->addWidget(edtTotal);
    totalRow->addWidget(new QLabel(QStringLiteral("元/月"), this));
    totalRow->addStretch();
    layout->addLayout(totalRow);
    MainGrid = new QTableWidget(kMinRows, 3, this);
    MainGrid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("工资项目"), QStringLiteral("参加所得税计算")});
    MainGrid->verticalHeader()->hide();
    MainGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MainGrid->setColumnWidth(RowNo, 50);
    MainGrid->setColumnWidth(Name, 180);
    MainGrid->horizontalHeader()->setSectionResizeMode(Taxed, QHeaderView::Stretch);
    layout->addWidget(MainGrid);
    layout->addWidget(new QLabel(QStringLiteral("按空格键选中或取消“参加所得税计算”；减项选中时从应纳税所得额中扣除。"), this));
    connect(edtTotal, &QLineEdit::editingFinished, this, &TfrmPersonTaxSetup::NormaliseTotal);
    connect(edtTotal, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    connect(MainGrid, &QTableWidget::itemChanged, this, [this] {
        if (!m_loading)
            m_changed = true;
    });
    connect(tbSave, &QPushButton::clicked, this, &TfrmPersonTaxSetup::tbSaveClick);
    connect(tbRate, &QPushButton::clicked, this, &TfrmPersonTaxSetup::tbRateClick);
    connect(tbExit, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 520);
}

void TfrmPersonTaxSetup::NormaliseTotal()
{
    if (const std::optional<Decimal> total = ReadWageAmount(edtTotal->text()))
        edtTotal->setText(WageAmountText(*total));
}

void TfrmPersonTaxSetup::tbRateClick()
{
    // The bracket window saves the threshold too: a later save here must not put back the old one.
    if (ShowPersonTaxRate(this)) {
        edtTotal->setText(GetServerParam(QStringLiteral("TaxInitTotal")));
        NormaliseTotal();
    }
}

void TfrmPersonTaxSetup::LoadSetup()
{
    m_loading = true;
    edtTotal->setText(GetServerParam(QStringLiteral("TaxInitTotal")));
    NormaliseTotal();
    MainGrid->clearContents();
    m_itemIds.clear();
    QStringList names;
    QList<bool> taxed;
    TClientDataSet *rows = DataModule1->QueryDataSet2;
    // Deductions before incomes, as the salary sheet lists them.
    if (OpenSqlIntoDataSet(QStringLiteral("select Id, ShortName, Tax from AAAAAIR where Id > 0 order by type, orderid, Id"),
                           rows)) {
        for (rows->First(); !rows->Eof(); rows->Next()) {
            m_itemIds << rows->FieldByName(QStringLiteral("Id")).AsInteger();
            names << rows->FieldByName(QStringLiteral("ShortName")).AsString();
            taxed << (rows->FieldByName(QStringLiteral("Tax")).AsInteger() == 1);
        }
        rows->Close();
    }
    MainGrid->setRowCount(std::max<int>(kMinRows, int(m_itemIds.size()) + 1));
    const auto fill = [this](int row, const QString &name, bool checked) {
        MainGrid->setItem(row, RowNo, ReadOnlyCell(QString::number(row + 1)));
        MainGrid->setItem(row, Name, ReadOnlyCell(name));
        MainGrid->setItem(row, Taxed, CheckCell(checked));
    };
    fill(kPieceWageRow, QStringLiteral("计件工资"), GetServerParam(QStringLiteral("TaxWorkOrder")).trimmed() == QLatin1String("1"));
    for (int i = 0; i < m_itemIds.size(); ++i)
        fill(i + 1, names[i], taxed[i]);
    for (int row = int(m_itemIds.size()) + 1; row < MainGrid->rowCount(); ++row)
        for (int col = RowNo; col <= Taxed; ++col)
            MainGrid->setItem(row, col, ReadOnlyCell(QString()));
    MainGrid->setCurrentCell(kPieceWageRow, Taxed);
    m_loading = false;
    m_changed = false;
}

std::optional<qint64> TfrmPersonTaxSetup::RowItemId(int row) const
{
    if (row < 1 || row > m_itemIds.size())
        return std::nullopt;
    return m_itemIds[row - 1];
}

bool TfrmPersonTaxSetup::tbSaveClick()
{
    NormaliseTotal();
    QStringList items;
    for (int row = 1; row <= m_itemIds.size(); ++row)
        items << QStringLiteral("%1\t%2").arg(*RowItemId(row)).arg(IsChecked(*MainGrid, row) ? 1 : 0);
    QString reason;
    try {
        int result = -1;
        DataModule1->GetAppServer().SaveIncomeTaxSetup(edtTotal->text(), IsChecked(*MainGrid, kPieceWageRow) ? 1 : 0,
                                                       items.join(u'\n'), result);
        if (result == 0) {
            m_changed = false;
            return true;
        }
    } catch (const wire::ServerError &e) {
        reason = e.text();
    }
    ShowMessageForm(QStringLiteral("提示"),
                    reason.isEmpty() ? QStringLiteral("个人所得税数据保存失败.")
                                     : QStringLiteral("个人所得税数据保存失败.\n%1").arg(reason),
                    QStringLiteral("myok"), QString(), QStringLiteral("warning"));
    return false;
}

void TfrmPersonTaxSetup::closeEvent(QCloseEvent *event)
{
    // Asked on every close: 是 saves, 否 closes, 取消 stays. A failed save keeps the window,
    // and what was typed, open.
    const QString answer = ShowMessageForm(QString(), QStringLiteral("数据已经修改,是否保存?"), QStringLiteral("myyesnocancel"),
                                           QString(), QStringLiteral("question"));
    if (answer == QLatin1String("myignore") || (answer == QLatin1String("myok") && !tbSaveClick())) {
        event->ignore();
        return;
    }
    TfrmBaseForm::closeEvent(event);
}

void TfrmPersonTaxSetup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBaseForm::keyPressEvent(event);
}

void ShowPersonTaxSetup(QWidget *parent)
{
    auto *window = new TfrmPersonTaxSetup;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->LoadSetup();
    ShowMdiChild(window, parent);
}
