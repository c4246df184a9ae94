/*
 * Shows the outcome of a statement formula check in three read-only lists, one per kind of
 * finding; the dialog closes from its button or from Esc in any list. The constructor builds the
 * lists with the chart columns. Fill(Kind) then relabels the amount columns for the statement's
 * kind, reads one result set from the server's query provider and sends each row, by its Grid
 * field, to one list. Each row's cells follow the column order, so the number of N fields read
 * must match the columns Fill leaves.
 */
#include "uFormulaReportCheckResult.h"

#include "QueryDataSet.h"
#include "StringExGrid.h"
#include "uDataModule1.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TStringExGrid *ListGrid(QWidget *parent, const char *name, const QStringList &captions)
{
    auto *grid = new TStringExGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goRowSelect);
    grid->SetReadOnly(true);
    grid->SetDrawFooter(false);
    grid->SetFixedCols(0);
    grid->SetColCount(int(captions.size()));
    // The width test checks the last column first, so in the two-column third list column 1 gets
    // 220, not 160, and column 0 gets 90.
    for (int c = 0; c < captions.size(); ++c) {
        grid->GridCols()[c]->SetCaption(captions[c]);
        // Codes, names, counts; the cells last and widest.
        grid->SetColWidths(c, c == captions.size() - 1 ? 220 : c == 1 ? 160 : c == 0 ? 90 : 64);
    }
    return grid;
}

// The lines of one list with their counts (none for the third), at least `rows` rows.
void FillGrid(TStringExGrid &grid, const QList<QStringList> &lines, int rows)
{
    grid.ClearGrid();
    // Row 0 holds the captions, hence the +1. The minimum keeps short lists at a fixed height: 3
    // lines with rows 8 give 9 rows, with lines in rows 1–3 and rows 4–8 blank.
    grid.SetRowCount(std::max(int(lines.size()), rows) + 1);
    for (int r = 0; r < lines.size(); ++r)
        grid.SetRowCells(r + 1, lines[r]);
}

} // namespace

TfmFormulaCheckReport::TfmFormulaCheckReport(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("公式检测结果"));
    const QStringList columns{QStringLiteral("科目编码"), QStringLiteral("科目名称"), QStringLiteral("期初借方"), QStringLiteral("期初贷方"),
                              QStringLiteral("期末借方"), QStringLiteral("期末贷方"), QStringLiteral("引用单元格")};
    gd1 = ListGrid(this, "gd1", columns);
    gd2 = ListGrid(this, "gd2", columns);
    gd3 = ListGrid(this, "gd3", {QStringLiteral("科目编码"), QStringLiteral("引用单元格")});
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *lines = new QVBoxLayout(this);
    const auto list = [&](const QString &caption, TStringExGrid *grid, int stretch) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(grid);
        lines->addWidget(label);
        lines->addWidget(grid, stretch);
    };
    list(QStringLiteral("重复引用、未引用、方向引用次数不等的科目："), gd1, 2);
    list(QStringLiteral("已经被分类的科目："), gd2, 1);
    list(QStringLiteral("已经删除的科目、不存在的科目："), gd3, 1);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(btnClose);
    lines->addLayout(bar);
    resize(760, 560);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The lists keep every key they are given, Esc too: it closes the report here.
    for (TStringExGrid *grid : {gd1, gd2, gd3})
        grid->installEventFilter(this);
    FormCreate();
}

// Esc on a watched list ends the dialog as rejected and is consumed. Every other event goes on to
// the base form's filter.
bool TfmFormulaCheckReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TfmFormulaCheckReport::Fill(int Kind)
{
    for (TStringExGrid *grid : {gd1, gd2}) {
        // Kind -2 keeps seven columns and only renames the four amount columns. Kind -3 keeps two
        // amounts, so the cells column moves to index 4, the last two columns are dropped and
        // columns 1–4 are resized.
        if (Kind == -2) {
            const QStringList titles{QStringLiteral("本期借方累计"), QStringLiteral("本期贷方累计"), QStringLiteral("本年借方累计"),
                                     QStringLiteral("本年贷方累计")};
            for (int c = 0; c < 4; ++c)
                grid->GridCols()[c + 2]->SetCaption(titles[c]);
        } else if (Kind == -3) {
            grid->GridCols()[2]->SetCaption(QStringLiteral("流入"));
            grid->GridCols()[3]->SetCaption(QStringLiteral("流出"));
            grid->GridCols()[4]->SetCaption(QStringLiteral("引用单元格"));
            grid->SetColCount(5);
            const int widths[] = {200, 60, 60, 120};
            for (int c = 1; c <= 4; ++c)
                grid->SetColWidths(c, widths[c - 1]);
        }
    }
    QList<QStringList> lists[3];
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider");
    rows.RemoteServer = DataModule1->ComConnect;
    // The request carries no SQL; the rows are whatever the query provider currently holds.
    rows.SetData(rows.DataRequest(QVariant()));
    // This must match the amount columns. A -3 line is Code, Name, N1, N2, Cells, which is 5 cells
    // for 5 columns; other kinds give 7.
    const int counts = Kind == -3 ? 2 : 4;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int grid = rows.FieldByName(QStringLiteral("Grid")).AsInteger();
        const auto field = [&](const QString &name) { return rows.FieldByName(name).AsString(); };
        QStringList line{field(QStringLiteral("Code"))};
        // Third-list rows carry only Code and Cells, matching its two columns.
        if (grid != 3) {
            line << field(QStringLiteral("Name"));
            for (int i = 1; i <= counts; ++i)
                line << field(QStringLiteral("N%1").arg(i));
        }
        line << field(QStringLiteral("Cells"));
        // Rows whose Grid is outside 1–3 are dropped.
        if (grid >= 1 && grid <= 3)
            lists[grid - 1] << line;
    }
    // The first list keeps at least 8 rows and the others at least 4.
    FillGrid(*gd1, lists[0], 8);
    FillGrid(*gd2, lists[1], 4);
    FillGrid(*gd3, lists[2], 4);
}
