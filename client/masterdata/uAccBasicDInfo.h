#pragma once
// The cards of departments "基本信息--部门录入框", areas "基本信息--地区录入框" and
// settlement modes "基本信息--结算方式录入框": full name, code, query code and note.
// The project card builds on them (uAccBasicMInfo).

#include "BasicInfoCard.h"
#include "ServerProcedures.h"

class TQueryDataSet;

class TfrmAccBasicDInfo : public TBasicInfoCard
{
    Q_OBJECT
public:
    TfrmAccBasicDInfo(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent = nullptr);

    QLineEdit *EditName, *EditCode, *EditPiyi, *EditMemo;

protected:
    struct Look {
        QString caption, nameCaption, codeCaption;
        int nameLimit, codeLimit;
    };
    TfrmAccBasicDInfo(const Look &look, int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent);

    void LoadRow(TClientDataSet &DataSet) override;
    void LockCard() override;
    bool SaveCard() override;
    QList<QWidget *> EscBoxes() const override;
    // Stores the validated row; the result code.
    virtual int SaveRow(const QString &pinyin);
    // The messages of the card's result codes.
    virtual const QHash<int, QString> &Messages() const;
    // Add or modify form of the procedures, with their common parameters.
    int RunSave(BasicCardList list, const QString &pinyin, BasicCardValues card = {});

    TQueryDataSet *QueryExDataSet;
};

class TfrmAccBasicZInfo : public TfrmAccBasicDInfo
{
    Q_OBJECT
public:
    TfrmAccBasicZInfo(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent = nullptr);

protected:
    int SaveRow(const QString &pinyin) override;
};

class TfrmAccBasicJInfo : public TfrmAccBasicDInfo
{
    Q_OBJECT
public:
    TfrmAccBasicJInfo(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent = nullptr);

protected:
    int SaveRow(const QString &pinyin) override;
    const QHash<int, QString> &Messages() const override;
    QList<QWidget *> EscBoxes() const override;
};

// The messages of result codes -1 to -9 shared by the settlement-mode and project cards.
const QHash<int, QString> &SettlementAndProjectMessages();

bool EditDepartmentCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet);
bool EditAreaCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet);
bool EditSettlementModeCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet);
