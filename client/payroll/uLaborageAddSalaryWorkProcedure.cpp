/*
 * Edits a work procedure: its work class, its name and its unit price. The constructor loads the
 * work classes into the combo box and their ids into a hidden list at the same indexes, so one
 * index names the same class in both; in mode 'U' it then selects the class whose id is ClassId.
 * The price is normalised by edtcostExit whenever its edit loses focus, and again before 确定
 * validates. EditWorkProcedure runs the dialog, or WorkProcedureEditScript when that is set, and
 * only on acceptance writes back the trimmed name, the re-read price and the chosen class's shown
 * name.
 */
#include "uLaborageAddSalaryWorkProcedure.h"

#include "ClientDataSet.h"
#include "NumberRoutines.h"
#include "PieceWageWindow.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// Empty by default, so EditWorkProcedure runs exec(); a test sets it to answer the dialog's result
// without a modal loop.
std::function<int(TAddWorkOform &)> WorkProcedureEditScript;

TAddWorkOform::TAddWorkOform(QChar Mode, qint64 ClassId, const QString &Name, double Price, QWidget *parent)
    : TfrmBaseEditForm(parent)
{
    setWindowTitle(Mode == u'U' ? QStringLiteral("修改工序信息") : QStringLiteral("增加工序"));
    cobWorkK = new QComboBox(this);
    ListBox1 = new QListWidget(this);
    // Never shown; it only mirrors the class ids so that a combo index can be turned into an id,
    // as the 'U' preselection below does.
    ListBox1->hide();
    edtname = new QLineEdit(this);
    edtname->setMaxLength(50);
    edtcost = new QLineEdit(this);
    edtcost->setMaxLength(10);
    // Digits and one decimal point.
    edtcost->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), edtcost));
    btbyes = new QPushButton(QStringLiteral("确定(&O)"), this);
    btbno = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("选择工种"), cobWorkK);
    form->addRow(QStringLiteral("输入工序"), edtname);
    form->addRow(QStringLiteral("单件工价"), edtcost);
    LayOutDialog(this, form, btbyes, btbno);
    edtname->setMinimumWidth(240);

    // The classes must be loaded before the 'U' preselection, which searches the id list that
    // LoadClasses fills.
    LoadClasses();
    if (Mode == u'U') {
        // If no id matches, the first class that LoadClasses selected stays chosen; if several
        // match, the last one wins.
        for (int i = 0; i < ListBox1->count(); ++i)
            if (ListBox1->item(i)->text().toLongLong() == ClassId)
                cobWorkK->setCurrentIndex(i);
        edtname->setText(Name);
        // Formatted as edtcostExit formats a price, so the text is already in the shape that
        // leaving the edit produces.
        edtcost->setText(FloatToStrKind(3, Price));
    }
    edtcost->installEventFilter(this);
    connect(btbyes, &QPushButton::clicked, this, &TAddWorkOform::btbyesClick);
    connect(btbno, &QPushButton::clicked, this, &TAddWorkOform::btbnoClick);
    (Mode == u'U' ? edtname : static_cast<QWidget *>(cobWorkK))->setFocus();
}

void TAddWorkOform::LoadClasses()
{
    // On an exception the connection message is shown and no classes are loaded; a negative result
    // loads none silently. Either way the combo stays empty and btbyesClick refuses to accept.
    TClientDataSet rows;
    int result = 0;
    try {
        result = OpenPrepared(rows, [](IVornServerAllDisp &s, int &r) { s.PrepareWorkClasses(r); });
    } catch (const std::exception &) {
        ShowConnectionFailure();
        return;
    }
    if (result < 0)
        return;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        cobWorkK->addItem(rows.FieldByName(QStringLiteral("ShortName")).AsString());
        ListBox1->addItem(QString::number(rows.FieldByName(QStringLiteral("id")).AsInteger()));
    }
    // With no classes the index is -1, which is what btbyesClick checks for.
    cobWorkK->setCurrentIndex(cobWorkK->count() > 0 ? 0 : -1);
}

// Leaving the price rounds it with the price decimals and shows it with the amount decimals.
void TAddWorkOform::edtcostExit()
{
    // A blank price is left blank so that btbyesClick reports it instead of accepting a zero.
    if (!edtcost->text().trimmed().isEmpty())
        edtcost->setText(FloatToStrKind(3, StrToFloatKind(2, edtcost->text())));
}

bool TAddWorkOform::eventFilter(QObject *watched, QEvent *event)
{
    // The event still goes on to the base filter, so the edit loses focus normally.
    if (watched == edtcost && event->type() == QEvent::FocusOut)
        edtcostExit();
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TAddWorkOform::btbyesClick()
{
    // The shortcut 确定(&O) need not move focus off the price, so the price is normalised here
    // before it is checked.
    edtcostExit();
    // A missing price or class also sends focus to the name edit.
    if (edtname->text().trimmed().isEmpty() || edtcost->text().trimmed().isEmpty() || cobWorkK->currentIndex() < 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请输入工序信息和工序单价"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        edtname->setFocus();
        return;
    }
    accept();
}

void TAddWorkOform::btbnoClick()
{
    // The cleared texts are never read, because EditWorkProcedure reads the edits only after
    // Accepted.
    edtname->clear();
    edtcost->clear();
    reject();
}

// Enter moves on (from the class list to the price); Esc cancels.
void TAddWorkOform::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == cobWorkK) {
            edtcost->setFocus();
            return;
        }
        // Enter on the buttons, or with any other focus, falls through to the base form.
        if (focusWidget() == edtname || focusWidget() == edtcost) {
            focusNextChild();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        btbnoClick();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

bool EditWorkProcedure(QChar Mode, qint64 ClassId, QString &ClassName, double &Price, QString &Name)
{
    TAddWorkOform dialog(Mode, ClassId, Name, Price);
    const int result = WorkProcedureEditScript ? WorkProcedureEditScript(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    Name = dialog.edtname->text().trimmed();
    // The price is re-read from the normalised text with the price decimals. Only the combo's text
    // is handed back as ClassName; the id in ListBox1 is not returned.
    Price = StrToFloatKind(2, dialog.edtcost->text());
    ClassName = dialog.cobWorkK->currentText();
    return true;
}
