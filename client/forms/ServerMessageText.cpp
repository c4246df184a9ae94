/*
 * Reads @prm_ErrorMsg, trims it and returns it wrapped by WrapMessageText; a blank message shows
 * an info box and returns empty.
 */
#include "ServerMessageText.h"

#include "DataFields.h"
#include "NumberRoutines.h"
#include "uMessageForm.h"

QString ServerMessageText(TParams &params)
{
    const QString text = params.ParamByName(QStringLiteral("@prm_ErrorMsg")).AsString().trimmed();
    if (IsBlankStr(text)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("    要要插入回车符的字符串不能是\r空字符或空值！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return QString();
    }
    return WrapMessageText(text);
}
