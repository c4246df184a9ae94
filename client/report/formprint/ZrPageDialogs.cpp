// The row-height, page-name, new-page and about dialogs of the designer.

#include "ZrPageDialogs.h"

#include "ZrFloatEdit.h"
#include "ZrKit.h"
#include "ZrKitWidgets.h"
#include "ZrReportClass.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// OK (default) and Cancel at the bottom right of the dialog.
void AddButtons(QDialog &dialog, QVBoxLayout &layout, QPushButton *&ok, QPushButton *&cancel, const QString &okText,
                const QString &cancelText)
{
    // Both buttons are children of the dialog; clicking them calls the virtual accept and reject,
    // so the checks that a dialog adds in its own accept run for OK as well.
    auto *row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(okText, &dialog);
    ok->setObjectName(QStringLiteral("OkCmd"));
    ok->setDefault(true);
    cancel = new QPushButton(cancelText, &dialog);
    cancel->setObjectName(QStringLiteral("CancelCmd"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

// The edit takes all spare width of its row and is returned for the caller to store.
QLineEdit *NameRow(QDialog &dialog, QVBoxLayout &layout)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("名称:"), &dialog));
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("Ed"));
    row->addWidget(edit, 1);
    layout.addLayout(row);
    return edit;
}

bool NameBlank(const QLineEdit &edit)
{
    // A name made only of spaces counts as blank.
    if (!edit.text().trimmed().isEmpty())
        return false;
    // Returns true after the message so that the caller stops the accept.
    ZrShowInfo(QStringLiteral("请输入名称!"));
    return true;
}

// Enter acts as OK and Esc as Cancel whichever control has the focus.
class TKeyPreview : public QObject
{
public:
    // The filter goes only on the children that already exist, so each dialog creates it after all
    // of its controls.
    explicit TKeyPreview(QDialog &dialog) : QObject(&dialog), m_dialog(dialog)
    {
        for (QWidget *child : dialog.findChildren<QWidget *>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // Returning true consumes the key, so an edit or button with the focus never sees Return
        // or Esc.
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // accept is virtual, so a dialog with name checks still refuses a blank or duplicate
            // name here.
            m_dialog.accept();
            return true;
        case Qt::Key_Escape:
            m_dialog.reject();
            return true;
        default:
            return false;
        }
    }

private:
    QDialog &m_dialog;
};

} // namespace

TZrSetLinesHForm::TZrSetLinesHForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TZrSetLinesHForm"));
    setWindowTitle(QStringLiteral("设置行高"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("行高:"), this));
    LineHEd = new TZrFloatEdit(this);
    LineHEd->setObjectName(QStringLiteral("LineHEd"));
    // Whole numbers only, at least 1, starting at 10.
    LineHEd->SetDigits(0);
    LineHEd->SetMin(1);
    LineHEd->SetValue(10);
    LineHUD = new TZrUpDown(LineHEd, 10, 10000, this);
    LineHUD->setObjectName(QStringLiteral("LineHUD"));
    row->addWidget(LineHEd, 1);
    row->addWidget(LineHUD);
    row->addWidget(new QLabel(QStringLiteral("0.1毫米"), this));
    layout->addLayout(row);
    AddButtons(*this, *layout, OkBtn, CancelBtn, QStringLiteral("确定"), QStringLiteral("取消"));
    new TKeyPreview(*this);
    // The size is fixed from the finished layout, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

TDlgPgRename::TDlgPgRename(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDlgPgRename"));
    setWindowTitle(QStringLiteral("更改页面名称"));
    auto *layout = new QVBoxLayout(this);
    Ed = NameRow(*this, *layout);
    AddButtons(*this, *layout, OkCmd, CancelCmd, QStringLiteral("确定&O"), QStringLiteral("取消&C"));
    new TKeyPreview(*this);
}

void TDlgPgRename::accept()
{
    if (!NameBlank(*Ed))
        QDialog::accept();
}

TDlgPgNew::TDlgPgNew(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDlgPgNew"));
    setWindowTitle(QStringLiteral("新建页面"));
    auto *layout = new QVBoxLayout(this);
    Ed = NameRow(*this, *layout);
    auto *group = new QGroupBox(QStringLiteral("从属页面"), this);
    auto *groupLayout = new QVBoxLayout(group);
    LBPgs = new QListWidget(group);
    LBPgs->setObjectName(QStringLiteral("LBPgs"));
    groupLayout->addWidget(LBPgs);
    layout->addWidget(group, 1);
    AddButtons(*this, *layout, OkCmd, CancelCmd, QStringLiteral("确定&O"), QStringLiteral("取消&C"));
    new TKeyPreview(*this);
}

bool TDlgPgNew::Execute(std::vector<TZrReport *> &pages, int index, QString &name)
{
    LBPgs->clear();
    for (const TZrReport *page : pages)
        LBPgs->addItem(page->PageName());
    LBPgs->setCurrentRow(index);
    // Proposes the first free name: with pages 子表1 and 子表2 it proposes 子表3. If all 10000 names are
    // taken, Ed keeps its earlier text.
    for (int n = 1; n <= 10000; ++n) {
        const QString proposal = QStringLiteral("子表%1").arg(n);
        // MatchFixedString compares without regard to case, the same test accept uses for
        // duplicates.
        if (LBPgs->findItems(proposal, Qt::MatchFixedString).isEmpty()) {
            Ed->setText(proposal);
            break;
        }
    }
    if (exec() != QDialog::Accepted)
        return false;
    // accept has already checked that a row is current, so the index below is inside pages.
    auto *page = new TZrReport;
    page->SetPageName(Ed->text());
    pages[LBPgs->currentRow()]->AddSubPage(page);
    // The new page is appended after the existing pages.
    pages.push_back(page);
    name = Ed->text();
    return true;
}

void TDlgPgNew::accept()
{
    // The checks run in this order: blank name, duplicate name, then no parent page chosen; each
    // stops at its first message.
    if (NameBlank(*Ed))
        return;
    // Names compare as the list compares them, without regard to case.
    if (!LBPgs->findItems(Ed->text(), Qt::MatchFixedString).isEmpty()) {
        ZrShowWarning(QStringLiteral("名称不能与已有的页面重复!"));
        return;
    }
    // With no row current the new page would have no parent, so OK is refused.
    if (LBPgs->currentRow() < 0) {
        ZrShowWarning(QStringLiteral("请选择新页面所从属的页面!"));
        return;
    }
    QDialog::accept();
}

Tfrm_About::Tfrm_About(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_About"));
    setWindowTitle(QStringLiteral("关于增强报表工具"));
    // autoFill together with the white Window colour paints the whole dialog background white.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(360, 220);
}
