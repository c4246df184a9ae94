#pragma once
// The decrease of an asset (固定资产减少): which asset leaves, by which way, on which day and
// why. 确定 asks the server for the decrease voucher and writes the decrease with it; a
// stored decrease is corrected (its reason) or, once its voucher is audited, only shown.

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

// What the window hands back to the asset list; BillID 0 when nothing was saved.
struct TFixDecResult {
    int BillID = 0;
    QString Code, Name;
    QDate Date;
    QString ClearingIncome;
    int ModeID = 0;
    QString ModeName, ClearingExpense, Reason;
};

class TfrmFixDecEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFixDecEdit(QWidget *parent = nullptr);

    void Prepare(qint64 DecreaseID, bool ReadOnly);
    void bbYesClick();
    void bbVoucherClick();
    void ChooseAsset();
    void ChooseMode();
    void reject() override;

    QLineEdit *etUserCode, *etName, *dtAddminu, *dtComment;
    QDateEdit *dtpDate;
    QPushButton *bbYes, *bbCancel, *bbVoucher;
    TFixDecResult Result;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool Checks();

    qint64 m_id = 0, m_assetId = 0, m_modeId = 0, m_acountcode = 0;
    bool m_readOnly = false;
    QString m_clearingIncome = QStringLiteral("0"), m_clearingExpense = QStringLiteral("0");
};

bool ShowFixDecEdit(qint64 DecreaseID, bool ReadOnly, TFixDecResult &Result, QWidget *parent = nullptr);
