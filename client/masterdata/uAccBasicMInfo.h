#pragma once
// The project card "基本信息--项目信息录入框": the simple card with a person in charge and
// the kind of indicator.

#include "uAccBasicDInfo.h"

#include <QComboBox>

class TfrmAccBasicMInfo : public TfrmAccBasicDInfo
{
    Q_OBJECT
public:
    TfrmAccBasicMInfo(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent = nullptr);

    QString PersonID() const { return m_personId; }

    QLineEdit *EditZrr;
    QComboBox *CboBox_Zblx;

protected:
    void LoadRow(TClientDataSet &DataSet) override;
    void LockCard() override;
    int SaveRow(const QString &pinyin) override;
    const QHash<int, QString> &Messages() const override;
    QList<QWidget *> EscBoxes() const override;

private:
    QString m_personId;
};

bool EditProjectCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet);
