#pragma once
// What the cards of basic information share: the opening arguments (row number, copy flag,
// action letter, data set), the id by action, Enter to the next control, the Esc question,
// OK and Cancel, and the calls they make to the server.

#include "uBaseEditForm.h"

#include <QChar>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVariantMap>
#include <functional>

class TClientDataSet;
class TQueryDataSet;

// The common picker of basic information as the cards use it: kind letter in, the chosen
// row's SelfID and LongName out; False when nothing was chosen. Set once by the picker's
// subsystem (SelectBasicInfo with restriction 'Q', match mode '0' and flags 1).
using TCardPicker = std::function<bool(QChar kind, QString &selfId, QString &longName)>;
TCardPicker &CardPicker();

class TBasicInfoCard : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TBasicInfoCard(const QString &caption, int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet,
                   QWidget *parent = nullptr);

    // Everything before the card is shown; False when the card refuses to open.
    virtual bool Prepare();
    // Prepare, then the modal display; True when the card saved.
    bool Execute();
    bool Result() const { return m_result; }
    bool Modify() const { return m_modify; }
    QString IdText() const { return m_id; }

    void Ok_ButtonClick();
    void Cancel_ButtonClick();

    QPushButton *Ok_Button;
    QPushButton *Cancel_Button;

protected:
    // Fills the controls from the current row of the data set.
    virtual void LoadRow(TClientDataSet &DataSet) = 0;
    // Action 'R': nothing can be changed or saved.
    virtual void LockCard() = 0;
    // Validation and save; True when the server took the row.
    virtual bool SaveCard() = 0;
    // The boxes in which Esc closes or asks.
    virtual QList<QWidget *> EscBoxes() const = 0;

    // Moves the data set to the row and takes the id by action (ParentID for 'A').
    void MoveToRow();
    void EscQuestion();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // A caption label and its box in the next line of the card.
    QLineEdit *AddEdit(const QString &caption, int limitBytes);
    void AddRow(const QString &caption, QWidget *control);
    // A box with a picker button; the button and Enter in the box run pick.
    QLineEdit *AddPickerEdit(const QString &caption, std::function<void()> pick);
    // Shows a card's table message ("提示信息", "myok") for a listed result code.
    static void ShowCodeMessage(int code, const QHash<int, QString> &messages);

    int m_rowNo;
    int m_copyFlag;
    QChar m_action;
    TClientDataSet *m_dataSet;
    bool m_result = false;
    bool m_modify = false;
    QString m_id;
    QWidget *m_firstFocus = nullptr;
    QGridLayout *m_fields;
    QHash<QObject *, std::function<void()>> m_pickers;
};

// Limits the text of a box to a number of GBK bytes, never cutting a character in half.
void LimitGbkBytes(QLineEdit *edit, int limitBytes);

// Rows of a complete SELECT through ReadSelectRows; False for its code -2 (failure or no rows).
bool OpenCardSelect(TQueryDataSet &DataSet, const QString &Sql);

// The card's wording for texts sent with trailing blanks as many as their GBK bytes.
QString PadByBytes(const QString &text);
