#pragma once
// The database upgrade ("系统升级"): the server runs the upgrade packages it ships by name,
// first the tables', then the procedures'; the version stamps are checked afterwards.

#include "uBaseForm.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

class TupdateForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    // kind: 1 tables and procedures, 2 tables, 3 procedures, 5 a new interface database.
    explicit TupdateForm(int kind, QWidget *parent = nullptr);

    QLabel *lblContents;
    QPlainTextEdit *Memo1;
    QProgressBar *UpdateProgress;
    QPushButton *bbUpgrade, *bbExit;

    void bbUpgradeClick();
    bool Succeeded() const { return m_succeeded; }

private:
    bool TableStep();
    bool ProcedureStep();
    // Runs one package; false (after showing why) when the server did not run it.
    bool RunPackage(const QString &package);
    int Kind() const { return property("Tag").toInt(); }

    bool m_succeeded = false;
};

// For kinds 1 to 5: shows the window modally, true when the upgrade succeeded; false at
// once for other kinds.
bool ShowUpgradeForm(int kind, QWidget *parent = nullptr);
