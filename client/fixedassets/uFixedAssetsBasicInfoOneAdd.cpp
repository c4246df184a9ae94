#include "uFixedAssetsBasicInfoOneAdd.h"

#include "ClientDataSet.h"
#include "FixWindowParts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "uDataModule1.h"
#include "uFixedAssetsBasicInfoAddEdit.h"
#include "uFixedAssetsBasicInfoDecEdit.h"
#include "uFixedAssetsDeliberateDepreciation.h"
#include "uMessageForm.h"
#include "uSelectDateWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumRows = 20;
constexpr int kIdRole = Qt::UserRole, kPeriodRole = Qt::UserRole + 1;

QString Ask(const QString &text, const QString &buttons)
{
    return ShowMessageForm(QStringLiteral("提示信息"), text, buttons, QString(),
                           buttons == QLatin1String("myok") ? QStringLiteral("info") : QStringLiteral("question"));
}

// The number of rows a SELECT COUNT(*) gives; -1 when the server answers without rows.
int Count(const QString &sql)
{
    const QVariant count = FixQueryValue(sql);
    return count.isValid() ? count.toInt() : -1;
}

QString DecreaseAuditedSql(qint64 decrease)
{
    return QStringLiteral("SELECT COUNT(*) FROM AAAAAHR h JOIN AAAAAIB b ON h.originvchcode = b.acountcode "
                          "WHERE h.ModeNo = 2 AND b.BillID = %1 AND b.acountcode <> 0 AND h.checke <> ''")
        .arg(decrease);
}

QString AuditedVoucherSql(qint64 card)
{
    return QStringLiteral("SELECT COUNT(*) FROM AAAAAHR h JOIN AAAAAID c ON h.originvchcode = c.acountcode "
                          "WHERE h.ModeNo = 2 AND c.BillID = %1 AND c.Deleted = 0 AND c.acountcode <> 0 AND h.checke <> ''")
        .arg(card);
}

} // namespace

namespace {

QString CaptionOf(QChar mode, bool opening)
{
    if (mode == u'D')
        return QStringLiteral("固定资产减少");
    if (mode == u'Z')
        return QStringLiteral("固定资产计提折旧");
    return opening ? QStringLiteral("固定资产期初录入") : QStringLiteral("固定资产增加");
}

QStringList HeadingsOf(QChar mode)
{
    if (mode == u'D')
        return {QStringLiteral("行号"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("减少方式"),
                QStringLiteral("清理日期"), QStringLiteral("清理原因")};
    if (mode == u'Z')
        return {QStringLiteral("行号"),     QStringLiteral("折旧选择"), QStringLiteral("编号"),     QStringLiteral("名称"),
                QStringLiteral("规格型号"), QStringLiteral("入账日期"), QStringLiteral("使用月份（工作量）"),
                QStringLiteral("入账原值"), QStringLiteral("累计折旧"), QStringLiteral("残值率%"),  QStringLiteral("残值额"),
                QStringLiteral("净值额"),   QStringLiteral("当期折旧额")};
    return {QStringLiteral("行号"),     QStringLiteral("编号"),     QStringLiteral("名称"),     QStringLiteral("规格型号"),
            QStringLiteral("入账日期"), QStringLiteral("使用月份（工作量）"), QStringLiteral("入账原值"),
            QStringLiteral("累计折旧"), QStringLiteral("残值率%")};
}

} // namespace

TfrmFixAdd::TfrmFixAdd(int FunctionId, QChar Mode, bool Opening, QWidget *parent)
    : TfrmBaseForm(parent), m_functionId(FunctionId), m_mode(Mode), m_opening(Opening), cdsFixAdd(new TClientDataSet(this))
{
    const QString caption = CaptionOf(Mode, Opening);
    setWindowTitle(caption);
    cdsFixAdd->ProviderName = QStringLiteral("QueryProvider");
    cdsFixAdd->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    m_booksOpened = ServerParamOn(QStringLiteral("iniover"));
    lblCaption = MakeFixTitle(caption, this);
    MainGrid = MakeFixGrid(kMinimumRows, HeadingsOf(Mode), this);
    MainGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    MainGrid->horizontalHeader()->setSectionResizeMode(Mode == u'Z' ? 3 : 2, QHeaderView::Stretch);
    MainGrid->installEventFilter(this);
    tbAdd = MakeFixTool(QStringLiteral("增加"), this);
    tbEdit = MakeFixTool(QStringLiteral("修改"), this);
    tbDel = MakeFixTool(QStringLiteral("删除"), this);
    tbQuerySee = MakeFixTool(QStringLiteral("查看"), this);
    tbDate = MakeFixTool(Mode == u'D' ? QStringLiteral("清理日期") : QStringLiteral("入账日期"), this);
    tbAll = MakeFixTool(QStringLiteral("全部选择"), this);
    tbCheck = MakeFixTool(QStringLiteral("折旧"), this);
    tbNoCheck = MakeFixTool(QStringLiteral("反折旧"), this);
    tbExit = MakeFixTool(QStringLiteral("退出"), this);
    // The opening cards only show themselves once the books are opened.
    const bool frozen = Opening && m_booksOpened;
    const bool depreciation = Mode == u'Z';
    for (QToolButton *b : {tbAdd, tbDel})
        b->setVisible(!frozen && !depreciation);
    tbEdit->setVisible(!frozen);
    tbQuerySee->setVisible(frozen || depreciation);
    tbDate->setVisible(Mode == u'D');
    for (QToolButton *b : {tbAll, tbCheck, tbNoCheck})
        b->setVisible(depreciation);
    LayOutFixList(this, {tbAdd, tbEdit, tbDel, tbQuerySee, tbDate, tbAll, tbCheck, tbNoCheck, tbExit}, {lblCaption, MainGrid});
    resize(depreciation ? 1000 : 820, 480);

    connect(tbAdd, &QToolButton::clicked, this, &TfrmFixAdd::tbAddClick);
    connect(tbEdit, &QToolButton::clicked, this, &TfrmFixAdd::tbEditClick);
    connect(tbDel, &QToolButton::clicked, this, &TfrmFixAdd::tbDelClick);
    connect(tbQuerySee, &QToolButton::clicked, this, &TfrmFixAdd::tbQuerySeeClick);
    connect(tbDate, &QToolButton::clicked, this, &TfrmFixAdd::tbDateClick);
    connect(tbAll, &QToolButton::clicked, this, &TfrmFixAdd::tbAllClick);
    connect(tbCheck, &QToolButton::clicked, this, &TfrmFixAdd::tbCheckClick);
    connect(tbNoCheck, &QToolButton::clicked, this, &TfrmFixAdd::tbNoCheckClick);
    connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(MainGrid, &QTableWidget::currentCellChanged, this, &TfrmFixAdd::RefreshToolbar);
    if (m_mode == u'Z')
        connect(&TFixDepreciationEvents::Instance(), &TFixDepreciationEvents::Reversed, this, [this] { LoadRows(); });
    connect(MainGrid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (m_mode == u'Z')
            ToggleRow(row);
        else if (tbEdit->isVisible() && tbEdit->isEnabled())
            tbEditClick();
    });
}

qint64 TfrmFixAdd::RowBillID(int row) const
{
    const QTableWidgetItem *item = row >= 0 ? MainGrid->item(row, 0) : nullptr;
    return item ? item->data(kIdRole).toLongLong() : 0;
}

void TfrmFixAdd::FillRow(int row, qint64 id, int period, const QStringList &texts)
{
    auto *number = new QTableWidgetItem(QString::number(row + 1));
    number->setData(kIdRole, id);
    number->setData(kPeriodRole, period);
    MainGrid->setItem(row, 0, number);
    for (int c = 0; c < texts.size(); ++c) {
        auto *cell = new QTableWidgetItem(texts[c]);
        if (c >= 4)
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        MainGrid->setItem(row, c + 1, cell);
    }
}

void TfrmFixAdd::FillRow(int row, const TFixCardResult &card)
{
    FillRow(row, card.BillID, card.Period,
            {card.Code, card.Name, card.Model, card.EntryDate.toString(Qt::ISODate), card.PlannedMonths, card.OriginalValue,
             card.AccumulatedDepreciation, card.ResidualRate});
}

void TfrmFixAdd::FillRow(int row, const TFixDecResult &decrease)
{
    FillRow(row, decrease.BillID, 0,
            {decrease.Code, decrease.Name, decrease.ModeName, decrease.Date.toString(Qt::ISODate), decrease.Reason});
}

// Without dates the list of the period (the opening data in the opening variant); with
// both, the cards entered between them.
void TfrmFixAdd::LoadRows(const QString &FirstDate, const QString &LastDate)
{
    MainGrid->clearContents();
    MainGrid->setRowCount(kMinimumRows);
    m_rows = 0;
    if (m_mode == u'Z')
        return LoadDepreciationRows();
    int period = m_opening ? 0 : ServerParamNumber(QStringLiteral("Period"));
    const int first = FirstDate.isEmpty() ? 0 : DateTextToDays(FirstDate, true);
    const int last = LastDate.isEmpty() ? 0 : DateTextToDays(LastDate, true);
    if (period != 0 && first != 0 && last != 0)
        period = -1;
    int result = 0;
    cdsFixAdd->Close();
    DataModule1->GetAppServer().PrepareFixedAssetList(QString(m_mode), period, period == -1 ? first : 0, period == -1 ? last : 0, result);
    if (result != fixedassetcode::kListEmpty) {
        cdsFixAdd->Open();
        MainGrid->setRowCount(std::max(kMinimumRows, cdsFixAdd->RecordCount() + 1));
        const auto text = [this](const char *field) { return cdsFixAdd->FieldByName(QString::fromLatin1(field)).AsString().trimmed(); };
        const auto amount = [this](const char *field) {
            return cdsFixAdd->FieldByName(QString::fromLatin1(field)).AsCurrency().rescaled(KindDecimals(dkAmount)).toString();
        };
        for (cdsFixAdd->First(); !cdsFixAdd->Eof() && m_mode == u'D'; cdsFixAdd->Next(), ++m_rows)
            FillRow(m_rows, cdsFixAdd->FieldByName(QStringLiteral("BillID")).AsLargeInt(), 0,
                    {text("CodeName"), text("LongName"), text("AddType"), text("date").left(10), text("comment")});
        for (cdsFixAdd->First(); !cdsFixAdd->Eof() && m_mode != u'D'; cdsFixAdd->Next(), ++m_rows)
            FillRow(m_rows, cdsFixAdd->FieldByName(QStringLiteral("BillID")).AsLargeInt(),
                    cdsFixAdd->FieldByName(QStringLiteral("period")).AsInteger(),
                    {text("CodeName"), text("LongName"), text("stand"), text("date").left(10), text("Pmonth"), amount("OriTotal"),
                     amount("Hisdep"), amount("Pvalrate")});
    }
    MainGrid->scrollToTop();
    MainGrid->setCurrentCell(0, 1);
    RefreshToolbar();
}

void TfrmFixAdd::RefreshToolbar()
{
    const bool row = RowBillID(MainGrid->currentRow()) != 0;
    for (QToolButton *b : {tbEdit, tbDel, tbQuerySee})
        b->setEnabled(row);
}

void TfrmFixAdd::tbAddClick()
{
    if (m_mode == u'Z')
        return;
    LogFixCommand(this, tbAdd);
    if (m_mode == u'D') {
        TFixDecResult decrease;
        if (!ShowFixDecEdit(0, false, decrease, this))
            return;
        if (m_rows >= MainGrid->rowCount())
            MainGrid->setRowCount(m_rows + 1);
        FillRow(m_rows, decrease);
        MainGrid->setCurrentCell(m_rows++, 1);
        RefreshToolbar();
        return;
    }
    if (m_opening && m_booksOpened) {
        Ask(QStringLiteral("期初已过，不能增加期初固定资产！"), QStringLiteral("myokcancel"));
        return;
    }
    // Every way of addition posts against its subject: none may lack it.
    if (Count(QStringLiteral("SELECT COUNT(*) AS Acount FROM AAAAAIA WHERE mode = 2 AND ntype = 0 AND AccountID = ''")) > 0) {
        Ask(QStringLiteral("固定资产增减方式没有填写完对应科目，不能做固定资产增加！"), QStringLiteral("myok"));
        return;
    }
    TFixCardResult card;
    if (!ShowFixAddEdit(0, false, m_opening, card, this))
        return;
    if (m_rows >= MainGrid->rowCount())
        MainGrid->setRowCount(m_rows + 1);
    FillRow(m_rows, card);
    MainGrid->setCurrentCell(m_rows++, 1);
    RefreshToolbar();
}

bool TfrmFixAdd::LockedCard(qint64 id, QString &why) const
{
    if (Count(AuditedVoucherSql(id)) > 0) {
        why = QStringLiteral("选择的固定资产已审核或已计提折旧，资料不能修改。资产资料以只读方式打开。");
        return true;
    }
    const int depreciated = Count(QStringLiteral("SELECT COUNT(*) FROM AAAAAIC WHERE fixcode = %1").arg(id));
    if (depreciated != 0) {
        why = depreciated > 0 ? QStringLiteral("选择的固定资产已折旧，资料不能修改。资产资料以只读方式打开。") : QString();
        return true;
    }
    if (Count(QStringLiteral("SELECT COUNT(*) FROM AAAAAIE WHERE fixcode = %1").arg(id)) > 0) {
        why = QStringLiteral("选择的固定资产变更或减值，资料不能修改。资产资料以只读方式打开。");
        return true;
    }
    return false;
}

void TfrmFixAdd::tbEditClick()
{
    LogFixCommand(this, tbEdit);
    const int row = MainGrid->currentRow();
    if (m_mode == u'Z')
        return EditAmount(row);
    const qint64 id = RowBillID(row);
    if (id == 0)
        return;
    if (m_mode == u'D') {
        const bool audited = Count(DecreaseAuditedSql(id)) > 0;
        if (audited)
            Ask(QStringLiteral("选择的固定资产减少已审核，资料不能修改。资产资料以只读方式打开。"), QStringLiteral("myok"));
        TFixDecResult decrease;
        if (ShowFixDecEdit(id, audited, decrease, this) && decrease.BillID != 0)
            FillRow(row, decrease);
        return;
    }
    bool readOnly = false;
    if (m_opening && m_booksOpened) {
        if (Ask(QStringLiteral("期初已过，不能修改期初建固定资产！"), QStringLiteral("myokcancel")) != QStringLiteral("myok"))
            return;
        readOnly = true;
    } else if (!m_opening) {
        QString why;
        readOnly = LockedCard(id, why);
        if (!why.isEmpty())
            Ask(why, QStringLiteral("myok"));
    }
    TFixCardResult card;
    if (ShowFixAddEdit(id, readOnly, m_opening, card, this) && !card.Code.isEmpty())
        FillRow(row, card);
}

void TfrmFixAdd::tbQuerySeeClick()
{
    const qint64 id = RowBillID(MainGrid->currentRow());
    if (id == 0)
        return;
    TFixCardResult card;
    ShowFixAddEdit(id, true, m_opening && m_mode != u'Z', card, this);
}

void TfrmFixAdd::tbDelClick()
{
    if (m_mode == u'Z')
        return;
    LogFixCommand(this, tbDel);
    const int row = MainGrid->currentRow();
    const qint64 id = RowBillID(row);
    if (id == 0)
        return;
    if (m_opening && m_booksOpened) {
        Ask(QStringLiteral("不能删除期初建固定资产！"), QStringLiteral("myok"));
        return;
    }
    if (!m_opening && Count(m_mode == u'D' ? DecreaseAuditedSql(id) : AuditedVoucherSql(id)) > 0) {
        Ask(QStringLiteral("选择的固定资产已审核，资料不能删改。"), QStringLiteral("myok"));
        return;
    }
    if (Ask(QStringLiteral("数据删除后不能恢复，请确认删除！"), QStringLiteral("myokcancel")) != QStringLiteral("myok"))
        return;
    QVariant message;
    int result = 0;
    DataModule1->GetAppServer().DeleteFixedAsset(QString(m_mode), id, message, result);
    if (result == fixedassetcode::kDeleteDepreciated || result == fixedassetcode::kDeleteFailed) {
        Ask(result == fixedassetcode::kDeleteDepreciated ? QStringLiteral("选择的固定资产已计提折旧，资料不能删改") : QStringLiteral("数据库删除失败！"),
            QStringLiteral("myok"));
        return;
    }
    RemoveFixRow(MainGrid, row, m_rows, kMinimumRows);
    RefreshToolbar();
}

void TfrmFixAdd::tbDateClick()
{
    QString first, last;
    if (SelectDateRange(QStringLiteral("请输入日期段"), first, last) && !first.isEmpty() && !last.isEmpty())
        LoadRows(first, last);
}

// Add and delete refuse with their messages where they are not offered.
bool TfrmFixAdd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MainGrid
        && FixListKey(
            event, this,
            [this] {
                if (tbEdit->isVisible())
                    tbEditClick();
            },
            [this] { tbAddClick(); }, [this] { tbDelClick(); }))
        return true;
    return TfrmBaseForm::eventFilter(watched, event);
}

void ShowFixAdd(int FunctionId, QChar Mode, bool Opening, QWidget *parent)
{
    auto *window = new TfrmFixAdd(FunctionId, Mode, Opening);
    window->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(window, parent);
    window->LoadRows();
    if (Mode == u'Z')
        window->tbAllClick();
}
