/*
 * Fills the grid with the assets the server prepares for the current period, checks each workload
 * cell as the cursor leaves it, and saves every row through the application server. LoadRows sets
 * the state the other methods read: the count of filled rows, each row's asset id in the linked
 * grid, and the set of assets already depreciated in the period. It must therefore run before the
 * window is shown. Cell selection drives the checks: the cell being left is validated, then the
 * workload column is opened or closed for the cell entered. Saving validates the current cell
 * first, then sends the rows one at a time.
 */
#include "uFixedAssetsWorkCapacityInfo.h"

#include "ClientDataSet.h"
#include "FixWindowParts.h"
#include "NumberRoutines.h"
#include "ResultCodes.h"
#include "SetState.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {

// Blank rows shown even for a short list; row 0 is the header.
constexpr int kMinimumRows = 18;
const QColor kReadOnlyColour(0xff, 0xff, 0xe1);   // $E1FFFF

// A message with a single OK button; its answer is not used.
void Tell(const QString &caption, const QString &text, const QString &icon = QString())
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

} // namespace

TFw_fixWork::TFw_fixWork(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("固定资产工作量"));
    lblCaption->setText(QStringLiteral("固定资产工作量录入"));
    tbSave->setVisible(true);
    const QStringList captions{QStringLiteral("行号"),     QStringLiteral("固定资产编号"), QStringLiteral("固定资产名称"),
                               QStringLiteral("工作总量"), QStringLiteral("累计工作量"),   QStringLiteral("本期工作量")};
    MainGrid->SetColCount(cColumns);
    for (int col = 0; col < cColumns; ++col) {
        TGridCol *column = MainGrid->GridCols()[col];
        column->SetCaption(captions[col]);
        // Only the workload column takes input, and EnterCell narrows this further row by row.
        column->SetReadOnly(col != cWorkload);
        // Columns from the total onward hold numbers and are right-aligned; code, name, total and
        // done get the read-only colour.
        if (col >= cTotal)
            column->Alignment = taRightJustify;
        if (col >= cCode && col <= cDone)
            MainGrid->SetColColor(col, kReadOnlyColour);
    }
    // The asset's id in column 1 of the linked grid.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(2);
    MainGrid->SetReadOnly(false);
    MainGrid->SetOptions((MainGrid->Options() & ~TGridOptions(goRowSelect)) | goEditing);
    MainGrid->SetDrawFooter(false);
    MainGrid->SetRowCount(kMinimumRows + 1);
    // Any move between cells sets Modified, even without an edit. The cell being left is checked
    // by its logical column, because Col() is a position that a loaded column layout may reorder;
    // only then is the new cell entered.
    MainGrid->OnSelectCell = [this](int col, int row, bool &) {
        Modified = true;
        CheckCell(MainGrid->GridCols()[MainGrid->Col()]->ColIndex, MainGrid->Row());
        EnterCell(MainGrid->GridCols()[col]->ColIndex, row);
    };
    // Esc closes the window unless it ends an edit.
    MainGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        // While an editor is open, Esc is left to cancel the edit. Zeroing the key keeps the grid
        // from handling it a second time.
        if (key == Qt::Key_Escape && !MainGrid->EditorMode()) {
            key = 0;
            close();
        }
    };
    connect(tbSave, &QAction::triggered, this, &TFw_fixWork::tbSaveClick);
    FormCreate();
    resize(760, 460);
}

// Row 0 and the blank padding rows after the list have no asset and give 0.
qint64 TFw_fixWork::RowBillID(int row) const
{
    return row >= 1 && row <= m_rows ? MainGrid->LinkGrid()->Cells(1, row).toLongLong() : 0;
}

bool TFw_fixWork::DepreciatedThisPeriod(qint64 asset) const
{
    // One query per asset. The result is valid when AAAAAIC holds a record with draft 2 for this
    // period and this asset.
    return FixQueryValue(QStringLiteral("SELECT 1 FROM AAAAAIC WHERE draft = 2 AND Period = %1 AND FixCode = %2").arg(m_period).arg(asset))
        .isValid();
}

bool TFw_fixWork::LoadRows()
{
    // The period is read before the books check, so it is set even when loading stops.
    m_period = SetState::CurrentPeriodText().trimmed();
    if (!SetState::BooksOpened()) {
        Tell(QStringLiteral("提示"), QStringLiteral("没有开账不能录入工作量！"), QStringLiteral("stop"));
        return false;
    }
    int result = 0;
    // A result of 0 means there is nothing to enter; otherwise the list is read from QueryProvider
    // below.
    DataModule1->GetAppServer().PrepareFixedAssetWorkload(m_period, result);
    if (result == 0) {
        Tell(QStringLiteral("没有数据"), QStringLiteral("这期没有可供录入工作量的固定资产清单！"), QStringLiteral("stop"));
        return false;
    }
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider");
    rows.RemoteServer = DataModule1->ComConnect;
    rows.Open();
    MainGrid->HideEditor();
    MainGrid->ClearGrid();
    MainGrid->LinkGrid()->ClearGrid();
    // Room for every record plus one blank row, never fewer than kMinimumRows, plus the header.
    // For example, 5 records give max(18, 6) + 1 = 19 rows, and 30 records give max(18, 31) + 1 =
    // 32.
    MainGrid->SetRowCount(std::max(kMinimumRows, rows.RecordCount() + 1) + 1);
    MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
    m_rows = 0;
    m_depreciated.clear();
    // Quantity may be absent from the result set; every workload cell is then left empty.
    const bool hasQuantity = rows.FindField(QStringLiteral("Quantity")) != nullptr;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int row = ++m_rows;
        const qint64 id = rows.FieldByName(QStringLiteral("BillID")).AsLargeInt();
        const bool locked = DepreciatedThisPeriod(id);
        if (locked)
            m_depreciated.insert(id);
        QString workload = hasQuantity && !rows.FieldByName(QStringLiteral("Quantity")).IsNull()
                               ? FloatToStrKind(dkQuantity, rows.FieldByName(QStringLiteral("Quantity")).AsFloat())
                               : QString();
        // A depreciated asset's workload is shown in whole units, so 12.5 shows as 12.
        if (locked)
            workload = QString::number(qint64(workload.toDouble()));
        MainGrid->SetRowCells(row, {QString::number(row), rows.FieldByName(QStringLiteral("CodeName")).AsString().trimmed(),
                                    rows.FieldByName(QStringLiteral("LongName")).AsString().trimmed(),
                                    rows.FieldByName(QStringLiteral("pmonth")).AsString(),
                                    rows.FieldByName(QStringLiteral("aMonth")).AsString(), workload});
        MainGrid->LinkGrid()->SetCells(1, row, QString::number(id));
    }
    Modified = false;
    MainGrid->FocusCell(MainGrid->ColIndexToPos(cWorkload), 1, true);
    // The grid may have no width yet: the focus must not scroll the assets' columns away.
    MainGrid->SetLeftCol(MainGrid->FixedCols());
    EnterCell(cWorkload, 1);
    return true;
}

void TFw_fixWork::EnterCell(int col, int row)
{
    // Runs on every cell entry. The workload column's editor is writable only for a cell in that
    // column, on a row whose asset is non-zero and not in m_depreciated.
    const qint64 asset = RowBillID(row);
    MainGrid->GridCols()[MainGrid->ColIndexToPos(cWorkload)]->EditReadOnly =
        col != cWorkload || asset == 0 || m_depreciated.contains(asset);
}

void TFw_fixWork::CheckCell(int col, int row)
{
    // A call arriving while a check is still rewriting the cell or showing its message returns at
    // once.
    if (m_checking || col != cWorkload || row < 1)
        return;
    const QString text = MainGrid->Cells(cWorkload, row).trimmed();
    // Leaves an unchanged cell alone, and closes the editor before writing a new value.
    const auto put = [this, row](const QString &value) {
        if (MainGrid->Cells(cWorkload, row) != value) {
            MainGrid->HideEditor();
            MainGrid->SetCells(cWorkload, row, value);
        }
    };
    const qint64 asset = RowBillID(row);
    // Blank padding rows keep no text.
    if (asset == 0) {
        put(QString());
        return;
    }
    m_checking = true;
    // Thousands separators are removed before the text is parsed as an amount.
    const auto number = [this, row](int c) { return StrToFloatKind(dkAmount, MainGrid->Cells(c, row).remove(u',')); };
    const double q = number(cWorkload), total = number(cTotal), done = number(cDone);
    // A depreciated row is only truncated to whole units; no limit check applies.
    if (m_depreciated.contains(asset)) {
        put(QString::number(qint64(q)));
    } else if (text.isEmpty() || q == 0 || q >= 1) {
        // 0 is what an empty cell becomes: no work this period, not a wrong entry.
        if (total > 0 && total < q + done) {
            Tell(QStringLiteral("提示"), QStringLiteral("录入的工作量不能大于工作总量"));
            put(QString());
        } else {
            put(QString::number(qint64(q)));
        }
    } else {
        // Non-empty text that parses below 1 but not to 0, such as 0.5 or -3, is refused and
        // cleared.
        Tell(QStringLiteral("提示"), QStringLiteral("请录入正确的本期工作量！"));
        put(QString());
    }
    m_checking = false;
}

bool TFw_fixWork::SaveRows()
{
    // Parsed with the quantity format here, not the amount format that CheckCell uses.
    const auto workload = [this](int row) { return StrToFloatKind(dkQuantity, MainGrid->Cells(cWorkload, row)); };
    // Every row is checked before any is sent, so a negative value means nothing is saved.
    for (int row = 1; row <= m_rows; ++row)
        if (workload(row) < 0) {
            Tell(QStringLiteral("提示"), QStringLiteral("第%1行数据错误，请检查后重新录入！").arg(row), QStringLiteral("stop"));
            return false;
        }
    // Each row is sent on its own, and padding rows are never sent because the loop stops at
    // m_rows. A refused row ends the loop, leaving the earlier rows saved.
    for (int row = 1; row <= m_rows; ++row) {
        int result = 0;
        DataModule1->GetAppServer().SaveFixedAssetWorkload(RowBillID(row), workload(row), m_period, result);
        // Only these two codes stop the save; any other result moves on to the next row.
        if (result == fixedassetcode::kWorkloadDepreciated || result == fixedassetcode::kWorkloadRefused) {
            Tell(QStringLiteral("操作数据库失败"),
                 QStringLiteral("第%1行数据没有保存成功，错误代码%2")
                     .arg(row)
                     .arg(result == fixedassetcode::kWorkloadDepreciated ? QStringLiteral("-2！") : QStringLiteral("-1")),
                 QStringLiteral("stop"));
            return false;
        }
    }
    return true;
}

void TFw_fixWork::tbSaveClick()
{
    // The cell under edit is checked first, so its entry is validated before the rows are sent.
    CheckCell(MainGrid->GridCols()[MainGrid->Col()]->ColIndex, MainGrid->Row());
    if (SaveRows())
        Tell(QStringLiteral("提示"), QStringLiteral("保存数据成功，请继续！"));
}

void TFw_fixWork::closeEvent(QCloseEvent *event)
{
    CheckCell(MainGrid->GridCols()[MainGrid->Col()]->ColIndex, MainGrid->Row());
    // The save prompt appears only when Modified is set. Answering no closes without saving; a
    // failed save keeps the window open.
    if (Modified
        && ShowMessageForm(QStringLiteral("保存提示"), QStringLiteral("您要保存当前已修改数据吗？"), QStringLiteral("myyesno"), QString(),
                           QStringLiteral("info"))
               == QStringLiteral("myok")
        && !SaveRows()) {
        event->ignore();
        return;
    }
    TfrmBaseQueryForm::closeEvent(event);
}

void TFw_fixWork::keyPressEvent(QKeyEvent *event)
{
    // Esc that reaches the window itself also closes it, and goes through closeEvent's save
    // prompt.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBaseQueryForm::keyPressEvent(event);
}

void ShowFixWorkload(int FunctionId, QWidget *parent)
{
    Q_UNUSED(FunctionId);
    // Created without a parent and deleted on close. LoadColSetup runs before LoadRows, so
    // LoadRows places its focus by the layout that was loaded.
    auto *window = new TFw_fixWork;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->MainGrid->LoadColSetup();
    // LoadRows has already shown its reason for stopping, so the window is destroyed unseen.
    if (!window->LoadRows()) {
        delete window;
        return;
    }
    ShowMdiChild(window, parent);
}
