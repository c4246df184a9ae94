/*
 * Lets the user pick one department for the piece-wage query. The grid lists the rows of a report
 * query, then two fixed rows, with each row's value kept in a hidden fourth column. OK or a double
 * click copies the current row's value into Value and accepts. SelectPieceDepartment runs the
 * picker modally, or hands it to DepSelectScript, and returns Value either way.
 */
#include "uBasicInfoBranchSelect.h"

#include "ClientDataSet.h"
#include "PieceWageReport.h"
#include "StringExGrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

std::function<void(TDepSelect &)> DepSelectScript;

namespace {
// The hidden column holding the row's SelfID, OTHER or ALL.
constexpr int kValueCol = 3;
}

TDepSelect::TDepSelect(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("部门选择"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    MainGrid = new TStringExGrid(this);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->SetColCount(4);
    const char *captions[] = {"序号", "部门编号", "部门名称", ""};
    for (int c = 0; c < 4; ++c)
        MainGrid->GridCols()[c]->SetCaption(QString::fromUtf8(captions[c]));
    MainGrid->SetColWidths(1, 100);
    MainGrid->SetColWidths(2, 150);
    MainGrid->HideCol(kValueCol);
    btnOk = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&Y)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *all = new QVBoxLayout(this);
    all->addWidget(MainGrid);
    all->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TDepSelect::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(MainGrid, &TStringExGrid::OnDblClick, this, &TDepSelect::btnOkClick);
    resize(340, 380);
    FormCreate();
    LoadRows();
}

void TDepSelect::LoadRows()
{
    QList<QStringList> rows;
    // Takes only rows that are not deleted and have NodeSum 0, ordered by SelfID. When no set
    // comes back, the grid holds just the two fixed rows.
    if (TClientDataSet *set = OpenReportRows(QStringLiteral("select SelfID, CodeName, LongName from AAAAABS "
                                                            "where Deleted = 0 and NodeSum = 0 order by SelfID"))) {
        for (set->First(); !set->Eof(); set->Next())
            rows.append({set->FieldByName(QStringLiteral("CodeName")).AsString(),
                         set->FieldByName(QStringLiteral("LongName")).AsString(),
                         set->FieldByName(QStringLiteral("SelfID")).AsString()});
        set->Close();
    }
    rows.append({QString(), QStringLiteral("其 他"), QStringLiteral("OTHER")});
    rows.append({QString(), QStringLiteral("全 部"), QStringLiteral("ALL")});
    MainGrid->ClearGrid();
    // Row 0 is the header, so data starts at row 1: five departments give seven data rows and
    // eight rows in all.
    MainGrid->SetRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        MainGrid->SetRowCells(r + 1, QStringList{QString::number(r + 1)} + rows[r]);
    MainGrid->SetRow(1);
}

void TDepSelect::btnOkClick()
{
    const int row = MainGrid->Row();
    // The header row, or a row without a number, is ignored and leaves Value as ERROR.
    if (row < 1 || MainGrid->Cells(0, row).isEmpty())
        return;
    Value = MainGrid->Cells(kValueCol, row);
    accept();
}

QString SelectPieceDepartment()
{
    TDepSelect picker;
    // The script's outcome is not checked; Value is returned as the script left it.
    if (DepSelectScript)
        DepSelectScript(picker);
    else
        picker.exec();
    return picker.Value;
}
