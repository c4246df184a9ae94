/*
 * Finds text in one column of a string grid and makes the first matching row current, either
 * through the dialog or again with F3. The dialog lists the visible columns, and the list index is
 * the display position that FindGridRow reads. The grid's LastFind keeps the column, direction and
 * text from one ShowGridFind to the next.
 */
#include "GridFind.h"

#include "StringExGrid.h"
#include "uMessageForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

int FindGridRow(const TStringExGrid &grid, int pos, const QString &text, int from, int step)
{
    // Steps from from by step while inside the data rows, so an upward search stops at the first
    // row below the fixed ones; a start outside that range returns -1 at once. The match is case
    // sensitive.
    for (int r = from; r >= grid.FixedRows() && r < grid.RowCount(); r += step)
        if (grid.GetCellAt(pos, r).contains(text, Qt::CaseSensitive))
            return r;
    return -1;
}

TfrmGridFind::TfrmGridFind(TStringExGrid &grid, QWidget *parent) : QDialog(parent), FGrid(grid)
{
    setWindowTitle(QStringLiteral("查找表格"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("指定列名")), 0, 0);
    cbxColumn = new QComboBox;
    cbxColumn->setObjectName(QStringLiteral("cbxColumn"));
    // Hidden columns sit at the end, so the list index is the display position.
    for (int i = 0; i < grid.ColCount() && i < grid.GridCols().Count(); ++i)
        if (grid.ColWidths(i) >= 0)
            cbxColumn->addItem(grid.GridCols()[i]->Caption2());
    form->addWidget(cbxColumn, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("查找内容")), 1, 0);
    edtText = new QLineEdit;
    edtText->setObjectName(QStringLiteral("edtText"));
    form->addWidget(edtText, 1, 1);
    layout->addLayout(form);
    auto *box = new QGroupBox(QStringLiteral("方向"));
    auto *boxLayout = new QHBoxLayout(box);
    rgDirection = new QButtonGroup(this);
    const char *const words[] = {"全局", "向上", "向下"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(words[i]));
        rgDirection->addButton(b, i);
        boxLayout->addWidget(b);
    }
    // The whole-grid choice, id 0, is checked from the start, so State always has a direction.
    rgDirection->button(0)->setChecked(true);
    layout->addWidget(box);
    auto *buttons = new QHBoxLayout;
    btnFind = new QPushButton(QStringLiteral("查   找"));
    btnCancel = new QPushButton(QStringLiteral("取  消"));
    btnFind->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnFind);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // The lambda drops Find's result; a miss has already been shown in a message box.
    connect(btnFind, &QPushButton::clicked, this, [this] { Find(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The list starts on the grid's current column.
    cbxColumn->setCurrentIndex(std::min(grid.Col(), static_cast<int>(cbxColumn->count()) - 1));
}

TLastFind TfrmGridFind::State() const
{
    // Column is a list index, so it means the same column again only while the same columns are
    // visible.
    return TLastFind{cbxColumn->currentIndex(), rgDirection->checkedId(), edtText->text()};
}

void TfrmGridFind::SetState(const TLastFind &state)
{
    // An index from a grid that had more visible columns is ignored, so the list keeps its current
    // column instead of selecting nothing.
    if (state.Column >= 0 && state.Column < cbxColumn->count())
        cbxColumn->setCurrentIndex(state.Column);
    if (QAbstractButton *b = rgDirection->button(state.Direction))
        b->setChecked(true);
    edtText->setText(state.Text);
}

bool TfrmGridFind::Find()
{
    const QString text = edtText->text();
    if (text.trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请输入正确的查找内容！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("question"));
        return false;
    }
    const int direction = rgDirection->checkedId();
    // Ids: 0 searches the whole grid downward from the first data row, 1 searches up from the row
    // above the current one, and 2 searches down from the row below it.
    const int step = direction == 1 ? -1 : 1;
    const int from = direction == 0 ? FGrid.FixedRows() : FGrid.Row() + step;
    const int row = FindGridRow(FGrid, cbxColumn->currentIndex(), text, from, step);
    if (row < 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("没有找到符合条件的数据！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("question"));
        return false;
    }
    // A match in row 0 is reported as found but does not move the current row.
    if (row > 0)
        FGrid.SetRow(row);
    return true;
}

void ShowGridFind(TStringExGrid &grid, TLastFind &last, bool repeat)
{
    TfrmGridFind dialog(grid, grid.window());
    // The previous state is loaded when repeating, or when the last search had text.
    if (repeat || !last.Text.isEmpty())
        dialog.SetState(last);
    if (repeat) {
        // F3 goes on downward from the current row, also after a find over the whole grid.
        if (dialog.rgDirection->checkedId() == 0)
            dialog.rgDirection->button(2)->setChecked(true);
        // A repeat searches without showing the dialog and leaves LastFind unchanged, so the
        // switch to downward is not saved.
        dialog.Find();
        return;
    }
    dialog.exec();
    // Saved even when the dialog is cancelled.
    last = dialog.State();
}

void TStringExGrid::ShowFindDialog()
{
    ShowGridFind(*this, LastFind, false);
}

void TStringExGrid::RepeatFind()
{
    ShowGridFind(*this, LastFind, true);
}

void TStringExGrid::keyPressEvent(QKeyEvent *e)
{
    // The base class handles the key first; F3 then repeats the last search.
    TDrawExGrid::keyPressEvent(e);
    if (e->key() == Qt::Key_F3)
        RepeatFind();
}
