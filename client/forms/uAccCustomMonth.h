#pragma once
// The period dialog "用户自定义期间号": the twelve accounting periods of the account set and the
// opening period, editable until the books are opened.

#include "uBaseEditForm.h"

#include <QComboBox>
#include <QPushButton>

class TStringExGrid;

class TfrmAccCustomMonth : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmAccCustomMonth(QWidget *parent = nullptr);

    enum { colPeriod = 0, colStart = 1, colEnd = 2, colDays = 3 };

    QComboBox *cbx1;
    QPushButton *bbAutCreate, *bbYes, *bbExit;
    TStringExGrid *GridMain;

    // Reads the flags and the periods (making sure the server holds twelve) and shows them.
    void FormCreate();
    // Checks the cell being left: False (focus stays) when it holds no valid date or number,
    // or an end date before the period's start (then replaced by start + days - 1).
    bool CheckCell(int col, int row);
    void bbYesClick();
    void bbAutCreateClick();

    bool Saved() const { return m_saved; }
    bool BooksOpened() const { return m_booksOpened; }

private:
    void ShowRows();
    // From the row down: each row's end from its start and days (the first row's days from
    // its dates when byEnd), the next row starting the day after.
    void Recalculate(int row, bool byEnd);

    bool m_saved = false;
    bool m_booksOpened = false;
    bool m_checking = false;
};

// Shows the dialog modally; True when the operator saved.
bool ShowAccCustomMonth(QWidget *parent = nullptr);
