/*
 * Helpers that each voucher list window calls when it opens.
 */
#include "VoucherListWindow.h"

#include "Rights.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uBaseQueryForm.h"
#include "uMessageForm.h"

bool RefusedBeforeBooksOpened()
{
    if (!IsLedgerNotOpened())
        return false;
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"), QString(),
                    QStringLiteral("stop"));
    return true;
}

void ShowListWindow(TfrmBaseQueryForm *window, QWidget *parent)
{
    window->MainGrid->LoadColSetup();
    // Frees the window when it is closed, so the caller does not keep it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(window, parent);
}
