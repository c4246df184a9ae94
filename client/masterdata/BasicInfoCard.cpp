/*
 * Holds the shared machinery of the basic-information cards. The constructor builds a field grid
 * above a right-aligned OK and Cancel row, and subclasses add their lines through AddEdit, AddRow
 * and AddPickerEdit. Execute runs Prepare, then sizes the card, calls FormCreate and shows it
 * modally. Prepare picks the id by action letter, loads the row through the subclass, and locks or
 * marks the card by action. Every box that is added is watched by eventFilter, which turns Enter
 * into a pick or a focus move and Esc into the save question. OK returns True only after the
 * subclass's SaveCard succeeds.
 */
#include "BasicInfoCard.h"

#include "GbkText.h"
#include "KnownIds.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ServerProcedures.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TCardPicker &CardPicker()
{
    // One function slot for the whole run. It has no target until the picker's subsystem assigns
    // it.
    static TCardPicker picker;
    return picker;
}

// The action letter is upper-cased, so 'r' and 'R' behave alike in every later test.
TBasicInfoCard::TBasicInfoCard(const QString &caption, int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet,
                               QWidget *parent)
    : TfrmBaseEditForm(parent), m_rowNo(RowNo), m_copyFlag(CopyFlag), m_action(Action.toUpper()), m_dataSet(DataSet)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    m_fields = new QGridLayout;
    layout->addLayout(m_fields);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Ok_Button = new QPushButton(QStringLiteral("确定(&Y)"), this);
    Cancel_Button = new QPushButton(QStringLiteral("取消(&C)"), this);
    // With auto-default off, Enter pressed in a box is not taken by a button; eventFilter handles
    // it instead.
    Ok_Button->setAutoDefault(false);
    Cancel_Button->setAutoDefault(false);
    buttons->addWidget(Ok_Button);
    buttons->addWidget(Cancel_Button);
    layout->addLayout(buttons);
    connect(Ok_Button, &QPushButton::clicked, this, &TBasicInfoCard::Ok_ButtonClick);
    connect(Cancel_Button, &QPushButton::clicked, this, &TBasicInfoCard::Cancel_ButtonClick);
}

void TBasicInfoCard::AddRow(const QString &caption, QWidget *control)
{
    const int row = m_fields->rowCount();
    m_fields->addWidget(new QLabel(caption, this), row, 0);
    m_fields->addWidget(control, row, 1);
    // The filter is what gives this box Enter-to-next and the Esc question.
    control->installEventFilter(this);
    // Only the first control added through AddRow gets the initial focus in showEvent.
    if (!m_firstFocus)
        m_firstFocus = control;
}

QLineEdit *TBasicInfoCard::AddEdit(const QString &caption, int limitBytes)
{
    auto *edit = new QLineEdit(this);
    // A limit of 0 or less leaves the box unlimited.
    if (limitBytes > 0)
        LimitGbkBytes(edit, limitBytes);
    AddRow(caption, edit);
    return edit;
}

QLineEdit *TBasicInfoCard::AddPickerEdit(const QString &caption, std::function<void()> pick)
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit(box);
    auto *button = new QPushButton(QStringLiteral("…"), box);
    button->setAutoDefault(false);
    button->setFixedWidth(24);
    row->addWidget(edit);
    row->addWidget(button);
    const int line = m_fields->rowCount();
    m_fields->addWidget(new QLabel(caption, this), line, 0);
    m_fields->addWidget(box, line, 1);
    // The filter goes on the edit only, and the picker line does not pass through AddRow, so it
    // never becomes m_firstFocus.
    edit->installEventFilter(this);
    // Keyed by the edit, so eventFilter can run the same pick on Enter that the button runs on a
    // click.
    m_pickers.insert(edit, pick);
    connect(button, &QPushButton::clicked, this, pick);
    return edit;
}

void TBasicInfoCard::MoveToRow()
{
    // Row numbers start at 1. A RowNo of 0 or less keeps the data set's current row.
    if (m_dataSet && m_rowNo > 0)
        m_dataSet->SetRecNo(m_rowNo);
    if (m_dataSet)
        m_id = m_dataSet->FieldByName(m_action == 'A' ? QStringLiteral("ParentID") : QStringLiteral("SelfID")).AsString();
}

bool TBasicInfoCard::Prepare()
{
    m_modify = false;
    // 'F' opens on the tree root with no row loaded, locked or marked.
    if (m_action == 'F') {
        m_id = knownid::kTreeRoot;
        return true;
    }
    MoveToRow();
    // Every action except a plain add loads the current row. An add with a nonzero copy flag loads
    // the row too, so its values start the new entry.
    if (!(m_action == 'A' && m_copyFlag == 0) && m_dataSet)
        LoadRow(*m_dataSet);
    if (m_action == 'R')
        LockCard();
    if (m_action == 'M')
        m_modify = true;
    return true;
}

bool TBasicInfoCard::Execute()
{
    if (!Prepare())
        return false;
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();   // the size it shows in, so that the placement fits it
    FormCreate();   // the look and placement, once every box of the card exists
    // m_result is set only by a successful OK, so Cancel and Esc make Execute return False.
    exec();
    return m_result;
}

void TBasicInfoCard::Ok_ButtonClick()
{
    // When SaveCard refuses, the card stays open with its values for correction.
    if (SaveCard()) {
        m_result = true;
        accept();
    }
}

void TBasicInfoCard::Cancel_ButtonClick()
{
    reject();
}

void TBasicInfoCard::EscQuestion()
{
    // A read-only card has nothing to save, so Esc closes it without asking.
    if (m_action == 'R') {
        reject();
        return;
    }
    const QString answer = ShowMessageForm(QStringLiteral("是否保存才编辑的基本信息？"),
                                           QStringLiteral("是：保存基本信息，继续录入。\r否：不保存基本信息，并退出。"),
                                           QStringLiteral("myyesno"), QString(), QStringLiteral("Question"));
    // Only "myok" tries to save, and a failed save keeps the card open. Any other answer closes
    // without saving.
    if (answer == QLatin1String("myok"))
        Ok_ButtonClick();
    else
        reject();
}

bool TBasicInfoCard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // In a picker box Enter runs the pick, and elsewhere it moves to the next control. The
            // key is consumed either way, so the dialog never treats Enter as a button press.
            if (m_pickers.contains(watched))
                m_pickers.value(watched)();
            else
                focusNextChild();
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Esc is consumed even in boxes outside EscBoxes, so there it does nothing instead of
            // reaching the dialog's own reject.
            if (EscBoxes().contains(qobject_cast<QWidget *>(watched)))
                EscQuestion();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TBasicInfoCard::showEvent(QShowEvent *event)
{
    TfrmBaseEditForm::showEvent(event);
    // The focus is set after the base show, so the first field gets it rather than whatever the
    // base chose.
    if (m_firstFocus)
        m_firstFocus->setFocus();
}

void TBasicInfoCard::ShowCodeMessage(int code, const QHash<int, QString> &messages)
{
    // A code that is not in the table shows nothing.
    if (messages.contains(code))
        ShowMessageForm(QStringLiteral("提示信息"), messages.value(code), QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

void LimitGbkBytes(QLineEdit *edit, int limitBytes)
{
    // textEdited fires only for typing, so text set from code is not cut, and the setText here
    // does not trigger the cut again. Text over the limit is cut back with GbkLeft.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limitBytes](const QString &text) {
        if (GbkLength(text) > limitBytes)
            edit->setText(GbkLeft(text, limitBytes));
    });
}

bool OpenCardSelect(TQueryDataSet &DataSet, const QString &Sql)
{
    // Only resultcode::kFailed counts as failure. Any other code, an empty result included, gives
    // True.
    return ReadSelectRows(DataSet, Sql) != resultcode::kFailed;
}

QString PadByBytes(const QString &text)
{
    // Example: "ab" (2 GBK bytes) becomes "ab  ". One Chinese character (2 bytes) gets two blanks
    // after it.
    return text + QString(GbkLength(text), QLatin1Char(' '));
}
