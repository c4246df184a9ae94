/*
 * Edits a rights string of '0' and '1' characters through one check list per page of the rights
 * catalogue. The constructor builds a tab and a list for each RightsPages() entry and adds every
 * RightsCatalogue() item to its page's list in catalogue order. Setup and BitBtn3Click walk the
 * catalogue in that same order with a counter per page, so row i of a page's list always stands
 * for the i-th catalogue item on that page. Each item's 1-based Right picks its character in the
 * string. ShowUserMightLimit calls Setup, then exec, then Result().
 */
#include "uUserMightLimit.h"

#include "CheckListBox.h"
#include "RightsCatalogue.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmUserMightLimit_VS::TfrmUserMightLimit_VS(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("权限设置"));
    PageControl1 = new QTabWidget(this);
    for (const TRightsPage &page : RightsPages()) {
        auto *sheet = new QWidget(PageControl1);
        // Names are numbered from 1 by how many sheets exist so far, giving TabSheet1, TabSheet2
        // and so on.
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(TabSheets.size() + 1));
        auto *list = new TCheckListBox(sheet);
        list->setObjectName(QStringLiteral("CheckListBox%1").arg(CheckListBoxes.size() + 1));
        list->SetColumns(page.Columns);
        (new QVBoxLayout(sheet))->addWidget(list);
        PageControl1->addTab(sheet, QString::fromUtf8(page.Tab));
        TabSheets << sheet;
        CheckListBoxes << list;
    }
    // item.Page is 1-based, so page 1 goes to CheckListBoxes[0].
    for (const TRightsItem &item : RightsCatalogue())
        CheckListBoxes[item.Page - 1]->AddItem(QString::fromUtf8(item.Item));

    BitBtn3 = new QPushButton(QStringLiteral("保存(&S)"), this);
    BitBtn1 = new QPushButton(QStringLiteral("全部选择"), this);
    BitBtn2 = new QPushButton(QStringLiteral("全部取消"), this);
    BitBtn4 = new QPushButton(QStringLiteral("退出(&X)"), this);
    BitBtn3->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {BitBtn3, BitBtn1, BitBtn2, BitBtn4})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    resize(620, 420);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmUserMightLimit_VS::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmUserMightLimit_VS::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmUserMightLimit_VS::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmUserMightLimit_VS::BitBtn4Click);
    FormCreate();
}

void TfrmUserMightLimit_VS::Setup(const QString &name, const QString &rights, QChar mode)
{
    setWindowTitle(QStringLiteral("用户【") + name + QStringLiteral("】权限设置"));
    m_rights = PadRights(rights);
    // m_result starts as the padded input, so closing the window any way other than 保存 or 退出
    // returns the string unchanged.
    m_result = m_rights;
    PageControl1->setCurrentIndex(0);
    // Mode 'V' disables the lists and the select, clear and save buttons; 退出 stays enabled, so a
    // read-only window can still be closed.
    const bool viewOnly = mode == u'V';
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        b->setEnabled(!viewOnly);
    for (TCheckListBox *list : CheckListBoxes)
        list->setEnabled(!viewOnly);
    // One counter per page: e.g. the first catalogue item on page 2 sets row 0 of CheckListBox2,
    // the next one on page 2 sets row 1.
    QList<int> index(CheckListBoxes.size(), 0);
    for (const TRightsItem &item : RightsCatalogue())
        CheckListBoxes[item.Page - 1]->SetChecked(index[item.Page - 1]++, m_rights[item.Right - 1] == u'1');
}

void TfrmUserMightLimit_VS::CheckActivePage(bool checked)
{
    // QList::value gives a null pointer for an index out of range, such as -1 when no tab is
    // current, and then nothing changes.
    TCheckListBox *list = CheckListBoxes.value(PageControl1->currentIndex());
    if (!list)
        return;
    // Items the list marks as disabled keep their check state.
    for (int i = 0; i < list->count(); ++i)
        if (list->ItemEnabled(i))
            list->SetChecked(i, checked);
}

void TfrmUserMightLimit_VS::BitBtn1Click()
{
    CheckActivePage(true);
}

void TfrmUserMightLimit_VS::BitBtn2Click()
{
    CheckActivePage(false);
}

void TfrmUserMightLimit_VS::BitBtn3Click()
{
    QList<int> index(CheckListBoxes.size(), 0);
    for (const TRightsItem &item : RightsCatalogue())
        m_rights[item.Right - 1] = CheckListBoxes[item.Page - 1]->Checked(index[item.Page - 1]++) ? u'1' : u'0';
    m_result = m_rights;
    accept();
}

void TfrmUserMightLimit_VS::BitBtn4Click()
{
    // "EXIT" lets the caller tell 退出 apart from a saved string.
    m_result = QStringLiteral("EXIT");
    reject();
}

QString ShowUserMightLimit(QWidget *parent, const QString &name, const QString &rights, QChar mode)
{
    TfrmUserMightLimit_VS form(parent);
    form.Setup(name, rights, mode);
    form.exec();
    return form.Result();
}
