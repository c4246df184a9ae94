#pragma once
// 业务核算科目设置: the subjects the fixed-asset items post to (科目设置) and the balance the
// cards add up to beside the balance of each item's subject in the ledger (对账控制).

#include "uBaseEditForm.h"

class QPushButton;
class QTabWidget;
class QTableWidget;

class TfrmFixSet : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmFixSet(QWidget *parent = nullptr);

    // Reads both pages from the server.
    void LoadPages();
    // Picks the subject of a row of the subject page.
    void ChooseSubject(int row);
    void BitBtn3Click();

    QTabWidget *PageControl1;
    QTableWidget *GdgSubject, *GdgCheck;
    QPushButton *BitBtn3, *bbExit;

    // Hidden per row of the subject page: the item's key and the subject's tree id.
    qint64 SubjectKey(int row) const;
    QString SubjectAccountID(int row) const;
    // Whether the check page shows the row in red: the two balances differ.
    bool CheckRowDiffers(int row) const;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The names of the subject's ancestors below its class, each followed by "->".
QString GetSubjectPath(const QString &SubjectID);

void ShowFixSet(QWidget *parent = nullptr);
