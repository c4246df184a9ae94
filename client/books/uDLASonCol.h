#pragma once
// 多栏账簿: the multi-column book of a subject over a range of periods, every voucher row with
// its debit, credit and running balance spread over the book's analysis columns, with the
// opening row and each month's total and cumulative rows; and its condition dialog
// (多栏账选择框), which lists the books, keeps the saved sets of module "DL" and opens
// their set-up.

#include "AssistMultiColumn.h"
#include "uAssistCondition.h"
#include "uBaseQueryForm.h"

class QLabel;
class QTreeWidget;

class TFrmDLASonColQuery : public TFrm_AccountConditionBase
{
    Q_OBJECT
public:
    explicit TFrmDLASonColQuery(QWidget *parent = nullptr);

    QTreeWidget *AtypeTree;
    QPushButton *btnAddBook, *btnEditBook, *btnDeleteBook;
    QList<TColumnScheme> Books;   // beside the nodes of AtypeTree
    int BookID = 0;
    QString SubjectID, Direction, BookText;

    // Lists the operator's books again.
    void LoadBooks();
    void AddBook();
    void EditBook();
    void DeleteBook();
    void btnOKClick();

private:
    int SelectedBook() const;
    QString SavedBookText() const;
};

// The conditions of a book; true when confirmed by "确定(&Y)", and then the six values are
// the chosen ones.
bool AskMultiColumnConditions(int &FirstPeriod, int &LastPeriod, int &IncludeUnposted, int &BookID, QString &SubjectID,
                              QString &Direction, QWidget *parent = nullptr);

class TFrmDLASonCol : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TFrmDLASonCol(int FunctionID, QWidget *parent = nullptr);

    int FunctionID;
    QString ModuleName = QStringLiteral("DL");
    int FirstPeriod = 0, LastPeriod = 0, IncludeUnposted = 0, BookID = 0;
    QString SubjectID, Direction;
    QList<TSchemeColumn> BookColumns;
    QLabel *lblSubject, *lblMonth;
    QAction *tbBillMode, *tbQuery;

    // Asks the conditions and, when they are confirmed, loads the book.
    void OpenBook();
    void LoadBook();
    void tbQueryClick();
    void tbBillModeClick();
    // The voucher behind a grid row (0 for the opening and total rows).
    qint64 RowVoucher(int row) const;

private:
    bool AskConditions();
    void WriteRows(const TMultiColumnBook &Book);
};

// The main window's command "多栏账".
TFrmDLASonCol *ShowMultiColumnBook(int FunctionID, QWidget *parent = nullptr);
