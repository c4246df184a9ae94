#pragma once
// "增加工序" / "修改工序信息": a work procedure's class, name and unit price.

#include "uBaseEditForm.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TAddWorkOform : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TAddWorkOform(QChar Mode, qint64 ClassId, const QString &Name, double Price, QWidget *parent = nullptr);

    void btbyesClick();
    void btbnoClick();
    void edtcostExit();

    QComboBox *cobWorkK;
    QListWidget *ListBox1;   // the class ids in the order of cobWorkK
    QLineEdit *edtname, *edtcost;
    QPushButton *btbyes, *btbno;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void LoadClasses();
};

// Mode 'A' adds, 'U' changes (the class of ClassId chosen first); True with the class name,
// price (with the price decimals) and procedure name confirmed.
bool EditWorkProcedure(QChar Mode, qint64 ClassId, QString &ClassName, double &Price, QString &Name);
// Test seam: while set, the dialog is handed to it instead of a modal loop.
extern std::function<int(TAddWorkOform &)> WorkProcedureEditScript;
