#pragma once
// 账表打印's other items: the book cover (账表封面) and the title page (账表扉页). The window
// shows what the page prints and lets the operator change it; it prints through its print
// menu under its own caption, so that each page keeps its own print styles.

#include "uBaseEditForm.h"

#include <vector>

class QLineEdit;
class QToolButton;
class QPushButton;
class TPrintPopupMenu;

class TBookCoverForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    enum TPage { bpCover, bpTitlePage };
    explicit TBookCoverForm(TPage Page, QWidget *parent = nullptr);

    // The box of the entry captioned so ("单位名称" ...); nullptr when the page has none.
    QLineEdit *Entry(const QString &Caption) const;

    QToolButton *btnPrint;
    QPushButton *btnClose;
    TPrintPopupMenu *PrintPopupMenu;

private:
    std::vector<std::pair<QString, QLineEdit *>> m_entries;
};

// Row 1 of the list is the cover, row 2 the title page.
void ShowBookCoverPrint(int Row);
