/*
 * Runs the add-or-change dialog for a work class. EditWorkClass builds TAddWorkKform, which fills
 * in the name and description only in mode 'U', and then runs it modally or hands it to
 * WorkClassEditScript when that is set. 确定 accepts only when the name is not blank. The caller's
 * Name and Memo are overwritten with the trimmed texts only on acceptance; any other result leaves
 * them as passed in.
 */
#include "uLaborageAddSalaryWorkClass.h"

#include "PieceWageWindow.h"
#include "uMessageForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Empty by default, so EditWorkClass falls back to exec(); a test assigns it to drive the dialog
// and return QDialog::Accepted or Rejected.
std::function<int(TAddWorkKform &)> WorkClassEditScript;

TAddWorkKform::TAddWorkKform(QChar Mode, const QString &Name, const QString &Memo, QWidget *parent)
    : TfrmBaseEditForm(parent)
{
    setWindowTitle(Mode == u'U' ? QStringLiteral("修改工种信息") : QStringLiteral("增加工种"));
    edtname = new QLineEdit(this);
    edtname->setMaxLength(50);
    edtmemo = new QLineEdit(this);
    edtmemo->setMaxLength(100);
    // Any mode other than 'U' ignores the passed Name and Memo, so the fields start blank.
    if (Mode == u'U') {
        edtname->setText(Name);
        edtmemo->setText(Memo);
    }
    btbyes = new QPushButton(QStringLiteral("确定(&O)"), this);
    btbno = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("工种名称"), edtname);
    form->addRow(QStringLiteral("工种简介"), edtmemo);
    LayOutDialog(this, form, btbyes, btbno);
    edtname->setMinimumWidth(260);
    connect(btbyes, &QPushButton::clicked, this, &TAddWorkKform::btbyesClick);
    connect(btbno, &QPushButton::clicked, this, &TAddWorkKform::btbnoClick);
    edtname->setFocus();
}

void TAddWorkKform::btbyesClick()
{
    // Only the name is required, and a name of spaces counts as blank; the description may stay
    // empty.
    if (edtname->text().trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请输入工种信息和工种简介！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        edtname->setFocus();
        return;
    }
    accept();
}

void TAddWorkKform::btbnoClick()
{
    edtname->clear();
    edtmemo->clear();
    reject();
}

// Enter in an edit moves on; Esc cancels.
void TAddWorkKform::keyPressEvent(QKeyEvent *event)
{
    // Enter is taken only while one of the two edits has focus; on the buttons it falls through to
    // the base form.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (focusWidget() == edtname || focusWidget() == edtmemo)) {
        focusNextChild();
        return;
    }
    // Esc goes through btbnoClick, so it clears and rejects exactly as 取消 does.
    if (event->key() == Qt::Key_Escape) {
        btbnoClick();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

bool EditWorkClass(QChar Mode, QString &Name, QString &Memo)
{
    TAddWorkKform dialog(Mode, Name, Memo);
    // A script's result is judged like exec()'s: anything but Accepted returns false with Name and
    // Memo untouched.
    const int result = WorkClassEditScript ? WorkClassEditScript(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    Name = dialog.edtname->text().trimmed();
    Memo = dialog.edtmemo->text().trimmed();
    return true;
}
