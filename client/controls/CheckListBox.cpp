/*
 * A list of check boxes laid out in columns: items flow top to bottom and wrap into the next
 * column. The grid is refitted whenever an item is added, the column count is set or the widget is
 * resized. ClickCheck reports only changes the operator makes, because the class's own setters
 * raise m_setting around their changes and itemChanged then emits nothing.
 */
#include "CheckListBox.h"

#include <QResizeEvent>

TCheckListBox::TCheckListBox(QWidget *parent) : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_setting)
            emit ClickCheck(row(item));
    });
}

void TCheckListBox::SetColumns(int columns)
{
    // At least one column, which also keeps FitColumns from dividing by zero.
    m_columns = qMax(1, columns);
    FitColumns();
}

void TCheckListBox::AddItem(const QString &text, bool checked)
{
    auto *item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_setting = true;
    addItem(item);
    m_setting = false;
    FitColumns();
}

bool TCheckListBox::Checked(int index) const
{
    const QListWidgetItem *it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked)
{
    if (QListWidgetItem *it = item(index)) {
        m_setting = true;
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        m_setting = false;
    }
}

bool TCheckListBox::ItemEnabled(int index) const
{
    const QListWidgetItem *it = item(index);
    return it && (it->flags() & Qt::ItemIsEnabled);
}

void TCheckListBox::SetItemEnabled(int index, bool enabled)
{
    if (QListWidgetItem *it = item(index)) {
        m_setting = true;
        it->setFlags(enabled ? it->flags() | Qt::ItemIsEnabled : it->flags() & ~Qt::ItemIsEnabled);
        m_setting = false;
    }
}

void TCheckListBox::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    FitColumns();
}

void TCheckListBox::FitColumns()
{
    // Items fill a column top to bottom, then the next, each column a share of the width.
    setGridSize(QSize(qMax(40, viewport()->width() / m_columns - 1), fontMetrics().height() + 8));
}
