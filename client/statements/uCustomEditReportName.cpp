/*
 * Asks for the name and remark a report is saved under. EditReportName fills the dialog, runs it
 * modally and copies the edited texts back only when 确定 is pressed. The name is held to 66
 * characters by the line edit's limit. The remark is held to 255 by a handler that cuts any longer
 * text, whether it is typed, pasted or set.
 */
#include "uCustomEditReportName.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kNameLength = 66;
constexpr int kMemoLength = 255;

} // namespace

TfmEditUserReport::TfmEditUserReport(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("报表名称"));
    EName = new QLineEdit(this);
    EName->setObjectName(QStringLiteral("EName"));
    EName->setMaxLength(kNameLength);
    mmMemo = new QPlainTextEdit(this);
    mmMemo->setObjectName(QStringLiteral("mmMemo"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("报表名称"), EName);
    fields->addRow(QStringLiteral("备    注"), mmMemo);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *lines = new QVBoxLayout(this);
    lines->addLayout(fields);
    lines->addLayout(buttons);
    resize(420, 220);

    // setPlainText fires textChanged once more, but the text is then at most 255 long, so the cut
    // doesn't repeat; the cursor moves to the end because resetting the text moves it to the
    // start.
    connect(mmMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (mmMemo->toPlainText().size() > kMemoLength) {
            mmMemo->setPlainText(mmMemo->toPlainText().left(kMemoLength));
            mmMemo->moveCursor(QTextCursor::End);
        }
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

bool EditReportName(QString &name, QString &memo, QWidget *parent)
{
    TfmEditUserReport dialog(parent);
    dialog.EName->setText(name.left(kNameLength));
    // A remark longer than 255 is cut at once by the textChanged handler.
    dialog.mmMemo->setPlainText(memo);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.EName->text();
    memo = dialog.mmMemo->toPlainText();
    return true;
}
