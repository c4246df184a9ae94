/*
 * Two queries about the server's machine through the data module's AppServer, each starting from a
 * default that the server's answer may overwrite.
 */
#include "ServerMachine.h"

#include "uDataModule1.h"

QDateTime ServerNow()
{
    QDateTime now = QDateTime::currentDateTime();
    DataModule1->GetAppServer().GetServerTime(now);
    return now;
}

QString GetBackupRootFolder()
{
    QVariant folder;
    DataModule1->GetAppServer().GetServerFolder(0, folder);
    return folder.toString();
}
