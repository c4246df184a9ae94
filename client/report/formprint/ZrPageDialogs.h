#pragma once
// The designer's small questions: the height of the selected rows, a page's new name, the
// name and parent of a new sub-page, and its about box. They only collect and check input;
// the designer applies it.

#include <QDialog>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class TZrFloatEdit;
class TZrReport;
class TZrUpDown;

// 设置行高, in tenths of a millimetre.
class TZrSetLinesHForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrSetLinesHForm(QWidget *parent = nullptr);
    // The number box and its arrows, which keep it within 10 .. 10000.
    TZrFloatEdit *LineHEd;
    TZrUpDown *LineHUD;
    QPushButton *OkBtn, *CancelBtn;
};

// 更改页面名称: OK needs a name that is not blank.
class TDlgPgRename : public QDialog
{
    Q_OBJECT
public:
    explicit TDlgPgRename(QWidget *parent = nullptr);
    QLineEdit *Ed;
    QPushButton *OkCmd, *CancelCmd;
    void accept() override;
};

// 新建页面: a name not yet among the pages and the page the new one belongs to.
class TDlgPgNew : public QDialog
{
    Q_OBJECT
public:
    explicit TDlgPgNew(QWidget *parent = nullptr);
    // Proposes 子表n; on OK adds a new page of the name under the chosen page, appends it
    // to pages and gives its name.
    bool Execute(std::vector<TZrReport *> &pages, int index, QString &name);
    QLineEdit *Ed;
    QListWidget *LBPgs;
    QPushButton *OkCmd, *CancelCmd;
    void accept() override;
};

// 关于增强报表工具.
class Tfrm_About : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_About(QWidget *parent = nullptr);
};
