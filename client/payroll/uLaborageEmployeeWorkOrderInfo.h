#pragma once
// "工序信息": the work procedures of piece wages with their unit prices, added, changed and
// deleted through the server, which keeps a procedure that records or templates use.

#include "PieceWageWindow.h"

class TEWorkOform : public TPieceWageList
{
    Q_OBJECT
public:
    explicit TEWorkOform(QWidget *parent = nullptr);

    void LoadList() override;
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;

private:
    // The answer of SaveWorkProcedure shown; true on success.
    bool Saved(int result, const QString &failure);
};

void ShowWorkProcedureList(int FunctionId, QWidget *parent);
