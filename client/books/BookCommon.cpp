/*
 * Holds helpers the book windows share: grid and toolbar setup, title panel rows tagged for the
 * print bridge, small dialog parts, amount and quantity texts, subject lookups and opening
 * figures. TitleLines turns a panel's single box layout into a vertical stack the first time it is
 * used, and AddTitleRow then appends rows beneath, in call order. Opening figures come from
 * running ReadSubjectBalance or ReadDepartmentBalance into a TQueryDataSet, then having
 * OpeningFiguresOf read its named output parameters. TBookLinesDataSet fetches a procedure's rows
 * a packet at a time, keeping the server's mark between fetches.
 */
#include "BookCommon.h"

#include "AccountingPeriods.h"
#include "BasicInfoCard.h"
#include "ClientDataSet.h"
#include "KnownIds.h"
#include "NumberRoutines.h"
#include "ProcedureWrappers.h"
#include "ServerProcedures.h"
#include "SocketConnection.h"
#include "QueryDataSet.h"
#include "ServerParams.h"
#include "StringExGrid.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

void PrepareBookGrid(TStringExGrid &grid)
{
    grid.SetDrawFooter(false);
    // Every column of a book is data, the month and day in front too: all of them print.
    grid.PrintFixCols = 0;
    grid.SetHeaderHeight(36);
    // Money columns show the set's amount places, trailing zeros kept.
    grid.SetDecimalSUM(KindDecimals(dkAmount));
    grid.SetFixTotalDecimal(true);
}

QAction *AddToolItem(QToolBar *bar, const QString &text, const char *name)
{
    QAction *item = bar->addAction(text);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

namespace {

// The title panel's lines: its own line of caption and quick buttons on top, the rows of
// conditions under it, each as wide as the panel.
QVBoxLayout *TitleLines(QWidget *panel)
{
    // Later calls find the stack by its object name and return it, so each panel's layout is
    // restructured only once.
    if (auto *lines = panel->findChild<QVBoxLayout *>(QStringLiteral("titleLines")))
        return lines;
    // If the panel's layout is not a QBoxLayout, line is null: nothing moves, and the new stack is
    // returned without being attached to the panel.
    auto *line = qobject_cast<QBoxLayout *>(panel->layout());
    auto *first = new QHBoxLayout;
    // Every item of the old layout moves, in order and with its stretch, into one horizontal row
    // that becomes the stack's first line.
    while (line && line->count() > 0) {
        // The stretch is read before takeAt(0) because it belongs to the layout slot and is lost
        // once the item is removed.
        const int stretch = line->stretch(0);
        first->addItem(line->takeAt(0));
        first->setStretch(first->count() - 1, stretch);
    }
    auto *lines = new QVBoxLayout;
    lines->setObjectName(QStringLiteral("titleLines"));
    lines->setSpacing(2);
    lines->addLayout(first);
    if (line)
        line->addLayout(lines);
    return lines;
}

} // namespace

void AddTitleRow(QWidget *panel, std::initializer_list<std::pair<QString, QWidget *>> items)
{
    auto *row = new QHBoxLayout;
    // Counts the stack's lines before this row is added. The first call sees only the caption line
    // and gets 1, so unnamed widgets there become "lblTitle1_1", "lblTitle1_2" and so on.
    const int line = TitleLines(panel)->count();
    int n = 0;
    for (const auto &[label, widget] : items) {
        ++n;
        // The print bridge lays out named controls only, and prints a value label captioned
        // by its buddy as a field of the window.
        if (widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("lblTitle%1_%2").arg(line).arg(n));
        if (!label.isEmpty()) {
            auto *caption = new QLabel(label, panel);
            // The caption takes the widget's name plus "Caption" and a copy of its Tag taken now.
            // A control must therefore be kept off printouts before its row is added for its
            // caption to follow it.
            caption->setObjectName(widget->objectName() + QStringLiteral("Caption"));
            caption->setBuddy(widget);
            caption->setProperty("Tag", widget->property("Tag"));
            row->addWidget(caption);
            // Only a captioned QLabel without a Tag is marked as a printed value. A Tag set
            // earlier, such as kScreenOnly, is kept.
            if (qobject_cast<QLabel *>(widget) && !widget->property("Tag").isValid())
                widget->setProperty("Tag", kPrintedValueLabel);
        }
        // A name box grows with its name rather than cut it.
        if (auto *box = qobject_cast<QLineEdit *>(widget)) {
            // The width is at least 120 pixels, otherwise the text's width plus 32; a name 200
            // pixels wide gives 232. It is recomputed on every text change and once now.
            const auto fit = [box] {
                box->setMinimumWidth(qMax(120, box->fontMetrics().horizontalAdvance(box->text()) + 32));   // room for the button
            };
            QObject::connect(box, &QLineEdit::textChanged, box, fit);
            fit();
        }
        row->addWidget(widget);
    }
    row->addStretch(1);
    TitleLines(panel)->addLayout(row);
}

void KeepOffPrintouts(std::initializer_list<QWidget *> controls)
{
    for (QWidget *control : controls)
        control->setProperty("Tag", kScreenOnly);
}

namespace {
// Parented to the box, so it is deleted with the box.
class TEnterKeyFilter : public QObject
{
public:
    TEnterKeyFilter(QWidget *box, std::function<void()> handler) : QObject(box), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Events other than key presses go to the base filter; keys other than Enter and Return
        // return false and reach the box as usual.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The key is consumed after the handler runs, so neither the box nor the dialog handles
        // it.
        m_handler();
        return true;
    }

private:
    std::function<void()> m_handler;
};
} // namespace

void OnEnterKey(QWidget *box, std::function<void()> handler)
{
    box->installEventFilter(new TEnterKeyFilter(box, std::move(handler)));
}

// Only cancel is connected here; the caller must connect OK through *ok, or pressing it does
// nothing.
QHBoxLayout *DialogButtons(QDialog *dialog, const QString &okText, const QString &cancelText, QPushButton **ok)
{
    *ok = new QPushButton(okText, dialog);
    (*ok)->setObjectName(QStringLiteral("btnOK"));
    auto *cancel = new QPushButton(cancelText, dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(*ok);
    row->addWidget(cancel);
    return row;
}

QGroupBox *RadioPair(const QString &title, const QString &first, const QString &second, QRadioButton *&a, QRadioButton *&b,
                     QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    a = new QRadioButton(first, group);
    b = new QRadioButton(second, group);
    a->setChecked(true);
    auto *row = new QHBoxLayout(group);
    row->addWidget(a);
    row->addWidget(b);
    return group;
}

QComboBox *PeriodBox(QWidget *parent, int period)
{
    auto *box = new QComboBox(parent);
    for (int p = 1; p <= 12; ++p)
        box->addItem(QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0')));
    // An out-of-range period is clamped, so 0 selects "01" and 15 selects "12".
    box->setCurrentIndex(std::clamp(period, 1, 12) - 1);
    return box;
}

QString WorkingYearText()
{
    return QString::number(DataModule1->GetWorkingDate().year()) + QStringLiteral("年");
}

Decimal FieldExact(const TClientDataSet &DataSet, const QString &Name)
{
    const TField *field = DataSet.FindField(Name);
    // A missing field yields a zero Decimal instead of failing, so absent columns count as
    // nothing.
    return field ? field->AsCurrency() : Decimal();
}

QString QuantityText(const Decimal &value)
{
    return value.isZero() ? QString() : FloatToStrKind(dkQuantity, value.toDouble());
}

QString SideWord(const QString &Direction, const Decimal &Balance)
{
    return FormatBalanceSide(Direction, 0, 0, Balance.toDouble());
}

QString BalanceText(const Decimal &Balance)
{
    // A negative balance is negated, so the text is always the magnitude; SideWord supplies the
    // side.
    return AmountText(Balance.units() < 0 ? -Balance : Balance);
}

namespace {

QString BalanceSource(bool ByDepartment, bool WithUnposted)
{
    // The department flag and the unposted flag together choose one of four balance sources.
    return ByDepartment ? (WithUnposted ? QStringLiteral("AccAccountInfo_D") : QStringLiteral("AccAccountInfo_DA"))
                        : (WithUnposted ? QStringLiteral("AAAAAGE") : QStringLiteral("AccAccountInfo_A"));
}

} // namespace

TOpeningFigures ReadOpeningFigures(const QString &SubjectId, const QString &EndDate, bool WithUnposted)
{
    TQueryDataSet ds;
    ReadSubjectBalance(ds, BalanceSource(false, WithUnposted), SubjectId, EndDate);
    return OpeningFiguresOf(ds.Params);
}

TOpeningFigures ReadDepartmentOpeningFigures(const QString &SubjectId, const QString &DepartmentId, const QString &EndDate,
                                             bool WithUnposted)
{
    // An empty id or the tree root means all departments: the call gets the non-department source
    // and an empty department id.
    const bool byDepartment = !DepartmentId.isEmpty() && DepartmentId != knownid::kTreeRoot;
    TQueryDataSet ds;
    ReadDepartmentBalance(ds, BalanceSource(byDepartment, WithUnposted), SubjectId, byDepartment ? DepartmentId : QString(),
                          EndDate);
    return OpeningFiguresOf(ds.Params);
}

TOpeningFigures OpeningFiguresOf(TParams &p)
{
    // A missing parameter reads as zero; the nine names are read in the order of TOpeningFigures'
    // fields.
    const auto value = [&](const char *name) {
        const TParam *param = p.FindParam(QString::fromLatin1(name));
        return param ? param->AsCurrency() : Decimal();
    };
    return {value("@prm_qicyue"),   value("@prm_qicqty"),     value("@prm_wqicyue"),
            value("@prm_ljdebit"),  value("@prm_ljlend"),     value("@prm_ljdebitqty"),
            value("@prm_ljlendqty"), value("@prm_wljdebit"), value("@prm_wljlend")};
}

QString DayBeforePeriod(int Period)
{
    QString start, end;
    GetPeriodDates(Period, start, end);
    // The period's start date, moved back one day.
    return PreviousDateText(start);
}

bool SubjectRecordByCode(const QString &Code, TEveryRecord &Record)
{
    TQueryDataSet q;
    // The code goes through SqlLiteral before entering the query. A failed open and an empty
    // result show the same message.
    if (!OpenCardSelect(q, QStringLiteral("SELECT * FROM AAAAAGE WHERE Deleted = 0 AND CodeName = %1").arg(SqlLiteral(Code)))
        || q.IsEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("没有找到对应的科目信息！"), QStringLiteral("myok"), QString(),
                        QString());
        return false;
    }
    // Record is changed only when the subject is found, and only these five fields are set.
    Record.SAtypeId = q.FieldByName(QStringLiteral("SelfID")).AsString();
    Record.AtypeCode = Code;
    Record.AtypeName = q.FieldByName(QStringLiteral("LongName")).AsString();
    Record.Direction = q.FieldByName(QStringLiteral("DIRECTION")).AsString();
    Record.CheckQty = q.FieldByName(QStringLiteral("CHECKQTY")).AsInteger() != 0;
    return true;
}

wire::DataPacket TBookLinesDataSet::DoGetRecords(int count, const QString &commandText, TParams &params)
{
    // A negative count is left to the base class.
    if (count < 0)
        return TQueryDataSet::DoGetRecords(count, commandText, params);
    // Opening runs the procedure anew; an open data set fetches the rest of its result.
    if (!Active())
        m_rest = QVariant();
    else if (!m_rest.isValid())
        return {};
    wire::Request r;
    r.call = wire::Call::GetRecords;
    r.provider = ProviderName;
    r.count = count;
    // A follow-up request sends only the mark. The first sends the command text, this class's name
    // with the procedure name, and every parameter as text input.
    if (m_rest.isValid()) {
        r.ownerData = m_rest;
    } else {
        r.commandText = commandText;
        r.ownerData = QVariantList{QString::fromLatin1(metaObject()->className()), ProcedureName()};
        for (int i = 0; i < params.Count(); ++i)
            r.params.append({params[i].Name, wire::FieldType::Text, wire::ParamDirection::Input, params[i].Value});
    }
    wire::Answer a = Server().Call(std::move(r), wire::RowForm::Columns);
    // Answered parameters are copied into the local ones of the same name, which is how the
    // callers read output figures; names not found are ignored.
    for (const wire::Param &answered : a.params)
        if (TParam *p = params.FindParam(answered.name))
            p->Value = answered.value;
    // The mark is kept only while the server reports more rows, and MoreLines reads it.
    m_rest = a.more ? a.ownerData : QVariant();
    return a.packet ? std::move(*a.packet) : wire::DataPacket{};
}

void OpenBookVoucher(qint64 BillID, QWidget *parent)
{
    Q_UNUSED(parent);   // the voucher window is a tab of the main window, like every book
    // An id of zero or less opens nothing.
    if (BillID > 0)
        ShowVoucherForm(1000, int(BillID), QLatin1Char('D'), QLatin1Char('I'));
}
