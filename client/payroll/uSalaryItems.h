#pragma once
// "工资项目": the wage items, the salary sheet's columns. The base wage is the fixed first
// row (the employee's own base wage, not an item); item 0 is the income tax. The list adds,
// changes and deletes items through the server's procedures, which keep the rules (an income
// item goes to wages payable, an item in use is not deleted). The grid keeps the column
// layout the operator saved for it.

#include "uBaseForm.h"
#include "uBaseQueryForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

class TQueryDataSet;

// One wage item as the dialog edits it.
struct TSalaryItem {
    qint64 Id = 0;
    qint64 OrderId = 0;
    QString Name;
    QChar Type = u'I';                    // 'I' 增项, 'D' 减项
    QString State = QStringLiteral("Enabled");
    QString SubjectName, SubjectId;
};

class TAddSalaryIform : public TfrmBaseForm
{
    Q_OBJECT
public:
    TAddSalaryIform(QChar Mode, const TSalaryItem &Item, QWidget *parent = nullptr);

    void btbyesClick();
    void PickSubject();
    TSalaryItem Result() const;

    QLineEdit *edtname1, *AEdit1;
    QRadioButton *rbIncome, *rbDeduction;
    QCheckBox *ckbstate;
    QToolButton *btnSubject;
    QPushButton *btbyes, *btbno;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TypeChanged();
    TSalaryItem m_item;
};

class TESalaryIform : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    enum Column { cNo, cName, cType, cState, cSubject, cColumns };
    // The grid row of the base wage; the items follow it.
    static constexpr int kBaseWageRow = 1;

    explicit TESalaryIform(QWidget *parent = nullptr);

    void LoadList();
    void tbAddClick();
    void tbEditClick();
    void tbDelClick();
    // The item of a grid row; nothing for the base wage row and the empty rows.
    std::optional<TSalaryItem> RowItem(int row) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Enter, Esc, Insert and Delete of the list; True when the key was one of them.
    bool ListKey(QKeyEvent *event);
    void Save(QChar Mode, const TSalaryItem &Item);
    QList<TSalaryItem> m_items;
    TQueryDataSet *m_query;
    QString m_wagesPayableId;
};

// Runs the dialog (mode 'A' add, 'U' change); True with the item as confirmed.
bool EditSalaryItem(QChar Mode, TSalaryItem &Item);
// Test seam: while set, the dialog is handed to it instead of a modal loop; it answers the
// dialog's result (QDialog::Accepted or Rejected).
extern std::function<int(TAddSalaryIform &)> SalaryItemEditScript;

// Opens the list window as an MDI child of the main window.
void ShowSalaryItemList(QWidget *parent);
