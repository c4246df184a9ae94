/*
 * Shows the monthly threshold above a check grid. Row kPieceWageRow is the piece-rate wage, read
 * from the TaxWorkOrder setting; each later row is a wage item with Id above 0, ticked when its
 * Tax field is 1. Space or a double click on the check column flips a row. Saving sends the
 * threshold, the piece-rate flag and one tab-separated id and flag line per item to
 * SaveIncomeTaxSetup. m_itemIds[i] belongs to grid row kPieceWageRow + 1 + i, which RowItemId and
 * tbSaveClick rely on.
 */
#include "uPersonTaxSetup.h"

#include "PayrollAmount.h"
#include "PayrollWindow.h"
#include "QueryDataSet.h"
#include "SetState.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "WireClient.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uPersonTaxRate.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The fewest data rows the grid shows.
constexpr int kMinRows = 18;

} // namespace

TfrmPersonTaxSetup::TfrmPersonTaxSetup(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("个人所得税设置"));
    lblCaption->setText(QStringLiteral("个人所得税设置"));
    // 税率 reuses the base toolbar's tbQuery action.
    tbRate = Item(QStringLiteral("tbQuery"));
    tbRate->setText(QStringLiteral("税率"));
    for (QAction *item : {tbSave, tbRate})
        item->setVisible(true);
    auto *totalRow = new QHBoxLayout;
    totalRow->setContentsMargins(6, 3, 6, 3);
    // Replaced by the stored threshold when LoadSetup runs.
    edtTotal = new QLineEdit(QStringLiteral("1000.00"), this);
    edtTotal->setAlignment(Qt::AlignRight);
    auto *totalLabel = new QLabel(QStringLiteral("起征金额(&T)"), this);
    totalLabel->setBuddy(edtTotal);
    totalRow->addWidget(totalLabel);
    totalRow->addWidget(edtTotal);
    totalRow->addWidget(new QLabel(QStringLiteral("元/月"), this));
    totalRow->addStretch();
    // The threshold row goes into the base form's column at SplitterTree's place, pushing it down;
    // the hint is then inserted just after SplitterTree.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertLayout(column->indexOf(SplitterTree), totalRow);
    column->insertWidget(column->indexOf(SplitterTree) + 1,
                         new QLabel(QStringLiteral("按空格键选中或取消“参加所得税计算”；减项选中时从应纳税所得额中扣除。"), this));

    const QStringList captions{QStringLiteral("序号"), QStringLiteral("工资项目"), QStringLiteral("参加所得税计算")};
    MainGrid->SetColCount(cColumns);
    for (int col = 0; col < cColumns; ++col)
        MainGrid->GridCols()[col]->SetCaption(captions[col]);
    MainGrid->GridCols()[cTaxed]->SetControlType(ctCheck);
    MainGrid->GridCols()[cTaxed]->Alignment = taCenter;
    // Cells, not rows: Space and a double click tick the current row's check.
    MainGrid->SetOptions(MainGrid->Options() & ~TGridOptions(goRowSelect));
    MainGrid->SetDrawFooter(false);
    MainGrid->AutoColWidth = false;
    const std::pair<int, int> widths[] = {{cNo, 50}, {cName, 180}, {cTaxed, 120}};
    for (const auto &[col, width] : widths)
        MainGrid->SetColWidths(col, width);
    // One row over kMinRows, matching LoadSetup's sizing, which starts data at row kPieceWageRow.
    MainGrid->SetRowCount(kMinRows + 1);
    // Setting key to 0 consumes the key. Escape goes through close(), so closeEvent still asks
    // about saving.
    MainGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Space && OnTaxedColumn()) {
            key = 0;
            ToggleTaxed(MainGrid->Row());
        } else if (key == Qt::Key_Escape) {
            key = 0;
            close();
        }
    };
    connect(MainGrid, &TStringExGrid::OnDblClick, this, [this] {
        if (OnTaxedColumn())
            ToggleTaxed(MainGrid->Row());
    });
    // Reformats the threshold on leaving the box. textEdited fires only for typing, not for the
    // setText calls here, so loading and reformatting do not count as a change.
    connect(edtTotal, &QLineEdit::editingFinished, this, &TfrmPersonTaxSetup::NormaliseTotal);
    connect(edtTotal, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    connect(tbSave, &QAction::triggered, this, &TfrmPersonTaxSetup::tbSaveClick);
    connect(tbRate, &QAction::triggered, this, &TfrmPersonTaxSetup::tbRateClick);
    FormCreate();
    resize(560, 520);
}

void TfrmPersonTaxSetup::NormaliseTotal()
{
    // Unreadable text is left as typed and is sent that way on save.
    if (const std::optional<Decimal> total = ReadWageAmount(edtTotal->text()))
        edtTotal->setText(WageAmountText(*total));
}

void TfrmPersonTaxSetup::tbRateClick()
{
    // The bracket window saves the threshold too: a later save here must not put back the old one.
    if (ShowPersonTaxRate(this)) {
        // Reloaded from SetState, so the box shows what the bracket window saved.
        edtTotal->setText(SetState::TaxThresholdText());
        NormaliseTotal();
    }
}

void TfrmPersonTaxSetup::LoadSetup()
{
    edtTotal->setText(SetState::TaxThresholdText());
    NormaliseTotal();
    // Both are cleared together so m_itemIds and the grid rows stay aligned.
    MainGrid->ClearGrid();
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
            // Only a Tax value of exactly 1 ticks the row.
            taxed << (rows->FieldByName(QStringLiteral("Tax")).AsInteger() == 1);
        }
        rows->Close();
    }
    // Example: 20 items need rows 1 to 21, so max(18, 21) + 1 = 22 rows; 5 items give 19 rows,
    // with rows 7 to 18 left blank.
    MainGrid->SetRowCount(std::max<int>(kMinRows, int(m_itemIds.size()) + 1) + 1);
    const auto fill = [this](int row, const QString &name, bool checked) {
        // The number column shows the grid row itself, and the check cell holds "1" or "0", which
        // Taxed reads.
        MainGrid->SetRowCells(row, {QString::number(row), name, checked ? QStringLiteral("1") : QStringLiteral("0")});
    };
    fill(kPieceWageRow, QStringLiteral("计件工资"), SetState::On(QStringLiteral("TaxWorkOrder")));
    for (int i = 0; i < m_itemIds.size(); ++i)
        fill(kPieceWageRow + 1 + i, names[i], taxed[i]);
    // ColIndexToPos turns the logical check column into its place on screen, since the saved
    // column layout may have moved it.
    MainGrid->FocusCell(MainGrid->ColIndexToPos(cTaxed), kPieceWageRow, true);
    // Filling the grid is not a change.
    m_changed = false;
}

std::optional<qint64> TfrmPersonTaxSetup::RowItemId(int row) const
{
    // Row 1, the piece-rate row, gives index -1 and no id; row 2 gives m_itemIds[0].
    const int index = row - kPieceWageRow - 1;
    if (index < 0 || index >= m_itemIds.size())
        return std::nullopt;
    return m_itemIds[index];
}

bool TfrmPersonTaxSetup::OnTaxedColumn() const
{
    // The current column is a place on screen; 列配置 may have moved the check column.
    return MainGrid->GridCols()[MainGrid->Col()]->ColIndex == cTaxed;
}

bool TfrmPersonTaxSetup::Taxed(int row) const
{
    return MainGrid->Cells(cTaxed, row) == QLatin1String("1");
}

void TfrmPersonTaxSetup::ToggleTaxed(int row)
{
    // Blank rows below the list are not toggled, so no check appears on them.
    if (row != kPieceWageRow && !RowItemId(row))
        return;
    MainGrid->SetCells(cTaxed, row, Taxed(row) ? QStringLiteral("0") : QStringLiteral("1"));
    m_changed = true;
}

bool TfrmPersonTaxSetup::tbSaveClick()
{
    // Normalised first so the threshold is sent as formatted text whenever it reads as an amount.
    NormaliseTotal();
    QStringList items;
    // Item rows only; the piece-rate flag goes as its own argument.
    for (int i = 0; i < m_itemIds.size(); ++i)
        items << QStringLiteral("%1\t%2").arg(m_itemIds[i]).arg(Taxed(kPieceWageRow + 1 + i) ? 1 : 0);
    QString reason;
    try {
        int result = -1;
        DataModule1->GetAppServer().SaveIncomeTaxSetup(edtTotal->text(), Taxed(kPieceWageRow) ? 1 : 0,
                                                       items.join(u'\n'), result);
        // Zero is success. Any other result, or a server error, shows the failure, with the error
        // text when there is one.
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
    // An answer of myignore keeps the window open, as does myok when the save fails; any other
    // answer closes it.
    if (answer == QLatin1String("myignore") || (answer == QLatin1String("myok") && !tbSaveClick())) {
        event->ignore();
        return;
    }
    TfrmBaseQueryForm::closeEvent(event);
}

void TfrmPersonTaxSetup::keyPressEvent(QKeyEvent *event)
{
    // Escape from anywhere goes through close(), so the save question is asked.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBaseQueryForm::keyPressEvent(event);
}

void ShowPersonTaxSetup(QWidget *parent)
{
    // The column setup loads before LoadSetup, so the first focus lands on the check column where
    // the saved layout put it; ShowMdiChild then places the window.
    auto *window = new TfrmPersonTaxSetup;
    window->MainGrid->LoadColSetup();
    window->LoadSetup();
    ShowMdiChild(window, parent);
}
