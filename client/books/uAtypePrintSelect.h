#pragma once
// The selection dialog of 账表打印: the subjects of a book kind (现金日记账, 明细分类账) from
// the server; the chosen one opens the printing window. 其它项目 lists the book cover and
// the title page, each printed from a window of its own.

#include "uBaseEditForm.h"

#include <QStringList>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class TStringExGrid;

class TAtypePrintSelectForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TAtypePrintSelectForm(QChar Kind, QWidget *parent = nullptr);

    QRadioButton *rbCash, *rbDetail, *rbOther;
    QLabel *lblSubject;
    QPushButton *btnSelect, *btnOK, *btnCancel;
    TStringExGrid *Main_Grid;

    // The kind's subjects from the server into the list; False when they could not be read.
    bool ReadSubjects();
    void btnOKClick();
    void btnSelectClick();

private:
    void ChooseKind(QChar Kind);
    void FillList();

    struct TSubject {
        QString SelfID, CodeName, LongName, Direction;
        bool HasChildren = false;
    };
    QChar m_kind;
    std::vector<TSubject> m_subjects;
};

// 'C' 现金日记账, 'D' 明细分类账, 'O' 其它项目: shows the dialog when the subjects could be read.
void ShowBookPrintSelect(QChar Kind);
