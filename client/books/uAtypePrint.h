#pragma once
// "账表打印框": prints the book of one subject as ruled ledger pages. It shows the subject's
// print settings kept on the server, lets the operator change them, prepares the book's rows
// (the opening balance, the voucher rows with their running balance, month totals and
// cumulative rows), arranges them into pages with the carried rows "见下页" and "承上页",
// and prints them through the window's print menu.

#include "uBaseEditForm.h"

#include <QString>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TClientDataSet;
class TPrintPopupMenu;
class TStringExGrid;

// The print settings of one subject.
struct TAtypePrintRecord
{
    QString SelfID;     // the subject (server field AccountID)
    QString CodeName;
    QString LongName;
    QString Direction;  // "d"/"D" for a debit subject
    bool PRINTBEFOREPAGE = false;
    bool PRINTNEXTPAGE = false;
    bool PRINTBEFORETOTAL = false;
    bool PRINTNEXTTOTAL = false;
    bool PRINTMONTHNEWPAGE = true;
    bool PRINTALLYEAR = false;
    int PRINTPAGEROWCOUNT = 80;
    int PRINTPAGECOUNT = 0;
    int TotalPages = 0;
};

// The settings used when the server keeps none for the subject.
void SetDefaultPrintConfig(TAtypePrintRecord &Record);

class TAtypePrintForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TAtypePrintForm(QChar Kind, const TAtypePrintRecord &Record, QWidget *parent = nullptr);
    ~TAtypePrintForm() override;

    QAction *tbPrint;
    QLineEdit *edSubject;
    QLabel *lblNextPage, *lblNextTotal, *lblBeforePage, *lblBeforeTotal, *lblMonthNewPage, *lblAllYear;
    QLabel *lblRowCount, *lblPageCount, *lblTotalPages;
    QListWidget *lbxProgress;
    QSpinBox *edStartPage, *edEndPage;
    QPushButton *btnSelect, *btnConfig, *btnPrepare, *btnCancel;
    TStringExGrid *Pool_Grid;
    TPrintPopupMenu *PrintPopupMenu;

    TAtypePrintRecord Record;
    bool Prepared = false;
    int PageCount = 0;

    // The record's settings from the server (defaults when it keeps none); False when
    // they could not be read.
    bool ReadPrintConfig();
    void ShowPrintConfig();
    void btnSelectClick();
    void btnConfigClick();
    void btnPrepareClick();
    void tbPrintClick();
    bool PrepareData();
    // The book's rows of the subject into Pool_Grid; False when the server refused them.
    bool PrepareBookRows(const QString &Mode, const QString &SubjectID);
    // Pool_Grid's rows arranged into pages of the record's lines.
    bool PaginateBook();
    // The print style's name: the book kind's, so that each kind keeps its own style.
    QString PrintStyleCaption() const;

private:
    void PrintPopupMenuBeforePrint(TPrintPopupMenu &Sender, bool &CanPrint);
    void PrintPopupMenuAfterPrint();
    void TickProgress(int Count, bool On);

    QChar m_kind;
    std::unique_ptr<TClientDataSet> m_masterData;
};

// Opens the printing window modally on a copy of the record.
void ShowBookPrint(QChar Kind, const TAtypePrintRecord &Record);
