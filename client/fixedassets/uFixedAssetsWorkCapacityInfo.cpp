#include "uFixedAssetsWorkCapacityInfo.h"

#include "ClientDataSet.h"
#include "FixWindowParts.h"
#include "NumberRoutines.h"
#include "ResultCodes.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QToolButton>

namespace {

constexpr int kMinimumRows = 18;
constexpr int kTotal = 3, kDone = 4, kWorkload = 5;
constexpr int kIdRole = Qt::UserRole;

void Tell(const QString &caption, const QString &text, const QString &icon = QString())
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

double Number(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().remove(u',').toDouble() : 0;
}

} // namespace

TFw_fixWork::TFw_fixWork(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("固定资产工作量"));
    lblCaption = MakeFixTitle(QStringLiteral("固定资产工作量录入"), this);
    MainGrid = MakeFixGrid(kMinimumRows,
                           {QStringLiteral("行号"), QStringLiteral("固定资产编号"), QStringLiteral("固定资产名称"),
                            QStringLiteral("工作总量"), QStringLiteral("累计工作量"), QStringLiteral("本期工作量")},
                           this);
    MainGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    MainGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    MainGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    MainGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    tbSave = MakeFixTool(QStringLiteral("保存"), this);
    tbExit = MakeFixTool(QStringLiteral("退出"), this);
    LayOutFixList(this, {tbSave, tbExit}, {lblCaption, MainGrid});
    resize(760, 460);
    connect(tbSave, &QToolButton::clicked, this, &TFw_fixWork::tbSaveClick);
    connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(MainGrid, &QTableWidget::currentCellChanged, this, [this](int, int, int previousRow, int previousColumn) {
        Modified = true;
        CheckCell(previousRow, previousColumn);
    });
}

qint64 TFw_fixWork::RowBillID(int row) const
{
    const QTableWidgetItem *item = row >= 0 ? MainGrid->item(row, 0) : nullptr;
    return item ? item->data(kIdRole).toLongLong() : 0;
}

bool TFw_fixWork::DepreciatedThisPeriod(qint64 asset) const
{
    return FixQueryValue(QStringLiteral("SELECT 1 FROM AAAAAIC WHERE draft = 2 AND Period = %1 AND FixCode = %2").arg(m_period).arg(asset))
        .isValid();
}

bool TFw_fixWork::LoadRows()
{
    m_period = GetServerParam(QStringLiteral("period")).trimmed();
    if (!ServerParamOn(QStringLiteral("iniover"))) {
        Tell(QStringLiteral("提示"), QStringLiteral("没有开账不能录入工作量！"), QStringLiteral("stop"));
        return false;
    }
    int result = 0;
    DataModule1->GetAppServer().PrepareFixedAssetWorkload(m_period, result);
    if (result == 0) {
        Tell(QStringLiteral("没有数据"), QStringLiteral("这期没有可供录入工作量的固定资产清单！"), QStringLiteral("stop"));
        return false;
    }
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider");
    rows.RemoteServer = DataModule1->ComConnect;
    rows.Open();
    MainGrid->clearContents();
    MainGrid->setRowCount(std::max(kMinimumRows, rows.RecordCount() + 1));
    m_rows = 0;
    const bool hasQuantity = rows.FindField(QStringLiteral("Quantity")) != nullptr;
    for (rows.First(); !rows.Eof(); rows.Next(), ++m_rows) {
        const qint64 id = rows.FieldByName(QStringLiteral("BillID")).AsLargeInt();
        const bool locked = DepreciatedThisPeriod(id);
        const QStringList texts{QString::number(m_rows + 1), rows.FieldByName(QStringLiteral("CodeName")).AsString().trimmed(),
                                rows.FieldByName(QStringLiteral("LongName")).AsString().trimmed(),
                                rows.FieldByName(QStringLiteral("pmonth")).AsString(), rows.FieldByName(QStringLiteral("aMonth")).AsString(),
                                hasQuantity && !rows.FieldByName(QStringLiteral("Quantity")).IsNull()
                                    ? FloatToStrKind(dkQuantity, rows.FieldByName(QStringLiteral("Quantity")).AsFloat())
                                    : QString()};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(c == kWorkload && locked ? QString::number(qint64(texts[c].toDouble())) : texts[c]);
            if (c != kWorkload || locked)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c >= 1 && c <= 4)
                item->setBackground(QColor(0xff, 0xff, 0xe1));
            if (c >= kTotal)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            MainGrid->setItem(m_rows, c, item);
        }
        MainGrid->item(m_rows, 0)->setData(kIdRole, id);
    }
    Modified = false;
    MainGrid->setCurrentCell(0, kWorkload);
    return true;
}

// A workload left in the cell: whole units, within what is left of the total.
void TFw_fixWork::CheckCell(int row, int column)
{
    if (m_checking || column != kWorkload || row < 0)
        return;
    QTableWidgetItem *item = MainGrid->item(row, kWorkload);
    if (RowBillID(row) == 0) {
        if (item)
            item->setText(QString());
        return;
    }
    m_checking = true;
    const QString text = item->text().trimmed();
    const double q = Number(MainGrid, row, kWorkload), total = Number(MainGrid, row, kTotal), done = Number(MainGrid, row, kDone);
    if (DepreciatedThisPeriod(RowBillID(row))) {
        item->setText(QString::number(qint64(q)));
    } else if (text.isEmpty() || q >= 1) {
        if (total > 0 && total < q + done) {
            Tell(QStringLiteral("提示"), QStringLiteral("录入的工作量不能大于工作总量"));
            item->setText(QString());
        } else {
            item->setText(QString::number(qint64(q)));
        }
    } else {
        Tell(QStringLiteral("提示"), QStringLiteral("请录入正确的本期工作量！"));
        item->setText(QString());
    }
    m_checking = false;
}

bool TFw_fixWork::SaveRows()
{
    for (int row = 0; row < m_rows; ++row)
        if (Number(MainGrid, row, kWorkload) < 0) {
            Tell(QStringLiteral("提示"), QStringLiteral("第%1行数据错误，请检查后重新录入！").arg(row + 1), QStringLiteral("stop"));
            return false;
        }
    for (int row = 0; row < m_rows; ++row) {
        int result = 0;
        DataModule1->GetAppServer().SaveFixedAssetWorkload(RowBillID(row), Number(MainGrid, row, kWorkload), m_period, result);
        if (result == fixedassetcode::kWorkloadDepreciated || result == fixedassetcode::kWorkloadRefused) {
            Tell(QStringLiteral("操作数据库失败"),
                 QStringLiteral("第%1行数据没有保存成功，错误代码%2").arg(row + 1).arg(result == fixedassetcode::kWorkloadDepreciated ? QStringLiteral("-2！") : QStringLiteral("-1")),
                 QStringLiteral("stop"));
            return false;
        }
    }
    return true;
}

void TFw_fixWork::tbSaveClick()
{
    CheckCell(MainGrid->currentRow(), MainGrid->currentColumn());
    if (SaveRows())
        Tell(QStringLiteral("提示"), QStringLiteral("保存数据成功，请继续！"));
}

void TFw_fixWork::closeEvent(QCloseEvent *event)
{
    if (Modified
        && ShowMessageForm(QStringLiteral("保存提示"), QStringLiteral("您要保存当前已修改数据吗？"), QStringLiteral("myyesno"), QString(),
                           QStringLiteral("info"))
               == QStringLiteral("myok")
        && !SaveRows()) {
        event->ignore();
        return;
    }
    TfrmBaseForm::closeEvent(event);
}

void TFw_fixWork::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBaseForm::keyPressEvent(event);
}

void ShowFixWorkload(int FunctionId, QWidget *parent)
{
    Q_UNUSED(FunctionId);
    auto *window = new TFw_fixWork;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->LoadRows()) {
        delete window;
        return;
    }
    ShowMdiChild(window, parent);
}
