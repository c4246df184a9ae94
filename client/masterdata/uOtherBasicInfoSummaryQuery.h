#pragma once
// "凭证摘要": summary kinds on the left, summaries on the right; adds, changes and deletes
// both and hands one summary back.

#include "uBaseForm.h"

#include <QPushButton>
#include <QTableWidget>

class TClientDataSet;

class TS_AbstractFm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TS_AbstractFm(QWidget *parent = nullptr);

    // Kinds (row 0 of SGAbsKind is all summaries) and the summaries below the chosen row.
    void LoadKinds();
    void LoadSummaries(int KindId, const QString &Mode);
    void ReloadSummaries();
    void SelectKindRow(int row);
    // The looked-up texts of mode 'Q'; False after a read failure.
    bool LookUp(const QString &Text, QStringList &Found);

    void BitBtn1Click();   // add a kind
    void BitBtn2Click();   // change a kind
    void BitBtn3Click();   // delete a kind
    void BitBtn6Click();   // add a summary
    void BitBtn7Click();   // change a summary
    void BitBtn8Click();   // delete a summary

    // The text of the selected summary row.
    QString SelectedText() const;
    int CurrentKindId() const { return m_kindId; }

    QTableWidget *SGAbsKind, *SGAbstract;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn6, *BitBtn7, *BitBtn8, *bbYes, *bbCancel;

private:
    // PrepareSummaries and the rows it leaves; False after a read failure (shown).
    bool Prepare(int KindId, const QString &Text, const QString &Mode);
    static int RowId(const QTableWidget *grid, int row);
    static QString Cell(const QTableWidget *grid, int row, int col);
    bool eventFilter(QObject *watched, QEvent *event) override;

    TClientDataSet *m_rows;
    int m_kindId = -1;
};

// With a text, looks it up without a window (one match replaces the text); without one,
// shows the window and gives back the chosen summary. False on Cancel or a read failure.
bool SelectSummary(int FunctionId, QString &Text);
