#pragma once
// "定义自定义项": every leaf subject against every custom item; a double click sets or
// clears an item of a subject, F8 switches between names and codes.

#include "uBaseForm.h"

#include <QPushButton>
#include <QTableWidget>

class TQueryDataSet;

class TfrmAtypeCustomItem : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmAtypeCustomItem(QWidget *parent = nullptr);

    void LoadGrid();
    void ToggleCell(int row, int col);
    void btnSetClick();
    void SwitchView();
    bool CodeView() const { return m_codeView; }
    // The SelfID of the subject shown in a row.
    QString RowSubject(int row) const;

    QTableWidget *GridMain;
    QPushButton *btnSet, *btnExit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString RowSelection(int row) const;
    void SetRowSelection(int row, const QString &selection);
    void SaveRow(int row);

    TQueryDataSet *m_query;
    int m_items = 0;
    bool m_codeView = false;
};

bool ShowSubjectCustomItems();
