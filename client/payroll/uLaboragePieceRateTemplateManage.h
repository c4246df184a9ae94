#pragma once
// "计件工资模板维护": the work-order template types and their lines, kept on the server.

#include "TemplateWindow.h"

class TfrmWorkOrderTemplate : public TTemplateWindow
{
    Q_OBJECT
public:
    explicit TfrmWorkOrderTemplate(QWidget *parent = nullptr);

    void btnAddTClick();
    void btnModTClick();
    void btnDelTClick();
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;

    QPushButton *btnAddT, *btnModT, *btnDelT;

private:
    // The answer of a save; false (its message shown) below 0.
    static bool Saved(int result);
    void SaveType(qint64 id, const QString &mode);
};

void ShowWorkOrderTemplate(int FunctionId, QWidget *parent);
