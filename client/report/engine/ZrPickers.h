#pragma once
// The formula pickers: the expression builder and the dialogs that choose a data field, a
// variable, a function (with its arguments) or a data binding of a report. Each is shown
// once, modally, and gives back a piece of formula text, or the empty text when cancelled.

#include "ZrListEdit.h"

#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TZrReport;

// The parent of a picker or editor dialog: the one given, else the modal window open now.
QWidget *ZrDialogParent(QWidget *parent);
// A push button with an object name, so that tests and styles can find it.
QPushButton *ZrNamedButton(const QString &caption, const char *name, QWidget *parent);

// The names the pickers list for the report's bindings: the display name, else the data
// set's name; blank names are left out.
QStringList ZrBindingNames(TZrReport &report);

class TZrExprForm : public QDialog
{
    Q_OBJECT
public:
    TZrExprForm(const QString &initialText, TZrReport &report, QWidget *parent = nullptr);
    // The memo's text after OK; empty when cancelled.
    static QString Execute(const QString &initialText, TZrReport &report);

    QPlainTextEdit *ExprMemo;
    QPushButton *InsDBBtn, *InsVarBtn, *InsFuncBtn, *InsTableBtn, *Button1, *Button2;
    // Puts text at the caret, after a blank unless the caret is at the very start.
    void InsertPicked(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TZrReport &m_report;
};

class TZrDataFieldsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrDataFieldsForm(TZrReport &report, QWidget *parent = nullptr);
    // "binding.field label", or empty.
    static QString Execute(TZrReport &report);
    QString Result() const;

    QListWidget *CategoryLB, *FieldLB;
    QPushButton *Button1, *Button2;

private:
    void FillFields();
    void AcceptWithField();
    TZrReport &m_report;
};

class TZrGetVarForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrGetVarForm(TZrReport &report, QWidget *parent = nullptr);
    static QString Execute(TZrReport &report);
    QString Result() const;

    QRadioButton *R1, *R2;
    QListWidget *VarLB;
    QPushButton *Button1, *Button2;

private:
    void FillVariables();
    TZrReport &m_report;
};

class TZrGetTableForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrGetTableForm(TZrReport &report, QWidget *parent = nullptr);
    static QString Execute(TZrReport &report);
    QString Result() const;

    QListWidget *CategoryLB;
    QPushButton *Button1, *Button2;
};

class TZrGetFuncForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrGetFuncForm(TZrReport &report, QWidget *parent = nullptr);
    // "name()" for a function without arguments, else what the argument dialog gives.
    static QString Execute(TZrReport &report);

    QTreeWidget *Tree1;
    QListWidget *FuncLB;
    QLabel *FuncLabel, *DescrLabel;
    QPushButton *Button1, *Button2;

private:
    void FillFunctions();
    void ShowFunction();
    QStringList m_descriptions;   // ArgText~Help, parallel to FuncLB
};

class TZrFuncArgForm : public QDialog
{
    Q_OBJECT
public:
    // funcText is "name(arg captions)" as the function picker shows it.
    TZrFuncArgForm(TZrReport &report, const QString &funcText, const QString &help, QWidget *parent = nullptr);
    // "name(a1, a2, a3)", the empty boxes after the first left out.
    QString Result() const;

    QLabel *FuncLabel, *DescrLabel;
    QLabel *Labels[3];
    TZrListEdit *ArgEdits[3];
    QPushButton *Button1, *Button2;

private:
    QString m_name;
};
