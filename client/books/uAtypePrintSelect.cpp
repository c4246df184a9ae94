/*
 * Lets the operator pick a subject of one book kind and opens the printing window for it.
 * ReadSubjects asks the server for the kind's subjects under the tree root and keeps them in
 * m_subjects. FillList draws them one per grid row from row 1, so grid row r maps to
 * m_subjects[r-1], and btnOKClick relies on that mapping. The radio buttons change m_kind through
 * ChooseKind. Kind 'O' replaces the list with two fixed rows that go to ShowBookCoverPrint
 * instead. After a printing window closes, the subjects are read again.
 */
#include "uAtypePrintSelect.h"

#include "BookCalls.h"
#include "ClientDataSet.h"
#include "KnownIds.h"
#include "ProcedureWrappers.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "uAtypePrint.h"
#include "uBookCoverPrint.h"

#include <QFontMetrics>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The grid never shows fewer rows than this, even with few or no subjects.
constexpr int kMinimumRows = 8;

// The wait cursor while the server answers.
struct WaitCursor {
    // Scoped, so the cursor is restored on the early return when the server gives no data, as well
    // as at the end.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TAtypePrintSelectForm::TAtypePrintSelectForm(QChar Kind, QWidget *parent) : TfrmBaseEditForm(parent), m_kind(Kind)
{
    setWindowTitle(QStringLiteral("账表打印"));
    rbCash = new QRadioButton(QStringLiteral("现金日记账"), this);
    rbDetail = new QRadioButton(QStringLiteral("明细分类账"), this);
    rbOther = new QRadioButton(QStringLiteral("其它项目"), this);
    lblSubject = new QLabel(QStringLiteral("请选择科目←"), this);
    btnSelect = new QPushButton(QStringLiteral("选择科目(&S)"), this);
    btnOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    Main_Grid = new TStringExGrid(this);
    Main_Grid->setObjectName(QStringLiteral("Main_Grid"));
    Main_Grid->SetReadOnly(true);
    const QStringList titles{QStringLiteral("行号"), QStringLiteral("科目编号"), QStringLiteral("科目名称"),
                             QStringLiteral("科目方向")};
    Main_Grid->SetColCount(int(titles.size()));
    for (int c = 0; c < titles.size(); ++c) {
        Main_Grid->GridCols()[c]->SetCaption(titles[c]);
        Main_Grid->GridCols()[c]->ColName = titles[c];
    }
    Main_Grid->SetRowCount(kMinimumRows);

    auto *kinds = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(rbCash), static_cast<QWidget *>(rbDetail), static_cast<QWidget *>(rbOther)})
        kinds->addWidget(w);
    kinds->addStretch();
    kinds->addWidget(lblSubject);
    kinds->addWidget(btnSelect);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addWidget(Main_Grid, 1);
    layout->addLayout(buttons);

    btnSelect->setEnabled(false);
    lblSubject->setEnabled(false);
    (Kind == u'D' ? rbDetail : Kind == u'O' ? rbOther : rbCash)->setChecked(true);
    connect(rbCash, &QRadioButton::clicked, this, [this] { ChooseKind(u'C'); });
    connect(rbDetail, &QRadioButton::clicked, this, [this] { ChooseKind(u'D'); });
    connect(rbOther, &QRadioButton::clicked, this, [this] { ChooseKind(u'O'); });
    connect(btnSelect, &QPushButton::clicked, this, &TAtypePrintSelectForm::btnSelectClick);
    connect(btnOK, &QPushButton::clicked, this, &TAtypePrintSelectForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Main_Grid, &TCustomExGrid::OnDblClick, this, &TAtypePrintSelectForm::btnOKClick);
    resize(560, 460);
    FormCreate();
}

bool TAtypePrintSelectForm::ReadSubjects()
{
    m_subjects.clear();
    const WaitCursor wait;
    // A null result means the subjects could not be read. FillList is then skipped and the caller
    // gets false.
    const std::unique_ptr<TClientDataSet> found = OpenAuxPrintData(QString(m_kind), knownid::kTreeRoot);
    if (!found)
        return false;
    TClientDataSet &rows = *found;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const auto text = [&rows](const char *name) { return rows.FieldByName(QLatin1String(name)).AsString(); };
        // A NodeSum above zero marks a subject with children, which FillList shows as " ↓" after
        // the row number.
        m_subjects.push_back({text("SelfID"), text("CodeName"), text("LongName"), text("DIRECTION"),
                              rows.FieldByName(QStringLiteral("NodeSum")).AsInteger() > 0});
    }
    FillList();
    return true;
}

void TAtypePrintSelectForm::FillList()
{
    Main_Grid->ClearGrid();
    // Row 0 holds the titles and one empty row follows the data. For example, 10 subjects give
    // max(8, 12) = 12 rows.
    Main_Grid->SetRowCount(qMax(kMinimumRows, int(m_subjects.size()) + 2));
    for (int i = 0; i < int(m_subjects.size()); ++i) {
        const TSubject &s = m_subjects[i];
        Main_Grid->SetRowCells(i + 1, {QString::number(i + 1) + (s.HasChildren ? QStringLiteral(" ↓") : QString()), s.CodeName,
                                       s.LongName, DirectionText(s.Direction)});
    }
    // Whole subject names (工商银行海淀支行 was cut at the design width).
    const QFontMetrics metrics(Main_Grid->font());
    // The name column starts at its current width and only grows. Each name needs its text advance
    // plus 8 pixels.
    int nameWidth = Main_Grid->ColWidths(2);
    for (const TSubject &s : m_subjects)
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(s.LongName) + 8);
    Main_Grid->SetColWidths(2, nameWidth);
}

void TAtypePrintSelectForm::ChooseKind(QChar Kind)
{
    m_kind = Kind;
    const bool other = Kind == u'O';
    btnSelect->setEnabled(other);
    lblSubject->setEnabled(other);
    // Cash and detail kinds read their subjects from the server again each time they are chosen.
    if (!other) {
        ReadSubjects();
        return;
    }
    m_subjects.clear();
    Main_Grid->ClearGrid();
    Main_Grid->SetRowCount(kMinimumRows);
    // These two rows are not in m_subjects. btnOKClick passes their row number to
    // ShowBookCoverPrint: 1 for the cover, 2 for the title page.
    Main_Grid->SetRowCells(1, {QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("账表封面")});
    Main_Grid->SetRowCells(2, {QStringLiteral("2"), QStringLiteral("02"), QStringLiteral("账表扉页")});
}

void TAtypePrintSelectForm::btnSelectClick()
{
    TAccBase chosen;
    // Only the label changes, and only when a subject was actually chosen.
    if (SelectSubject(u'Q', QString(), u'0', chosen, false))
        lblSubject->setText(QStringLiteral("科目名称：") + chosen.LongName + QStringLiteral("←"));
}

void TAtypePrintSelectForm::btnOKClick()
{
    const int row = Main_Grid->Row();
    if (m_kind == u'O') {
        // The book cover and the title page: the list's own rows, no subject.
        if (row >= 1 && !Main_Grid->Cells(0, row).trimmed().isEmpty())
            ShowBookCoverPrint(row);
        return;
    }
    // The size test also guards the empty rows below the data, so m_subjects[row - 1] stays in
    // range.
    if (row < 1 || Main_Grid->Cells(0, row).trimmed().isEmpty() || row > int(m_subjects.size()))
        return;
    const TSubject &s = m_subjects[row - 1];
    TAtypePrintRecord record;
    record.SelfID = s.SelfID;
    record.CodeName = s.CodeName;
    record.LongName = s.LongName;
    record.Direction = s.Direction;
    ShowBookPrint(m_kind, record);
    // ShowBookPrint is modal, so this rereads the list only after the printing window has closed.
    ReadSubjects();
}

void ShowBookPrintSelect(QChar Kind)
{
    TAtypePrintSelectForm form(Kind);
    // click() emits clicked, which runs ChooseKind('O'): it fills the two fixed rows and enables
    // subject selection.
    if (Kind == u'O')
        form.rbOther->click();
    else if (!form.ReadSubjects())
        return;
    form.exec();
}
