/*
 * Edits one multi-column detail book: its main subject, its name and its list of columns. In add
 * mode ('A'), the operator picks the main subject, the server proposes columns, and everything
 * stays local until OK writes the whole scheme. In modify mode ('M'), the columns come from the
 * server, and each rename or delete goes to the server at once, followed by a reload.
 * QDS_AccountData is the column list, and the tree mirrors it row for row, which SelectedColumn
 * relies on. Free helpers lay out a scheme list with its buttons and ask before a scheme is
 * deleted.
 */
#include "uModSonCol.h"

#include "AccBase.h"
#include "QueryDataSet.h"
#include "SubjectSelect.h"
#include "uEditInputBox.h"
#include "uMessageForm.h"
#include "ResultCodes.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kMaxTitleBytes = 25;
// The server's answer when the main subject has a book already.

} // namespace

// Characters below 0x80 count 1 and all others count 2. For example, "AB" plus two Chinese
// characters gives 1 + 1 + 2 + 2 = 6.
int ColumnTitleBytes(const QString &Title)
{
    int bytes = 0;
    for (const QChar c : Title)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

TModSonColForm::TModSonColForm(QChar Mode, int BookID, const QString &SubjectID, const QString &SubjectCode,
                               const QString &BookName, QWidget *parent)
    : TfrmBaseEditForm(parent), Mode(Mode), BookID(BookID), SubjectID(SubjectID)
{
    setObjectName(QStringLiteral("ModSonColForm"));
    setWindowTitle(QStringLiteral("编辑多栏式明细账"));
    auto *head = new QGroupBox(QStringLiteral("请选择索引科目"), this);
    edtSubject = new QLineEdit(SubjectCode, head);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    edtSubject->setReadOnly(true);
    edtBookName = new QLineEdit(BookName, head);
    edtBookName->setObjectName(QStringLiteral("edtBookName"));
    btnSelect = new QPushButton(QStringLiteral("选择科目(&S)"), head);
    auto *headLayout = new QGridLayout(head);
    headLayout->addWidget(new QLabel(QStringLiteral("多栏账科目"), head), 0, 0);
    headLayout->addWidget(edtSubject, 0, 1);
    headLayout->addWidget(btnSelect, 0, 2);
    headLayout->addWidget(new QLabel(QStringLiteral("多栏账名称"), head), 1, 0);
    headLayout->addWidget(edtBookName, 1, 1, 1, 2);

    auto *columns = new QGroupBox(QStringLiteral("多栏式明细科目"), this);
    tvColumns = new QTreeWidget(columns);
    tvColumns->setObjectName(QStringLiteral("tvColumns"));
    tvColumns->setHeaderHidden(true);
    tvColumns->setRootIsDecorated(false);
    (new QVBoxLayout(columns))->addWidget(tvColumns);

    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    btnModify = new QPushButton(QStringLiteral("修改(&M)"), this);
    btnDelete = new QPushButton(QStringLiteral("删除(&D)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnModify);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(head);
    layout->addWidget(columns, 1);
    layout->addLayout(buttons);
    resize(440, 420);

    // Only add mode may pick a subject; only the other modes enable modify and delete.
    const bool adding = Mode == u'A';
    btnModify->setEnabled(!adding);
    btnDelete->setEnabled(!adding);
    btnSelect->setEnabled(adding);
    connect(btnSelect, &QPushButton::clicked, this, &TModSonColForm::SelectMainSubject);
    connect(btnOK, &QPushButton::clicked, this, &TModSonColForm::SaveSetup);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnModify, &QPushButton::clicked, this, &TModSonColForm::RenameColumn);
    connect(tvColumns, &QTreeWidget::itemDoubleClicked, this, &TModSonColForm::RenameColumn);
    connect(btnDelete, &QPushButton::clicked, this, &TModSonColForm::DeleteColumn);
    FormCreate();
}

bool TModSonColForm::Prepare()
{
    // Only modify mode loads columns. On false, OpenMultiColumnSetup never shows the dialog.
    if (Mode != u'M')
        return true;
    return ReloadColumns();
}

// The book's columns read again; kNoSuchRow (none) passes without a word.
bool TModSonColForm::ReloadColumns()
{
    int code = 0;
    QList<TSchemeColumn> columns;
    // The code is read only when the read fails. On any other failure, the list and the tree keep
    // their old contents.
    if (!ReadSchemeColumns(BookID, columns, code) && code != resultcode::kNoSuchRow) {
        CheckResultCode(code);
        return false;
    }
    QDS_AccountData = columns;
    FillTree();
    return true;
}

void TModSonColForm::FillTree()
{
    tvColumns->clear();
    // One top-level item per column, in list order, so tree index i is column i.
    for (const TSchemeColumn &column : QDS_AccountData)
        tvColumns->addTopLevelItem(new QTreeWidgetItem(QStringList{column.EntryText()}));
    if (tvColumns->topLevelItemCount() > 0)
        tvColumns->setCurrentItem(tvColumns->topLevelItem(0));
}

int TModSonColForm::SelectedColumn() const
{
    QTreeWidgetItem *item = tvColumns->currentItem();
    const int row = item ? tvColumns->indexOfTopLevelItem(item) : -1;
    // The result is -1 when nothing is current or the index falls outside the list.
    return row >= 0 && row < QDS_AccountData.size() ? row : -1;
}

void TModSonColForm::SelectMainSubject()
{
    if (Mode != u'A')
        return;
    TAccBase chosen;
    // A cancelled pick or a refused proposal leaves the subject, the name and the columns as they
    // were.
    if (!SelectSubject(u'Q', QString(), u'0', chosen, true))
        return;
    QList<TSchemeColumn> proposed;
    if (!ProposeSchemeColumns(chosen.SelfID, BookID, proposed))
        return;
    SubjectID = chosen.SelfID;
    QDS_AccountData = proposed;
    edtSubject->setText(chosen.CodeName);
    // The book name starts as the chosen subject's long name and can be edited before saving.
    edtBookName->setText(chosen.LongName);
    FillTree();
}

void TModSonColForm::SaveSetup()
{
    // Nothing chosen: nothing to keep.
    if (QDS_AccountData.isEmpty()) {
        accept();
        return;
    }
    const int result = WriteColumnScheme(Mode, BookID, SubjectID, edtBookName->text().trimmed(), QDS_AccountData);
    // The dialog stays open so the operator can pick another subject.
    if (result == resultcode::kSchemeExists) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("您所选择的多栏账科目已经存在，请重新选择！"), QStringLiteral("myok"),
                        QString(), QString());
        return;
    }
    if (!CheckResultCode(result))
        return;
    // A result that passes CheckResultCode is taken as the book's ID.
    BookID = result;
    accept();
}

void TModSonColForm::RenameColumn()
{
    const int row = SelectedColumn();
    if (Mode != u'M' || row < 0)
        return;
    QString title = QDS_AccountData[row].LongName;
    // Only a return of 1 from EditInputBox goes on; anything else drops the edit.
    if (EditInputBox(2, QStringLiteral("修改列名"), QStringLiteral("请输入新的列名：（请不要超过25位字符长度！）"), false, title) != 1)
        return;
    // For example, 12 Chinese characters make 24 and pass, while 13 make 26 and are refused.
    if (title.trimmed().isEmpty() || ColumnTitleBytes(title) > kMaxTitleBytes) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("名称不能为空，长度不能超过25位字符！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return;
    }
    if (RenameSchemeColumn(BookID, QDS_AccountData[row].OrderId, title))
        ReloadColumns();
}

void TModSonColForm::DeleteColumn()
{
    const int row = SelectedColumn();
    if (Mode != u'M' || row < 0)
        return;
    // The column goes on the server at once, whatever happens to the dialog: ask first.
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("确定要删除“%1”这一列吗？").arg(QDS_AccountData[row].EntryText()),
                        QStringLiteral("myyesno"), QString(), QString())
        != QLatin1String("myok"))
        return;
    if (DeleteSchemeColumn(BookID, QDS_AccountData[row].OrderId))
        ReloadColumns();
}

void LayOutSchemeList(QWidget *box, QWidget *list, QPushButton *&add, QPushButton *&edit, QPushButton *&remove)
{
    add = new QPushButton(QStringLiteral("增加科目(&G)"), box);
    edit = new QPushButton(QStringLiteral("修改科目(&H)"), box);
    remove = new QPushButton(QStringLiteral("删除科目(&K)"), box);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {add, edit, remove})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *column = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("多栏式明细分类账科目选择："), box));
    column->addWidget(list);
    // The layout is installed on box: the list column stretches on the left, and the three buttons
    // stack at the top right.
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(column, 1);
    row->addLayout(buttons);
}

bool AskDeleteScheme(const TColumnScheme &Scheme)
{
    // True only when the answer is "myok"; any other answer counts as no.
    return ShowMessageForm(QStringLiteral("提示"), QStringLiteral("确定要删除多栏账“%1”吗？").arg(Scheme.EntryText()),
                           QStringLiteral("myyesno"), QString(), QString())
           == QLatin1String("myok");
}

void OpenMultiColumnSetup(QChar Mode, int BookID, const QString &SubjectID, const QString &SubjectCode, const QString &BookName,
                          QWidget *parent)
{
    TModSonColForm form(Mode, BookID, SubjectID, SubjectCode, BookName, parent);
    if (!form.Prepare())
        return;
    // The exec result is not returned, so the caller cannot tell a save from a cancel.
    form.exec();
}
