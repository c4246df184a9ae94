/*
 * Builds the window for printing a book's cover or title page. PageEntries supplies each page's
 * captions with their starting texts. The constructor turns each entry into a numbered label and
 * line edit and records the caption and edit pair in m_entries, which Entry searches. Printing
 * runs through a TPrintPopupMenu hung on the print button; it gets the data module's connection
 * and the operator's details when the data module exists. ShowBookCoverPrint maps a list row to a
 * page and runs the window modally.
 */
#include "uBookCoverPrint.h"

#include "PrintButton.h"
#include "SetState.h"
#include "uDataModule1.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct TEntry {
    const char *Caption;
    QString Value;
};

// What a page prints at first: the company, the book and its year, and on the title page
// the people who keep it.
std::vector<TEntry> PageEntries(TBookCoverForm::TPage page)
{
    const QString company = SetState::CompanyName();
    // Without the data module the year falls back to today's calendar year, so the cover still
    // shows a year.
    const int year = DataModule1 ? DataModule1->GetWorkingDate().year() : QDate::currentDate().year();
    if (page == TBookCoverForm::bpCover)
        return {{"单位名称", company}, {"账簿名称", QStringLiteral("会计账簿")},
                {"会计年度", QStringLiteral("%1年度").arg(year)}};
    // The book number and page count start empty for the operator to fill in. The start date is
    // January 1 of the working year in ISO form, so year Y gives "Y-01-01".
    return {{"单位名称", company},
            {"账簿名称", QStringLiteral("会计账簿")},
            {"账簿编号", QString()},
            {"账簿页数", QString()},
            {"启用日期", QDate(year, 1, 1).toString(Qt::ISODate)},
            {"会计主管", DataModule1 ? DataModule1->GetSupervisorName() : QString()},
            {"记账人员", DataModule1 ? DataModule1->GetOperatorName() : QString()}};
}

} // namespace

TBookCoverForm::TBookCoverForm(TPage Page, QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(Page == bpCover ? QStringLiteral("账表封面") : QStringLiteral("账表扉页"));
    auto *form = new QFormLayout;
    int n = 0;
    for (const TEntry &entry : PageEntries(Page)) {
        const QString caption = QString::fromUtf8(entry.Caption);
        auto *label = new QLabel(caption + QStringLiteral("："), this);
        auto *edit = new QLineEdit(entry.Value, this);
        // The print bridge finds the boxes and their captions by name.
        ++n;
        // Numbering follows page order from 1, so the cover's third entry is lblEntry3/edEntry3
        // and the title page runs to 7.
        label->setObjectName(QStringLiteral("lblEntry%1").arg(n));
        edit->setObjectName(QStringLiteral("edEntry%1").arg(n));
        edit->setProperty("PrintCaption", caption);
        label->setBuddy(edit);
        edit->setMinimumWidth(320);
        form->addRow(label, edit);
        // Pairs are kept in page order, so Entry returns the first box whose caption matches.
        m_entries.emplace_back(caption, edit);
    }
    btnPrint = new QToolButton(this);
    btnPrint->setText(QStringLiteral("打印(&P)"));
    btnClose = new QPushButton(QStringLiteral("退出(&E)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    PrintPopupMenu = new TPrintPopupMenu(this);
    PrintPopupMenu->setObjectName(QStringLiteral("PrintPopupMenu"));
    // With no data module the menu gets a null connection and no operator details.
    PrintPopupMenu->SotcketConnet = DataModule1 ? DataModule1->ComConnect : nullptr;
    if (DataModule1) {
        TPrintIDInfo info;
        info.OperatorID = DataModule1->GetOperatorID();
        info.OperatorName = DataModule1->GetOperatorName();
        PrintPopupMenu->SetPrintIDInfo(info);
    }
    btnPrint->setMenu(PrintPopupMenu);
    btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    ShowPrintAvailability(btnPrint);
    // A click on the button's face runs the menu's action with no item chosen; the arrow part
    // opens the menu itself.
    connect(btnPrint, &QToolButton::clicked, this, [this] { PrintPopupMenu->MenuClick(nullptr); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

QLineEdit *TBookCoverForm::Entry(const QString &Caption) const
{
    for (const auto &[caption, edit] : m_entries)
        if (caption == Caption)
            return edit;
    // The result is nullptr for a caption the page does not carry, such as "会计主管" on the cover.
    return nullptr;
}

void ShowBookCoverPrint(int Row)
{
    // Any row other than 1 or 2 opens nothing.
    if (Row != 1 && Row != 2)
        return;
    // The window lives on the stack, so it is destroyed as soon as exec returns.
    TBookCoverForm form(Row == 1 ? TBookCoverForm::bpCover : TBookCoverForm::bpTitlePage);
    form.exec();
}
