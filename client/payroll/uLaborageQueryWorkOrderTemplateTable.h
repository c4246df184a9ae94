#pragma once
// "计件工资模板查询": a day's piece-wage records written from a template type in use. The
// day's lines are copied from the type and may be changed, added or dropped here for this
// day only; 保存 writes one record per line with a quantity. The template stays as it is.

#include "TemplateWindow.h"

#include <functional>

class QDateEdit;

class TfrmWorkOrderTemplateQuery : public TTemplateWindow
{
    Q_OBJECT
public:
    TfrmWorkOrderTemplateQuery(const QString &DefaultDate, const QString &FirstDay, const QString &LastDay,
                               QWidget *parent = nullptr);

    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void tbSaveClick();
    // The edited quantity of a row rewritten and its amount recomputed.
    void QuantityEdited(int row);

    QDateEdit *dtDate;
    QPushButton *tbSave;
    bool Saved = false;

private:
    int FirstFreeRow() const;
    void Renumber();
    QString m_first, m_last;
};

// True when 保存 wrote the day's records.
bool ShowTemplateEntry(const QString &DefaultDate, const QString &FirstDay, const QString &LastDay);
// Test seam: while set, the window is handed to it instead of a modal loop.
extern std::function<int(TfrmWorkOrderTemplateQuery &)> TemplateEntryScript;
