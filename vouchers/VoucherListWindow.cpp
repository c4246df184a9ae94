#include "VoucherListWindow.h"

#include "Rights.h"
#include "StringExGrid.h"
#include "uBaseQueryForm.h"
#include "uMainWindow.h"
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
    if (auto *main = qobject_cast<TfrmMainWindow *>(parent)) {
        main->AddMdiChild(window);
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
}
