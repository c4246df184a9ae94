/*
 * A modal dialog for the opening figures of one subject. It has eight amount boxes, local and
 * foreign, for the year's debits, the year's credits, the opening balance and the year's
 * accumulated amount. SetSubject fills the boxes from an eight-value list in the order Boxes()
 * gives and greys the boxes that don't apply. It hides the foreign column unless the subject is
 * foreign and the system option is on. Enter moves between boxes and Escape asks whether to save.
 * SaveSubjectOpening validates every enabled box before writing, and accept() runs only after a
 * successful save.
 */
#include "uBeginData2.h"

#include "ExEdit.h"
#include "NumberRoutines.h"
#include "OpeningRows.h"
#include "ProcedureWrappers.h"
#include "SetState.h"
#include "SystemOptions.h"
#include "uMessageForm.h"

#include <tuple>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

TExEdit *AmountBox(const QString &name, QWidget *parent)
{
    auto *box = new TExEdit(parent);
    box->setObjectName(name);
    // Thirteen characters, thousands separators included, since TypedAmount strips them only when
    // reading.
    box->setMaxLength(13);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// A group of figures: per row a caption, the local and the foreign box, under the column
// labels 本币 and 外币.
QGroupBox *FigureGroup(const QString &title, const QList<std::tuple<QString, TExEdit *, TExEdit *>> &rows,
                       QList<QLabel *> &currencyLabels, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(group);
    auto *local = new QLabel(QStringLiteral("本币"), group);
    auto *foreign = new QLabel(QStringLiteral("外币"), group);
    // Each group adds its two column labels here, so after the constructor CurrencyLabels holds
    // six labels, and SetSubject hides them all with the foreign column.
    currencyLabels << local << foreign;
    grid->addWidget(local, 0, 1, Qt::AlignCenter);
    grid->addWidget(foreign, 0, 2, Qt::AlignCenter);
    // Row 0 holds the 本币/外币 labels, so figure rows start at 1; column 0 is the caption, 1 the
    // local box, 2 the foreign twin.
    int r = 1;
    for (const auto &[caption, box, twin] : rows) {
        grid->addWidget(new QLabel(caption, group), r, 0);
        grid->addWidget(box, r, 1);
        grid->addWidget(twin, r, 2);
        ++r;
    }
    return group;
}

} // namespace

TFrmBeginData2::TFrmBeginData2(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("请输入信息"));
    Debit_Edit = AmountBox(QStringLiteral("Debit_Edit"), this);
    Lend_Edit = AmountBox(QStringLiteral("Lend_Edit"), this);
    Begin_Edit = AmountBox(QStringLiteral("Begin_Edit"), this);
    DlAll_Edit = AmountBox(QStringLiteral("DlAll_Edit"), this);
    wDebit_Edit = AmountBox(QStringLiteral("wDebit_Edit"), this);
    wLend_Edit = AmountBox(QStringLiteral("wLend_Edit"), this);
    wBegin_Edit = AmountBox(QStringLiteral("wBegin_Edit"), this);
    wDlAll_Edit = AmountBox(QStringLiteral("wDlAll_Edit"), this);
    Main_Label = new QLabel(this);
    Waibi_Label = new QLabel(this);
    YearGroup = FigureGroup(QStringLiteral("本年累计发生金额"),
                            {{QStringLiteral("借方金额"), Debit_Edit, wDebit_Edit}, {QStringLiteral("贷方金额"), Lend_Edit, wLend_Edit}},
                            CurrencyLabels, this);
    BeginGroup = FigureGroup(QStringLiteral("期初余额"), {{QStringLiteral("期初余额"), Begin_Edit, wBegin_Edit}}, CurrencyLabels, this);
    DlAllGroup = FigureGroup(QStringLiteral("本年损益累计发生"), {{QStringLiteral("累计金额"), DlAll_Edit, wDlAll_Edit}},
                             CurrencyLabels, this);
    OK_Button = new QPushButton(QStringLiteral("确定"), this);
    Cancel_Button = new QPushButton(QStringLiteral("取消"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Main_Label);
    layout->addWidget(Waibi_Label);
    layout->addWidget(YearGroup);
    layout->addWidget(BeginGroup);
    layout->addWidget(DlAllGroup);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK_Button);
    buttons->addWidget(Cancel_Button);
    layout->addLayout(buttons);
    // The filter lets eventFilter take Enter and Escape before the box itself handles them.
    for (TExEdit *box : Boxes())
        box->installEventFilter(this);
    connect(OK_Button, &QPushButton::clicked, this, &TFrmBeginData2::OK_ButtonClick);
    connect(Cancel_Button, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

QList<TExEdit *> TFrmBeginData2::Boxes() const
{
    // This order is the contract with SetSubject and EditSubjectOpening: local debit, credit,
    // opening, accumulated, then the same four in foreign currency.
    return {Debit_Edit, Lend_Edit, Begin_Edit, DlAll_Edit, wDebit_Edit, wLend_Edit, wBegin_Edit, wDlAll_Edit};
}

void TFrmBeginData2::SetSubject(const QString &id, const QString &name, const QString &direction,
                                const QList<Decimal> &figures, int foreign, const QString &currencyName,
                                const QString &currencyCode)
{
    m_id = id;
    m_foreign = foreign;
    // A profit-and-loss subject keeps only the accumulated pair; any other subject keeps debit,
    // credit and opening and loses the accumulated pair.
    if (IsProfitAndLossSubject(id)) {
        for (TExEdit *box : {Debit_Edit, Lend_Edit, Begin_Edit, wDebit_Edit, wLend_Edit, wBegin_Edit})
            GreyBox(box);
    } else {
        GreyBox(DlAll_Edit);
        GreyBox(wDlAll_Edit);
    }
    const QList<TExEdit *> boxes = Boxes();
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(DecimalToStrKind(3, figures.value(i)));
    BeginGroup->setTitle(QStringLiteral("期初余额（余额方向：") + DirectionText(direction) + QStringLiteral("）"));
    Main_Label->setText(QStringLiteral("科目名称：") + name);
    Waibi_Label->setText(QStringLiteral("外币币种：") + currencyCode + QLatin1Char('|') + currencyName);
    // The currency caption follows only the subject's flag, so it can show while the option keeps
    // the foreign boxes hidden.
    Waibi_Label->setVisible(foreign == 1);
    // Both conditions are needed: Foreign must be exactly 1 and the foreign-currency system option
    // must be set.
    const bool showForeign = foreign == 1 && GetSysOption(SetOption::ForeignCurrency);
    for (TExEdit *box : {wDebit_Edit, wLend_Edit, wBegin_Edit, wDlAll_Edit})
        box->setVisible(showForeign);
    for (QLabel *label : CurrencyLabels)
        label->setVisible(showForeign);
}

void TFrmBeginData2::showEvent(QShowEvent *event)
{
    TfrmBaseEditForm::showEvent(event);
    // For a profit-and-loss subject Debit_Edit is greyed, so focus is set only when it is enabled.
    if (Debit_Edit->isEnabled())
        Debit_Edit->setFocus();
}

namespace {

// An amount as typed: blanks and thousands separators aside, a number or nothing.
QString TypedAmount(const TExEdit *box)
{
    // For example " 1,234.50 " becomes "1234.50", and a box of blanks becomes empty.
    return box->text().trimmed().remove(u',');
}

} // namespace

bool TFrmBeginData2::SaveSubjectOpening()
{
    // A box that holds no number is said and shown, not saved as 0.
    const std::pair<TExEdit *, const char *> boxes[] = {
        {Debit_Edit, "借方金额"},  {Lend_Edit, "贷方金额"},  {Begin_Edit, "期初余额"},  {DlAll_Edit, "累计金额"},
        {wDebit_Edit, "外币借方金额"}, {wLend_Edit, "外币贷方金额"}, {wBegin_Edit, "外币期初余额"}, {wDlAll_Edit, "外币累计金额"}};
    for (const auto &[box, caption] : boxes) {
        const QString typed = TypedAmount(box);
        // Disabled boxes, empty boxes and text that TextToDecimal accepts pass. The first failing
        // box in the array's order stops the save and gets the message, focus and selection.
        if (!box->isEnabled() || typed.isEmpty() || TextToDecimal(typed))
            continue;
        ShowMessageForm(QStringLiteral("提示"),
                        QStringLiteral("%1“%2”不是有效的金额，请输入数字。").arg(QString::fromUtf8(caption), box->text().trimmed()),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        box->setFocus();
        box->selectAll();
        return false;
    }
    // Every box is read, greyed ones included, so their loaded values are written back unchanged.
    const auto read = [](const TExEdit *box) { return StrToDecimalKind(3, TypedAmount(box)); };
    // The third and fourth figures are passed as default Decimals; the opening balance goes to
    // WriteSubjectOpening separately.
    const TOpeningFigures local{read(Debit_Edit), read(Lend_Edit), Decimal(), Decimal(), read(DlAll_Edit)};
    const TOpeningFigures foreign{read(wDebit_Edit), read(wLend_Edit), Decimal(), Decimal(), read(wDlAll_Edit)};
    return WriteSubjectOpening(m_id, local, read(Begin_Edit), foreign, read(wBegin_Edit));
}

void TFrmBeginData2::OK_ButtonClick()
{
    if (SaveSubjectOpening())
        accept();
}

bool TFrmBeginData2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Consuming Return/Enter keeps it from reaching the dialog's default handling and
            // turns it into a move to the next widget in focus order.
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Escape) {
            const QString answer = ShowMessageForm(QStringLiteral("是否保存才编辑的基本信息？"),
                                                   QStringLiteral("是：保存基本信息，继续录入。\r否：不保存基本信息，并退出。"),
                                                   QStringLiteral("myyesno"), QString(), QStringLiteral("Question"));
            // Any answer other than "myok" closes without saving. On "myok", a validation or write
            // failure leaves the dialog open.
            if (answer != QLatin1String("myok"))
                reject();
            else if (SaveSubjectOpening())
                accept();
            return true;
        }
    }
    // All other events, including other keys, go to the base filter.
    return TfrmBaseEditForm::eventFilter(watched, event);
}

bool EditSubjectOpening(const QString &SubjectID, const QString &SubjectName, const QString &Direction, const Decimal &Debit,
                        const Decimal &Credit, const Decimal &Opening, const Decimal &Accumulated, const Decimal &wDebit,
                        const Decimal &wCredit, const Decimal &wOpening, const Decimal &wAccumulated, int Foreign, const QString &CurrencyName, const QString &CurrencyCode,
                        QWidget *parent)
{
    // The form lives on the stack for the modal run; a true result means accept() ran, which
    // happens only after SaveSubjectOpening succeeded.
    TFrmBeginData2 form(parent);
    form.SetSubject(SubjectID, SubjectName, Direction,
                    {Debit, Credit, Opening, Accumulated, wDebit, wCredit, wOpening, wAccumulated}, Foreign, CurrencyName,
                    CurrencyCode);
    return form.exec() == QDialog::Accepted;
}
