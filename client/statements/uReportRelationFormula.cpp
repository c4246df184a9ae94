/*
 * Edits and checks the check formulas, where each row pairs a left and a right cell formula
 * evaluated over stored statement cells. Load reads the cells of one statement (inside a
 * statement) or of four statements (between statements) into Statements, keyed by check type, and
 * then loads set FTag into both side grids. CheckClick evaluates both sides row by row and colours
 * red the rows whose values differ. SaveCheckFormulas sends the rows up to the last filled one as
 * tab-separated lines. Between statements, the floating list cbRepName picks each side's
 * statement, driven by eventFilter and the grids' select-cell handlers.
 */
#include "uReportRelationFormula.h"

#include "IVornServerAllDisp.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "StatementDefinitionFile.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The minimum number of formula rows per side, not counting the caption row.
constexpr int kMinimumRows = 12;
constexpr int kChecksRight = 159;   // 表内、表间勾稽关系
constexpr int kStatementRows = 200;
// colStatement is hidden when checking inside a statement, where every row uses the same
// statement.
enum { colNo, colStatement, colFormula, colValue };

// The check type of a statement kind inside one statement.
int TypeOfKind(int kind)
{
    // Only kinds -1, -2 and -4 have checks inside the statement. Every other kind maps to -1, and
    // ShowCheckFormulas then opens nothing.
    switch (kind) {
    case -1: return 0;
    case -2: return 1;
    case -4: return 2;
    default: return -1;
    }
}

// The rows a reading query leaves on "QueryProvider2": false when it failed; none for -2.
bool ReadRows(const QString &sql, const std::function<void(TClientDataSet &)> &row)
{
    // The query runs on the server and its rows are fetched from QueryProvider2. "No rows" counts
    // as success without calling the callback. A throw or any other non-zero result returns false.
    int result = 0;
    try {
        DataModule1->GetAppServer().OpenQuery(sql, result);
    } catch (const std::exception &) {
        return false;
    }
    if (result == resultcode::kBatchNoRows)
        return true;
    if (result != 0)
        return false;
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider2");
    rows.RemoteServer = DataModule1->ComConnect;
    rows.SetData(rows.DataRequest(QVariant()));
    for (rows.First(); !rows.Eof(); rows.Next())
        row(rows);
    return true;
}

TStringExGrid *SideGrid(QWidget *parent, const char *name, int tag)
{
    auto *grid = new TStringExGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setProperty("Tag", tag);
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goEditing);
    grid->SetDrawFooter(false);
    grid->SetColCount(4);
    grid->SetFixedCols(1);
    const QStringList captions{QStringLiteral("序号"), QStringLiteral("报表名称"), QStringLiteral("单元格计算式"),
                               QStringLiteral("结果")};
    const int widths[] = {36, 90, 200, 100};
    for (int c = 0; c < 4; ++c) {
        grid->GridCols()[c]->SetCaption(captions[c]);
        // Only the formula column is editable. The statement column is changed through cbRepName.
        grid->GridCols()[c]->SetReadOnly(c != colFormula);
        grid->SetColWidths(c, widths[c]);
    }
    grid->SetRowCount(kMinimumRows + 1);
    return grid;
}

QString OneLine(const QString &text)
{
    // Tabs and line breaks are removed as well, because SaveCheckFormulas separates fields with
    // tabs and rows with newlines.
    return RemoveSpaces(text).remove(u'\t').remove(u'\n').remove(u'\r');
}

} // namespace

TfmReportRelationFormula::TfmReportRelationFormula(int Kind, bool InSheet, QWidget *parent)
    : TfrmBaseForm(parent), FTag(InSheet ? Kind : 0)
{
    setWindowTitle(InSheet ? QStringLiteral("表内勾稽关系") : QStringLiteral("表间勾稽关系"));
    gdLeft = SideGrid(this, "gdLeft", 1);
    gdRight = SideGrid(this, "gdRight", 2);
    cbRepName = new QListWidget(this);
    cbRepName->setObjectName(QStringLiteral("cbRepName"));
    cbRepName->addItems(CheckStatementNames());
    cbRepName->hide();
    btnCheck = new QPushButton(QStringLiteral("检查(&C)"), this);
    btnCheck->setObjectName(QStringLiteral("btnCheck"));
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *sides = new QHBoxLayout;
    const auto side = [&](const QString &caption, TStringExGrid *grid) {
        auto *column = new QVBoxLayout;
        auto *label = new QLabel(caption, this);
        label->setBuddy(grid);
        column->addWidget(label);
        column->addWidget(grid, 1);
        sides->addLayout(column, 1);
    };
    side(QStringLiteral("等式左边(&L)"), gdLeft);
    auto *equals = new QLabel(QStringLiteral("等于"), this);
    equals->setObjectName(QStringLiteral("lblEquals"));
    sides->addWidget(equals);
    side(QStringLiteral("等式右边(&R)"), gdRight);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnCheck, btnSave, btnClose})
        buttons->addWidget(b);
    auto *lines = new QVBoxLayout(this);
    lines->addLayout(sides, 1);
    lines->addLayout(buttons);
    resize(900, 480);

    for (TStringExGrid *grid : {gdLeft, gdRight}) {
        if (InSheet) {
            grid->HideCol(colStatement);
            // With the statement column hidden, the number and statement columns stay fixed, so
            // column 2 is the first one that can be edited.
            grid->SetFixedCols(2);
        }
        grid->SetCol(colFormula);
        grid->SetRow(1);
        grid->OnSelectCell = [this, grid](int col, int row, bool &) {
            // Only between statements does selecting the statement cell open the list. Selecting
            // any other cell hides it.
            if (col == colStatement && !this->InSheet())
                SelectStatementCell(*grid, row);
            else
                cbRepName->hide();
        };
        grid->OnKeyDown = [this, grid](int &key, Qt::KeyboardModifiers modifiers) { SideKey(*grid, key, modifiers); };
    }
    connect(cbRepName, &QListWidget::itemActivated, this, &TfmReportRelationFormula::ChooseStatement);
    connect(cbRepName, &QListWidget::itemClicked, this, &TfmReportRelationFormula::ChooseStatement);
    // One filter handles the list's keys and blocks Tab on every widget of the window.
    for (QWidget *w : std::initializer_list<QWidget *>{cbRepName, gdLeft, gdRight, btnCheck, btnSave, btnClose})
        w->installEventFilter(this);
    connect(btnCheck, &QPushButton::clicked, this, &TfmReportRelationFormula::CheckClick);
    connect(btnSave, &QPushButton::clicked, this, &TfmReportRelationFormula::SaveCheckFormulas);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

bool TfmReportRelationFormula::LoadStatementCells(int type)
{
    TStatementSheet sheet;
    sheet.MinimumRows = kStatementRows;
    sheet.Decimals = KindDecimals(dkAmount);
    const bool read = ReadRows(
        QStringLiteral("Set NoCount ON\r\nSelect a.* from AAAAAGK a, AAAAAGN b where b.Tag=%1 and b.SelfID=a.SelfID Order by a.ID")
            .arg(StatementKindOfCheckType(type) * 1000),
        [&](TClientDataSet &rows) {
            QStringList cells;
            // Each stored row becomes 26 cells, read from the fields A to Z.
            for (int c = 0; c < 26; ++c)
                cells << rows.FieldByName(QString(QChar(u'A' + c))).AsString();
            sheet.Rows << cells;
        });
    // The sheet is stored even when the read failed, so formulas are evaluated over whatever rows
    // were read.
    Statements.insert(type, sheet);
    return read;
}

bool TfmReportRelationFormula::LoadCheckFormulas()
{
    cbRepName->hide();
    QList<QStringList> rows;
    const bool read = ReadRows(QStringLiteral("Set NoCount ON\r\nSelect * from AAAAAGL where Tag=%1 Order by ID").arg(FTag),
                               [&](TClientDataSet &r) {
                                   rows << QStringList{r.FieldByName(QStringLiteral("LTypeID")).AsString(),
                                                       r.FieldByName(QStringLiteral("LFormula")).AsString(),
                                                       r.FieldByName(QStringLiteral("RTypeID")).AsString(),
                                                       r.FieldByName(QStringLiteral("RFormula")).AsString()};
                               });
    if (!read)
        return false;
    // Stored types are clamped to 0..3, so "7" names statement 3 and a non-number names statement
    // 0.
    const auto name = [](const QString &type) { return CheckStatementNames().value(std::clamp(type.toInt(), 0, 3)); };
    for (TStringExGrid *grid : {gdLeft, gdRight}) {
        grid->ClearGrid();
        grid->SetRowCount(std::max(int(rows.size()), kMinimumRows) + 1);
    }
    for (int j = 0; j < rows.size(); ++j) {
        // The number column is left empty here; KeepRowCounts fills it in.
        gdLeft->SetRowCells(j + 1, {QString(), name(rows[j][0]), rows[j][1]});
        gdRight->SetRowCells(j + 1, {QString(), name(rows[j][2]), rows[j][3]});
    }
    KeepRowCounts();
    return true;
}

bool TfmReportRelationFormula::Load()
{
    QList<int> types;
    if (InSheet())
        types << TypeOfKind(FTag);
    else
        types << 0 << 1 << 2 << 3;
    bool statementsRead = true;
    // LoadStatementCells is called before the && so that every type is read even after an earlier
    // failure.
    for (int type : types)
        statementsRead = LoadStatementCells(type) && statementsRead;
    return !statementsRead || LoadCheckFormulas();
}

int TfmReportRelationFormula::TypeOfRow(const TStringExGrid &grid, int row) const
{
    if (InSheet())
        return TypeOfKind(FTag);
    const QString name = grid.Cells(colStatement, row).trimmed();
    // An empty statement cell counts as type 0, matching the name KeepRowCounts puts into empty
    // cells.
    return name.isEmpty() ? 0 : CheckTypeOfName(name);
}

void TfmReportRelationFormula::EvaluateCheckSide(TStringExGrid &side)
{
    TStatementFormula evaluator;
    evaluator.OnMessage = [](const QString &caption, const QString &text) {
        ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QStringLiteral("warning"));
    };
    // Rows with an empty formula, or whose statement was not loaded, keep their previous result.
    for (int row = 1; row < side.RowCount(); ++row) {
        const QString formula = RemoveSpaces(side.Cells(colFormula, row));
        const auto sheet = Statements.constFind(TypeOfRow(side, row));
        if (formula.isEmpty() || sheet == Statements.constEnd())
            continue;
        const QString shown = ::EvaluateCheckSide(evaluator, *sheet, formula);
        bool number = false;
        const double value = shown.toDouble(&number);
        // Numeric results are formatted with kind 3. Anything else, such as an evaluator message,
        // is shown as it is.
        side.SetCells(colValue, row, number ? FloatToStrKind(3, value) : shown);
    }
}

void TfmReportRelationFormula::CheckClick()
{
    EvaluateCheckSide(*gdLeft);
    EvaluateCheckSide(*gdRight);
    bool differ = false;
    for (int row = 1; row < gdLeft->RowCount(); ++row) {
        // Every row is compared, not just the filled ones. Results 100.000 and 100.001 differ by
        // 0.001, above the 0.00001 tolerance, so the row turns red.
        const bool same = std::abs(StrToFloatKind(3, gdLeft->Cells(colValue, row)) - StrToFloatKind(3, gdRight->Cells(colValue, row)))
                          < 0.00001;
        for (TStringExGrid *grid : {gdLeft, gdRight})
            grid->SetRowColor(row, same ? QColor() : QColor(Qt::red));
        differ = differ || !same;
    }
    if (differ)
        ShowMessageForm(QStringLiteral("警告"), QStringLiteral("等式不平，请检查报表公式及单元格计算式!"), QStringLiteral("myok"),
                        QString(), QStringLiteral("warning"));
    else
        ShowMessageForm(QStringLiteral("信息"), QStringLiteral("等式平衡！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

bool TfmReportRelationFormula::SaveCheckFormulas()
{
    if (!HasRight(kChecksRight, true))
        return false;
    int last = 0;
    // Trailing empty rows are dropped but empty rows in between are kept: with rows 2 and 5
    // filled, rows 1 to 5 are sent.
    for (int row = 1; row < gdLeft->RowCount(); ++row)
        if (!OneLine(gdLeft->Cells(colFormula, row)).isEmpty() || !OneLine(gdRight->Cells(colFormula, row)).isEmpty())
            last = row;
    QStringList lines;
    for (int row = 1; row <= last; ++row) {
        // Inside a statement both types are written as 0. Between statements a negative type from
        // an unknown name is written as 0.
        const int left = InSheet() ? 0 : std::max(0, TypeOfRow(*gdLeft, row)), right = InSheet() ? 0 : std::max(0, TypeOfRow(*gdRight, row));
        lines << QStringLiteral("%1\t%2\t%3\t%4")
                     .arg(left)
                     .arg(OneLine(gdLeft->Cells(colFormula, row)))
                     .arg(right)
                     .arg(OneLine(gdRight->Cells(colFormula, row)));
    }
    try {
        // The whole set is replaced by these lines. Only a result of 0 counts as saved.
        return DataModule1->GetAppServer().SaveCheckFormulas(FTag, lines.join(u'\n')) == 0;
    } catch (const std::exception &) {
        return false;   // the window keeps what was typed
    }
}

void TfmReportRelationFormula::SelectStatementCell(TStringExGrid &grid, int row)
{
    // A choice still open on another cell is committed before the list moves.
    if (cbRepName->isVisible())
        ChooseStatement();
    FListGrid = &grid;
    const QRect cell = grid.CellRect(colStatement, row);
    // The list is placed over the statement cell, four cells tall, in the window's coordinates.
    cbRepName->setGeometry(QRect(grid.viewport()->mapTo(this, cell.topLeft()), QSize(cell.width(), 4 * cell.height() + 8)));
    const int type = CheckTypeOfName(grid.Cells(colStatement, row));
    // An unknown name preselects the first statement.
    cbRepName->setCurrentRow(std::max(type, 0));
    cbRepName->raise();
    cbRepName->show();
    cbRepName->setFocus();
}

void TfmReportRelationFormula::ChooseStatement()
{
    // The chosen name is written into the current row of the grid the list was opened from.
    if (FListGrid && cbRepName->currentRow() >= 0)
        FListGrid->SetCells(colStatement, FListGrid->Row(), cbRepName->currentItem()->text());
    cbRepName->hide();
    if (FListGrid)
        FListGrid->setFocus();
}

bool TfmReportRelationFormula::eventFilter(QObject *watched, QEvent *event)
{
    // List keys are handled only once the list has been opened from a grid.
    if (watched == cbRepName && event->type() == QEvent::KeyPress && FListGrid) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool control = key->modifiers() & Qt::ControlModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ChooseStatement();
            return true;
        case Qt::Key_Escape:
            cbRepName->hide();
            FListGrid->setFocus();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Back to the grid: Left to the result, Right to the formula.
            ChooseStatement();
            FListGrid->SetCol(key->key() == Qt::Key_Left ? colValue : colFormula);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (control) {   // Ctrl+Up and Ctrl+Down step through the statements
                const int step = key->key() == Qt::Key_Up ? -1 : 1;
                cbRepName->setCurrentRow(std::clamp(cbRepName->currentRow() + step, 0, cbRepName->count() - 1));
            } else {         // Up and Down move the grid's row, the list with it
                // The target row is computed before ChooseStatement moves focus back to the grid.
                const int row = FListGrid->Row() + (key->key() == Qt::Key_Up ? -1 : 1);
                ChooseStatement();
                if (row >= 1 && row < FListGrid->RowCount())
                    FListGrid->SetRow(row);   // the grid shows the list on the new row
                // If the row did not change, for example at the first or last row, the list is
                // reopened on the current row.
                if (!cbRepName->isVisible())
                    SelectStatementCell(*FListGrid, FListGrid->Row());
            }
            return true;
        default:
            break;
        }
    }
    // Leaving the list commits its current choice.
    if (watched == cbRepName && event->type() == QEvent::FocusOut && cbRepName->isVisible())
        ChooseStatement();
    // Tab does nothing anywhere in the window.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab)
        return true;
    return TfrmBaseForm::eventFilter(watched, event);
}

void TfmReportRelationFormula::KeepRowCounts()
{
    // Both sides keep the same row count, because checks pair left and right row by row.
    const int rows = std::max({gdLeft->RowCount(), gdRight->RowCount(), kMinimumRows + 1});
    for (TStringExGrid *grid : {gdLeft, gdRight}) {
        grid->SetRowCount(rows);
        for (int row = 1; row < rows; ++row) {
            grid->SetCells(colNo, row, QString::number(row));
            // Between statements every empty statement cell gets the first statement's name.
            if (!InSheet() && grid->Cells(colStatement, row).isEmpty())
                grid->SetCells(colStatement, row, CheckStatementNames().value(0));
        }
    }
}

// Insert adds an empty row on this side at the current row, Ctrl+Delete deletes the
// current row of this side: the checks pair row by row.
void TfmReportRelationFormula::SideKey(TStringExGrid &grid, int &key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        grid.InsertRow(grid.Row());
    } else if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        grid.DeleteRow(grid.Row());
    } else {
        return;
    }
    key = 0;
    // After an insert or delete, rows are renumbered and the two grids are brought back to the
    // same height.
    KeepRowCounts();
}

void ShowCheckFormulas(int Kind, bool InSheet, QWidget *parent)
{
    if (InSheet && TypeOfKind(Kind) < 0)
        return;
    TfmReportRelationFormula form(Kind, InSheet, parent);
    // Nothing is shown when the formula set cannot be read.
    if (!form.Load())
        return;
    form.setModal(true);
    form.show();
    // The grids took their current cell while they had no size: show them from the left.
    for (TStringExGrid *grid : {form.gdLeft, form.gdRight})
        grid->SetLeftCol(grid->FixedCols());
    // The check runs once right away, so the window opens with each row's results and colours
    // already shown.
    form.CheckClick();
    form.exec();
}
