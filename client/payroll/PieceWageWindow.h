#pragma once
// What the piece-wage windows share: a list window with its toolbar, title and grid whose
// rows keep hidden ids beside their cells; the rows of the server's prepare operations; the
// procedure pool of the record and template-line dialogs; and the texts of numbers.

#include "uBaseForm.h"

#include <QPushButton>
#include <QTableWidget>
#include <functional>

class IVornServerAllDisp;
class TClientDataSet;
class QVBoxLayout;

// Calls a prepare operation and, unless it answers -1, opens its rows from "QueryProvider"
// into the data set; the operation's result.
int OpenPrepared(TClientDataSet &set, const std::function<void(IVornServerAllDisp &, int &)> &prepare);

// A number as a plain text: up to 15 significant digits, no trailing zeros ("7.5", "10").
QString PlainNumber(double value);

// One work procedure as PrepareWorkProcedures delivers it.
struct TWorkProcedure {
    qint64 Id = 0, ClassId = 0;
    QString Name, ClassName, Cost;
};

// The procedures by class for the dialogs' two drop-down lists, in delivery order: the
// classes as each first occurs, and the procedures of one class.
class TProcedurePool
{
public:
    // -1 a failure, -100 none, else 0 (messages are the caller's).
    int Load();
    bool IsEmpty() const { return m_all.isEmpty(); }
    QList<qint64> ClassIds() const;
    QString ClassName(qint64 classId) const;
    QList<TWorkProcedure> Procedures(qint64 classId) const;
    // The procedure, or nothing when it is not in the pool.
    std::optional<TWorkProcedure> Find(qint64 id) const;

private:
    QList<TWorkProcedure> m_all;
};

// A list window of the piece wages: the toolbar of the captions given, the title, the grid.
// Enter and a double click change the row that holds a record, else add; Insert adds,
// Delete deletes, Esc closes.
class TPieceWageList : public TfrmBaseForm
{
    Q_OBJECT
public:
    TPieceWageList(const QString &Caption, const QString &Title, const QStringList &Headers, int MinRows,
                   const QStringList &Commands, QWidget *parent = nullptr);

    virtual void LoadList() = 0;
    virtual void tbAddClick() = 0;
    virtual void tbEditClick() = 0;
    virtual void tbDelClick() = 0;

    // The toolbar button of a caption (增加, 修改, 删除, 退出 and the window's own).
    QPushButton *Command(const QString &caption) const;
    QString Cell(int row, int col) const;
    // A row's hidden value in a column of the linked grid.
    QVariant Hidden(int row, int col) const;
    // A row holds a record when its 序号 is filled in.
    bool RowHolds(int row) const { return !Cell(row, 0).isEmpty(); }
    // Calls the prepare operation into the data set and empties the grid for its rows; false
    // (the grid left empty) on -1, -100 or a failed connection, whose message is shown.
    bool LoadRows(TClientDataSet &rows, const std::function<void(IVornServerAllDisp &, int &)> &prepare);
    // Empties the grid to at least the window's rows and `rows` more.
    void ClearRows(int rows);
    void SetRow(int row, const QStringList &cells, const QVariantList &hidden, const QColor &colour = Qt::black);

    QTableWidget *MainGrid;
    QPushButton *tbAdd, *tbEdit, *tbDel, *tbExit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void EnterRow();
    // Writes the command's line of the operation log, then runs it.
    void Run(QPushButton *command, const std::function<void()> &action);
    QVBoxLayout *m_layout;

private:
    QList<QPushButton *> m_commands;
    int m_minRows;
};

// Lays the dialog out: its labelled fields, then 确定 and 取消 on the right below them.
void LayOutDialog(QWidget *dialog, QLayout *fields, QPushButton *ok, QPushButton *cancel);

// Shows the window as an MDI child with its list loaded.
void ShowPieceWageWindow(TPieceWageList *window, QWidget *parent);

// The message of a server that did not answer.
void ShowConnectionFailure();
