/*
 * Shows the system log in the base query grid. One request in mode "Q" goes through the app
 * server's WorkLogRequest, and then QueryDataSet is opened, copied into the grid by field name and
 * closed again. 全部删除 asks first, sends mode "D" and reloads the list. A refusal text or a nonzero
 * code stops a load with a message, and ShowSystemWorkLog closes the window when its first load
 * fails.
 */
#include "uSystemWorkLog.h"

#include "ClientDataSet.h"
#include "ResultCodes.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <iterator>

namespace {

const QString kCaption = QStringLiteral("系统日志查询");

// Grid columns after "行号", with the fields that fill them.
const char *const kColumns[][2] = {
    {"操作员", "Operator"},       {"公司", "Company"},        {"计算机", "ComputerName"},
    {"计算机IP", "ComputerIP"},   {"登陆日期", "LoginDate"},  {"操作时间", "DateTime"},
    {"功能", "ModuleName"},       {"事件", "ModuleEvent"},    {"工作内容", "WorkContent"},
};

void Say(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

QString DatabaseFailure(int code)
{
    return QStringLiteral("对不起，数据库操作失败，错误代码") + QString::number(code);
}

// One request of the log ("Q" or "D"); the server's refusal comes back as its text.
int LogRequest(const QString &mode, QString &refusal)
{
    // kNotFound stays as the result when the call throws; callers check the refusal text first, so
    // that code is not read then.
    int result = resultcode::kNotFound;
    try {
        DataModule1->GetAppServer().WorkLogRequest({.OperatorID = DataModule1->GetOperatorID(), .Mode = mode}, result);
    } catch (const std::exception &e) {
        refusal = QString::fromUtf8(e.what());
    }
    return result;
}

} // namespace

TfrmSystemWorkLog::TfrmSystemWorkLog(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(kCaption);
    lblCaption->setText(kCaption);
    QueryDataSet = new TClientDataSet(this);
    QueryDataSet->setObjectName(QStringLiteral("QueryDataSet"));
    QueryDataSet->ProviderName = QStringLiteral("QueryProvider");
    QueryDataSet->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;

    MainGrid->SetColCount(1 + int(std::size(kColumns)));
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        MainGrid->GridCols()[c + 1]->SetCaption(QString::fromUtf8(kColumns[c][0]));
    MainGrid->SetRowCount(28);
    MainGrid->LoadColSetup();

    tbDel->setText(QStringLiteral("全部删除"));
    tbDel->setVisible(true);
    tbRefresh->setVisible(true);
    tbDel->disconnect(this);   // the base only writes the log line; tbDelClick does that too
    connect(tbDel, &QAction::triggered, this, &TfrmSystemWorkLog::tbDelClick);
    connect(this, &TfrmBaseQueryForm::RefreshRequested, this, &TfrmSystemWorkLog::FormRefresh);
    FormCreate();
}

bool TfrmSystemWorkLog::QueryLog()
{
    QString refusal;
    const int result = LogRequest(QStringLiteral("Q"), refusal);
    if (!refusal.isEmpty()) {
        Say(refusal);
        return false;
    }
    // kFailed means no matching entries; any other nonzero code is reported with its number, and
    // only 0 goes on to open the set.
    if (result == resultcode::kFailed) {
        Say(QStringLiteral("对不起，找不到符合条件的日志！"));
        return false;
    }
    if (result != 0) {
        Say(DatabaseFailure(result));
        return false;
    }
    QueryDataSet->Close();
    QueryDataSet->Open();
    FillGrid();
    // The set is closed once copied; the grid keeps the text.
    QueryDataSet->Close();
    return true;
}

void TfrmSystemWorkLog::FillGrid()
{
    const int entries = QueryDataSet->RecordCount();
    MainGrid->ClearGrid();
    // At least 28 rows, otherwise one per entry plus the header and a spare, so 40 entries give 42
    // rows. A field missing from the result leaves its column empty.
    MainGrid->SetRowCount(std::max(28, entries + 2));
    int row = 1;
    for (QueryDataSet->First(); !QueryDataSet->Eof(); QueryDataSet->Next(), ++row) {
        MainGrid->SetCells(0, row, QString::number(row));
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            const TField *field = QueryDataSet->FindField(QString::fromUtf8(kColumns[c][1]));
            MainGrid->SetCells(c + 1, row, field ? field->AsString() : QString());
        }
    }
}

void TfrmSystemWorkLog::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    if (ShowMessageForm(QStringLiteral("询问"), QStringLiteral("您确定要删除全部日志吗？"), QStringLiteral("myokcancel"),
                        QString(), QStringLiteral("question"))
        == QLatin1String("myok")) {
        QString refusal;
        const int result = LogRequest(QStringLiteral("D"), refusal);
        if (!refusal.isEmpty())
            Say(refusal);
        else if (result == resultcode::kNotFound)
            Say(QStringLiteral("对不起，删除操作失败！"));
        else if (result < 0)
            Say(DatabaseFailure(result));
    }
    // The list is reloaded even after a cancel or a failed delete.
    tbRefreshClick();
}

void TfrmSystemWorkLog::FormRefresh()
{
    QueryLog();
}

int ShowSystemWorkLog(int right, QWidget *parent)
{
    Q_UNUSED(right);   // the main window checked it; the server checks it again
    auto *window = new TfrmSystemWorkLog(parent);
    ShowMdiChild(window, parent);
    // Lets the new window paint before the request blocks.
    QApplication::processEvents();
    // When the first load fails, QueryLog has already shown why, and the window is closed with 0
    // returned.
    if (!window->QueryLog()) {
        window->close();
        return 0;
    }
    return 1;
}
