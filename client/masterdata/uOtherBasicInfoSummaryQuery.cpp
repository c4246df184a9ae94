/*
 * A two-grid window: SGAbsKind lists summary kinds below a fixed row 0 for all summaries, and
 * SGAbstract lists summaries. Prepare asks the app server to prepare rows for a kind, text and
 * mode, then opens m_rows, the dataset every loader reads. The modes used are 'A' for the kind
 * list, 'B' for row 0's full list, 'S' for one kind and 'Q' for a text lookup. Clicking a kind row
 * stores its id in m_kindId and reloads the right grid. The add, change and delete buttons go
 * through EditSummaryEntry and the server's save or delete call, then reload. SelectSummary either
 * looks a text up without showing the window, or runs the window and returns the chosen summary's
 * text.
 */
#include "uOtherBasicInfoSummaryQuery.h"

#include "ClientDataSet.h"
#include "ResultCodes.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uOtherBasicInfoSummaryEdit.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

constexpr int kMinimumRows = 14;   // fifteen lines with the heading
const QString kReadError = QStringLiteral("从数据库读数据错误！");
const QString kWriteError = QStringLiteral("数据写入错误！");
const QString kDeleteError = QStringLiteral("从数据库删数据错误！");

void Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

// Cells are read-only; a row's database id is stored in UserRole on column 0, where RowId reads it
// back.
void SetCell(QTableWidget *grid, int row, int col, const QString &text, const QVariant &id = {})
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (id.isValid())
        item->setData(Qt::UserRole, id);
    grid->setItem(row, col, item);
}

} // namespace

TS_AbstractFm::TS_AbstractFm(QWidget *parent) : TfrmBaseForm(parent), m_rows(new TClientDataSet(this))
{
    setWindowTitle(QStringLiteral("凭证摘要"));
    m_rows->ProviderName = QStringLiteral("QueryProvider");
    // m_rows reads through QueryProvider on the app connection; without DataModule1 it has no
    // remote server.
    m_rows->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    SGAbsKind = new QTableWidget(0, 1, this);
    SGAbsKind->setHorizontalHeaderLabels({QStringLiteral("摘要类别")});
    SGAbstract = new QTableWidget(0, 3, this);
    SGAbstract->setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("摘要内容"), QStringLiteral("查询码")});
    for (QTableWidget *g : {SGAbsKind, SGAbstract}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setStretchLastSection(true);
        // Both grids pass their keys to eventFilter for the Enter and arrow navigation between
        // them.
        g->installEventFilter(this);
    }
    // The summary text takes the free width; code and query code fit their contents.
    SGAbstract->horizontalHeader()->setStretchLastSection(false);
    SGAbstract->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    SGAbstract->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    SGAbstract->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    auto button = [this](const QString &caption) { return new QPushButton(caption, this); };
    BitBtn1 = button(QStringLiteral("增加"));
    BitBtn2 = button(QStringLiteral("修改"));
    BitBtn3 = button(QStringLiteral("删除"));
    BitBtn6 = button(QStringLiteral("增加"));
    BitBtn7 = button(QStringLiteral("修改"));
    BitBtn8 = button(QStringLiteral("删除"));
    bbYes = button(QStringLiteral("确定"));
    bbCancel = button(QStringLiteral("取消"));
    auto *grid = new QGridLayout(this);
    // The kind grid spans columns 0-2 above its three buttons; the summary grid spans 3-7 above
    // its three buttons and OK and Cancel.
    grid->addWidget(SGAbsKind, 0, 0, 1, 3);
    grid->addWidget(SGAbstract, 0, 3, 1, 5);
    grid->addWidget(BitBtn1, 1, 0);
    grid->addWidget(BitBtn2, 1, 1);
    grid->addWidget(BitBtn3, 1, 2);
    grid->addWidget(BitBtn6, 1, 3);
    grid->addWidget(BitBtn7, 1, 4);
    grid->addWidget(BitBtn8, 1, 5);
    grid->addWidget(bbYes, 1, 6);
    grid->addWidget(bbCancel, 1, 7);
    connect(BitBtn1, &QPushButton::clicked, this, &TS_AbstractFm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TS_AbstractFm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TS_AbstractFm::BitBtn3Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TS_AbstractFm::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TS_AbstractFm::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TS_AbstractFm::BitBtn8Click);
    connect(bbYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only a mouse click on the kind grid runs SelectKindRow; moving the current row with the
    // keyboard changes neither m_kindId nor the summary list.
    connect(SGAbsKind, &QTableWidget::cellClicked, this, [this](int row, int) { SelectKindRow(row); });
    // A double-click accepts on any row; on a blank row SelectedText then gives empty text.
    connect(SGAbstract, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
}

// -1 means no id: a blank row, or row 0, whose all-summaries cell is set without one.
int TS_AbstractFm::RowId(const QTableWidget *grid, int row)
{
    const QTableWidgetItem *item = grid->item(row, 0);
    return item && item->data(Qt::UserRole).isValid() ? item->data(Qt::UserRole).toInt() : -1;
}

QString TS_AbstractFm::Cell(const QTableWidget *grid, int row, int col)
{
    // A negative row, as currentRow gives when nothing is current, yields empty text.
    const QTableWidgetItem *item = row >= 0 ? grid->item(row, col) : nullptr;
    return item ? item->text() : QString();
}

QString TS_AbstractFm::SelectedText() const
{
    return Cell(SGAbstract, SGAbstract->currentRow(), 1);
}

bool TS_AbstractFm::Prepare(int KindId, const QString &Text, const QString &Mode)
{
    // The set is closed and its filter cleared before the server prepares new rows, so Open reads
    // the fresh result.
    m_rows->Close();
    m_rows->SetFilter(QString());
    int result = 0;
    DataModule1->GetAppServer().PrepareSummaries(0, KindId, Text, Mode, result);
    // kNoSummaries is not treated as a failure: m_rows still opens and the caller goes on.
    if (result < 0 && result != resultcode::kNoSummaries) {
        Hint(kReadError);
        return false;
    }
    m_rows->Open();
    return true;
}

void TS_AbstractFm::LoadKinds()
{
    // The current row is remembered and restored after the reload, clamped into the new range;
    // with 14 rows, 20 becomes 13 and -1 becomes 0.
    const int selected = SGAbsKind->currentRow();
    if (!Prepare(0, QString(), QStringLiteral("A")))
        return;
    SGAbsKind->clearContents();
    // One row more than the records, for the all-summaries row 0, and never fewer than
    // kMinimumRows.
    SGAbsKind->setRowCount(std::max(m_rows->RecordCount() + 1, kMinimumRows));
    SetCell(SGAbsKind, 0, 0, QStringLiteral("   <<所有摘要>>"));
    int row = 1;
    for (m_rows->First(); !m_rows->Eof(); m_rows->Next(), ++row)
        SetCell(SGAbsKind, row, 0, m_rows->FieldByName(QStringLiteral("Abstract")).AsString(), m_rows->FieldByName(QStringLiteral("Id")).AsInteger());
    SGAbsKind->setCurrentCell(std::clamp(selected, 0, SGAbsKind->rowCount() - 1), 0);
    // Row 0 is not a kind, so change and delete are off there.
    BitBtn2->setEnabled(SGAbsKind->currentRow() != 0);
    BitBtn3->setEnabled(SGAbsKind->currentRow() != 0);
}

void TS_AbstractFm::LoadSummaries(int KindId, const QString &Mode)
{
    SGAbstract->clearContents();
    SGAbstract->setRowCount(kMinimumRows);
    // A negative KindId, as m_kindId is before any kind row was clicked, leaves the blank rows
    // without asking the server.
    if (KindId < 0 || !Prepare(KindId, QString(), Mode))
        return;
    SGAbstract->setRowCount(std::max(m_rows->RecordCount(), kMinimumRows));
    int row = 0;
    for (m_rows->First(); !m_rows->Eof(); m_rows->Next(), ++row) {
        SetCell(SGAbstract, row, 0, m_rows->FieldByName(QStringLiteral("CodeName")).AsString(), m_rows->FieldByName(QStringLiteral("Id")).AsInteger());
        SetCell(SGAbstract, row, 1, m_rows->FieldByName(QStringLiteral("Abstract")).AsString());
        SetCell(SGAbstract, row, 2, m_rows->FieldByName(QStringLiteral("Bopomofo")).AsString());
    }
    // Column 1 of the first row becomes current, so Enter and SelectedText act on its text.
    SGAbstract->setCurrentCell(0, 1);
}

void TS_AbstractFm::ReloadSummaries()
{
    // Row 0, or no current row, lists every summary with mode 'B'; any other row uses the m_kindId
    // of the last SelectKindRow, not the row's own id.
    if (SGAbsKind->currentRow() <= 0)
        LoadSummaries(0, QStringLiteral("B"));
    else
        LoadSummaries(m_kindId, QStringLiteral("S"));
}

void TS_AbstractFm::SelectKindRow(int row)
{
    SGAbsKind->setCurrentCell(row, 0);
    // Clicking row 0 keeps the previous m_kindId; ReloadSummaries ignores it there.
    const bool kind = row > 0;
    if (kind)
        m_kindId = RowId(SGAbsKind, row);
    ReloadSummaries();
    SGAbstract->scrollToTop();
    BitBtn2->setEnabled(kind);
    BitBtn3->setEnabled(kind);
}

// Found is appended to, not cleared.
bool TS_AbstractFm::LookUp(const QString &Text, QStringList &Found)
{
    if (!Prepare(0, Text, QStringLiteral("Q")))
        return false;
    for (m_rows->First(); !m_rows->Eof(); m_rows->Next())
        Found << m_rows->FieldByName(QStringLiteral("Abstract")).AsString();
    return true;
}

void TS_AbstractFm::BitBtn1Click()
{
    // Kind mode neither reads nor writes row and kind; they only fill the parameters.
    int row = 0;
    QString kind, name, query, code;
    if (!EditSummaryEntry(false, SGAbsKind, row, kind, name, query, code))
        return;
    int result = 0;
    // Id 0 with mode 'A' asks the server to add a new kind.
    DataModule1->GetAppServer().SaveSummaries(0, 0, name, query, code, QStringLiteral("A"), result);
    if (result < 0) {
        Hint(kWriteError);
        return;
    }
    // LoadKinds restores the current row, so this step leaves the selection one row lower than
    // before, unless it is already on the last row.
    if (SGAbsKind->currentRow() < SGAbsKind->rowCount() - 1)
        SGAbsKind->setCurrentCell(SGAbsKind->currentRow() + 1, 0);
    LoadKinds();
}

void TS_AbstractFm::BitBtn2Click()
{
    const int selected = SGAbsKind->currentRow();
    // Row 0 and blank rows are skipped.
    if (selected < 1 || Cell(SGAbsKind, selected, 0).isEmpty())
        return;
    const int id = RowId(SGAbsKind, selected);
    int row = selected;
    QString kind, name = Cell(SGAbsKind, selected, 0), query, code;
    // LoadKinds runs even on Cancel, so the grid is always reread.
    if (EditSummaryEntry(false, SGAbsKind, row, kind, name, query, code)) {
        int result = 0;
        DataModule1->GetAppServer().SaveSummaries(id, 0, name, query, code, QStringLiteral("U"), result);
        if (result < 0) {
            Hint(kWriteError);
            return;
        }
    }
    LoadKinds();
}

void TS_AbstractFm::BitBtn3Click()
{
    const int selected = SGAbsKind->currentRow();
    if (selected < 1 || Cell(SGAbsKind, selected, 0).isEmpty())
        return;
    const int id = RowId(SGAbsKind, selected);
    // Mode 'S' loads the kind's summaries only to see whether any exist; a read failure stops the
    // delete.
    if (!Prepare(id, QString(), QStringLiteral("S")))
        return;
    int result = 0;
    // With summaries present, the user must confirm, and mode 'G' then deletes them by kind id.
    // Mode 'O' deletes the kind itself only if result is still not negative. With no summaries,
    // result stays 0 and the kind goes straight to 'O'.
    if (!m_rows->IsEmpty()) {
        if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("该类型下已有摘要项，确定删除吗？"), QStringLiteral("myokcancel"),
                            QStringLiteral("initiatcancel"), QStringLiteral("question"))
            != QLatin1String("myok"))
            return;
        DataModule1->GetAppServer().DeleteSummaries(0, id, QStringLiteral("G"), result);
    }
    if (result >= 0)
        DataModule1->GetAppServer().DeleteSummaries(id, 0, QStringLiteral("O"), result);
    // Both grids return to row 0 and the full list, even after a failure; the hint comes after the
    // reload.
    SGAbsKind->setCurrentCell(0, 0);
    LoadKinds();
    LoadSummaries(0, QStringLiteral("B"));
    if (result < 0)
        Hint(kDeleteError);
}

void TS_AbstractFm::BitBtn6Click()
{
    // The current kind row goes in and the row chosen in the dialog comes back. On row 0 the combo
    // starts with nothing selected, so Button1Click refuses unless a kind is picked.
    int row = SGAbsKind->currentRow();
    QString kind = Cell(SGAbsKind, row, 0), text, query, code;
    if (!EditSummaryEntry(true, SGAbsKind, row, kind, text, query, code))
        return;
    // m_kindId follows the chosen kind, so ReloadSummaries shows that kind's list whenever the
    // kind grid is off row 0, even if the highlighted row names another kind.
    m_kindId = RowId(SGAbsKind, row);
    int result = 0;
    DataModule1->GetAppServer().SaveSummaries(0, m_kindId, text, query, code, QStringLiteral("A"), result);
    if (result < 0) {
        Hint(kWriteError);
        return;
    }
    ReloadSummaries();
}

void TS_AbstractFm::BitBtn7Click()
{
    const int selected = SGAbstract->currentRow();
    // A row counts as a summary only when column 1 holds text.
    if (Cell(SGAbstract, selected, 1).isEmpty())
        return;
    const int id = RowId(SGAbstract, selected);
    int row = SGAbsKind->currentRow();
    QString kind = Cell(SGAbsKind, row, 0), code = Cell(SGAbstract, selected, 0), text = Cell(SGAbstract, selected, 1),
            query = Cell(SGAbstract, selected, 2);
    if (EditSummaryEntry(true, SGAbsKind, row, kind, text, query, code)) {
        int result = 0;
        // The kind id comes from the row chosen in the dialog, so a change can move the summary to
        // another kind.
        DataModule1->GetAppServer().SaveSummaries(id, RowId(SGAbsKind, row), text, query, code, QStringLiteral("U"), result);
        if (result < 0)
            Hint(kWriteError);
    }
    // The list is reloaded even on Cancel or after a failed save.
    ReloadSummaries();
}

void TS_AbstractFm::BitBtn8Click()
{
    const int selected = SGAbstract->currentRow();
    if (Cell(SGAbstract, selected, 1).isEmpty())
        return;
    int result = 0;
    // Deletes by the row's summary id with mode 'O' and asks no confirmation.
    DataModule1->GetAppServer().DeleteSummaries(RowId(SGAbstract, selected), 0, QStringLiteral("O"), result);
    if (result < 0) {
        Hint(kDeleteError);
        return;
    }
    ReloadSummaries();
}

bool TS_AbstractFm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter or Right on a filled kind row moves focus to the summaries. Enter on a summary
        // with text accepts. Left or Right in the summaries goes back to the kinds. Every other
        // key falls through.
        if (watched == SGAbsKind && (enter || key == Qt::Key_Right) && !Cell(SGAbsKind, SGAbsKind->currentRow(), 0).isEmpty()) {
            SGAbstract->setFocus();
            return true;
        }
        if (watched == SGAbstract && enter && !SelectedText().isEmpty()) {
            accept();
            return true;
        }
        if (watched == SGAbstract && (key == Qt::Key_Left || key == Qt::Key_Right)) {
            SGAbsKind->setFocus();
            return true;
        }
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

bool SelectSummary(int, QString &Text)
{
    TS_AbstractFm window;
    if (!Text.isEmpty()) {
        QStringList found;
        if (!window.LookUp(Text, found))
            return false;
        // No match or several matches leave Text as typed and still return true.
        if (found.size() == 1)
            Text = found.first();
        return true;
    }
    // Without a text, the kinds load and row 0 is selected, so the right grid starts with every
    // summary from mode 'B'.
    window.LoadKinds();
    window.SelectKindRow(0);
    if (window.exec() != QDialog::Accepted)
        return false;
    // Whatever row is current when the window is accepted gives the text, empty for a blank row.
    Text = window.SelectedText();
    return true;
}
