#pragma once
// "核算方法": the salary formula of this computer, the text file Data/CaleFormula.Dat beside
// the program (GBK, lines ended by CR LF), edited as free text with buttons that insert the
// language's operators and keywords. A formula the engine cannot read is refused with the
// engine's message and its line, and the file keeps what it held.

#include "uBaseForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

class TCaleModeForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TCaleModeForm(QWidget *parent = nullptr);

    // The memo's selection (or the caret) replaced by the text of button number 1 .. 17.
    void InsertOperator(int number);
    // Writes the memo when the engine can read it; closes with OK. Refused otherwise.
    void btbyesClick();

    QPlainTextEdit *Memo1;
    QGroupBox *Panel2;
    QCheckBox *CheckBox1;
    QList<QPushButton *> OperatorButtons;   // button 01 first
    QPushButton *btbyes, *btbno;
};

// The formula file's full path.
QString CaleFormulaPath();
// Runs the editor modally.
void ShowCaleMode(QWidget *parent);
