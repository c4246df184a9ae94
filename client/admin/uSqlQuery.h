#pragma once
// "查询调试器": the administrator's SQL tool. Text typed, loaded or saved (.SQL files in GBK),
// run on the open account set through the server's query-tool channel, a SELECT's rows in
// a read-only grid; find and replace in the text.

#include "uBaseEditForm.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <functional>

class QDialog;
class QVBoxLayout;
class TClientDataSet;
class TStringExGrid;

class TfrmQuery : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmQuery(QWidget *parent = nullptr);

    static constexpr int kMaxText = 8000;

    QPlainTextEdit *Memo1;
    TClientDataSet *cdsQuery;
    TStringExGrid *DBGrid1;
    QSplitter *Splitter1;
    QLineEdit *Edit1;
    QStatusBar *sbFoot;
    QAction *acOpen, *acSave, *acSaveAs, *acClose, *acRun, *Action1, *acFind, *acReFind, *acReplace, *acHelp, *acAbout;
    QAction *acUndo, *acCopy, *acCut, *acPaste, *acDelete, *acSelectAll;

    // The file dialogs; tests answer without them. An empty name cancels.
    std::function<QString()> AskOpenFileName;
    std::function<QString()> AskSaveFileName;
    // The file that 保存 writes to; empty until one was opened or saved.
    QString FileName;

    void acRunExecute();
    void acOpenExecute();
    void acSaveExecute();
    void acSaveAsExecute();
    void acFindExecute();
    void acReFindExecute();
    void acReplaceExecute();
    void acAboutExecute();
    void acHelpExecute();
    void Action1Execute();

    // Looks for the text (case-sensitive) from the end of the selection, or from the start
    // when nothing is selected, to the end, and selects it; false when it is not there.
    bool FindNext(const QString &text);
    // The replace dialog's two buttons: they say "没有找到相匹配的字符串。" when nothing is found.
    bool ReplaceDialogFind(const QString &text);
    bool ReplaceDialogReplace(const QString &text, const QString &replacement);
    // The text that 运行 sends: the selection, or all of it.
    QString TextToRun() const;

private:
    void BuildActions();
    void BuildMenusAndToolbar(QVBoxLayout *layout);
    void FillGrid();
    void ShowGrid(bool on);
    void ShowCaret();
    void CopySelectedField();
    void KeepWithinLimit(int position, int added);
    QDialog *FindDialog(bool replace);
    QString m_lastFind;
    QDialog *m_findDialog = nullptr;
    QDialog *m_replaceDialog = nullptr;
};

// Shows the tool modally.
void ShowSqlQuery(QWidget *parent = nullptr);
