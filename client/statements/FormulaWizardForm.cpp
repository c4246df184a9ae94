/*
 * Edits a statement formula as a table of rows, with a subject tree beside it and the formula text
 * below. Rows is the model: every change, whether typed text, a list choice, a dropped or chosen
 * subject, or an added or deleted row, is written into Rows, then ShowRow repaints that row and
 * BuildFormulaFromGrid rewrites ResultEdit from Rows. Type columns are edited through combo boxes
 * floated over the current cell, one at a time, with HideLists called before any other change.
 * ParseFormulaToGrid loads the table and must run before exec, as RunWizard does. The general
 * style adds a calculation-type column that decides which amount list a row uses.
 */
#include "FormulaWizardForm.h"

#include "StringExGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column 0 shows the row number. The type columns come from CalcTypeCol and AmountTypeCol, because
// they shift with the style.
constexpr int kOperatorCol = 1, kCodeCol = 2;
// The table starts with and is parsed into at least 17 rows and never shrinks below 15 on delete.
// The subject tree stops at six levels.
constexpr int kStartRows = 17, kKeptRows = 15, kTreeDepth = 6;

// Entry 0 is blank, so a type value of 0 shows an empty cell and the real entries start at 1. For
// cbJslx, 1 is the first function's amount list and 2 the second's.
QComboBox *TypeList(QWidget *parent, const char *name, const QStringList &entries)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItem(QString());
    list->addItems(entries);
    list->hide();
    return list;
}

// A widget shortcut fires only while its widget has focus, so Return chooses a subject only in the
// tree. Adding the action to the widget also puts it in that widget's context menu.
QAction *MenuAction(QWidget *owner, const char *name, const QString &text, const QKeySequence &key)
{
    auto *action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    owner->addAction(action);
    return action;
}

} // namespace

TFormulaWizardForm::TFormulaWizardForm(const TFormulaWizardStyle &style, const QList<TWizardSubject> &subjects,
                                       QWidget *parent)
    : TfrmBaseEditForm(parent), FStyle(style), FSubjects(subjects)
{
    setWindowTitle(QStringLiteral("公式向导"));
    auto *splitter = new QSplitter(this);
    TView1 = new QTreeWidget(splitter);
    TView1->setObjectName(QStringLiteral("TView1"));
    TView1->setHeaderHidden(true);
    TView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    gdMain = new TStringExGrid(splitter);
    gdMain->setObjectName(QStringLiteral("gdMain"));
    gdMain->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goEditing);
    gdMain->SetDrawFooter(false);
    gdMain->SetReadOnly(false);
    gdMain->setContextMenuPolicy(Qt::ActionsContextMenu);
    // General style has five columns (40, 60, 160, 90 and 110 wide). Fixed style has four, and its
    // amount column at index 3 takes the width 110, skipping 90.
    QStringList titles{QStringLiteral("序号"), QStringLiteral("运算符"), QStringLiteral("科目代码")};
    if (style.General)
        titles << QStringLiteral("计算类型");
    titles << QStringLiteral("金额类型");
    gdMain->SetColCount(int(titles.size()));
    const int widths[] = {40, 60, 160, 90, 110};
    for (int c = 0; c < titles.size(); ++c) {
        gdMain->GridCols()[c]->SetCaption(titles[c]);
        // The number column and the list columns are read-only in the grid's own editor; in fixed
        // style CalcTypeCol is -1 and matches no column.
        gdMain->GridCols()[c]->EditReadOnly = c == 0 || c == CalcTypeCol() || c == AmountTypeCol();
        gdMain->SetColWidths(c, widths[c + (!style.General && c == 3 ? 1 : 0)]);
    }
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 440});

    // In fixed style cbJslx and cbType2 are null, so every loop over the lists skips null entries.
    cbJslx = style.General ? TypeList(gdMain->viewport(), "cbJslx", {QStringLiteral("余额"), QStringLiteral("发生额")}) : nullptr;
    cbType = TypeList(gdMain->viewport(), "cbType", style.Functions.value(0).Types);
    cbType2 = style.General ? TypeList(gdMain->viewport(), "cbType2", style.Functions.value(1).Types) : nullptr;

    ResultEdit = new QLineEdit(this);
    ResultEdit->setObjectName(QStringLiteral("ResultEdit"));
    btnFinish = new QPushButton(QStringLiteral("完成(&F)"), this);
    btnFinish->setObjectName(QStringLiteral("btnFinish"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *result = new QHBoxLayout;
    result->addWidget(new QLabel(QStringLiteral("公式结果"), this));
    result->addWidget(ResultEdit, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnFinish);
    buttons->addWidget(btnCancel);
    auto *lines = new QVBoxLayout(this);
    lines->addWidget(splitter, 1);
    lines->addLayout(result);
    lines->addLayout(buttons);
    resize(760, 480);

    acAddRow = MenuAction(gdMain, "acAddRow", QStringLiteral("增加行"), QKeySequence(Qt::CTRL | Qt::Key_A));
    acInsertRow = MenuAction(gdMain, "acInsertRow", QStringLiteral("插入空行"), QKeySequence(Qt::Key_Insert));
    acDeleteRow = MenuAction(gdMain, "acDeleteRow", QStringLiteral("删除行"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acChooseSubject = MenuAction(TView1, "acChooseSubject", QStringLiteral("选择科目"), QKeySequence(Qt::Key_Return));
    acExpandAll = MenuAction(TView1, "acExpandAll", QStringLiteral("全部展开"), QKeySequence(Qt::CTRL | Qt::Key_Right));
    acCollapseAll = MenuAction(TView1, "acCollapseAll", QStringLiteral("全部收缩"), QKeySequence(Qt::CTRL | Qt::Key_Left));
    connect(acAddRow, &QAction::triggered, this, [this] { AddRow(true); });
    connect(acInsertRow, &QAction::triggered, this, [this] { AddRow(false); });
    connect(acDeleteRow, &QAction::triggered, this, &TFormulaWizardForm::DeleteRow);
    connect(acChooseSubject, &QAction::triggered, this, [this] { ChooseSubject(TView1->currentItem()); });
    connect(acExpandAll, &QAction::triggered, TView1, &QTreeWidget::expandAll);
    connect(acCollapseAll, &QAction::triggered, TView1, &QTreeWidget::collapseAll);
    connect(TView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
        if (node->childCount() == 0)
            ChooseSubject(node);
    });
    for (QComboBox *list : {cbJslx, cbType, cbType2})
        if (list)
            connect(list, &QComboBox::activated, this, [this, list](int index) { ListChosen(list, index); });
    // The bool argument is left untouched, so selecting a cell is never refused here.
    gdMain->OnSelectCell = [this](int col, int row, bool &) { gdMainSelectCell(col, row); };
    // Only the operator and code columns are editable, so any other column here writes Code.
    // Header or out-of-range rows are ignored.
    connect(gdMain, &TDrawExGrid::OnSetEditText, this, [this](int col, int row, const QString &text) {
        if (row < 1 || row > Rows.size())
            return;
        (col == kOperatorCol ? Rows[row - 1].Operator : Rows[row - 1].Code) = text;
        BuildFormulaFromGrid();
    });
    // While a list is open the grid may scroll away under it: its choice counts, and it closes.
    connect(gdMain, &TDrawExGrid::OnTopLeftChanged, this, &TFormulaWizardForm::WriteBackList);
    for (QComboBox *list : {cbJslx, cbType, cbType2})
        if (list)
            list->installEventFilter(this);
    // A subject dragged from the tree onto a row of the table.
    TView1->setDragEnabled(true);
    TView1->setDragDropMode(QAbstractItemView::DragOnly);
    gdMain->viewport()->setAcceptDrops(true);
    gdMain->viewport()->installEventFilter(this);
    connect(btnFinish, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    BuildSubjectTree();
    // The tree must exist before the table, because the table's rows may already hold subject
    // codes.
    ResizeRows(kStartRows);
}

// The first subject with that SelfID wins. An unknown id comes back unchanged as its own code.
QString TFormulaWizardForm::CodeOfSelfID(const QString &selfId) const
{
    for (const TWizardSubject &s : FSubjects)
        if (s.SelfID == selfId)
            return s.CodeName;
    return selfId;
}

// Each call scans the whole subject list for children of one parent. Roots are the subjects whose
// ParentID is "00000". Nodes below level six are dropped, which also stops a parent loop. The
// node's UserRole holds CodeName, which choosing and dropping read.
void TFormulaWizardForm::BuildSubjectTree()
{
    TView1->clear();
    // Each subject under its parent, in list order, six levels deep.
    std::function<void(const QString &, QTreeWidgetItem *, int)> addChildren = [&](const QString &parent,
                                                                                   QTreeWidgetItem *under, int level) {
        if (level > kTreeDepth)
            return;
        for (const TWizardSubject &s : FSubjects) {
            if (s.ParentID != parent)
                continue;
            auto *node = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(TView1);
            node->setText(0, s.CodeName + QStringLiteral("      ") + s.LongName);
            node->setData(0, Qt::UserRole, s.CodeName);
            addChildren(s.SelfID, node, level + 1);
        }
    };
    addChildren(QStringLiteral("00000"), nullptr, 1);
}

// The grid has one row more than Rows for its header. Resizing pads Rows with empty rows or cuts
// them off, then repaints every row.
void TFormulaWizardForm::ResizeRows(int count)
{
    Rows.resize(count);
    gdMain->SetRowCount(count + 1);
    for (int r = 0; r < count; ++r)
        ShowRow(r + 1);
}

// row is a grid row, 1-based. Type values are clamped into the list, so a negative value shows the
// blank entry and 9 in a list of three shows entry 2. A general row with no calculation type has
// no amount list and shows an empty amount.
void TFormulaWizardForm::ShowRow(int row)
{
    const TWizardRow &data = Rows[row - 1];
    gdMain->SetCells(0, row, QString::number(row));
    gdMain->SetCells(kOperatorCol, row, data.Operator);
    gdMain->SetCells(kCodeCol, row, data.Code);
    if (FStyle.General)
        gdMain->SetCells(CalcTypeCol(), row, cbJslx->itemText(std::clamp(data.CalcType, 0, cbJslx->count() - 1)));
    const QComboBox *types = ListOf(AmountTypeCol(), row);
    gdMain->SetCells(AmountTypeCol(), row, types ? types->itemText(std::clamp(data.AmountType, 0, types->count() - 1)) : QString());
}

// Lists are hidden first so none stays over a row being replaced. Subject SelfIDs in the formula
// become code names through CodeOfSelfID. The result is rebuilt from the parsed rows.
void TFormulaWizardForm::ParseFormulaToGrid(const QString &formula)
{
    HideLists();
    Rows = ParseFormulaToRows(formula, FStyle, [this](const QString &id) { return CodeOfSelfID(id); });
    ResizeRows(std::max(kStartRows, int(Rows.size())));
    BuildFormulaFromGrid();
}

void TFormulaWizardForm::BuildFormulaFromGrid()
{
    ResultEdit->setText(BuildFormulaFromRows(Rows, FStyle));
}

// In the general style the amount list depends on the row's calculation type (1 → cbType, 2 →
// cbType2). With none chosen there is no list, so it must be chosen first. Rows.value gives an
// empty row outside the range.
QComboBox *TFormulaWizardForm::ListOf(int col, int row) const
{
    if (col == CalcTypeCol())
        return cbJslx;
    if (col != AmountTypeCol())
        return nullptr;
    if (!FStyle.General)
        return cbType;
    const int calc = Rows.value(row - 1).CalcType;
    return calc == 1 ? cbType : calc == 2 ? cbType2 : nullptr;
}

void TFormulaWizardForm::HideLists()
{
    for (QComboBox *list : {cbJslx, cbType, cbType2})
        if (list)
            list->hide();
}

// The header row gets no list. The list opens on the row's stored value and takes focus so that
// ListKey receives its keys.
void TFormulaWizardForm::gdMainSelectCell(int col, int row)
{
    HideLists();
    QComboBox *list = row >= 1 ? ListOf(col, row) : nullptr;
    if (!list)
        return;
    // The list lies exactly over the cell.
    list->setGeometry(gdMain->CellRect(col, row));
    const TWizardRow &data = Rows[row - 1];
    list->setCurrentIndex(std::abs(col == CalcTypeCol() ? data.CalcType : data.AmountType));
    list->show();
    list->setFocus();
}

// The value goes to the grid's current row, not to a row remembered by the list. Changing the
// calculation type keeps the amount value, and ShowRow then shows it from the other list, clamped.
void TFormulaWizardForm::ListChosen(QComboBox *list, int index)
{
    const int row = gdMain->Row();
    if (row < 1 || row > Rows.size())
        return;
    (list == cbJslx ? Rows[row - 1].CalcType : Rows[row - 1].AmountType) = index;
    ShowRow(row);
    BuildFormulaFromGrid();
}

void TFormulaWizardForm::AddRow(bool atEnd)
{
    HideLists();
    // Inserting at the current row pushes it down: with row 3 current, the blank row becomes grid
    // row 3 and the old row moves to 4. The clamp keeps the header row at index 0.
    const int at = atEnd ? int(Rows.size()) : std::clamp(gdMain->Row() - 1, 0, int(Rows.size()));
    Rows.insert(at, TWizardRow{});
    ResizeRows(int(Rows.size()));
    BuildFormulaFromGrid();
    gdMain->setFocus();
}

void TFormulaWizardForm::DeleteRow()
{
    HideLists();
    const int row = gdMain->Row();
    if (row >= 1 && row <= Rows.size())
        Rows.removeAt(row - 1);
    // Deleting from 17 rows leaves 16, while deleting at 15 removes the row and pads a blank one
    // at the end.
    ResizeRows(std::max(kKeptRows, int(Rows.size())));
    BuildFormulaFromGrid();
    gdMain->setFocus();
}

bool TFormulaWizardForm::eventFilter(QObject *watched, QEvent *event)
{
    // Keys that ListKey does not take go on to the base class and the combo box itself.
    if (auto *list = qobject_cast<QComboBox *>(watched); list && event->type() == QEvent::KeyPress)
        return ListKey(list, static_cast<QKeyEvent *>(event)) || TfrmBaseEditForm::eventFilter(watched, event);
    if (watched == gdMain->viewport() && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Only item-view drags are accepted, and only while the tree has a current item. Returning
        // true keeps the grid from handling the drag.
        const bool subject = TView1->currentItem() && drag->mimeData()->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist"));
        subject ? drag->acceptProposedAction() : drag->ignore();
        return true;
    }
    if (watched == gdMain->viewport() && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        // The subject comes from the tree's current item, not from the drag's data. A drop on the
        // header row is swallowed without effect.
        const QPoint at = drop->position().toPoint();
        const TGridCoord cell = gdMain->MouseToCell(at.x(), at.y());
        if (TView1->currentItem() && cell.Y >= 1) {
            DropSubject(TView1->currentItem()->data(0, Qt::UserRole).toString(), cell.Y);
            drop->acceptProposedAction();
        }
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TFormulaWizardForm::DropSubject(const QString &code, int row)
{
    if (row < 1 || row > Rows.size() || code.isEmpty())
        return;
    HideLists();
    Rows[row - 1].Code = code;
    if (Rows[row - 1].Operator.trimmed().isEmpty())
        Rows[row - 1].Operator = QStringLiteral("+");
    ShowRow(row);
    BuildFormulaFromGrid();
}

// Writes the value of any open list into the current row before closing it. Key moves and grid
// scrolling call this so a choice is not lost.
void TFormulaWizardForm::WriteBackList()
{
    for (QComboBox *list : {cbJslx, cbType, cbType2})
        if (list && list->isVisible()) {
            ListChosen(list, list->currentIndex());
            list->hide();
        }
}

bool TFormulaWizardForm::ListKey(QComboBox *list, QKeyEvent *key)
{
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    int code = key->key();
    if (code == Qt::Key_Tab)
        code = ctrl ? Qt::Key_Left : Qt::Key_Right;
    else if (code == Qt::Key_Backtab)
        code = Qt::Key_Left;
    if ((code == Qt::Key_Up || code == Qt::Key_Down) && ctrl) {
        // Through the entries of the list, its choice written at once.
        const int index = std::clamp(list->currentIndex() + (code == Qt::Key_Down ? 1 : -1), 0, list->count() - 1);
        list->setCurrentIndex(index);
        ListChosen(list, index);
        return true;
    }
    const int row = gdMain->Row();
    switch (code) {
    // Left returns to the code column and Right to the operator column of the same row.
    case Qt::Key_Left:
    case Qt::Key_Right:
        WriteBackList();
        gdMain->setFocus();
        gdMain->FocusCell(code == Qt::Key_Left ? kCodeCol : kOperatorCol, row, true);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        WriteBackList();
        // The move stays between grid rows 1 and Rows.size() and lands on column 3.
        const int to = std::clamp(row + (code == Qt::Key_Down ? 1 : -1), 1, int(Rows.size()));
        gdMain->setFocus();
        gdMain->FocusCell(3, to, true);
        return true;
    }
    default:
        // Returning false leaves the key to the combo box.
        return false;
    }
}

// The Return action may pass a parent node, while a double-click only passes leaves. Unlike
// DropSubject, the operator is left as it is.
void TFormulaWizardForm::ChooseSubject(QTreeWidgetItem *node)
{
    const int row = gdMain->Row();
    if (!node || row < 1 || row > Rows.size())
        return;
    Rows[row - 1].Code = node->data(0, Qt::UserRole).toString();
    ShowRow(row);
    BuildFormulaFromGrid();
}

namespace {

// On cancel the formula is left unchanged. The general wizard trims blanks from its result, and
// the fixed one keeps them.
bool RunWizard(TFormulaWizardForm &wizard, bool general, QString &formula)
{
    wizard.ParseFormulaToGrid(formula);
    if (wizard.exec() != QDialog::Accepted)
        return false;
    formula = general ? wizard.ResultEdit->text().trimmed() : wizard.ResultEdit->text();
    return true;
}

} // namespace

bool ShowFixedFormulaWizard(int Kind, const QList<TWizardSubject> &Subjects, QString &Formula, QWidget *parent)
{
    // A kind without fixed functions returns false without showing a window.
    if (TFormulaWizardStyle::Fixed(Kind).Functions.isEmpty())
        return false;
    TfmFormulaWizard wizard(Kind, Subjects, parent);
    return RunWizard(wizard, false, Formula);
}

bool ShowGeneralFormulaWizard(int Kind, const QList<TWizardSubject> &Subjects, QString &Formula, QWidget *parent)
{
    Q_UNUSED(Kind);   // every kind takes the same two functions
    TfrmFormulaWizard wizard(Subjects, parent);
    return RunWizard(wizard, true, Formula);
}
