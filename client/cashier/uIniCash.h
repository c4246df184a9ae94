#pragma once
// "现金期初录入": the opening balance of one cash subject at a time, read-only once the
// cashier is started.

#include "uBaseEditForm.h"

#include "Decimal.h"
#include "SubjectList.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmIniCash : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmIniCash(QWidget *parent = nullptr);

    QLineEdit *edtSubject, *edtBalance;
    QToolButton *btnSubject;
    QLabel *labPrompt;
    QPushButton *btnOk, *btnCancel;

    // Shows the subject of the list (the first cash subject while it is empty).
    void LoadIniCash();
    // Read-only while the cashier is started.
    void SetReadOnlyState();
    bool SaveIniCash();
    void btnOkClick();
    void btnSubjectClick();

protected:
    // Every road out (取消, Esc, the window's close) asks to save what was typed.
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The typed balance in amount format, kept.
    void TakeBalance();
    // On unsaved changes: asks to save; false when the operator stays.
    bool SettleChanges();

    TSubjectList m_subject;
    Decimal m_balance;
    bool m_modified = false;
};

// Opened by 现金期初录入; refused while the books are not opened.
void ShowIniCash(QWidget *parent);
