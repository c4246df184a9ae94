/*
 * A dialog that adds or changes one cash-flow item: its name, its code of Latin letters and
 * digits, and whether money flows in or out. EditCashFlowItem sets ID, ParentID and NodeSum, and
 * FormShow then fills the boxes for the mode before the dialog runs. btnOKClick checks the code's
 * shape, and when changing an item, checks that its parent part is kept. It then sends the item to
 * the server and turns the server's negative result codes into messages. Result turns true only
 * after a successful add, so it is the caller's sign that an item was added.
 */
#include "uAddMoneyStreamItem.h"

#include "ResultCodes.h"
#include "ExEdit.h"
#include "IVornServerAllDisp.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Longest name and code the boxes accept; a code grows by two characters for each level of the
// tree.
constexpr int kNameLength = 60, kCodeLength = 25;

void Say(const QString &caption, const QString &text)
{
    // A caption of "错误" shows the error icon; any other caption shows the information icon.
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(),
                    caption == QLatin1String("错误") ? QStringLiteral("error") : QStringLiteral("info"));
}

} // namespace

TAddMoneyStreamform::TAddMoneyStreamform(QWidget *parent) : TfrmBaseEditForm(parent)
{
    edtName = new TExEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(kNameLength);
    edtCode = new TExEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(kCodeLength);
    // Only digits and Latin letters make a code.
    edtCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), edtCode));
    for (TExEdit *edit : {edtName, edtCode})
        edit->SetFocusColor(QColor(0, 255, 255));
    auto *direction = new QGroupBox(QStringLiteral("流动方向"), this);
    rbIn = new QRadioButton(QStringLiteral("&1 流入"), direction);
    rbIn->setObjectName(QStringLiteral("rbIn"));
    rbOut = new QRadioButton(QStringLiteral("&2 流出"), direction);
    rbOut->setObjectName(QStringLiteral("rbOut"));
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(rbIn);
    directionLayout->addWidget(rbOut);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Enter in a box moves on; on the form it is 确定 (keyPressEvent).
    for (QPushButton *button : {btnOK, btnExit})
        button->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("项目名称"), edtName);
    fields->addRow(QStringLiteral("项目编码"), edtCode);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(direction);
    layout->addLayout(buttons);
    resize(380, 200);

    // Enter walks from the name box to the code box, then to whichever direction button is
    // checked.
    connect(edtName, &QLineEdit::returnPressed, this, [this] { edtCode->setFocus(); });
    connect(edtCode, &QLineEdit::returnPressed, this, [this] { rbIn->isChecked() ? rbIn->setFocus() : rbOut->setFocus(); });
    connect(btnOK, &QPushButton::clicked, this, &TAddMoneyStreamform::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TAddMoneyStreamform::btnExitClick);
    FormCreate();
}

void TAddMoneyStreamform::FormShow(QChar mode, const QString &direction, const QString &name, const QString &code)
{
    Mode = mode;
    const bool adding = mode == u'A';
    setWindowTitle(adding ? QStringLiteral("增加现金流量项目") : QStringLiteral("修改现金流量项目"));
    edtName->setText(adding ? QString() : name);
    edtCode->setText(adding ? QString() : code);
    OpenedCode = adding ? QString() : code;
    // The parent code is the item's code minus its last two characters: "010203" has the parent
    // "0102", and a two-character code has an empty parent.
    OldParentCode = adding ? QString() : code.left(code.size() - 2);
    (adding || direction == QLatin1String("+") ? rbIn : rbOut)->setChecked(true);
    // The code of an existing item can be edited only when NodeSum is 0; a new item's code is
    // always editable.
    edtCode->setEnabled(adding || NodeSum == 0);
    edtName->setFocus();
}

void TAddMoneyStreamform::btnOKClick()
{
    const QString name = edtName->text().trimmed(), code = edtCode->text().trimmed();
    if (name.isEmpty() || code.isEmpty()) {
        Say(QStringLiteral("提示"), QStringLiteral("请输入现金流量信息"));
        edtName->setFocus();
        return;
    }
    // Codes come in two-character levels: "A" is refused as too short, and "01A" is refused as
    // odd.
    if (code.size() < 2 || code.size() % 2 != 0) {
        Say(QStringLiteral("提示"), code.size() < 2 ? QStringLiteral("代码最少为两位") : QStringLiteral("代码的位数应为偶数"));
        edtCode->setFocus();
        return;
    }
    const QString parentCode = code.left(code.size() - 2);
    if (Mode != u'A') {
        // A changed code must still begin with the old parent code: with old code "010203",
        // "010299" passes and "019903" is refused.
        if (code.left(OldParentCode.size()) != OldParentCode) {
            Say(QStringLiteral("提示"), QStringLiteral("上级项目代码不能修改"));
            edtCode->setFocus();
            return;
        }
        // This catches a new code that is the old code plus two characters, such as "0102" changed
        // to "010201", which would make the item its own child.
        if (parentCode == OpenedCode) {
            Say(QStringLiteral("错误"), QStringLiteral("必须先设定上级代码"));
            edtCode->setFocus();
            return;
        }
    }
    // Starts negative; the server's answer replaces it, and any exception sets it to
    // kCashFlowItemRefused.
    int result = -101;
    try {
        // A new item is sent with ID 0; a change carries the item's own ID. Direction is "+" for
        // 流入 and "-" for 流出.
        DataModule1->GetAppServer().SaveCashFlowItem({.ID = Mode == u'A' ? 0 : ID,
                                                      .ParentCode = parentCode,
                                                      .Code = code,
                                                      .Name = name,
                                                      .Direction = rbIn->isChecked() ? QStringLiteral("+") : QStringLiteral("-")},
                                                     result);
    } catch (const std::exception &) {
        result = resultcode::kCashFlowItemRefused;
    }
    // Every negative result is a failure. Three known codes get their own text; any other code
    // gets the general add or change message, and the dialog stays open on the code box.
    if (result < 0) {
        QString text = Mode == u'A' ? QStringLiteral("添加数据错误！") : QStringLiteral("修改数据错误!");
        if (result == resultcode::kCashFlowParentInUse)
            text = QStringLiteral("项目“") + parentCode + QStringLiteral("”在往来业务中已使用，不能设定为上级项目");
        else if (result == resultcode::kCashFlowNoParent)
            text = QStringLiteral("必须先设定上级代码");
        else if (result == resultcode::kCashFlowCodeTaken)
            text = QStringLiteral("代码必须唯一");
        Say(QStringLiteral("错误"), text);
        edtCode->setFocus();
        return;
    }
    // Only an add clears the boxes and sets Result. A change accepts with Result still false, so
    // EditCashFlowItem returns true only after an add.
    if (Mode == u'A') {
        edtName->clear();
        edtCode->clear();
        Result = true;
    }
    accept();
}

// Result is cleared so the caller never reads a cancelled dialog as an add.
void TAddMoneyStreamform::btnExitClick()
{
    edtName->clear();
    edtCode->clear();
    Result = false;
    reject();
}

void TAddMoneyStreamform::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        btnExitClick();
        return;
    }
    // Enter inside the two boxes is left to their returnPressed handlers, which move the focus.
    // Anywhere else it acts as 确定, because neither button is auto-default.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !edtName->hasFocus() && !edtCode->hasFocus()) {
        btnOKClick();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

bool EditCashFlowItem(int ID, int ParentID, int NodeSum, QChar Mode, const QString &Direction, const QString &Name,
                      const QString &Code, QWidget *parent)
{
    TAddMoneyStreamform form(parent);
    form.ID = ID;
    form.ParentID = ParentID;
    form.NodeSum = NodeSum;
    form.FormShow(Mode, Direction, Name, Code);
    // The exec result is not read; Result alone carries the outcome to the caller.
    form.exec();
    return form.Result;
}
