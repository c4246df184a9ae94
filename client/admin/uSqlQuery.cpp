/*
 * Builds the SQL tool's window: an editor above a read-only grid in a vertical splitter, with
 * menus, a toolbar and a status bar showing the caret's line and column. 运行 resets cdsQuery and
 * sends the selection or the whole text through the app server's RunQueryTool. Only when the
 * result is zero or more does it open cdsQuery and copy its rows into the grid. Files are read and
 * written as GBK, with FileName linking 打开, 保存 and 另存为. Find and replace share FindNext, which
 * also remembers the text for F3, and the two dialogs are built on first use and kept.
 */
#include "uSqlQuery.h"

#include "ClientDataSet.h"
#include "GbkText.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <algorithm>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("查询调试器");
const QString kFileFilter = QStringLiteral("*.SQL;*.TXT|*.SQL;*.TXT|*.*|*.*");

// The filter as Qt's dialogs take it.
QString DialogFilter()
{
    // Turns the pipe-separated pairs of description and pattern into Qt's "description (patterns)"
    // form joined by ";;", here "*.SQL;*.TXT (*.SQL *.TXT);;*.* (*.*)"; the i + 1 bound drops a
    // trailing unpaired part.
    const QStringList parts = kFileFilter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return filters.join(QStringLiteral(";;"));
}

void NothingFound()
{
    // Only the replace dialog's buttons show this; the plain find dialog and F3 stay silent when
    // nothing matches.
    ShowMessageForm(QString(), QStringLiteral("没有找到相匹配的字符串。"), QStringLiteral("myok"), QString(),
                    QStringLiteral("stop"));
}

// Holds the wait cursor for one scope, so it is restored on every return and when an exception
// passes through.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TfrmQuery::TfrmQuery(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(kCaption);
    resize(760, 540);
    cdsQuery = new TClientDataSet(this);
    cdsQuery->setObjectName(QStringLiteral("cdsQuery"));
    cdsQuery->ProviderName = QStringLiteral("QueryProvider2");
    // Query rows come through the provider QueryProvider2 of the data module's connection; without
    // a data module no server is set.
    cdsQuery->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    DBGrid1 = new TStringExGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetReadOnly(true);
    DBGrid1->AutoColWidth = false;
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(Memo1);
    Splitter1->addWidget(DBGrid1);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    sbFoot = new QStatusBar(this);
    sbFoot->setObjectName(QStringLiteral("sbFoot"));
    sbFoot->setSizeGripEnabled(false);
    // ShowCaret finds this label with findChild, so it has to stay the bar's only QLabel.
    sbFoot->addWidget(new QLabel(sbFoot), 1);

    BuildActions();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildMenusAndToolbar(layout);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(sbFoot);
    ShowGrid(false);

    // Every change to the text goes through KeepWithinLimit, so typing, pasting and loading a file
    // are all cut to kMaxText characters.
    connect(Memo1->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { KeepWithinLimit(position, added); });
    connect(Memo1, &QPlainTextEdit::cursorPositionChanged, this, &TfrmQuery::ShowCaret);
    // Clicking, pressing a mouse button or releasing a key in the grid copies the current cell
    // into Edit1 beside the toolbar.
    connect(DBGrid1, &TCustomExGrid::OnClick, this, &TfrmQuery::CopySelectedField);
    connect(DBGrid1, &TCustomExGrid::OnMouseDown, this, [this](QMouseEvent *) { CopySelectedField(); });
    DBGrid1->OnKeyUp = [this](int &, Qt::KeyboardModifiers) { CopySelectedField(); };
    FormCreate();
    ShowCaret();
    Memo1->setFocus();
}

void TfrmQuery::BuildActions()
{
    auto action = [this](const char *name, const QString &caption, const QKeySequence &key, void (TfrmQuery::*run)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        // Each action is added to the form, so its shortcut works anywhere in the window even when
        // it sits in no menu or toolbar, as with Action1.
        a->setShortcutContext(Qt::WindowShortcut);
        if (run)
            connect(a, &QAction::triggered, this, run);
        addAction(a);
        return a;
    };
    acOpen = action("acOpen", QStringLiteral("打开"), QKeySequence(Qt::CTRL | Qt::Key_O), &TfrmQuery::acOpenExecute);
    acSave = action("acSave", QStringLiteral("保存"), QKeySequence(Qt::CTRL | Qt::Key_S), &TfrmQuery::acSaveExecute);
    acSaveAs = action("acSaveAs", QStringLiteral("另存为"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S),
                      &TfrmQuery::acSaveAsExecute);
    acClose = action("acClose", QStringLiteral("退出"), QKeySequence(), nullptr);
    connect(acClose, &QAction::triggered, this, &QWidget::close);
    acRun = action("acRun", QStringLiteral("运行"), QKeySequence(Qt::Key_F5), &TfrmQuery::acRunExecute);
    Action1 = action("Action1", QString(), QKeySequence(Qt::CTRL | Qt::Key_R), &TfrmQuery::Action1Execute);
    acFind = action("acFind", QStringLiteral("查找"), QKeySequence(Qt::CTRL | Qt::Key_F), &TfrmQuery::acFindExecute);
    acReFind = action("acReFind", QStringLiteral("重复查找"), QKeySequence(Qt::Key_F3), &TfrmQuery::acReFindExecute);
    acReplace = action("acReplace", QStringLiteral("替换"), QKeySequence(), &TfrmQuery::acReplaceExecute);
    acHelp = action("acHelp", QStringLiteral("SQL 帮助"), QKeySequence(Qt::Key_F1), &TfrmQuery::acHelpExecute);
    acAbout = action("acAbout", QStringLiteral("关于"), QKeySequence(Qt::CTRL | Qt::Key_F1), &TfrmQuery::acAboutExecute);
    acUndo = action("acUndo", QStringLiteral("取消"), QKeySequence(Qt::ALT | Qt::Key_Backspace), nullptr);
    acCopy = action("acCopy", QStringLiteral("复制"), QKeySequence(Qt::CTRL | Qt::Key_C), nullptr);
    acCut = action("acCut", QStringLiteral("剪切"), QKeySequence(Qt::CTRL | Qt::Key_X), nullptr);
    acPaste = action("acPaste", QStringLiteral("粘贴"), QKeySequence(Qt::CTRL | Qt::Key_V), nullptr);
    acDelete = action("acDelete", QStringLiteral("删除"), QKeySequence(), nullptr);
    acSelectAll = action("acSelectAll", QStringLiteral("全选"), QKeySequence(), nullptr);
    // The editor's own keys do the editing while it has the focus.
    for (QAction *a : {acUndo, acCopy, acCut, acPaste})
        a->setShortcutContext(Qt::WidgetShortcut);
    // These actions always act on the editor, whichever way they are triggered.
    connect(acUndo, &QAction::triggered, Memo1, &QPlainTextEdit::undo);
    connect(acCopy, &QAction::triggered, Memo1, &QPlainTextEdit::copy);
    connect(acCut, &QAction::triggered, Memo1, &QPlainTextEdit::cut);
    connect(acPaste, &QAction::triggered, Memo1, &QPlainTextEdit::paste);
    connect(acDelete, &QAction::triggered, this, [this] { Memo1->textCursor().removeSelectedText(); });
    connect(acSelectAll, &QAction::triggered, Memo1, &QPlainTextEdit::selectAll);
}

void TfrmQuery::BuildMenusAndToolbar(QVBoxLayout *layout)
{
    auto *menus = new QMenuBar(this);
    QMenu *file = menus->addMenu(QStringLiteral("文件"));
    file->addActions({acOpen, acSave, acSaveAs});
    file->addSeparator();
    file->addAction(acClose);
    QMenu *edit = menus->addMenu(QStringLiteral("编辑"));
    edit->addActions({acUndo});
    edit->addSeparator();
    edit->addActions({acCopy, acCut, acPaste, acDelete, acSelectAll});
    edit->addSeparator();
    edit->addActions({acFind, acReFind, acReplace});
    QMenu *help = menus->addMenu(QStringLiteral("帮助"));
    help->addActions({acHelp, acAbout});
    layout->setMenuBar(menus);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->addActions({acOpen, acSave, acRun});
    toolbar->addSeparator();
    toolbar->addAction(acClose);
    auto *row = new QHBoxLayout;
    row->addWidget(toolbar, 1);
    row->addWidget(Edit1);
    layout->addLayout(row);
}

void TfrmQuery::KeepWithinLimit(int position, int added)
{
    // characterCount includes the closing paragraph separator, hence the minus one. Example: with
    // 7990 characters, a paste of 30 gives an excess of 20, so the text from position + 10 to
    // position + 30 is removed and the first 10 pasted characters stay. The removal fires
    // contentsChange again with nothing added, which returns at once.
    const int excess = Memo1->document()->characterCount() - 1 - kMaxText;
    if (excess <= 0 || added <= 0)
        return;
    const int cut = std::min(excess, added);
    QTextCursor cursor(Memo1->document());
    cursor.setPosition(position + added - cut);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void TfrmQuery::ShowCaret()
{
    const QTextCursor cursor = Memo1->textCursor();
    auto *panel = sbFoot->findChild<QLabel *>();
    panel->setText(QStringLiteral("行：%1,列：%2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}

QString TfrmQuery::TextToRun() const
{
    const QTextCursor cursor = Memo1->textCursor();
    if (!cursor.hasSelection())
        return Memo1->toPlainText();
    // selectedText marks line breaks with U+2029; turning them into newlines lets a multi-line
    // selection reach the server as the same lines.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void TfrmQuery::acRunExecute()
{
    TWaitCursor wait;
    // Closing and clearing parameters, index and filter first keeps settings of the previous
    // result off the new one.
    cdsQuery->Close();
    cdsQuery->Params.Clear();
    cdsQuery->SetIndexFieldNames(QString());
    cdsQuery->SetFiltered(false);
    cdsQuery->SetFilter(QString());
    // -1 means no result: it stays when the call throws, and then the set is not opened.
    int result = -1;
    QString failure;
    try {
        DataModule1->GetAppServer().RunQueryTool(TextToRun(), result);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
        result = -1;
    }
    if (result >= 0)
        cdsQuery->Open();
    // A statement that returns no fields hides the grid; a result with fields but no records shows
    // it with one empty row.
    const bool rows = result >= 0 && cdsQuery->Active() && cdsQuery->FieldCount() > 0;
    if (rows)
        FillGrid();
    ShowGrid(rows);
    // The error text appears after the grid is hidden, so no old rows are visible behind it.
    if (!failure.isEmpty())
        ShowMessageForm(kCaption, failure, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

void TfrmQuery::FillGrid()
{
    DBGrid1->ClearGrid();
    // Column 0 is a narrow margin and row 0 holds the field names, with records from row 1.
    // Example: 3 fields and 5 records give 4 columns and 6 rows.
    DBGrid1->SetColCount(cdsQuery->FieldCount() + 1);
    DBGrid1->SetRowCount(std::max(2, cdsQuery->RecordCount() + 1));
    DBGrid1->SetColWidths(0, 12);
    for (int c = 0; c < cdsQuery->FieldCount(); ++c) {
        DBGrid1->GridCols()[c + 1]->SetCaption(cdsQuery->Fields(c).FieldName);
        DBGrid1->SetColWidths(c + 1, 80);
    }
    int row = 1;
    for (cdsQuery->First(); !cdsQuery->Eof(); cdsQuery->Next(), ++row)
        for (int c = 0; c < cdsQuery->FieldCount(); ++c)
            DBGrid1->SetCells(c + 1, row, cdsQuery->Fields(c).AsString());
    // Back to the first record with the set left open, so CopySelectedField still finds it active.
    cdsQuery->First();
}

void TfrmQuery::ShowGrid(bool on)
{
    DBGrid1->setVisible(on);
    // The splitter's bar follows the grid.
    Splitter1->handle(1)->setVisible(on);
    // Hiding the grid also empties the copied cell, so Edit1 never shows a value from rows out of
    // sight.
    if (!on)
        Edit1->clear();
}

void TfrmQuery::Action1Execute()
{
    // Ctrl+R toggles the grid by hand, so it can show the previous rows, or an empty grid before
    // any run.
    ShowGrid(DBGrid1->isHidden());
}

void TfrmQuery::CopySelectedField()
{
    // Nothing is copied while the grid is hidden or the set is closed.
    if (!cdsQuery->Active() || DBGrid1->isHidden())
        return;
    Edit1->setText(DBGrid1->Cells(DBGrid1->GetCurColIndex(), DBGrid1->Row()));
}

void TfrmQuery::acOpenExecute()
{
    const QString name = AskOpenFileName ? AskOpenFileName()
                                         : QFileDialog::getOpenFileName(this, QString(), FileName, DialogFilter());
    if (name.isEmpty())
        return;
    TWaitCursor wait;
    Memo1->clear();
    QFile file(name);
    if (file.open(QIODevice::ReadOnly))
        Memo1->setPlainText(FromGbk(file.readAll()));
    FileName = name;
}

void TfrmQuery::acSaveExecute()
{
    // With no file yet, 保存 acts as 另存为, which sets FileName and calls back here; with a name it
    // overwrites that file without asking.
    if (FileName.isEmpty()) {
        acSaveAsExecute();
        return;
    }
    QFile file(FileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(ToGbk(Memo1->toPlainText()));
}

void TfrmQuery::acSaveAsExecute()
{
    // An empty editor is never saved, not even by a first 保存.
    if (Memo1->document()->isEmpty())
        return;
    const QString name = AskSaveFileName ? AskSaveFileName()
                                         : QFileDialog::getSaveFileName(this, QString(), FileName, DialogFilter());
    if (name.isEmpty())
        return;
    FileName = name;
    acSaveExecute();
}

bool TfrmQuery::FindNext(const QString &text)
{
    if (text.isEmpty())
        return false;
    // The text is remembered before searching, so F3 repeats it even after a failed search.
    m_lastFind = text;
    const QTextCursor current = Memo1->textCursor();
    // Starting at the selection's end makes repeated calls step through the matches; the caret
    // alone is ignored, so with no selection the search starts at the top. There is no
    // wrap-around, and after the last match the selection stays.
    const int from = current.hasSelection() ? current.selectionEnd() : 0;
    const QTextCursor found = Memo1->document()->find(text, from, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return false;
    Memo1->setTextCursor(found);
    return true;
}

bool TfrmQuery::ReplaceDialogFind(const QString &text)
{
    if (FindNext(text))
        return true;
    NothingFound();
    return false;
}

bool TfrmQuery::ReplaceDialogReplace(const QString &text, const QString &replacement)
{
    if (!FindNext(text)) {
        NothingFound();
        return false;
    }
    // FindNext has just selected the match, so inserting over the selection replaces exactly that
    // occurrence.
    Memo1->textCursor().insertText(replacement);
    return true;
}

QDialog *TfrmQuery::FindDialog(bool replace)
{
    // A reference to the member, so a new dialog lands in the matching slot; each kind is built
    // once and reused with its typed text.
    QDialog *&dialog = replace ? m_replaceDialog : m_findDialog;
    if (dialog)
        return dialog;
    dialog = new QDialog(this);
    dialog->setObjectName(replace ? QStringLiteral("ReplaceDialog1") : QStringLiteral("FindDialog1"));
    dialog->setWindowTitle(replace ? QStringLiteral("替换") : QStringLiteral("查找"));
    auto *what = new QLineEdit(dialog);
    what->setObjectName(QStringLiteral("FindText"));
    auto *with = new QLineEdit(dialog);
    with->setObjectName(QStringLiteral("ReplaceText"));
    auto *next = new QPushButton(QStringLiteral("查找下一个"), dialog);
    auto *grid = new QVBoxLayout(dialog);
    grid->addWidget(new QLabel(QStringLiteral("查找内容："), dialog));
    grid->addWidget(what);
    if (replace) {
        grid->addWidget(new QLabel(QStringLiteral("替换为："), dialog));
        grid->addWidget(with);
        auto *swap = new QPushButton(QStringLiteral("替换"), dialog);
        grid->addWidget(swap);
        connect(swap, &QPushButton::clicked, this, [this, what, with] { ReplaceDialogReplace(what->text(), with->text()); });
        connect(next, &QPushButton::clicked, this, [this, what] { ReplaceDialogFind(what->text()); });
    } else {
        with->hide();
        connect(next, &QPushButton::clicked, this, [this, what] { FindNext(what->text()); });
    }
    grid->addWidget(next);
    return dialog;
}

void TfrmQuery::acFindExecute()
{
    FindDialog(false)->show();
}

void TfrmQuery::acReFindExecute()
{
    // Without a remembered text, F3 opens the find dialog instead.
    if (m_lastFind.isEmpty())
        acFindExecute();
    else
        FindNext(m_lastFind);
}

void TfrmQuery::acReplaceExecute()
{
    FindDialog(true)->show();
}

void TfrmQuery::acHelpExecute()
{
    // The SQL reference is looked up beside the executable and opened by the desktop's handler for
    // that file.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/tsqlref.chm")));
}

void TfrmQuery::acAboutExecute()
{
    ShowMessageForm(kCaption, QStringLiteral("Ledra查询调试器"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

void ShowSqlQuery(QWidget *parent)
{
    // Runs modally and is destroyed on return, together with the dialogs and data set it owns.
    TfrmQuery form(parent);
    form.exec();
}
