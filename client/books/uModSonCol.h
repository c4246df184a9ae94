#pragma once
// 编辑多栏式明细账: the set-up of one multi-column book, its main subject, its name and its
// columns. The head and every column are written together when the operator confirms; a
// refusal keeps the definition on screen.

#include "AssistMultiColumn.h"

#include "uBaseEditForm.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

class TModSonColForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TModSonColForm(QChar Mode, int BookID, const QString &SubjectID, const QString &SubjectCode, const QString &BookName,
                   QWidget *parent = nullptr);

    QLineEdit *edtSubject, *edtBookName;
    QPushButton *btnSelect, *btnOK, *btnCancel, *btnModify, *btnDelete;
    QTreeWidget *tvColumns;

    // Mode 'M' reads the book's columns first; false when they cannot be read.
    bool Prepare();
    void SelectMainSubject();
    void SaveSetup();
    void RenameColumn();
    void DeleteColumn();

    QChar Mode;
    int BookID = 0;
    QString SubjectID;
    QList<TSchemeColumn> QDS_AccountData;   // the rows behind the nodes of tvColumns

private:
    void FillTree();
    int SelectedColumn() const;
    bool ReloadColumns();
};

// Edits a multi-column book: Mode 'A' a new one (0 and empty texts), 'M' the book BookID
// with its main subject's id and code and its name. The caller lists its books again.
void OpenMultiColumnSetup(QChar Mode, int BookID, const QString &SubjectID, const QString &SubjectCode,
                          const QString &BookName, QWidget *parent = nullptr);

// Lays out in `box` the list of books of a condition dialog beside its buttons 增加科目,
// 修改科目 and 删除科目, which it makes.
void LayOutSchemeList(QWidget *box, QWidget *list, QPushButton *&add, QPushButton *&edit, QPushButton *&remove);

// Asks before a book goes with all its columns; true to go on.
bool AskDeleteScheme(const TColumnScheme &Scheme);

// A column title's length as the books count it, a character outside ASCII as two.
int ColumnTitleBytes(const QString &Title);
