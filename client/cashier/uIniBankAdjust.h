#pragma once
// "银行存款期初录入": a bank subject's opening balances of its journal and of the bank's
// statement, each adjusted by the other side's outstanding opening items, which the journal
// list keeps; the two adjusted balances must agree before the cashier starts. Read-only once
// the cashier is started.

#include "uBaseEditForm.h"

#include "Decimal.h"
#include "SubjectList.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmIniBankAdjust : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmIniBankAdjust(QWidget *parent = nullptr);

    QLineEdit *edtSubject;
    QToolButton *btnSubject;
    QLineEdit *edtBankTotal00, *edtBankIn, *edtBankOut, *edtBankAdjustTotal;
    QLineEdit *edtCheckTotal00, *edtCoIn, *edtCoOut, *edtCheckAdjustTotal;
    QLabel *labPrompt;
    QPushButton *btnCoNotIn, *btnBankNotIn, *btnOk, *btnCancel;

    void LockBankOpening();
    void LoadBankOpening();
    void LoadBankAdjustments();
    void ShowBankOpening();
    bool SaveBankOpening();
    void btnOkClick();
    void edtSubjectButtonClick();
    // The journal list's opening items of the kind (2 statement, 1 journal).
    void OpenItems(int Kind);
    bool Modified() const { return m_modified; }

protected:
    // Every road out (取消, Esc, the window's close) asks to save what was typed.
    void reject() override;

private:
    // A typed opening (Tag 0 journal, 1 statement) taken and its side recomputed.
    void TakeOpening(QLineEdit *edit);
    bool SettleChanges();

    TSubjectList m_subject;
    Decimal m_journal, m_statement, m_bankIn, m_bankOut, m_coIn, m_coOut;
    bool m_modified = false;
};

// Opened by 银行期初录入 (right 402); refused while the books are not opened.
void ShowIniBankAdjust(QWidget *parent);
