/*
 * Builds the general query dialog and reads its controls back into a TAccAllQueryCond. The five
 * read-only picker boxes keep their kind, chosen id and chosen index as Qt dynamic properties:
 * PickerBox sets the kind, PickInto fills id, index and shown name through the replaceable Picker,
 * and Condition reads them back. eventFilter opens the picker on double-click or Enter and moves
 * focus on Enter in every filtered control. ShowAccAllQueryIf runs the dialog, or ExecHook in its
 * place, and copies the condition out only on acceptance.
 */
#include "uAccAllQueryIf.h"

#include "AccountingPeriods.h"
#include "KnownIds.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// These three property names tie PickerBox, PickInto, eventFilter and Condition together and must
// stay the same in all of them.
const char *const kKindProperty = "PickerKind";
const char *const kIdProperty = "ChosenID";
const char *const kIndexProperty = "ChosenIndex";
using knownid::kTreeRoot;

// The id a box holds; the root of a tree restricts nothing.
QString ChosenID(const QLineEdit *box)
{
    const QString id = box->property(kIdProperty).toString();
    // A box never picked has no id property, so toString gives an empty string there too.
    return id == kTreeRoot ? QString() : id;
}

} // namespace

TfrmAccAllQueryIf::TfrmAccAllQueryIf(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("请输入万能查询条件"));
    // The default picker asks SelectBasicInfo for rows of the given kind and takes the first; an
    // empty result counts as cancelled and leaves the box unchanged.
    Picker = [](QChar kind, TAccBase &chosen) {
        TAccBaseArray rows;
        if (!SelectBasicInfo(QLatin1Char('Q'), kind, QLatin1Char('0'), QString(), QString(), QString(), 1, rows)
            || rows.isEmpty())
            return false;
        chosen = rows.first();
        return true;
    };
    Editdw = PickerBox("Editdw", u'F');
    Edityg = PickerBox("Edityg", u'E');
    Editsp = PickerBox("Editsp", u'P');
    Editck = PickerBox("Editck", u'K');
    Editdj = PickerBox("Editdj", u'I');
    auto typed = [this](const char *name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        box->installEventFilter(this);
        return box;
    };
    edtVchNumber = typed("edtVchNumber");
    Editzy = typed("Editzy");
    Editmemo = typed("Editmemo");
    EditExtra = typed("EditExtra");
    // Hidden, so the user cannot type into it; Condition still copies its text.
    EditExtra->hide();
    dtpStartDate = new QDateEdit(this);
    dtpStartDate->setObjectName(QStringLiteral("dtpStartDate"));
    dtpEndDate = new QDateEdit(this);
    dtpEndDate->setObjectName(QStringLiteral("dtpEndDate"));
    for (QDateEdit *d : {dtpStartDate, dtpEndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->installEventFilter(this);
    }
    btnOk = new QPushButton(QStringLiteral("确认"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("往来单位："), Editdw);
    form->addRow(QStringLiteral("经办人："), Edityg);
    form->addRow(QStringLiteral("商    品："), Editsp);
    form->addRow(QStringLiteral("仓　库："), Editck);
    form->addRow(QStringLiteral("单据类型："), Editdj);
    form->addRow(QStringLiteral("单据编号："), edtVchNumber);
    form->addRow(QStringLiteral("摘    要："), Editzy);
    form->addRow(QStringLiteral("备    注："), Editmemo);
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtpStartDate);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dtpEndDate);
    form->addRow(QStringLiteral("日期范围："), dates);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(EditExtra);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // With auto-default off neither button takes Enter as a default press; Enter in the filtered
    // controls moves focus through eventFilter instead of closing the dialog.
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    // PresetDates writes into both date edits, so it runs after they are created.
    PresetDates();
    FormCreate();
}

QLineEdit *TfrmAccAllQueryIf::PickerBox(const char *name, QChar kind)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setProperty(kKindProperty, QString(kind));
    QAction *button = box->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    connect(button, &QAction::triggered, this, [this, box] { PickInto(box); });
    box->installEventFilter(this);
    return box;
}

std::function<int(TfrmAccAllQueryIf &)> &TfrmAccAllQueryIf::ExecHook()
{
    // One hook shared by every instance; while it is empty ShowAccAllQueryIf falls back to exec.
    static std::function<int(TfrmAccAllQueryIf &)> hook;
    return hook;
}

void TfrmAccAllQueryIf::PresetDates()
{
    QString start, end;
    const QDate today = QDate::currentDate();
    // The start is the first day of period 1 when GetPeriodDates gives it, else thirty days before
    // today.
    dtpStartDate->setDate(GetPeriodDates(1, start, end) ? QDate::fromString(start, Qt::ISODate) : today.addDays(-30));
    const QDate working = DataModule1 ? DataModule1->GetWorkingDate() : today;
    const QDate lastDay = GetPeriodDates(12, start, end) ? QDate::fromString(end, Qt::ISODate) : QDate();
    // The end is the last day of period 12 unless that is invalid or before the working date, in
    // which case the working date is used (today when DataModule1 is null).
    dtpEndDate->setDate(lastDay.isValid() && lastDay >= working ? lastDay : working);
}

void TfrmAccAllQueryIf::PickInto(QLineEdit *box)
{
    TAccBase chosen;
    // The kind is the one-character string PickerBox stored; on cancel the box keeps its previous
    // text, id and index.
    if (!Picker(box->property(kKindProperty).toString().at(0), chosen))
        return;
    box->setText(chosen.LongName);
    box->setProperty(kIdProperty, chosen.SelfID);
    box->setProperty(kIndexProperty, chosen.IndexID);
}

TAccAllQueryCond TfrmAccAllQueryIf::Condition() const
{
    TAccAllQueryCond c;
    c.UnitID = ChosenID(Editdw);
    c.EmployeeID = ChosenID(Edityg);
    c.ProductID = ChosenID(Editsp);
    c.WarehouseID = ChosenID(Editck);
    c.VoucherNo = edtVchNumber->text();
    // A box never picked has no index property, toInt gives 0, and BillKind becomes "0".
    c.BillKind = QString::number(Editdj->property(kIndexProperty).toInt());
    c.ExtraText = EditExtra->text();
    c.SummaryText = Editzy->text();
    c.RemarkText = Editmemo->text();
    c.StartDate = dtpStartDate->date();
    c.EndDate = dtpEndDate->date();
    return c;
}

bool TfrmAccAllQueryIf::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // Only boxes made by PickerBox carry the kind property, so typed boxes and date edits count as
    // non-pickers.
    const bool picker = box && box->property(kKindProperty).isValid();
    if (picker && event->type() == QEvent::MouseButtonDblClick) {
        PickInto(box);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (picker)
                PickInto(box);
            // Focus moves on even when the picker was cancelled.
            focusNextChild();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TfrmAccAllQueryIf::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

bool ShowAccAllQueryIf(TAccAllQueryCond &condition, QWidget *parent)
{
    TfrmAccAllQueryIf form(parent);
    const int answer = TfrmAccAllQueryIf::ExecHook() ? TfrmAccAllQueryIf::ExecHook()(form) : form.exec();
    if (answer != QDialog::Accepted)
        return false;
    condition = form.Condition();
    return true;
}
