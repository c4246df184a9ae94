/*
 * A dialog that edits one statement kind's rounding places and its balance pairs, each a cell and
 * the formula it must equal, in a four-column grid. LoadFormulas fills the grid and the places box
 * from the server's row for the kind. CollectFormulas strips each row and gathers the filled pairs
 * into Lines. SaveFormulas sends Lines to the server, and AskRoundingFormulas hands Lines back to
 * the caller once 舍位报表 accepts the dialog. KeepRows holds the grid at twelve data rows or more and
 * renumbers them after every insert or delete.
 */
#include "uAbandonBalanceFormula.h"

#include "IVornServerAllDisp.h"
#include "QueryDataSet.h"
#include "StringExGrid.h"
#include "uDataModule1.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Data rows the grid always offers; the grid has one row more than this, its title row 0.
constexpr int kMinimumRows = 12;
// Only colCell and colFormula are edited and read back; colNo and colEquals are read-only fillers
// that KeepRows writes on every row.
enum { colNo, colCell, colEquals, colFormula };

} // namespace

TfmBalanceFormula::TfmBalanceFormula(int Kind, QWidget *parent) : TfrmBaseEditForm(parent), FKind(Kind)
{
    setWindowTitle(QStringLiteral("舍位平衡公式"));
    gdData = new TStringExGrid(this);
    gdData->setObjectName(QStringLiteral("gdData"));
    gdData->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goEditing);
    gdData->SetDrawFooter(false);
    gdData->SetColCount(4);
    const QStringList captions{QStringLiteral("序号"), QStringLiteral("单元格"), QString(), QStringLiteral("平衡公式")};
    const int widths[] = {36, 90, 24, 260};
    for (int c = 0; c < 4; ++c) {
        gdData->GridCols()[c]->SetCaption(captions[c]);
        gdData->GridCols()[c]->SetReadOnly(c == colNo || c == colEquals);
        gdData->SetColWidths(c, widths[c]);
    }
    Edit1 = new QSpinBox(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setRange(0, 6);
    Edit1->setAlignment(Qt::AlignRight);
    auto *places = new QLabel(QStringLiteral("舍位位数："), this);
    places->setBuddy(Edit1);
    btnCheck = new QPushButton(QStringLiteral("舍位报表"), this);
    btnCheck->setObjectName(QStringLiteral("btnCheck"));
    btnCheck->setDefault(true);
    bthSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    bthSave->setObjectName(QStringLiteral("bthSave"));
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(places);
    bar->addWidget(Edit1);
    bar->addStretch();
    for (QPushButton *b : {btnCheck, bthSave, btnExit})
        bar->addWidget(b);
    auto *lines = new QVBoxLayout(this);
    lines->addWidget(gdData, 1);
    lines->addLayout(bar);
    resize(480, 380);

    // Insert adds a row at the current one and Ctrl+Delete removes it; setting key to 0 stops the
    // grid from also handling the key, and KeepRows then renumbers the rows and restores the
    // minimum.
    gdData->OnKeyDown = [this](int &key, Qt::KeyboardModifiers modifiers) {
        if (key == Qt::Key_Insert && modifiers == Qt::NoModifier)
            gdData->InsertRow(gdData->Row());
        else if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier)
            gdData->DeleteRow(gdData->Row());
        else
            return;
        key = 0;
        KeepRows();
    };
    // The pairs are gathered before accept, so AskRoundingFormulas reads Lines as the grid shows
    // them at that moment.
    connect(btnCheck, &QPushButton::clicked, this, [this] {
        CollectFormulas();
        accept();
    });
    connect(bthSave, &QPushButton::clicked, this, [this] { SaveFormulas(FKind); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Runs before anything is loaded, so the row numbers and "=" signs show even when LoadFormulas
    // finds nothing.
    KeepRows();
    gdData->SetCol(colCell);
    gdData->SetRow(1);
    FormCreate();
}

void TfmBalanceFormula::KeepRows()
{
    // Grows a short grid to 13 rows and never shrinks it, so rows added with Insert survive: 5
    // rows become 13, and 20 stay 20.
    gdData->SetRowCount(std::max(gdData->RowCount(), kMinimumRows + 1));
    for (int row = 1; row < gdData->RowCount(); ++row) {
        gdData->SetCells(colNo, row, QString::number(row));
        gdData->SetCells(colEquals, row, QStringLiteral("="));
    }
}

void TfmBalanceFormula::LoadFormulas(int Kind)
{
    // Cleared first, so a failed read leaves twelve empty numbered rows and no earlier contents.
    gdData->ClearGrid();
    gdData->SetRowCount(kMinimumRows + 1);
    TClientDataSet row;
    row.ProviderName = QStringLiteral("QueryProvider2");
    row.RemoteServer = DataModule1->ComConnect;
    int result = 0;
    // Any exception from the server counts as a non-zero result, which leaves the grid empty and
    // the places unchanged.
    try {
        DataModule1->GetAppServer().OpenQuery(
            QStringLiteral("Set NoCount ON\r\nSelect Digital,Memo from AAAAAGQ where SelfID=%1").arg(Kind), result);
        if (result == 0)
            row.SetData(row.DataRequest(QVariant()));
    } catch (const std::exception &) {
        result = -1;
    }
    // Only a single row for the kind is used; no row or several rows leave the grid empty.
    if (result == 0 && row.RecordCount() == 1) {
        row.First();
        Edit1->setValue(row.FieldByName(QStringLiteral("Digital")).AsInteger());
        // The memo alternates cell and formula lines: "A5\nB5+B6\nC7\nC8" fills row 1 with A5 =
        // B5+B6 and row 2 with C7 = C8. The loop's bound drops an odd last line that has no
        // partner.
        Lines = row.FieldByName(QStringLiteral("Memo")).AsString().split(u'\n');
        // Enough rows for every pair, never fewer than 12, plus the title row: a memo of 30 lines
        // gives 15 data rows.
        gdData->SetRowCount(std::max(int(Lines.size() / 2), kMinimumRows) + 1);
        for (int i = 0; 2 * i + 1 < Lines.size(); ++i) {
            gdData->SetCells(colCell, i + 1, Lines[2 * i].trimmed());
            gdData->SetCells(colFormula, i + 1, Lines[2 * i + 1].trimmed());
        }
    }
    KeepRows();
}

void TfmBalanceFormula::CollectFormulas()
{
    Lines.clear();
    for (int row = 1; row < gdData->RowCount(); ++row) {
        // Line breaks are removed because '\n' separates the memo's lines, and a break inside a
        // cell would shift every pair after it. Spaces go as well.
        const QString cell = gdData->Cells(colCell, row).remove(u' ').remove(u'\n'),
                      formula = gdData->Cells(colFormula, row).remove(u' ').remove(u'\n');
        // The cleaned text is written back so the grid shows exactly what will be saved or
        // returned.
        gdData->SetCells(colCell, row, cell);
        gdData->SetCells(colFormula, row, formula);
        // A row with either side filled is kept as a pair, even if the other side is empty. Fully
        // empty rows drop out, so the saved pairs close up and come back renumbered on the next
        // load.
        if (!cell.isEmpty() || !formula.isEmpty())
            Lines << cell << formula;
    }
}

void TfmBalanceFormula::SaveFormulas(int Kind)
{
    // Collects from the grid again, so the save sends what is on screen now, not what an earlier
    // collect left in Lines.
    CollectFormulas();
    try {
        DataModule1->GetAppServer().SaveRoundingFormulas(Kind, Lines.join(u'\n'), Edit1->value());
    } catch (const std::exception &) {
        // nothing is said either way; the dialog keeps its contents
    }
}

bool AskRoundingFormulas(int Kind, QString &Formulas, int &Places, QWidget *parent)
{
    TfmBalanceFormula form(Kind, parent);
    form.LoadFormulas(Kind);
    // On 退出 or on closing the window, the function returns false and leaves Formulas and Places as
    // the caller passed them.
    if (form.exec() != QDialog::Accepted)
        return false;
    Places = form.Edit1->value();
    Formulas = form.Lines.join(u'\n');
    return true;
}
