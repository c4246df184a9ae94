// The page header and footer editor.

#include "ZrPgHeadEdForm.h"

#include "ZrReportClass.h"
#include "ZrRichText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Creates a check box owned by `page` through Qt parenting and adds it to the row, returning the
// pointer so the constructor can keep it in a member.
QCheckBox *Check(const QString &caption, const char *name, QWidget *page, QLayout &layout)
{
    auto *box = new QCheckBox(caption, page);
    box->setObjectName(QLatin1String(name));
    layout.addWidget(box);
    return box;
}

// Same pattern for a push button: owned by `parent`, named, appended to the given row, and
// returned for the member and its connection.
QPushButton *Button(const QString &caption, const char *name, QWidget *parent, QHBoxLayout &row)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    row.addWidget(button);
    return button;
}

} // namespace

TZrpgHeadEdForm::TZrpgHeadEdForm(QWidget *parent) : TZrRichForm(parent)
{
    setObjectName(QStringLiteral("TZrpgHeadEdForm"));
    setWindowTitle(QStringLiteral("页眉页脚定义"));
    // Both holders must exist before `Execute` or a tab switch copies into them. Index 0 holds the
    // header and index 1 the footer, matching the tab order added below.
    for (auto &holder : m_holders)
        holder = std::make_unique<QTextDocument>();
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *headPage = new QWidget(PageControl1);
    auto *headRow = new QHBoxLayout(headPage);
    CBH1 = Check(QStringLiteral("第一页不打印"), "CBH1", headPage, *headRow);
    CBH2 = Check(QStringLiteral("最后一页不打印"), "CBH2", headPage, *headRow);
    CBH3 = Check(QStringLiteral("显示下划线"), "CBH3", headPage, *headRow);
    headRow->addStretch();
    auto *footPage = new QWidget(PageControl1);
    auto *footRow = new QHBoxLayout(footPage);
    CBF1 = Check(QStringLiteral("第一页不打印"), "CBF1", footPage, *footRow);
    CBF2 = Check(QStringLiteral("最后一页不打印"), "CBF2", footPage, *footRow);
    CBF3 = Check(QStringLiteral("显示上划线"), "CBF3", footPage, *footRow);
    footRow->addStretch();
    PageControl1->addTab(headPage, QStringLiteral("页眉定义"));
    PageControl1->addTab(footPage, QStringLiteral("页脚定义"));
    // The base form's layout is taken to be vertical; inserting at index 0 puts the tabs before
    // everything the base already placed in it.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->insertWidget(0, PageControl1);

    auto *buttons = new QHBoxLayout;
    PageNoBtn = Button(QStringLiteral("插入页码"), "PageNoBtn", this, *buttons);
    PageCntBtn = Button(QStringLiteral("插入总页数"), "PageCntBtn", this, *buttons);
    DateBtn = Button(QStringLiteral("插入日期"), "DateBtn", this, *buttons);
    buttons->addStretch();
    BitBtn1 = Button(QStringLiteral("确定"), "BitBtn1", this, *buttons);
    BitBtn2 = Button(QStringLiteral("取消"), "BitBtn2", this, *buttons);
    layout->addLayout(buttons);

    connect(PageControl1, &QTabWidget::currentChanged, this, &TZrpgHeadEdForm::PageControl1Change);
    // These marks are the exact texts that `TZrPgHeadFoot::ReplaceFields` searches for when
    // printing, so both sides must change together.
    connect(PageNoBtn, &QPushButton::clicked, this, [this] { InsertMark(QStringLiteral("&[页码]")); });
    connect(PageCntBtn, &QPushButton::clicked, this, [this] { InsertMark(QStringLiteral("&[总页数]")); });
    connect(DateBtn, &QPushButton::clicked, this, [this] { InsertMark(QStringLiteral("&[日期]")); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Holders only receive the editor's text on a tab switch. OK therefore saves the visible
        // tab's text first; otherwise edits made on the last shown tab would be lost.
        ZrCopyRichText(m_holders[m_shown].get(), RichEdit1->document());
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TZrpgHeadEdForm::~TZrpgHeadEdForm() = default;

bool TZrpgHeadEdForm::Execute(TZrPgHeadFoot &header, TZrPgHeadFoot &footer)
{
    ZrCopyRichText(m_holders[0].get(), &header.RichEdit());
    ZrCopyRichText(m_holders[1].get(), &footer.RichEdit());
    CBH1->setChecked(header.NotOnFirstPage);
    CBH2->setChecked(header.NotOnLastPage);
    CBH3->setChecked(header.Separator);
    CBF1->setChecked(footer.NotOnFirstPage);
    CBF2->setChecked(footer.NotOnLastPage);
    CBF3->setChecked(footer.Separator);
    {
        // Signals are blocked so that resetting to the header tab does not run
        // `PageControl1Change`. That handler would copy the editor's leftover text from an earlier
        // run over the holder just loaded.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    // `m_shown` must name the tab whose text the editor holds, because the tab switch and OK both
    // write the editor back into `m_holders[m_shown]`.
    m_shown = 0;
    ZrCopyRichText(RichEdit1->document(), m_holders[0].get());
    // Until OK only the holders and check boxes have changed, so Cancel leaves `header` and
    // `footer` as they were.
    if (exec() != QDialog::Accepted)
        return false;
    header.NotOnFirstPage = CBH1->isChecked();
    header.NotOnLastPage = CBH2->isChecked();
    header.Separator = CBH3->isChecked();
    footer.NotOnFirstPage = CBF1->isChecked();
    footer.NotOnLastPage = CBF2->isChecked();
    footer.Separator = CBF3->isChecked();
    // The OK handler has already saved the editor into its holder, so both holders are complete
    // here.
    ZrCopyRichText(&header.RichEdit(), m_holders[0].get());
    ZrCopyRichText(&footer.RichEdit(), m_holders[1].get());
    return true;
}

void TZrpgHeadEdForm::PageControl1Change(int page)
{
    // The editor is saved while `m_shown` still names the tab being left; updating `m_shown` first
    // would write the old text into the new tab's holder.
    ZrCopyRichText(m_holders[m_shown].get(), RichEdit1->document());
    m_shown = page;
    ZrCopyRichText(RichEdit1->document(), m_holders[m_shown].get());
}

void TZrpgHeadEdForm::InsertMark(const QString &mark)
{
    // The mark goes in at the editor's cursor, replacing any selection, and focus returns to the
    // editor after the button click.
    RichEdit1->textCursor().insertText(mark);
    RichEdit1->setFocus();
}
