#pragma once
// "工种信息": the work classes of piece wages, added, changed and deleted through the server,
// which keeps a class with procedures.

#include "PieceWageWindow.h"

class TEWorkKform : public TPieceWageList
{
    Q_OBJECT
public:
    explicit TEWorkKform(QWidget *parent = nullptr);

    void LoadList() override;
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
};

void ShowWorkClassList(int FunctionId, QWidget *parent);
