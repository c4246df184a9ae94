/*
 * Edits one row of fixed-asset basic data: a class ('C'), a way of increase or decrease ('A'), or
 * otherwise a state. The kind chooses the name label, and only a way shows the addition/decrease
 * group. rgpTypeClick shows the subject picker only for a way of addition and empties the subject
 * for a decrease. bbOkClick checks the name (and for some ways the subject) and sets the type, and
 * EditFixBasicInfo runs the dialog and copies the values back.
 */
#include "uFixedAssetsBasicInfoEdit.h"

#include "AccBase.h"
#include "uAccSelBasicInfo.h"
#include "uMessageForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// One message form with the same caption and button for every refusal here.
void Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

} // namespace

TfrmFixBasicEdit::TfrmFixBasicEdit(QChar Kind, QWidget *parent) : TfrmBaseForm(parent), m_kind(Kind)
{
    setWindowTitle(QStringLiteral("固定资产基础资料编辑"));
    lblName = new QLabel(Kind == u'C'   ? QStringLiteral("类别名称:")
                         : Kind == u'A' ? QStringLiteral("增减方式名称:")
                                        : QStringLiteral("使用情况:"),
                         this);
    tdtName = new QLineEdit(this);
    tdtName->setMaxLength(50);
    rgpType = new QGroupBox(QStringLiteral("增减方式"), this);
    rbAdd = new QRadioButton(QStringLiteral("固定资产增加"), rgpType);
    rbDecrease = new QRadioButton(QStringLiteral("固定资产减少"), rgpType);
    auto *types = new QHBoxLayout(rgpType);
    types->addWidget(rbAdd);
    types->addWidget(rbDecrease);
    Label1 = new QLabel(QStringLiteral("增减科目:"), this);
    reAType = new QLineEdit(this);
    reAType->setReadOnly(true);
    btnSubject = new QPushButton(QStringLiteral("..."), this);
    bbOk = new QPushButton(QStringLiteral("确 定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取 消"), this);

    auto *form = new QFormLayout;
    form->addRow(lblName, tdtName);
    auto *subject = new QHBoxLayout;
    subject->addWidget(reAType);
    subject->addWidget(btnSubject);
    form->addRow(Label1, subject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOk);
    buttons->addWidget(BitBtn2);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(rgpType);
    all->addLayout(buttons);
    // The addition/decrease group shows only for a way.
    rgpType->setVisible(Kind == u'A');

    tdtName->installEventFilter(this);
    reAType->installEventFilter(this);
    // OK is enabled while the name has any text; a name of only spaces passes here but is refused
    // by bbOkClick, which trims.
    connect(tdtName, &QLineEdit::textChanged, this, [this] { bbOk->setEnabled(!tdtName->text().isEmpty()); });
    connect(rbAdd, &QRadioButton::clicked, this, &TfrmFixBasicEdit::rgpTypeClick);
    connect(rbDecrease, &QRadioButton::clicked, this, &TfrmFixBasicEdit::rgpTypeClick);
    connect(btnSubject, &QPushButton::clicked, this, &TfrmFixBasicEdit::reATypeClick);
    connect(bbOk, &QPushButton::clicked, this, &TfrmFixBasicEdit::bbOkClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The window starts empty; EditFixBasicInfo's SetValues replaces these values.
    SetValues(QString(), 0, QString(), QString());
}

void TfrmFixBasicEdit::SetValues(const QString &Name, int NType, const QString &SubjectName, const QString &SubjectId)
{
    tdtName->setText(Name);
    bbOk->setEnabled(!Name.isEmpty());
    // m_ntypeIn keeps the type the row came with; m_ntype changes only in bbOkClick.
    m_ntype = m_ntypeIn = NType;
    (NType == 0 ? rbAdd : rbDecrease)->setChecked(true);
    reAType->setText(SubjectName);
    m_subjectId = SubjectId;
    // Called last so the subject's visibility follows the loaded type; a way loaded as a decrease
    // also loses its subject here.
    rgpTypeClick();
}

void TfrmFixBasicEdit::rgpTypeClick()
{
    const bool addition = m_kind == u'A' && rbAdd->isChecked();
    Label1->setVisible(addition);
    reAType->setVisible(addition);
    btnSubject->setVisible(addition);
    if (m_kind == u'A' && !addition) {
        reAType->clear();
        m_subjectId.clear();
    }
}

void TfrmFixBasicEdit::reATypeClick()
{
    TAccBaseArray chosen;
    // A cancelled pick or an empty list keeps the current subject; only the first entry chosen is
    // used.
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QString(), QString(), 0, chosen) || chosen.isEmpty())
        return;
    reAType->setText(chosen.first().LongName);
    m_subjectId = chosen.first().SelfID;
}

void TfrmFixBasicEdit::bbOkClick()
{
    if (tdtName->text().trimmed().isEmpty()) {
        Hint(QStringLiteral("名称不能为空！"));
        return;
    }
    if (m_kind == u'A') {
        // The subject is required only when the row came in as an addition and addition is still
        // checked. For example, a way stored as a decrease and switched to addition passes with an
        // empty subject.
        if (m_ntypeIn == 0 && rbAdd->isChecked() && reAType->text().trimmed().isEmpty()) {
            Hint(QStringLiteral("增减对应科目不能为空！"));
            return;
        }
        m_ntype = rbAdd->isChecked() ? 0 : 1;
    } else if (m_kind == u'C') {
        // A class is always type 0; a state keeps the NType it came with.
        m_ntype = 0;
    }
    accept();
}

bool TfrmFixBasicEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Escape in the name closes the window as cancelled. Enter in the subject field opens the
        // picker, and anywhere else it moves focus.
        if (watched == tdtName && key == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == reAType)
                reATypeClick();
            else
                focusNextChild();
            return true;
        }
    }
    if (watched == reAType && event->type() == QEvent::MouseButtonDblClick) {
        reATypeClick();
        return true;
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

bool EditFixBasicInfo(QChar Kind, QString &Name, int &NType, QString &SubjectName, QString &SubjectId)
{
    TfrmFixBasicEdit dialog(Kind);
    dialog.SetValues(Name, NType, SubjectName, SubjectId);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Name = dialog.Name();
    NType = dialog.NType();
    SubjectName = dialog.SubjectName();
    // The subject id is returned only for type 0; any other type gets an empty id.
    SubjectId = NType == 0 ? dialog.SubjectId() : QString();
    return true;
}
