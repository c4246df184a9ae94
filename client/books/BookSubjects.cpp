/*
 * Fills a ten-column grid from a subject data set and offers two ways to pick a row from it: a
 * search by id, code or full name, and a dialog that sorts the rows into six class tabs by the
 * first five characters of their id. The dialog keeps a reference to the grid and the class roots
 * read once at construction. FillTree rebuilds the tree for the current tab, and btnOKClick turns
 * the chosen tree item back into a grid row through its code. A returned row of 0 means nothing
 * was found or chosen.
 */
#include "BookSubjects.h"

#include "BookCommon.h"
#include "ClientDataSet.h"
#include "SharedLookups.h"
#include "StringExGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These titles follow the order of TSubjectGridCol, so title c heads column c.
const char *const kTitles[] = {"行号", "编号", "全名", "科目ID号", "方向", "核算数量", "使用外币", "外币币种ID号", "项目大类ID号", "外币名称"};
const QString kProfitAndLoss = QStringLiteral("9999399994");

// The tab order matches the keys array in FillTree, so tab 2 is the shared income and expense
// page.
const char *const kPages[] = {"资产类", "负债类", "损益类", "所有者权益类", "成本类", "共同类"};

// A missing field and a zero value both give "0".
QString FlagText(const TField *field)
{
    return field && field->AsInteger() != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

QString FieldText(TClientDataSet &ds, const char *name)
{
    const TField *f = ds.FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

} // namespace

// The row count is the record count plus the title row. Column 0 gets a running number from 1,
// which FillTree and btnOKClick test to skip blank rows.
void LoadSubjectGrid(TClientDataSet &DataSet, TStringExGrid &Grid)
{
    Grid.ClearGrid();
    Grid.SetColCount(10);
    for (int c = 0; c < 10; ++c)
        Grid.SetCells(c, 0, QString::fromUtf8(kTitles[c]));
    Grid.SetRowCount(DataSet.RecordCount() + 1);
    int row = 1;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next(), ++row) {
        Grid.SetRowCells(row, {QString::number(row), FieldText(DataSet, "CodeName"), FieldText(DataSet, "LongName"),
                               FieldText(DataSet, "SelfID"), FieldText(DataSet, "DIRECTION"),
                               FlagText(DataSet.FindField(QStringLiteral("CHECKQTY"))),
                               FlagText(DataSet.FindField(QStringLiteral("CheckWaiBi"))), FieldText(DataSet, "CheckWaiBiID"),
                               FieldText(DataSet, "CheckMtypeID"), FieldText(DataSet, "WaibiName")});
    }
}

// A linear scan from row 1 with exact string equality. Any Mode other than 0 or 1 never matches
// and gives 0.
int FindSubjectRow(int Mode, const QString &SelfID, const QString &Text, const TStringExGrid &Grid)
{
    for (int row = 1; row < Grid.RowCount(); ++row) {
        if (Mode == 0 && Grid.Cells(sgSelfID, row) == SelfID)
            return row;
        if (Mode == 1 && (Grid.Cells(sgCode, row) == Text || Grid.Cells(sgName, row) == Text))
            return row;
    }
    return 0;
}

TSubjectClassRoots TSubjectClassRoots::Load()
{
    // The braces fill the fields in declaration order: Capital, Debt, Income, Outlay, Power, Cost,
    // Common.
    return {GetDefaultSubjectID(QStringLiteral("ACCOUNT_ROOT_CAPITAL_ID")), GetDefaultSubjectID(QStringLiteral("ACCOUNT_ROOT_DEBT_ID")),
            GetDefaultSubjectID(QStringLiteral("ACCOUNT_ROOT_INCOME_ID")), GetDefaultSubjectID(QStringLiteral("ACCOUNT_ROOT_OUTLAY_ID")),
            GetDefaultSubjectID(QStringLiteral("ACCOUNT_ROOT_POWER_ID")), GetDefaultSubjectID(QStringLiteral("ACCOUNT_ROOT_COST_ID")),
            GetDefaultSubjectID(QStringLiteral("ACCOUNT_PUBLIC_CUSTOM_ID"))};
}

QString SubjectClassKey(const QString &SelfID, const TSubjectClassRoots &Roots)
{
    // Only the first five characters are compared; an id starting "ABCDE" matches a root "ABCDE".
    // Empty roots are skipped, so an unset root matches nothing.
    const QString root = SelfID.left(5);
    for (const QString *own : {&Roots.Capital, &Roots.Debt, &Roots.Power, &Roots.Cost, &Roots.Common})
        if (!own->isEmpty() && root == *own)
            return root;
    if ((!Roots.Income.isEmpty() && root == Roots.Income) || (!Roots.Outlay.isEmpty() && root == Roots.Outlay))
        return kProfitAndLoss;
    // A subject under no root keys to its own id, so it lands on no tab unless that id equals a
    // tab's key.
    return SelfID;
}

TfrmSelectAccountSubject::TfrmSelectAccountSubject(const TStringExGrid &Grid, QWidget *parent)
    : TfrmBaseForm(parent), m_grid(Grid), m_roots(TSubjectClassRoots::Load())
{
    setWindowTitle(QStringLiteral("请选择会计科目"));
    resize(420, 460);
    PageClass = new QTabBar(this);
    PageClass->setObjectName(QStringLiteral("PageClass"));
    for (const auto &page : kPages)
        PageClass->addTab(QString::fromUtf8(page));
    TreeSubject = new QTreeWidget(this);
    TreeSubject->setObjectName(QStringLiteral("TreeSubject"));
    TreeSubject->setHeaderHidden(true);
    QPushButton *ok = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageClass);
    layout->addWidget(TreeSubject);
    layout->addLayout(DialogButtons(this, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&X)"), &ok));
    connect(PageClass, &QTabBar::currentChanged, this, &TfrmSelectAccountSubject::FillTree);
    connect(ok, &QPushButton::clicked, this, &TfrmSelectAccountSubject::btnOKClick);
    connect(TreeSubject, &QTreeWidget::itemDoubleClicked, this, &TfrmSelectAccountSubject::btnOKClick);
    // The tabs were added before the signal was connected, so the first tab's tree is filled here
    // by hand.
    FillTree();
    TreeSubject->setFocus();
}

void TfrmSelectAccountSubject::FillTree()
{
    TreeSubject->setUpdatesEnabled(false);
    TreeSubject->clear();
    const int page = PageClass->currentIndex();
    const QString keys[] = {m_roots.Capital, m_roots.Debt, kProfitAndLoss, m_roots.Power, m_roots.Cost, m_roots.Common};
    // currentIndex is -1 when the bar has no current tab; the clamp then falls back to the first
    // key.
    const QString key = keys[std::clamp(page, 0, 5)];
    for (int row = 1; row < m_grid.RowCount(); ++row)
        if (!m_grid.Cells(sgRow, row).trimmed().isEmpty() && SubjectClassKey(m_grid.Cells(sgSelfID, row), m_roots) == key)
            new QTreeWidgetItem(TreeSubject, {m_grid.Cells(sgCode, row) + u' ' + m_grid.Cells(sgName, row)});
    TreeSubject->setUpdatesEnabled(true);
}

void TfrmSelectAccountSubject::btnOKClick()
{
    const QTreeWidgetItem *node = TreeSubject->currentItem();
    if (!node)
        return;
    // Items read "code name", so the text up to the first space is the code.
    const QString code = node->text(0).section(u' ', 0, 0);
    Result = 0;
    // The first grid row with that code wins. If none matches, Result stays 0 and the dialog still
    // accepts, so the caller gets 0 just as on cancel.
    for (int row = 1; row < m_grid.RowCount() && Result == 0; ++row)
        if (!m_grid.Cells(sgRow, row).trimmed().isEmpty() && m_grid.Cells(sgCode, row) == code)
            Result = row;
    accept();
}

int SelectAccountSubject(const TStringExGrid &Grid, QWidget *parent)
{
    TfrmSelectAccountSubject form(Grid, parent);
    // The dialog lives on the stack, so the referenced grid only has to outlive this call.
    return form.exec() == QDialog::Accepted ? form.Result : 0;
}
