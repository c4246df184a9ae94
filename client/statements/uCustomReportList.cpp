/*
 * Lists the AAAAAGN rows of one Tag so that one can be chosen, and for Tag 0 adds or changes
 * report types. FillList keeps each row's name and remark in the grid and its SelfID, column count
 * and auditor in Listed, so grid row r belongs to Listed[r - 1]. Add and edit run the report type
 * dialog and refill the list after a save. Delete checks the right, the fixed ids and the auditor,
 * asks the operator, then lets the server delete. SelectCustomReport fills the list, runs it
 * modally and returns the selected SelfID, or 0.
 */
#include "uCustomReportList.h"

#include "QueryDataSet.h"
#include "Rights.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uCustomReportType.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDeleteReportRight = 291;
// The grid shows at least this many rows, even when few reports are listed.
constexpr int kMinimumRows = 10;

// SelfIDs 1 to 4 are taken as the fixed statements, which this dialog neither changes nor deletes.
bool IsFixedStatement(qint64 id)
{
    return id >= 1 && id <= 4;
}

void Warn(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("warning"));
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

TAutoDefRepDlg::TAutoDefRepDlg(int Tag, QWidget *parent) : TfrmBaseEditForm(parent), FTag(Tag)
{
    setWindowTitle(QStringLiteral("报表列表"));
    MainGrid = new TStringExGrid(this);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goRowSelect);
    MainGrid->SetReadOnly(true);
    MainGrid->SetDrawFooter(false);
    MainGrid->SetColCount(2);
    MainGrid->SetFixedCols(0);
    MainGrid->GridCols()[0]->SetCaption(QStringLiteral("报表名称"));
    MainGrid->GridCols()[1]->SetCaption(QStringLiteral("备注"));
    MainGrid->SetColWidths(0, 220);
    MainGrid->SetColWidths(1, 260);
    btnOK = Button(this, "btnOK", QStringLiteral("确定(&O)"));
    btnOK->setDefault(true);
    btnCancel = Button(this, "btnCancel", QStringLiteral("取消(&C)"));
    btnAdd = Button(this, "btnAdd", QStringLiteral("新增"));
    btnEdit = Button(this, "btnEdit", QStringLiteral("修改"));
    btnDelete = Button(this, "btnDelete", QStringLiteral("删除"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *lines = new QVBoxLayout(this);
    lines->addWidget(MainGrid, 1);
    lines->addLayout(buttons);
    resize(540, 360);

    // Add and edit appear only on the report type list (Tag 0); delete hides under the system
    // option.
    btnAdd->setVisible(Tag == 0);
    btnEdit->setVisible(Tag == 0);
    btnDelete->setVisible(!GetSysOption(SetOption::HideVoucherDelete));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TAutoDefRepDlg::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TAutoDefRepDlg::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TAutoDefRepDlg::btnDeleteClick);
    FormCreate();
}

void TAutoDefRepDlg::FillList(int tag)
{
    // A refill after a change keeps the row chosen.
    const int chosen = MainGrid->Row();
    Listed.clear();
    MainGrid->ClearGrid();
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider2");
    rows.RemoteServer = DataModule1->ComConnect;
    // If the query fails, Listed stays empty and the grid shows only blank rows.
    if (OpenSqlIntoDataSet(QStringLiteral("Select * from AAAAAGN where Tag=%1").arg(tag), &rows))
        for (rows.First(); !rows.Eof(); rows.Next())
            Listed.append({rows.FieldByName(QStringLiteral("SelfID")).AsString().toLongLong(),
                           rows.FieldByName(QStringLiteral("ColCount")).AsString(),
                           rows.FieldByName(QStringLiteral("AuditEID")).AsString().trimmed()});
    const int count = int(Listed.size());
    // For example, 12 reports give 14 rows, and 3 reports give the minimum of 10.
    MainGrid->SetRowCount(std::max(kMinimumRows, count + 2));
    int row = 1;
    // The second pass walks the dataset in the same order as the first, which keeps grid row r
    // paired with Listed[r - 1].
    for (rows.First(); !rows.Eof(); rows.Next(), ++row) {
        MainGrid->SetCells(0, row, rows.FieldByName(QStringLiteral("LongName")).AsString());
        MainGrid->SetCells(1, row, rows.FieldByName(QStringLiteral("Memo")).AsString());
    }
    MainGrid->SetRow(std::clamp(chosen, 1, std::max(1, count)));
}

qint64 TAutoDefRepDlg::SelectedId() const
{
    const int row = MainGrid->Row();
    // Blank filler rows below the list give 0, so they count as no selection.
    return row >= 1 && row <= Listed.size() ? Listed[row - 1].SelfID : 0;
}

void TAutoDefRepDlg::btnAddClick()
{
    if (EditCustomReportType(0, this))
        FillList(0);
}

void TAutoDefRepDlg::btnEditClick()
{
    const qint64 id = SelectedId();
    if (IsFixedStatement(id))
        Warn(QStringLiteral("系统必备报表不能修改。"));
    else if (id != 0 && EditCustomReportType(id, this))
        FillList(0);
}

void TAutoDefRepDlg::btnDeleteClick()
{
    if (!HasRight(kDeleteReportRight, true))
        return;
    const qint64 id = SelectedId();
    if (IsFixedStatement(id)) {
        Warn(QStringLiteral("系统必备报表不能删除。"));
        return;
    }
    if (id == 0)
        return;
    // The index is valid here, since a nonzero id means the selected row lies within Listed.
    const QString auditor = Listed[MainGrid->Row() - 1].AuditEID;
    const QString self = DataModule1->GetOperatorID();
    // A report audited by another operator may be deleted only by operator ID 00000; an unaudited
    // one passes this check.
    if (!auditor.isEmpty() && auditor != self && self != QLatin1String("00000")) {
        Warn(QStringLiteral("你没有权限删除该报表，请与管理员联系。"));
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示"),
                        QStringLiteral("你确定要删除选定的报表吗？删除后不能恢复：") + MainGrid->Cells(0, MainGrid->Row()),
                        QStringLiteral("myyesno"), QStringLiteral("initiatcancel"), QStringLiteral("warning"))
        != QLatin1String("myok"))
        return;
    // The server deletes the head with its rows, checking the right and the audit again.
    try {
        DataModule1->GetAppServer().DeleteStatementReport(id);
    } catch (const std::exception &e) {
        // A refusal from the server shows its text, and the list is refilled either way.
        Warn(QString::fromUtf8(e.what()));
    }
    // The refill uses the dialog's own Tag, where add and edit always refill Tag 0.
    FillList(FTag);
}

qint64 SelectCustomReport(int Tag, QWidget *parent)
{
    TAutoDefRepDlg dialog(Tag, parent);
    dialog.FillList(Tag);
    return dialog.exec() == QDialog::Accepted ? dialog.SelectedId() : 0;
}
