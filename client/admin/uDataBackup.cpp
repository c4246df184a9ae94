/*
 * A dialog that backs up the current account set to a server folder and restores sets from files
 * listed there. The mode chooses which tabs appear. The grid lists the folder's files, and the OK
 * button runs Backup or Restore depending on the visible tab. Long server calls go through
 * RunServerWork, with SetWorking disabling the buttons and showing progress. Restoring an unsigned
 * or foreign file needs a second call confirmed with administrator credentials. m_succeeded
 * records the last outcome for ShowDataBackup.
 */
#include "uDataBackup.h"

#include "AdminWork.h"
#include "ServerMachine.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uRestoreConfirm.h"
#include "ResultCodes.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QString kInfo = QStringLiteral("提示信息");
const QString kHint = QStringLiteral("提示");
// Row 0 is the header; at least seven rows are kept so an empty folder still shows a grid.
constexpr int kMinimumGridRows = 7;
// Compared against the trimmed name.
constexpr int kLongestBackupName = 20;

// Read-only and unfocusable, so Tab moves past these notes straight to the inputs.
QPlainTextEdit *Note(const QStringList &lines, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(lines.join(u'\n'), parent);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setMaximumHeight(80);
    return memo;
}

void Say(const QString &caption, const QString &text, const QString &icon = QStringLiteral("info"))
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

} // namespace

// The mode is upper-cased here, so FormCreate's comparisons ignore case: "r1" behaves as "R1".
TfrmDataBackup::TfrmDataBackup(const QString &mode, QWidget *parent) : TfrmBaseForm(parent), m_mode(mode.toUpper())
{
    setWindowTitle(QStringLiteral("备份与恢复账套"));
    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    Memo1 = Note({QStringLiteral("数据备份功能将把当前账套的数据备份在本软件服务"), QStringLiteral("端上的BACKUP目录中。"),
                  QStringLiteral("备份成功以后，您可以把BACKUP目录中的文件拷贝到软盘中，"),
                  QStringLiteral("或刻录到光盘中永久的保存起来。")},
                 TabSheet1);
    edtBackupFile = new QLineEdit(TabSheet1);
    auto *backupForm = new QFormLayout;
    backupForm->addRow(QStringLiteral("备份文件名："), edtBackupFile);
    auto *page1 = new QVBoxLayout(TabSheet1);
    page1->addWidget(Memo1);
    page1->addLayout(backupForm);

    Memo2 = Note({QStringLiteral("数据恢复功能把当前选中的备份文件恢复到指定的账套名中，"),
                  QStringLiteral("请您在“恢复账套名”编辑框中录入恢复后新的账套名。")},
                 TabSheet2);
    edtRestoreZT = new QLineEdit(TabSheet2);
    edtDataRestoreDB = new QLineEdit(TabSheet2);
    auto *restoreForm = new QFormLayout;
    restoreForm->addRow(QStringLiteral("恢复账套名称："), edtRestoreZT);
    restoreForm->addRow(QStringLiteral("恢复数据库名："), edtDataRestoreDB);
    auto *page2 = new QVBoxLayout(TabSheet2);
    page2->addWidget(Memo2);
    page2->addLayout(restoreForm);

    MainGrid = new TStringExGrid(this);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->SetColCount(3);
    MainGrid->GridCols()[1]->SetCaption(QStringLiteral("备份文件名称"));
    MainGrid->GridCols()[2]->SetCaption(QStringLiteral("备份文件日期"));
    MainGrid->SetColWidths(1, 200);
    MainGrid->SetColWidths(2, 160);
    MainGrid->setMinimumHeight(180);
    // Both columns in sight: the list is read without scrolling sideways.
    MainGrid->setMinimumWidth(MainGrid->GridWidth() + MainGrid->verticalScrollBar()->sizeHint().width()
                              + 2 * MainGrid->frameWidth());
    WorkProgress = new QProgressBar(this);
    WorkProgress->setRange(0, 800);
    WorkProgress->setTextVisible(false);
    WorkProgress->hide();

    bbYes = new QPushButton(QStringLiteral("备份"), this);
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    bbDelete = new QPushButton(QStringLiteral("删除备份"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbDelete);
    buttons->addStretch();
    buttons->addWidget(bbYes);
    buttons->addWidget(bbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(MainGrid);
    layout->addWidget(WorkProgress);
    layout->addLayout(buttons);

    connect(bbYes, &QPushButton::clicked, this, &TfrmDataBackup::bbYesClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbDelete, &QPushButton::clicked, this, &TfrmDataBackup::bbDeleteClick);
    connect(MainGrid, &TStringExGrid::OnClick, this, &TfrmDataBackup::MainGridClick);
    FormCreate();
}

void TfrmDataBackup::FormCreate()
{
    const bool demo = m_mode == QLatin1String("DEMO");
    // The login window's demonstration set comes before any login: the sub-folder alone
    // names the server's own.
    const QString root = demo ? QString() : GetBackupRootFolder();
    // Without a login there is no root, so DEMO gives just "\Demo". Otherwise the result is root
    // followed by "\Backup".
    m_folder = root + u'\\' + (demo ? QStringLiteral("Demo") : QStringLiteral("Backup"));
    // The default backup name is the set's name followed by today's date as eight digits
    // (yyyyMMdd).
    edtBackupFile->setText(DataModule1->GetAccountSetName() + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    // The tabs by mode: R1 and DEMO show only restore, B1 only backup, and every other mode shows
    // both. R starts on the restore tab.
    if (m_mode != QLatin1String("R1") && !demo)
        PageControl1->addTab(TabSheet1, QStringLiteral("数据备份"));
    if (m_mode != QLatin1String("B1"))
        PageControl1->addTab(TabSheet2, QStringLiteral("数据恢复"));
    if (m_mode == QLatin1String("R"))
        PageControl1->setCurrentWidget(TabSheet2);
    if (demo) {
        setWindowTitle(QStringLiteral("恢复演示账套"));
        bbDelete->hide();
    }
    // addTab has already emitted currentChanged before this connect. That is why PageChanged is
    // called once by hand to label the button.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmDataBackup::PageChanged);
    PageChanged();
    LoadFileList();
}

void TfrmDataBackup::PageChanged()
{
    bbYes->setText(PageControl1->currentWidget() == TabSheet1 ? QStringLiteral("备份") : QStringLiteral("恢复"));
}

void TfrmDataBackup::LoadFileList()
{
    MainGrid->ClearGrid();
    QVariant list;
    DataModule1->GetAppServer().ListBackupFiles(QStringLiteral("CW"), m_folder, list);
    QStringList lines;
    if (!list.isNull())
        lines = QString::fromUtf8(list.toByteArray()).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    // One row per file plus the header, but never fewer than the minimum. For example, 10 files
    // give 11 rows and 3 files give 7.
    MainGrid->SetRowCount(qMax(kMinimumGridRows, int(lines.size()) + 1));
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype bar = lines[i].indexOf(u'|');
        // With no '|', bar is -1 and left(-1) returns the whole line, so the name is the full line
        // and the date is empty.
        MainGrid->SetCellAt(1, i + 1, lines[i].left(bar));
        MainGrid->SetCellAt(2, i + 1, bar < 0 ? QString() : lines[i].mid(bar + 1));
    }
}

QStringList TfrmDataBackup::FileNames() const
{
    QStringList names;
    // Starts below the header and skips the empty padding rows.
    for (int row = 1; row < MainGrid->RowCount(); ++row)
        if (!MainGrid->GetCellAt(1, row).isEmpty())
            names << MainGrid->GetCellAt(1, row);
    return names;
}

void TfrmDataBackup::MainGridClick()
{
    // Only on the restore tab: the clicked file's name fills both target fields as a default.
    if (PageControl1->currentWidget() != TabSheet2 || MainGrid->Row() < 1)
        return;
    const QString name = MainGrid->GetCellAt(1, MainGrid->Row());
    if (name.isEmpty())
        return;
    edtRestoreZT->setText(name);
    edtDataRestoreDB->setText(name);
}

void TfrmDataBackup::bbYesClick()
{
    if (PageControl1->currentWidget() == TabSheet1)
        Backup();
    else
        Restore();
}

void TfrmDataBackup::SetWorking(bool working)
{
    // All three buttons are disabled so no second server call or close can start while one is
    // running.
    for (QPushButton *b : {bbYes, bbCancel, bbDelete})
        b->setEnabled(!working);
    WorkProgress->setVisible(working);
    if (working)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TfrmDataBackup::Backup()
{
    const QString name = edtBackupFile->text();
    QString refusal, caption = kHint;
    // The checks use the trimmed text. A duplicate is judged against the grid's list, and the
    // server can still answer kBackupExists.
    if (name.trimmed().isEmpty() || name.trimmed().size() > kLongestBackupName) {
        refusal = QStringLiteral("备份文件名不能为空，长度不能超过20！");
        caption = kInfo;
    } else if (StartsWithDigit(name)) {
        refusal = QStringLiteral("备份文件名称不能使用以数字开头的字符串，请重新输入！");
    } else if (FileNames().contains(name.trimmed())) {
        refusal = QStringLiteral("录入的备份文件名称重复，请重新输入！");
    }
    if (!refusal.isEmpty()) {
        Say(caption, refusal);
        edtBackupFile->setFocus();
        return;
    }
    int result = -1;
    SetWorking(true);
    try {
        // The lambda captures result by reference, which is how the server's code reaches this
        // function.
        RunServerWork(WorkProgress, [&](IVornServerAllDisp &server) {
            server.BackupAccountSet(QStringLiteral("CW"), DataModule1->GetCurrentDBName(), name, QStringLiteral("Backup"), result);
        });
    } catch (...) {
        SetWorking(false);
        throw;
    }
    SetWorking(false);
    // After a backup the window stays open; the list is reloaded to show the new file.
    m_succeeded = result == 0;
    if (result == 0)
        Say(kHint, QStringLiteral("数据库备份成功！"));
    else if (result == resultcode::kBackupExists)
        Say(kInfo, QStringLiteral("服务器上存在同名的备份文件！\n\r请更换备份文件名称或者在数据恢复功能中删除该备份文件！"));
    else if (result == resultcode::kServerMismatch)
        Say(kInfo, kServerMismatchText);
    else
        Say(kHint, QStringLiteral("备份账套时发生未知错误，请与开发商联系解决！"));
    LoadFileList();
}

void TfrmDataBackup::Restore()
{
    const QString caption = edtRestoreZT->text().trimmed();
    const QString dbName = edtDataRestoreDB->text().trimmed();
    if (caption.isEmpty() || dbName.isEmpty()) {
        Say(kInfo, QStringLiteral("恢复账套名称和恢复数据库名称都不能为空！"));
        return;
    }
    if (StartsWithDigit(dbName)) {
        Say(kInfo, QStringLiteral("恢复数据库名称不能使用以数字开头的字符串，请重新输入！"));
        edtDataRestoreDB->setFocus();
        return;
    }
    if (ShowMessageForm(kInfo, QStringLiteral("请确定是否要恢复数据？"), QStringLiteral("myokcancel"), QString(),
                        QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    // The file comes from the selected grid row. With no row the name is empty and path is just
    // the folder plus '\'.
    const QString name = MainGrid->Row() >= 1 ? MainGrid->GetCellAt(1, MainGrid->Row()) : QString();
    const QString path = m_folder + u'\\' + name;
    int result = -1;
    // On false, RunRestore has already shown the error, so there is nothing more to report here.
    if (!RunRestore([&](IVornServerAllDisp &server) {
            server.RestoreAccountSet(QStringLiteral("CW"), dbName, path, caption, QStringLiteral("Backup"), result);
        }))
        return;
    // A file this server did not sign: only the server administrator may let it in.
    if (result == resultcode::kUnsignedBackup || result == resultcode::kForeignBackup) {
        const QString why = result == resultcode::kUnsignedBackup ? QStringLiteral("没有服务器的签名")
                                                      : QStringLiteral("是由其他服务器签名的");
        QString login, password;
        if (ShowMessageForm(kInfo,
                            QStringLiteral("备份文件(%1)%2，无法确认它在备份之后没有被改动。\n确实要恢复它，须由服务器管理员确认。是否继续？")
                                .arg(name, why),
                            QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
                != QLatin1String("myok")
            || !AskRestoreConfirmation(login, password, this)) {
            // Declining either prompt ends the restore without a second call.
            LoadFileList();
            return;
        }
        // The confirmed call overwrites result, and the switch below reports its outcome.
        if (!RunRestore([&](IVornServerAllDisp &server) {
                server.RestoreAccountSetConfirmed(
                    {.DBName = dbName, .FilePath = path, .Caption = caption, .Login = login, .Password = password}, result);
            }))
            return;
    }
    m_succeeded = result == 0;
    switch (result) {
    case 0: Say(kInfo, QStringLiteral("数据恢复成功，请确定退出！")); break;
    case resultcode::kSetNameTaken: Say(kInfo, QStringLiteral("恢复数据库名已存在，请重新录入！")); break;
    case resultcode::kBackupMissing: Say(kInfo, QStringLiteral("备份文件名(%1)不存在！").arg(path)); break;
    case resultcode::kAlteredBackup:
        Say(kInfo, QStringLiteral("备份文件(%1)在备份之后被改动过，与服务器的签名不符，不能恢复！").arg(name), QStringLiteral("stop"));
        break;
    case resultcode::kWrongAdministrator:
        Say(QStringLiteral("错误"), QStringLiteral("管理员账号或密码不对，没有恢复数据！"), QStringLiteral("stop"));
        break;
    case resultcode::kSetInUse:
        Say(kInfo, QStringLiteral("    其他用户正在使用该数据库，造成数据恢复失败，请确认全部用户\n都已退出，并且关闭\"企业管理器\"或\"查询分析器\"后重试！"));
        break;
    default: Say(kInfo, QStringLiteral("恢复数据时发生未知错误，请与开发商联系解决！"));
    }
    // The success message asks the user to confirm and leave: the window does leave.
    if (m_succeeded) {
        accept();
        return;
    }
    LoadFileList();
}

// Catches only std::exception, showing its text, and returns false. True means the call returned
// and any result it set is valid.
bool TfrmDataBackup::RunRestore(const std::function<void(IVornServerAllDisp &)> &call)
{
    SetWorking(true);
    try {
        RunServerWork(WorkProgress, call);
    } catch (const std::exception &e) {
        SetWorking(false);
        Say(QStringLiteral("错误"),
            QStringLiteral("恢复数据时发生未知错误！\n错误信息： %1 ").arg(QString::fromStdString(e.what())),
            QStringLiteral("stop"));
        return false;
    }
    SetWorking(false);
    return true;
}

void TfrmDataBackup::bbDeleteClick()
{
    const QString name = MainGrid->Row() >= 1 ? MainGrid->GetCellAt(1, MainGrid->Row()) : QString();
    if (name.isEmpty())
        return;
    if (ShowMessageForm(kHint, QStringLiteral("你确定要删除选中的备份文件吗？"), QStringLiteral("myokcancel"), QString(),
                        QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    int result = -1;
    // Deleting reuses the backup call, with a marker string in the database-name argument and the
    // selected file's name.
    DataModule1->GetAppServer().BackupAccountSet(QStringLiteral("CW"), QStringLiteral("[#Delete#]"), name,
                                                 QStringLiteral("Backup"), result);
    Say(kHint, result == 0 ? QStringLiteral("删除备份文件成功！") : QStringLiteral("删除备份文件失败，请手工删除！"));
    LoadFileList();
}

bool ShowDataBackup(const QString &mode, QWidget *parent)
{
    TfrmDataBackup form(mode, parent);
    form.exec();
    // The outcome of the last backup or restore is returned however the window was closed.
    return form.Succeeded();
}
