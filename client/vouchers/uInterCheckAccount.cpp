/*
 * Runs a chosen set of internal checks of the account set and shows whether each one passed. The
 * welcome page offers one check box for each check, with the check's code in its Tag. Start copies
 * each checked caption into a result row and its code into the link grid, then runs the codes on
 * the server one row at a time. Any row a check returns marks it "错误", and its Message is added to
 * one list shared by the whole run. Double-clicking a failed row shows that list. Prior goes back
 * to the welcome page; Start clears the results and runs again.
 */
#include "uInterCheckAccount.h"

#include "PeriodEndDialogs.h"
#include "ServerProcedures.h"
#include "StringExGrid.h"
#include "uCheckMessage.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Column indices in the main grid; the link grid holds the check's code at 1 and the icon flag at
// 2.
enum { colIcon, colCaption, colState };
enum { linkCode = 1, linkIcon = 2 };

const QString kRight = QStringLiteral("正确");
const QString kWrong = QStringLiteral("错误");

// The result grid: a row whose linked row holds an icon index shows the state's picture,
// green for a passed check, red for a failed one, centred in its first cell.
class TCheckResultGrid : public TStringExGrid
{
public:
    using TStringExGrid::TStringExGrid;

protected:
    // Draws the picture only in the icon column of a data row whose link row has the icon flag
    // (btnStartClick writes "1") and whose state is already set. The 15×15 circle starts 7 pixels
    // left of and above the cell's centre: a centre at (13,10) gives a circle over x 6..20 and y
    // 3..17. save/restore keeps the brush and pen from leaking into the cells drawn next.
    void DrawCell(QPainter &p, int col, int row, const QRect &rect, TGridDrawState state) override
    {
        TStringExGrid::DrawCell(p, col, row, rect, state);
        if (col != colIcon || row < 1 || !LinkGrid() || LinkGrid()->Cells(linkIcon, row).isEmpty())
            return;
        const QString verdict = Cells(colState, row);
        if (verdict.isEmpty())
            return;
        const QRect icon(rect.center().x() - 7, rect.center().y() - 7, 15, 15);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(verdict == kRight ? QColor(0, 150, 60) : QColor(210, 30, 30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(icon);
        p.setPen(QPen(Qt::white, 2));
        if (verdict == kRight) {
            p.drawPolyline(QPolygon({icon.topLeft() + QPoint(3, 8), icon.topLeft() + QPoint(6, 11), icon.topLeft() + QPoint(12, 4)}));
        } else {
            p.drawLine(icon.topLeft() + QPoint(4, 4), icon.bottomRight() - QPoint(4, 4));
            p.drawLine(icon.topRight() + QPoint(-4, 4), icon.bottomLeft() + QPoint(4, -4));
        }
        p.restore();
    }
};

} // namespace

TfrmInterCheckAccount::TfrmInterCheckAccount(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("数据库内部对账"));
    Pages = new QStackedWidget(this);
    auto *welcome = new QWidget(Pages);
    auto *first = new QVBoxLayout(welcome);
    auto *title = new QLabel(QStringLiteral("欢迎使用数据库内部对账功能"), welcome);
    title->setFont(HeadingFont(title->font(), 3));
    first->addWidget(title);
    first->addWidget(new QLabel(QStringLiteral("本功能主要是为了提供一个用户能够检查数据库内部错误的方法，"), welcome));
    first->addWidget(new QLabel(QStringLiteral("使用户能够发现数据库目前的问题所在，并及时修复它。"), welcome));
    const QList<std::pair<int, QString>> checks{{1, QStringLiteral("检查已结账月份的明细账是否和总账相符")},
                                                {2, QStringLiteral("检查科目余额是否和已登账凭证相符")}};
    for (const auto &[code, caption] : checks) {
        auto *box = new QCheckBox(caption, welcome);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(code));
        box->setProperty("Tag", code);
        box->setChecked(true);
        first->addWidget(box);
        CheckBoxes << box;
    }
    first->addStretch();
    auto *result = new QWidget(Pages);
    auto *second = new QVBoxLayout(result);
    lblDetail = new QLabel(QStringLiteral("(双击查看明细)"), result);
    MainGrid = new TCheckResultGrid(result);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->InitCols(3, {QStringLiteral("Icon"), QStringLiteral("Caption"), QStringLiteral("State")},
                       {QString(), QStringLiteral("对账项目"), QStringLiteral("结果")}, {26, 279, 51}, {}, {1, 1, 1}, {}, {});
    MainGrid->SetCreateLinkGrid(true);
    // A header row and room for twelve checks.
    MainGrid->SetRowCount(13);
    second->addWidget(lblDetail);
    second->addWidget(MainGrid, 1);
    Pages->addWidget(welcome);
    Pages->addWidget(result);
    CheckDataSet = new TQueryDataSet(this);

    btnStart = new QPushButton(QStringLiteral("开始(&R)"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnPrior = new QPushButton(QStringLiteral("上一页(&P)"), this);
    btnPrior->setObjectName(QStringLiteral("btnPrior"));
    btnPrior->setVisible(false);
    btnExit = new QPushButton(QStringLiteral("退出(&E)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrior);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
    connect(btnStart, &QPushButton::clicked, this, &TfrmInterCheckAccount::btnStartClick);
    connect(btnPrior, &QPushButton::clicked, this, &TfrmInterCheckAccount::btnPriorClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(MainGrid, &TStringExGrid::OnDblClick, this, &TfrmInterCheckAccount::MainGridDblClick);
    resize(420, 360);
    FormCreate();
}

// Both grids are cleared and resized so that nothing from an earlier run is left. Rows are filled
// in check-box order from row 1, only for boxes that are checked; with none checked, no row is
// filled and the run that follows does nothing.
void TfrmInterCheckAccount::btnStartClick()
{
    MainGrid->ClearGrid();
    MainGrid->LinkGrid()->ClearGrid();
    MainGrid->SetRowCount(13);
    MainGrid->LinkGrid()->SetRowCount(13);
    Pages->setCurrentIndex(1);
    btnPrior->setVisible(true);
    int row = 1;
    for (QCheckBox *box : CheckBoxes) {
        if (!box->isChecked())
            continue;
        MainGrid->SetCells(colCaption, row, box->text());
        MainGrid->LinkGrid()->SetCells(linkCode, row, QString::number(box->property("Tag").toInt()));
        MainGrid->LinkGrid()->SetCells(linkIcon, row, QStringLiteral("1"));
        ++row;
    }
    RunInternalChecks();
}

// The loop stops at the first row with an empty caption, which is the end of the rows
// btnStartClick filled. Messages is cleared once per run, and each check's messages are added in
// row order.
void TfrmInterCheckAccount::RunInternalChecks()
{
    TBusyRun busy({});
    Messages.clear();
    for (int row = 1; row < MainGrid->RowCount() && !MainGrid->Cells(colCaption, row).trimmed().isEmpty(); ++row) {
        const int code = MainGrid->LinkGrid()->Cells(linkCode, row).toInt();
        const int result = ::RunInternalCheck(*CheckDataSet, code);
        // The rows are the verdict: any row is a contradiction found, none a passed check.
        bool found = false;
        if (result >= 0) {
            for (CheckDataSet->First(); !CheckDataSet->Eof(); CheckDataSet->Next()) {
                Messages << CheckDataSet->FieldByName(QStringLiteral("Message")).AsString();
                found = true;
            }
        }
        // The state written here both labels the row and picks the icon colour in DrawCell.
        MainGrid->SetCells(colState, row, found ? kWrong : kRight);
    }
    MainGrid->viewport()->update();
}

// The results stay in the grid; only Start runs the checks again.
void TfrmInterCheckAccount::btnPriorClick()
{
    Pages->setCurrentIndex(0);
    btnPrior->setVisible(false);
}

// Only rows marked "错误" respond. The whole run's Messages is passed with the row's caption as the
// title.
void TfrmInterCheckAccount::MainGridDblClick()
{
    const int row = MainGrid->Row();
    if (row >= 1 && MainGrid->Cells(colState, row) == kWrong)
        ShowCheckMessages(Messages, MainGrid->Cells(colCaption, row), this);
}

// The form is modal and lives on the stack. An exception thrown while it is built or shown is
// reported with its text on a new line.
void ShowInternalCheck(QWidget *parent)
{
    try {
        TfrmInterCheckAccount form(parent);
        form.exec();
    } catch (const std::exception &e) {
        ShowMessageForm(QStringLiteral("错误"),
                        QStringLiteral("创建窗体时发生错误！%1原生错误信息： %2 ").arg(QStringLiteral("\n"), QString::fromUtf8(e.what())),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
    }
}
