/*
 * A modal dialog for editing another grid's column captions and visibility. LoadFor must run
 * first: it records the target grid in FGrid and fills the list with one row per non-system
 * column. Two hidden list columns hold each column's id and fixed-visible flag. The side buttons
 * reset names or visibility in the list only, and the style combo overlays a layout saved in the
 * ini file. Save writes the list back to the target grid, persists it and closes the dialog, while
 * Revert erases the saved layout and saves the defaults. ShowGridCustom runs the whole sequence
 * and reports whether a revert happened.
 */
#include "uGridCustom.h"

#include "GridLayout.h"
#include "IniFile.h"
#include "StringExGrid.h"
#include "uMessageForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Builds a flat button, adding a tooltip only when a hint is given.
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}
} // namespace

TfrmGridCustom::TfrmGridCustom(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("自定义表格列"));
    setObjectName(QStringLiteral("frmGridCustom"));
    resize(470, 360);

    CustomGrid = new TStringExGrid(this);
    CustomGrid->setObjectName(QStringLiteral("CustomGrid"));
    CustomGrid->SetCanHeaderMenu(false);
    CustomGrid->SetColCount(colCount);
    CustomGrid->SetRowCount(2);
    CustomGrid->SetFixedCols(1);
    CustomGrid->SetCtl3DThickNess(1);
    CustomGrid->SetColor(Qt::white);
    CustomGrid->SetDrawZebra(false);
    CustomGrid->SetOptions(CustomGrid->Options() | goEditing | goTabs);
    const QStringList captions{QStringLiteral("序列"), QStringLiteral("默认名称"), QStringLiteral("用户名称"),
                               QStringLiteral("显示"), QStringLiteral("列名"), QStringLiteral("固定列")};
    const int widths[] = {36, 130, 130, 40, 40, 40};
    for (int c = 0; c < colCount; ++c) {
        CustomGrid->GridCols()[c]->SetCaption(captions[c]);
        CustomGrid->SetColWidths(c, widths[c]);
    }
    // The default names are shown for reference only, so that column is read-only and
    // button-coloured.
    CustomGrid->GridCols()[colDefault]->SetReadOnly(true);
    CustomGrid->SetColColor(colDefault, palette().color(QPalette::Button));
    CustomGrid->GridCols()[colShown]->SetControlType(ctCheck);
    CustomGrid->GridCols()[colShown]->Alignment = taCenter;

    sbRevert = MakeButton(this, "sbRevert", QStringLiteral("恢复配置"), QStringLiteral("恢复到默认"));
    sbAllName = MakeButton(this, "sbAllName", QStringLiteral("默认名称"));
    sbAllVisible = MakeButton(this, "sbAllVisible", QStringLiteral("全部显示"));
    sbAllNoVisible = MakeButton(this, "sbAllNoVisible", QStringLiteral("最少显示"), QStringLiteral("最少显示列"));
    sbUp = MakeButton(this, "sbUp", QStringLiteral("上 移"), QStringLiteral("上移一行"));
    sbDown = MakeButton(this, "sbDown", QStringLiteral("下 移"), QStringLiteral("下移一行"));
    sbSave = MakeButton(this, "sbSave", QStringLiteral("保　存(&S)"));
    sbClose = MakeButton(this, "sbClose", QStringLiteral("取　消(&C)"));
    // Up and down stay connected but hidden, so list rows are never reordered from the dialog.
    sbUp->hide();
    sbDown->hide();
    cbxColSetup = new QComboBox(this);
    cbxColSetup->setObjectName(QStringLiteral("cbxColSetup"));
    cbxColSetup->addItems(LayoutStyleNames());

    auto *side = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{cbxColSetup, sbRevert, sbAllName, sbAllVisible, sbAllNoVisible,
                                                        sbUp, sbDown})
        side->addWidget(w);
    side->addStretch();
    side->addWidget(sbSave);
    side->addWidget(sbClose);
    auto *main = new QHBoxLayout(this);
    main->addWidget(CustomGrid, 1);
    main->addLayout(side);

    connect(sbAllName, &QPushButton::clicked, this, &TfrmGridCustom::AllName);
    connect(sbAllVisible, &QPushButton::clicked, this, &TfrmGridCustom::AllVisible);
    connect(sbAllNoVisible, &QPushButton::clicked, this, &TfrmGridCustom::AllNoVisible);
    connect(sbRevert, &QPushButton::clicked, this, &TfrmGridCustom::Revert);
    connect(sbSave, &QPushButton::clicked, this, &TfrmGridCustom::Save);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbUp, &QPushButton::clicked, this, [this] { MoveListRow(-1); });
    connect(sbDown, &QPushButton::clicked, this, [this] { MoveListRow(1); });
    connect(cbxColSetup, &QComboBox::activated, this, &TfrmGridCustom::StyleChanged);
    // Moving through the list re-applies which 显示 cells may change.
    CustomGrid->OnSelectCell = [this](int, int row, bool &) { FollowStyleRules(row); };
}

// Returns the last row whose id cell is filled, or 0 when there is none. Every loop bound below
// uses this, not RowCount.
int TfrmGridCustom::RowsUsed() const
{
    int rows = 0;
    for (int r = 1; r < CustomGrid->RowCount(); ++r)
        if (!CustomGrid->GetCellAt(colIndex, r).isEmpty())
            rows = r;
    return rows;
}

void TfrmGridCustom::LoadFor(TStringExGrid &grid)
{
    FGrid = &grid;
    // The id and fixed-flag columns are data only; they are hidden from the user.
    CustomGrid->HideCol(CustomGrid->ColIndexToPos(colIndex));
    CustomGrid->HideCol(CustomGrid->ColIndexToPos(colFixed));
    // A stored style outside 0 to 4 is clamped into the combo's range.
    cbxColSetup->setCurrentIndex(std::clamp(grid.SetupStyle, 0, 4));

    int row = 0;
    CustomGrid->SetRowCount(2);
    // Columns before PrintFixCols, and system id columns, are left out of the list.
    for (int ci = grid.PrintFixCols; ci < grid.ColCount(); ++ci) {
        const int pos = grid.ColIndexToPos(ci);
        if (pos < 0 || pos >= grid.GridCols().Count())
            continue;
        const TGridCol *c = grid.GridCols()[pos];
        if (c->IsSystemID)
            continue;
        ++row;
        if (row >= CustomGrid->RowCount())
            CustomGrid->SetRowCount(row + 1);
        CustomGrid->SetCells(colNo, row, QString::number(row));
        CustomGrid->SetCells(colDefault, row, c->DefaultCaption.isEmpty() ? c->Caption() : c->DefaultCaption);
        CustomGrid->SetCells(colCaption, row, c->Caption());
        CustomGrid->SetCells(colIndex, row, QString::number(c->ColIndex));
        // A width of -1 marks a hidden column, so it is listed as "0".
        CustomGrid->SetCells(colShown, row, grid.ColWidths(pos) == -1 ? QStringLiteral("0") : QStringLiteral("1"));
        CustomGrid->SetCells(colFixed, row, c->IsFixedVisible ? QStringLiteral("1") : QStringLiteral("0"));
    }
    CustomGrid->SetCol(CustomGrid->ColIndexToPos(colCaption));
    CustomGrid->SetLeftCol(CustomGrid->FixedCols());  // the list is not at its size yet
    FollowStyleRules();
}

void TfrmGridCustom::FollowStyleRules(int row)
{
    // In the first three styles a column marked fixed-visible cannot be hidden.
    if (row < 0)
        row = CustomGrid->Row();
    // If the flag is set in styles 0 to 2, the row's visibility cell becomes read-only.
    const bool locked = cbxColSetup->currentIndex() < 3 && CustomGrid->Cells(colFixed, row) == QLatin1String("1");
    CustomGrid->GridCols()[CustomGrid->ColIndexToPos(colShown)]->EditReadOnly = locked;
}

void TfrmGridCustom::AllName()
{
    for (int r = 1; r <= RowsUsed(); ++r)
        CustomGrid->SetCells(colCaption, r, CustomGrid->Cells(colDefault, r));
    CustomGrid->InvalidateEditor();
}

void TfrmGridCustom::AllVisible()
{
    for (int r = 1; r <= RowsUsed(); ++r)
        CustomGrid->SetCells(colShown, r, QStringLiteral("1"));
    CustomGrid->InvalidateEditor();
}

void TfrmGridCustom::AllNoVisible()
{
    // Starts at row 2 so the first listed column keeps its state. Rows flagged fixed are never
    // hidden.
    for (int r = 2; r <= RowsUsed(); ++r)
        if (CustomGrid->Cells(colFixed, r) == QLatin1String("0"))
            CustomGrid->SetCells(colShown, r, QStringLiteral("0"));
    CustomGrid->InvalidateEditor();
}

void TfrmGridCustom::StyleChanged(int style)
{
    // Names and visibility are reset first, so columns missing from the saved layout end up at
    // their defaults.
    AllName();
    AllVisible();
    const TIniFile ini(GridLayoutFile());
    const QString section = LayoutSection(FGrid->SetupName, style);
    const int count = ini.ReadInteger(section, QStringLiteral("ColCount"), 0);
    // A saved layout is used only if it was written for the same column count as the grid has now.
    if (count > 0 && count == FGrid->ColCount()) {
        const QStringList ids = ReadLayoutList(ini, section, QStringLiteral("ColIndex"));
        const QStringList captions = ReadLayoutList(ini, section, QStringLiteral("ColCaption"));
        const QStringList shown = ReadLayoutList(ini, section, QStringLiteral("ColVisibe"));
        for (int k = 0; k < ids.size(); ++k) {
            const int id = LayoutInt(ids[k], -1);
            // An id that is unreadable or not positive is skipped, and captions or visibility
            // lists shorter than the id list leave those rows at their defaults.
            if (id <= 0)
                continue;
            for (int r = 1; r <= RowsUsed(); ++r)
                if (LayoutInt(CustomGrid->Cells(colIndex, r), -2) == id) {
                    if (k < captions.size())
                        CustomGrid->SetCells(colCaption, r, captions[k]);
                    if (k < shown.size())
                        CustomGrid->SetCells(colShown, r, shown[k]);
                }
        }
    }
    FollowStyleRules();
}

bool TfrmGridCustom::Save()
{
    // Closing the editor commits any pending cell edit before the list is read.
    CustomGrid->HideEditor();
    const int rows = RowsUsed();
    bool any = false;
    for (int r = 1; r <= rows; ++r)
        any = any || CustomGrid->Cells(colShown, r) == QLatin1String("1");
    // At least one column must stay shown; otherwise nothing is changed and the dialog stays open.
    if (!any) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("至少显示一列，不能所有列都隐藏！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info2"));
        return false;
    }
    TStringExGrid &grid = *FGrid;
    grid.BeginUpdate();
    for (int r = 1; r <= rows; ++r) {
        const int pos = grid.ColIndexToPos(LayoutInt(CustomGrid->Cells(colIndex, r), -1));
        if (pos < 0 || pos >= grid.GridCols().Count())
            continue;
        grid.GridCols()[pos]->SetCaption(CustomGrid->Cells(colCaption, r));
        // A visibility cell that cannot be read counts as shown.
        if (LayoutInt(CustomGrid->Cells(colShown, r), 1) != 0)
            grid.ShowCol(pos);
        else
            grid.HideCol(pos);
    }
    if (FReverted) {
        // Shown columns go back into ColIndex order, from the left.
        for (int pos = 0; pos + 1 < grid.ColCount() && grid.ColWidths(pos) > 0; ++pos) {
            int next = -1;
            for (int ci = grid.GridCols()[pos]->ColIndex + 1; ci < grid.ColCount() && next < 0; ++ci) {
                const int p = grid.ColIndexToPos(ci);
                if (p >= 0 && grid.ColWidths(p) > 0)
                    next = p;
            }
            if (next < 0)
                break;
            if (next != pos + 1)
                grid.MoveColumn(next, pos + 1, false);
        }
    }
    grid.AutoFitCols();
    // The chosen style is stored on the grid before SaveColSetup persists the setup.
    grid.SetupStyle = cbxColSetup->currentIndex();
    grid.SaveColSetup();
    grid.EndUpdate();
    accept();
    return true;
}

void TfrmGridCustom::Revert()
{
    if (ShowMessageForm(QStringLiteral("提示"),
                        QStringLiteral("注意：恢复配置要退出当前窗口才能生效。\r你确认要恢复所有配置为默认配置吗？"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question")) != QLatin1String("myok"))
        return;
    TIniFile ini(GridLayoutFile());
    // Only the section for the current style is erased.
    ini.EraseSection(LayoutSection(FGrid->SetupName, cbxColSetup->currentIndex()));
    FReverted = true;
    AllName();
    AllVisible();
    // Save then applies the defaults and closes the dialog.
    Save();
}

void TfrmGridCustom::MoveListRow(int by)
{
    const int from = CustomGrid->Row(), to = from + by;
    // A row moves only within the rows in use.
    if (to < 1 || to > RowsUsed())
        return;
    CustomGrid->MoveRow(from, to);
    CustomGrid->SetRow(to);
}

bool ShowGridCustom(TStringExGrid &grid)
{
    TfrmGridCustom form(grid.window());
    form.LoadFor(grid);
    form.exec();
    // The caller learns whether the configuration was reverted to its defaults.
    return form.Reverted();
}
