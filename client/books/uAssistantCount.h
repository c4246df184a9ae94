#pragma once
// The auxiliary books window (辅助核算账簿): one book of the twenty-four for its whole life,
// its summary view (the list of an item's subjects or of a subject's items, the
// three-column book, the multi-column book) and the detail book behind it, in the amount, quantity or foreign
// form, with the drill to the vouchers.

#include "AssistantLayouts.h"
#include "Decimal.h"
#include "KnownIds.h"
#include "uBaseQueryForm.h"

class QComboBox;
class QLabel;
class TClientDataSet;
class TExEdit;

class TFrmAssistantCount : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TFrmAssistantCount(int FunctionID, QWidget *parent = nullptr);

    int FunctionID;
    QString BookCode, BookKind, BookTitle;
    QChar Dimension;
    TAuxConditions Conditions;   // periods, flag, subject, the four ids, summary mask
    QString ItemId = knownid::kTreeRoot, UnitIdList;
    int SchemeOrderId = 0;       // multi-column books: the column scheme and its direction
    QString SchemeDirection;
    QString DetailMode = QStringLiteral("0");
    QString LayoutName, CodeCaption, NameCaption;
    TColumnMap Columns;

    TStringExGrid *Atype_Grid;   // never shown
    QComboBox *DisMode_Box;
    TExEdit *Atype_Edit, *Xtype_Edit;
    QLabel *Label_Atype, *Label_Xtype, *Label_Month, *Label_DisMode;
    QAction *tbQuery, *tbDetail, *tbList, *tbBillMode, *tbDraft;

    // The selection step of a book; false when the conditions were cancelled on opening
    // (the window then closes).
    bool SelectBook(const QString &Code);
    bool AskConditions();
    void BuildSummaryView();
    void BuildList();
    void BuildThreeColumnBook();
    void BuildMultiColumnBook();
    void BuildDetailBook();

    void tbQueryClick();
    void tbDetailClick();
    void tbListClick();
    void tbBillModeClick();
    void tbDraftClick();
    void tbExitClick();
    void ItemBoxClick();
    void SubjectBoxClick();
    void MainGridDblClick();
    // The voucher id kept for a grid row (0 when none).
    qint64 RowVoucher(int row) const;

private:
    int DisplayMode() const;
    void Layout(const QString &name, const QString &code, const QString &nameCaption);
    bool LoadSubjects();
    void CopyItemId();
    // The book of the mode shown anew: the detail lines, or the summary rows.
    void ShowBook();
    // The same, asking the summary's conditions again first (the detail keeps its own).
    void QueryBook();
    void SetCaption(const QString &suffix);
    void SetToolbar(bool query, bool detail, bool list, bool voucher, bool summary);
    void ShowBoxes(bool subject, bool item);
    void SetMonthLabel();
    void SetYearHeaders();
    void Cell(TColumnRole role, int row, const QString &text);
    // The direction, amount, quantity, price and foreign cells of a running balance.
    void BalanceCells(int row, const QString &direction, const Decimal &balance, const Decimal &quantity, const Decimal &foreign);
    void MovementCells(int row, const Decimal &debit, const Decimal &credit, const Decimal &debitQty, const Decimal &creditQty,
                       const Decimal &debitForeign, const Decimal &creditForeign);
    QString ItemFullName() const;
    QString SubjectFullName() const;
};

// The main window's commands: the book of a code in a window of its own.
TFrmAssistantCount *ShowAssistantBook(int FunctionID, const QString &BookCode, QWidget *parent = nullptr);
