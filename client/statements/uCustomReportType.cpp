/*
 * Creates or changes a custom report type: a name, a remark, a column count and one title per
 * column, with columns lettered A to Z. The options tab holds the first three, and the head tab
 * holds one row per column letter with its title in grid column 1. LoadType fills both tabs from
 * the AAAAAGN row before the dialog runs. OK trims the name, checks that it isn't empty and sends
 * the first count titles, tab-joined, to the server. The dialog closes only after a positive
 * result.
 */
#include "uCustomReportType.h"

#include "QueryDataSet.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <stdexcept>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One column per letter: Letter(0) is A and Letter(25) is Z, so more than 26 columns would have no
// letter.
constexpr int kMaxColumns = 26;

QString Letter(int col)
{
    return QString(QChar(u'A' + col));
}

} // namespace

TAddRepTypeDlg::TAddRepTypeDlg(qint64 Id, QWidget *parent) : TfrmBaseEditForm(parent), FId(Id)
{
    setWindowTitle(QStringLiteral("自定义报表类型"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *options = new QWidget(PageControl1);
    NameEdit = new QLineEdit(options);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    MemoEdit = new QLineEdit(options);
    MemoEdit->setObjectName(QStringLiteral("MemoEdit"));
    ColCountEdit = new QLineEdit(options);
    ColCountEdit->setObjectName(QStringLiteral("ColCountEdit"));
    // Only digits can be typed, though the field may still be left empty; ColumnCount turns an
    // empty field into 1.
    ColCountEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ColCountEdit));
    auto *fields = new QFormLayout(options);
    fields->addRow(QStringLiteral("名称"), NameEdit);
    fields->addRow(QStringLiteral("备注"), MemoEdit);
    fields->addRow(QStringLiteral("列数"), ColCountEdit);
    PageControl1->addTab(options, QStringLiteral("选项"));

    HeadGrid = new TStringExGrid(PageControl1);
    HeadGrid->setObjectName(QStringLiteral("HeadGrid"));
    HeadGrid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing);
    HeadGrid->SetDrawFooter(false);
    HeadGrid->SetReadOnly(false);
    HeadGrid->SetColCount(2);
    HeadGrid->GridCols()[0]->SetCaption(QStringLiteral("列名"));
    HeadGrid->GridCols()[1]->SetCaption(QStringLiteral("表头"));
    // The letter column is read-only, so only titles can be edited.
    HeadGrid->GridCols()[0]->EditReadOnly = true;
    HeadGrid->SetColWidths(0, 60);
    HeadGrid->SetColWidths(1, 260);
    HeadGrid->SetDefaultRowHeight(17);
    // The grid starts with all 26 letter rows; LoadType and the tab change cut it to the current
    // count.
    HeadGrid->SetRowCount(kMaxColumns + 1);
    for (int c = 0; c < kMaxColumns; ++c)
        HeadGrid->SetCells(0, c + 1, Letter(c));
    PageControl1->addTab(HeadGrid, QStringLiteral("表头内容"));

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *lines = new QVBoxLayout(this);
    lines->addWidget(PageControl1, 1);
    lines->addLayout(buttons);
    resize(400, 420);

    // The name is trimmed when editing ends; OK trims it again before use.
    connect(NameEdit, &QLineEdit::editingFinished, this, [this] { NameEdit->setText(NameEdit->text().trimmed()); });
    connect(ColCountEdit, &QLineEdit::editingFinished, this, &TAddRepTypeDlg::ColCountEditExit);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TAddRepTypeDlg::PageControl1Change);
    connect(btnOK, &QPushButton::clicked, this, &TAddRepTypeDlg::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    NameEdit->setFocus();
}

void TAddRepTypeDlg::LoadType()
{
    // A new type (Id 0 or less) starts with empty fields.
    if (FId <= 0)
        return;
    TClientDataSet head;
    head.ProviderName = QStringLiteral("QueryProvider");
    head.RemoteServer = DataModule1->ComConnect;
    // A failed query or a missing row leaves the fields empty, and the dialog still opens.
    if (!OpenSqlIntoDataSet(QStringLiteral("Select * from AAAAAGN where SelfID=%1").arg(FId), &head) || head.RecordCount() == 0)
        return;
    head.First();
    NameEdit->setText(head.FieldByName(QStringLiteral("LongName")).AsString());
    MemoEdit->setText(head.FieldByName(QStringLiteral("Memo")).AsString());
    ColCountEdit->setText(head.FieldByName(QStringLiteral("ColCount")).AsString());
    // The count is read back through ColumnCount, so a stored 30 shows 26 rows, and titles come
    // from the fields named A, B and so on.
    const int count = ColumnCount();
    HeadGrid->SetRowCount(count + 1);
    for (int c = 0; c < count; ++c)
        HeadGrid->SetCells(1, c + 1, head.FieldByName(Letter(c)).AsString());
}

int TAddRepTypeDlg::ColumnCount() const
{
    bool number = false;
    const int count = ColCountEdit->text().trimmed().toInt(&number);
    // Examples: an empty field gives 1, "0" gives 1, "40" gives 26, "7" gives 7.
    return number ? std::clamp(count, 1, kMaxColumns) : 1;
}

void TAddRepTypeDlg::ColCountEditExit()
{
    ColCountEdit->setText(QString::number(ColumnCount()));
}

void TAddRepTypeDlg::PageControl1Change(int page)
{
    // Tab 1 is the head tab; entering it fits the rows to the count as typed.
    if (page == 1)
        HeadGrid->SetRowCount(ColumnCount() + 1);
}

void TAddRepTypeDlg::btnOKClick()
{
    const QString name = NameEdit->text().trimmed();
    if (name.isEmpty()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("名称不能为空。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        NameEdit->setFocus();
        return;
    }
    const int count = ColumnCount();
    // The edit is rewritten with the clamped count, so it shows the value that is saved.
    ColCountEdit->setText(QString::number(count));
    QStringList titles;
    // Only the first count title rows are sent; any title below them is left out.
    for (int c = 0; c < count; ++c)
        titles << HeadGrid->Cells(1, c + 1);
    // A refused change (a type whose formulas are locked) keeps the dialog open with the
    // server's reason rather than closing as if saved.
    try {
        // Id 0 asks for a new type. A result of 0 or less is turned into the network error, so
        // every failure shows a message and keeps the dialog open.
        if (DataModule1->GetAppServer().SaveStatementReportType(FId > 0 ? FId : 0, name, MemoEdit->text(), count,
                                                                titles.join(QLatin1Char('\t')))
            <= 0)
            throw std::runtime_error("连接服务器出错。请检查网络！");
    } catch (const std::exception &e) {
        ShowMessageForm(QStringLiteral("错误"), QString::fromUtf8(e.what()), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        return;
    }
    accept();
}

bool EditCustomReportType(qint64 Id, QWidget *parent)
{
    TAddRepTypeDlg dialog(Id, parent);
    dialog.LoadType();
    return dialog.exec() == QDialog::Accepted;
}
