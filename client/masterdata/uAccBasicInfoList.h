#pragma once
// The basic-information list window: one kind of basic information (the chart of accounts,
// the cash and bank subjects, units, employees, departments, areas, settlement modes or
// projects) browsed level by level, with the cards for adding and changing, delete and
// classify on the server, and for units the import from a workbook.

#include "uBaseQueryForm.h"

#include <QTabBar>

#include <functional>

class QTimer;
class TClientDataSet;
struct TUnitImportReport;

class TfrmAccBasicInfoList : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TfrmAccBasicInfoList(int FunctionID, QChar Kind, const QString &RootID, QWidget *parent = nullptr);

    // Sets the window up for its kind and loads the top level; False when there is nothing
    // to show (the first listing failed and no first record was added): the caller closes it.
    bool Start();

    // Lists the level of m_parentID: the first screen of rows at once, the rest a packet at
    // a time from the event loop (see CompleteLevel).
    bool LoadLevel();
    // True when every row of the level is in the grid.
    bool LevelComplete() const { return m_filledRows >= m_levelRows; }
    // Fetches the rows of the level not yet in the grid. The first input event anywhere
    // calls it, so that whatever the user does sees the whole level.
    void CompleteLevel();
    void OpenRow();
    void GoUp();
    bool RunAction(QChar Action);
    void UpdateRowState(int Row);
    // The subject tab with this index (hidden tabs counted) became the active one.
    void LoadAtypeActionExecute(int TabIndex);

    void tbAddClick();
    void tbEditClick();
    void tbDelClick();
    void tbClassClick();
    void tbConversionClick();

    int FunctionID() const { return m_functionID; }
    QChar Kind() const { return m_kind; }
    QString RootID() const { return m_rootID; }
    QString ParentID() const { return m_parentID; }
    int Level() const { return m_level; }
    QString Path() const { return m_path; }

    QTabBar *Main_PageControl;
    QAction *tbConversion;
    QAction *tbUp;
    // The rows of the level with the fields the grid shows.
    TClientDataSet *BasicDataSet;
    // The whole record of the row a card opens on.
    TClientDataSet *CardDataSet;

    // Where the import asks for its workbook and shows what it did; tests answer without
    // dialogs.
    std::function<QString()> AskImportFile;
    std::function<void(const TUnitImportReport &report)> ShowImportReport;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct TabRoot {
        QString caption;
        QString root;
    };
    void SetUpKind();
    bool SetUpSubjectTabs();
    QList<TabRoot> StandardTabs() const;
    bool TopClassTabs(QList<TabRoot> &tabs);
    bool StandardLayout() const { return m_kmShowType != QLatin1String("1"); }
    bool OnAllSubjectsTab() const;
    QString TableName() const;
    // The grid rows of the data set's rows not yet in it.
    void FillGrid();
    // Appends the next packet of the level (the timer's step).
    void LoadNextRows();
    void EndLoading();
    // Completes the level when the grid's position shows rows not yet fetched.
    void CompleteIfBeyondLoaded();
    int RowLevel() const;
    void GridKeyDown(int &key, Qt::KeyboardModifiers modifiers);
    // Fetches the whole record of a row of the level into CardDataSet; False when it is gone.
    bool OpenCardRecord(int RowNo);
    bool Add(int CopyFlag);
    // The first record of an empty level, card after card until one is cancelled.
    bool AddFirst();
    // 分类 on a class: enters it and adds a member there.
    bool AddToClass(const QString &classId);
    // Reloads the level after an action and puts the grid back on its row.
    bool ReloadAfter(QChar Action, int gridRow);
    bool Delete();
    bool Classify(int CopyFlag);
    void ShowDeleteRefusal(int code);
    bool ShowClassifyRefusal(int code);
    void ImportUnits(const QString &file);

    int m_functionID;
    QChar m_kind;
    QString m_rootID;
    QString m_parentID;
    QString m_currentID;
    int m_level = 1;
    QString m_path = QStringLiteral("\\");
    QString m_classifyPath;    // the path before a classify, restored when its reload fails
    QStringList m_pathStack;   // per level 1..10
    QString m_kmShowType = QStringLiteral("0");
    int m_accountVocation = 0;
    QList<TabRoot> m_tabs;     // by tab index
    int m_levelRows = 0;       // the rows the server listed for the level
    int m_filledRows = 0;      // of them, those in the grid
    QTimer *m_restTimer;       // appends the next packet of the level from the event loop
    QObject *m_inputWatch;     // completes the level on input, while it loads
};

// Creates the list window of a kind and shows it (an MDI child of the main window); nullptr
// when it closed again at once.
TfrmAccBasicInfoList *ShowBasicInfoList(QWidget *parent, int FunctionID, QChar Kind, const QString &RootID);
