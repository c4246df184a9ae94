#pragma once
// "科目自定义项设置": the custom items of one subject as check boxes, and the selection
// string: '0'/'1' per item, item i the i-th character from the right, thirty characters.

#include "uBaseForm.h"

#include <QCheckBox>
#include <QPushButton>

// Whether item `item` (1 on) is selected; characters beyond the text count as '0'.
bool CustomItemSelected(const QString &Selection, int Item);
// The thirty-character text of the flags of items 1, 2, ... in order.
QString CustomItemSelection(const QList<bool> &Flags);

class TFrmAtypeCustomSet : public TfrmBaseForm
{
    Q_OBJECT
public:
    TFrmAtypeCustomSet(const QString &Selection, const QStringList &ItemNames, const QString &SubjectText, QWidget *parent = nullptr);

    QString ResultText() const;

    QList<QCheckBox *> Boxes;
    QPushButton *btnOk, *btnCancel;
};

// The new selection after OK, the empty text after Cancel.
void SelectSubjectCustomItems(const QString &Selection, const QStringList &ItemNames, const QString &SubjectText, QString &Result);
// Test seam: while set, the dialog is handed to it instead of a modal loop; it answers
// whether the dialog was closed with OK.
extern std::function<bool(TFrmAtypeCustomSet &)> CustomSetScript;
