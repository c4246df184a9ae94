/*
 * A dialog for adding or editing a user group's name and remark. The name length is enforced by
 * the line edit itself. The remark is trimmed in the textChanged handler. OK refuses a blank name.
 * ShowAddGroup chooses the title and whether to prefill the fields from its mode, and returns the
 * trimmed texts.
 */
#include "uAddGroup.h"

#include "ExEdit.h"
#include "uMessageForm.h"

#include <QFormLayout>
#include <QHBoxLayout>

namespace {

// The name limit is applied through setMaxLength. QPlainTextEdit has no such property, so the
// remark limit is applied in the textChanged handler.
constexpr int kNameLength = 25;
constexpr int kMemoLength = 250;

} // namespace

TAddGroupForm::TAddGroupForm(QWidget *parent) : TfrmBaseEditForm(parent)
{
    edtName = new TExEdit(this);
    edtName->setMaxLength(kNameLength);
    edtName->SetFocusColor(QColor(0, 255, 255));
    Memo1 = new QPlainTextEdit(this);
    btOk = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("名  称"), edtName);
    form->addRow(QStringLiteral("说  明"), Memo1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(340, 200);

    connect(edtName, &QLineEdit::returnPressed, this, [this] { Memo1->setFocus(); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText fires textChanged again, but the text is then exactly 250 characters, so
        // the handler does nothing the second time. For example, pasting 300 characters keeps the
        // first 250, with the cursor at the end.
        if (Memo1->toPlainText().size() > kMemoLength) {
            Memo1->setPlainText(Memo1->toPlainText().left(kMemoLength));
            Memo1->moveCursor(QTextCursor::End);
        }
    });
    connect(btOk, &QPushButton::clicked, this, &TAddGroupForm::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TAddGroupForm::btOkClick()
{
    // A name made only of spaces counts as empty.
    if (edtName->text().trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请录入用户组名称."), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        edtName->setFocus();
        return;
    }
    accept();
}

bool ShowAddGroup(QWidget *parent, QChar mode, QString &name, QString &memo)
{
    TAddGroupForm form(parent);
    // Any mode other than 'A', including lowercase 'a', opens in edit mode with the given values.
    const bool adding = mode == u'A';
    form.setWindowTitle(adding ? QStringLiteral("增加用户组") : QStringLiteral("修改用户组"));
    if (!adding) {
        form.edtName->setText(name);
        form.Memo1->setPlainText(memo);
    }
    const bool confirmed = form.exec() == QDialog::Accepted;
    // Both outputs are overwritten in every case and are cleared on cancel, so callers must not
    // rely on their earlier values.
    name = confirmed ? form.edtName->text().trimmed() : QString();
    memo = confirmed ? form.Memo1->toPlainText().trimmed() : QString();
    return confirmed;
}
