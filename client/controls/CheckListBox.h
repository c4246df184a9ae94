#pragma once
// A list of check boxes laid out in a fixed number of columns, filled column by column. An
// item can be disabled: it keeps its check mark, and the user can no longer change it.

#include <QListWidget>

class TCheckListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TCheckListBox(QWidget *parent = nullptr);

    int Columns() const { return m_columns; }
    void SetColumns(int columns);

    void AddItem(const QString &text, bool checked = false);
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);

signals:
    // The user changed the check mark of the item (not emitted for SetChecked).
    void ClickCheck(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FitColumns();

    int m_columns = 1;
    bool m_setting = false;
};
