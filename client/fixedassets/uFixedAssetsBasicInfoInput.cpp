/*
 * Asks for the conditions of a fixed-asset report: an accounting period, a second period for some
 * modes, and a class or department. The mode letter decides what is shown. 'L' and 'A' show the
 * second period, and 'B' and 'L' show the picker field, where 'L' picks a class and 'B' a
 * department. 'B' also shows the two radio buttons. bbOkClick turns the choices into First and
 * Second, whose meaning depends on the mode, and AskFixConditions copies them out, as zeros when
 * cancelled.
 */
#include "uFixedAssetsBasicInfoInput.h"

#include "NumberRoutines.h"
#include "SetState.h"
#include "uAccSelBasicInfo.h"
#include "uFixedAssetsBasicInfoSelect.h"
#include "uMessageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmFixInput::TfrmFixInput(QChar Mode, const QString &Caption, QWidget *parent) : TfrmBaseEditForm(parent), m_mode(Mode)
{
    setWindowTitle(Caption);
    Label1 = new QLabel(QStringLiteral("会计期间："), this);
    Label2 = new QLabel(QStringLiteral("至"), this);
    cbxNum = new QComboBox(this);
    cbxNum2 = new QComboBox(this);
    // The combo index is the period minus one, so period 3 sits at index 2.
    for (int period = 1; period <= 12; ++period) {
        cbxNum->addItem(QString::number(period));
        cbxNum2->addItem(QString::number(period));
    }
    const int current = SetState::CurrentPeriod();
    cbxNum->setCurrentIndex(current - 1);
    cbxNum2->setCurrentIndex(current - 1);
    Label5 = new QLabel(Mode == u'L' ? QStringLiteral("资产类别：") : QStringLiteral("所属部门："), this);
    mkDepartName = new QLineEdit(this);
    mkDepartName->setReadOnly(true);
    // The field is read-only, so a class or department comes only from the trailing picker action
    // or from Enter.
    QAction *pick = mkDepartName->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    ckbx1 = new QCheckBox(QStringLiteral("包含本期折旧为零的固定资产"), this);
    ckbx1->setChecked(true);
    RadioMonth = new QRadioButton(QStringLiteral("会计期间新增"), this);
    RadioAll = new QRadioButton(QStringLiteral("显示全部清单"), this);
    RadioAll->setChecked(true);
    bbOk = new QPushButton(QStringLiteral("确定"), this);
    bbNo = new QPushButton(QStringLiteral("取消"), this);
    bbOk->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cbxNum, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(cbxNum2, 0, 3);
    grid->addWidget(Label5, 1, 0);
    grid->addWidget(mkDepartName, 1, 1, 1, 3);
    grid->addWidget(ckbx1, 2, 0, 1, 4);
    grid->addWidget(RadioMonth, 3, 0, 1, 2);
    grid->addWidget(RadioAll, 3, 2, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOk);
    buttons->addWidget(bbNo);
    auto *all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);

    const bool two = Mode == u'L' || Mode == u'A', picker = Mode == u'B' || Mode == u'L';
    Label2->setVisible(two);
    cbxNum2->setVisible(two);
    Label5->setVisible(picker);
    mkDepartName->setVisible(picker);
    // The checkbox is always hidden, so in mode 'D' Second comes from its initial checked state
    // and is 1.
    ckbx1->hide();
    RadioMonth->setVisible(Mode == u'B');
    RadioAll->setVisible(Mode == u'B');
    // In mode 'B' the first period stays disabled until 会计期间新增 is chosen; RadioChanged follows
    // that button.
    if (Mode == u'B')
        cbxNum->setEnabled(false);
    connect(pick, &QAction::triggered, this, &TfrmFixInput::PickClick);
    connect(RadioMonth, &QRadioButton::toggled, this, &TfrmFixInput::RadioChanged);
    connect(bbOk, &QPushButton::clicked, this, &TfrmFixInput::bbOkClick);
    connect(bbNo, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFixInput::RadioChanged()
{
    cbxNum->setEnabled(RadioMonth->isChecked());
}

void TfrmFixInput::PickClick()
{
    // Mode 'L' picks an asset class and every other mode a department. IdText changes only on a
    // successful pick.
    if (m_mode == u'L') {
        TAccBase chosen;
        if (SelectFixBasicInfo(u'C', 0, chosen, this)) {
            mkDepartName->setText(chosen.LongName);
            IdText = chosen.SelfID;
        }
        return;
    }
    TAccBaseArray chosen;
    if (SelectBasicInfo(u'Q', u'D', u'0', QString(), QString(), QString(), 0, chosen) && !chosen.isEmpty()) {
        mkDepartName->setText(chosen[0].LongName);
        IdText = chosen[0].SelfID;
    }
}

void TfrmFixInput::bbOkClick()
{
    // Only the visible combos are checked.
    if ((cbxNum->isVisible() && cbxNum->currentIndex() < 0) || (cbxNum2->isVisible() && cbxNum2->currentIndex() < 0)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请选择正确的会计期间！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        return;
    }
    // First is the chosen period. Second is the second period, except in 'B' (1 for the whole
    // list, 0 for new in the period) and in 'D' (the checkbox as 1 or 0).
    First = cbxNum->currentIndex() + 1;
    Second = cbxNum2->currentIndex() + 1;
    if (m_mode == u'B')
        Second = RadioAll->isChecked() ? 1 : 0;
    else if (m_mode == u'D')
        Second = ckbx1->isChecked() ? 1 : 0;
    accept();
}

// Enter moves to the next control, in the picker field it opens the picker.
void TfrmFixInput::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // On a focused button Enter clicks it; in the picker field it opens the picker.
        if (focusWidget() == mkDepartName)
            PickClick();
        else if (focusWidget() == bbOk || focusWidget() == bbNo)
            static_cast<QPushButton *>(focusWidget())->click();
        else
            focusNextChild();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

void AskFixConditions(QChar Mode, int &First, int &Second, QString &IdText, const QString &Caption, QWidget *parent)
{
    TfrmFixInput dialog(Mode, Caption, parent);
    // Both numbers are zeroed before the dialog runs, so a cancel returns 0 and 0 and leaves
    // IdText as it was.
    First = Second = 0;
    if (dialog.exec() != QDialog::Accepted)
        return;
    First = dialog.First;
    Second = dialog.Second;
    IdText = dialog.IdText;
}
