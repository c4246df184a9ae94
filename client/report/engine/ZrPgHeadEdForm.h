#pragma once
// 页眉页脚定义: the page header's and the page footer's rich text and print flags, edited
// one after the other in the kit's rich-text editor. Both reach the report only on OK.

#include "ZrRichForm.h"

#include <memory>

class QCheckBox;
class QTabWidget;
class QTextDocument;
class TZrPgHeadFoot;

class TZrpgHeadEdForm : public TZrRichForm
{
    Q_OBJECT
public:
    explicit TZrpgHeadEdForm(QWidget *parent = nullptr);
    ~TZrpgHeadEdForm() override;
    // True when closed with OK, after the texts and flags were written back.
    bool Execute(TZrPgHeadFoot &header, TZrPgHeadFoot &footer);

    QTabWidget *PageControl1;
    QCheckBox *CBH1, *CBH2, *CBH3, *CBF1, *CBF2, *CBF3;
    QPushButton *PageNoBtn, *PageCntBtn, *DateBtn, *BitBtn1, *BitBtn2;

private:
    void PageControl1Change(int page);
    void InsertMark(const QString &mark);

    // The header's and the footer's text while the editor shows the other one.
    std::unique_ptr<QTextDocument> m_holders[2];
    int m_shown = 0;
};
