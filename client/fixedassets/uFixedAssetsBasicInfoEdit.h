#pragma once
// "固定资产基础资料编辑": the name of a class, way or state; a way's addition or decrease and,
// for an addition, the subject it posts against.

#include "uBaseForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>

class TfrmFixBasicEdit : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmFixBasicEdit(QChar Kind, QWidget *parent = nullptr);

    void SetValues(const QString &Name, int NType, const QString &SubjectName, const QString &SubjectId);
    void bbOkClick();
    void reATypeClick();   // the subject picker
    void rgpTypeClick();

    QString Name() const { return tdtName->text(); }
    int NType() const { return m_ntype; }
    QString SubjectName() const { return reAType->text(); }
    QString SubjectId() const { return m_subjectId; }

    QLabel *lblName, *Label1;
    QLineEdit *tdtName, *reAType;
    QGroupBox *rgpType;
    QRadioButton *rbAdd, *rbDecrease;
    QPushButton *btnSubject, *bbOk, *BitBtn2;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QChar m_kind;
    int m_ntype = 0, m_ntypeIn = 0;
    QString m_subjectId;
};

// The modal dialog; False when cancelled. The subject id comes back empty unless the row is
// a way of addition.
bool EditFixBasicInfo(QChar Kind, QString &Name, int &NType, QString &SubjectName, QString &SubjectId);
