#include "uFixedAssetsBasicInfoQuery.h"

#include "ClientDataSet.h"
#include "QueryDataSet.h"
#include "ShowMdiChild.h"
#include "uDataModule1.h"
#include "uFixedAssetsBasicInfoEdit.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumRows = 20;
constexpr int kFailed = -1, kSameName = -2, kInUse = -10;

void Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

QString CaptionOf(QChar kind)
{
    return kind == u'C'   ? QStringLiteral("固定资产类别【基本信息】")
         : kind == u'A' ? QStringLiteral("固定资产增减方式【基本信息】")
                        : QStringLiteral("固定资产使用状况【基本信息】");
}

QString WayText(int ntype)
{
    return ntype == 0 ? QStringLiteral("固定资产增加") : QStringLiteral("固定资产减少");
}

// Runs the add or change procedure and shows its refusal; the result.
int SaveRow(QObject *owner, const QString &procedure, const QVariantMap &inputs, const QString &failure)
{
    TQueryDataSet save(owner);
    const int result = save.CallProcedure(procedure, inputs, TProcedureMode::Execute);
    if (result == kFailed)
        Hint(failure);
    else if (result == kSameName)
        Hint(QStringLiteral("有相同名称的数据存在,请修改！"));
    return result;
}

constexpr int kIdRole = Qt::UserRole, kSubjectRole = Qt::UserRole + 1, kNTypeRole = Qt::UserRole + 2;

} // namespace

TfrmFixBasic::TfrmFixBasic(int FunctionId, QChar Kind, QWidget *parent)
    : TfrmBaseForm(parent), m_functionId(FunctionId), m_kind(Kind), CW_FixbasicDataSet(new TClientDataSet(this))
{
    setWindowTitle(CaptionOf(Kind));
    CW_FixbasicDataSet->ProviderName = QStringLiteral("BasicProvider");
    CW_FixbasicDataSet->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    lblCaption = new QLabel(CaptionOf(Kind), this);
    QFont big = lblCaption->font();
    big.setPointSize(big.pointSize() + 4);
    lblCaption->setFont(big);
    lblCaption->setAlignment(Qt::AlignCenter);
    const QStringList headings = Kind == u'A'
        ? QStringList{QStringLiteral("行号"), QStringLiteral("名称"), QStringLiteral("方式"), QStringLiteral("科目")}
        : QStringList{QStringLiteral("行号"), Kind == u'C' ? QStringLiteral("类别名称") : QStringLiteral("名称")};
    MainGrid = new QTableWidget(kMinimumRows, int(headings.size()), this);
    MainGrid->setHorizontalHeaderLabels(headings);
    MainGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MainGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MainGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MainGrid->verticalHeader()->hide();
    MainGrid->setColumnWidth(0, 35);
    MainGrid->horizontalHeader()->setStretchLastSection(true);
    if (Kind == u'A') {
        MainGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        MainGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    }
    MainGrid->installEventFilter(this);
    auto tool = [this](const QString &caption) {
        auto *b = new QToolButton(this);
        b->setText(caption);
        return b;
    };
    tbAdd = tool(QStringLiteral("增加"));
    tbEdit = tool(QStringLiteral("修改"));
    tbDel = tool(QStringLiteral("删除"));
    tbSelect = tool(QStringLiteral("选择"));
    tbExit = tool(QStringLiteral("退出"));
    tbSelect->hide();
    auto *bar = new QHBoxLayout;
    for (QToolButton *b : {tbAdd, tbEdit, tbDel, tbSelect, tbExit})
        bar->addWidget(b);
    bar->addStretch();
    auto *all = new QVBoxLayout(this);
    all->addLayout(bar);
    all->addWidget(lblCaption);
    all->addWidget(MainGrid);
    resize(560, 480);

    connect(tbAdd, &QToolButton::clicked, this, &TfrmFixBasic::tbAddClick);
    connect(tbEdit, &QToolButton::clicked, this, &TfrmFixBasic::tbEditClick);
    connect(tbDel, &QToolButton::clicked, this, &TfrmFixBasic::tbDelClick);
    connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(MainGrid, &QTableWidget::currentCellChanged, this, &TfrmFixBasic::RefreshToolbar);
    connect(MainGrid, &QTableWidget::cellDoubleClicked, this, &TfrmFixBasic::tbEditClick);
}

QString TfrmFixBasic::Cell(int row, int col) const
{
    const QTableWidgetItem *item = row >= 0 ? MainGrid->item(row, col) : nullptr;
    return item ? item->text() : QString();
}

qint64 TfrmFixBasic::RowIndexId(int row) const
{
    const QTableWidgetItem *item = row >= 0 ? MainGrid->item(row, 0) : nullptr;
    return item && item->data(kIdRole).isValid() ? item->data(kIdRole).toLongLong() : 0;
}

QString TfrmFixBasic::RowSubjectId(int row) const
{
    const QTableWidgetItem *item = row >= 0 ? MainGrid->item(row, 0) : nullptr;
    return item ? item->data(kSubjectRole).toString() : QString();
}

int TfrmFixBasic::RowNType(int row) const
{
    const QTableWidgetItem *item = row >= 0 ? MainGrid->item(row, 0) : nullptr;
    return item ? item->data(kNTypeRole).toInt() : 0;
}

void TfrmFixBasic::FillRow(int row, qint64 id, const QString &name, int ntype, const QString &subjectName,
                           const QString &subjectId)
{
    auto *number = new QTableWidgetItem(QString::number(row + 1));
    number->setData(kIdRole, id);
    number->setData(kSubjectRole, subjectId);
    number->setData(kNTypeRole, ntype);
    MainGrid->setItem(row, 0, number);
    MainGrid->setItem(row, 1, new QTableWidgetItem(name.trimmed()));
    if (m_kind == u'A') {
        MainGrid->setItem(row, 2, new QTableWidgetItem(WayText(ntype)));
        MainGrid->setItem(row, 3, new QTableWidgetItem(subjectName.trimmed()));
    }
}

void TfrmFixBasic::LoadRows()
{
    MainGrid->clearContents();
    m_rows = 0;
    int result = 0;
    CW_FixbasicDataSet->Close();
    DataModule1->GetAppServer().PrepareFixedAssetBasicInfo(QString(m_kind), result);
    if (result != kFailed) {
        CW_FixbasicDataSet->Open();
        MainGrid->setRowCount(std::max(kMinimumRows, CW_FixbasicDataSet->RecordCount() + 1));
        for (CW_FixbasicDataSet->First(); !CW_FixbasicDataSet->Eof(); CW_FixbasicDataSet->Next(), ++m_rows)
            FillRow(m_rows, CW_FixbasicDataSet->FieldByName(QStringLiteral("IndexID")).AsInteger(),
                    CW_FixbasicDataSet->FieldByName(QStringLiteral("LongName")).AsString(),
                    CW_FixbasicDataSet->FieldByName(QStringLiteral("ntype")).AsInteger(),
                    CW_FixbasicDataSet->FieldByName(QStringLiteral("AccountNAME")).AsString(),
                    CW_FixbasicDataSet->FieldByName(QStringLiteral("AccountID")).AsString());
    }
    MainGrid->scrollToTop();
    MainGrid->setCurrentCell(0, 1);
    RefreshToolbar();
}

void TfrmFixBasic::RefreshToolbar()
{
    const bool row = !Cell(MainGrid->currentRow(), 0).isEmpty();
    tbEdit->setEnabled(row);
    tbDel->setEnabled(row);
    tbSelect->setEnabled(row);
}

// Rows are entered one after another until the dialog is cancelled; a name taken reopens
// the dialog once more.
void TfrmFixBasic::tbAddClick()
{
    for (bool again = true; again;) {
        QString name, subjectName, subjectId;
        int ntype = 0;
        if (!EditFixBasicInfo(m_kind, name, ntype, subjectName, subjectId))
            return;
        const int result = SaveRow(this, QStringLiteral("AAAABKC"),
                                   {{QStringLiteral("@szDbName"), QString(m_kind)}, {QStringLiteral("@szFullname"), name},
                                    {QStringLiteral("@szcomment"), QString()}, {QStringLiteral("@lntype"), ntype},
                                    {QStringLiteral("@sATypeID"), subjectId}},
                                   QStringLiteral("数据库新增失败！"));
        if (result == kFailed)
            return;
        if (result == kSameName)
            continue;
        if (m_rows >= MainGrid->rowCount())
            MainGrid->setRowCount(m_rows + 1);
        FillRow(m_rows, result, name, ntype, subjectName, subjectId);
        MainGrid->setCurrentCell(m_rows++, 1);
        RefreshToolbar();
    }
}

void TfrmFixBasic::tbEditClick()
{
    const int row = MainGrid->currentRow();
    const qint64 id = RowIndexId(row);
    if (id == 0)
        return;
    for (;;) {
        QString name = Cell(row, 1), subjectName = m_kind == u'A' ? Cell(row, 3) : QString(), subjectId = RowSubjectId(row);
        int ntype = m_kind == u'A' ? (Cell(row, 2) == WayText(0) ? 0 : 1) : RowNType(row);
        if (!EditFixBasicInfo(m_kind, name, ntype, subjectName, subjectId))
            return;
        const int result = SaveRow(this, QStringLiteral("AAAABKS"),
                                   {{QStringLiteral("@lorderno"), id}, {QStringLiteral("@szFullname"), name},
                                    {QStringLiteral("@szcomment"), QString()}, {QStringLiteral("@lntype"), ntype},
                                    {QStringLiteral("@sAtypeID"), subjectId}},
                                   QStringLiteral("数据库修改失败！"));
        if (result == kFailed)
            return;
        if (result == kSameName)
            continue;
        FillRow(row, id, name, ntype, subjectName, subjectId);
        return;
    }
}

void TfrmFixBasic::tbDelClick()
{
    const int row = MainGrid->currentRow();
    const qint64 id = RowIndexId(row);
    if (id == 0)
        return;
    if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("数据删除后不能恢复，请确认删除！"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
        != QStringLiteral("myok"))
        return;
    int result = 0;
    DataModule1->GetAppServer().DeleteFixedAssetBasicInfo(id, result);
    if (result == kFailed) {
        Hint(QStringLiteral("数据库删除失败！"));
        return;
    }
    if (result == kInUse) {
        Hint(QStringLiteral("固定资产已经使用此信息不能被删除！"));
        return;
    }
    MainGrid->removeRow(row);
    MainGrid->setRowCount(std::max(kMinimumRows, MainGrid->rowCount()));
    --m_rows;
    for (int r = row; r < m_rows; ++r)
        MainGrid->item(r, 0)->setText(QString::number(r + 1));
    MainGrid->setCurrentCell(std::max(row - 1, 0), 1);
    RefreshToolbar();
}

bool TfrmFixBasic::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MainGrid && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            tbEditClick();
            return true;
        case Qt::Key_Insert:
            tbAddClick();
            return true;
        case Qt::Key_Delete:
            tbDelClick();
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            break;
        }
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

void ShowFixBasic(int FunctionId, QChar Kind, QWidget *parent)
{
    auto *window = new TfrmFixBasic(FunctionId, Kind);
    window->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(window, parent);
    window->LoadRows();
}
