/*
 * An edit dialog for either a summary kind, which is only a name, or a summary, which has a kind,
 * text, code and query code. SummaryMode fixes the choice at construction. Enter walks focus
 * through the visible boxes to OK. Leaving or confirming the text box fills an empty query code
 * with MakePinYinCode of the trimmed text. Button1Click checks the input and closes the dialog,
 * Accepted only when m_saved is set. EditSummaryEntry fills the dialog from the caller's values
 * and the kind grid, runs it or the test script, and copies the boxes back into the caller's
 * references whether or not it was saved.
 */
#include "uOtherBasicInfoSummaryEdit.h"

#include "BasicInfoCard.h"
#include "NumberRoutines.h"
#include "uMessageForm.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QTableWidget>

// Left empty, EditSummaryEntry runs the ordinary modal loop.
std::function<void(TS_AbsEditFm &)> SummaryEditScript;

TS_AbsEditFm::TS_AbsEditFm(bool SummaryMode, QWidget *parent) : TfrmBaseForm(parent), m_summaryMode(SummaryMode)
{
    setWindowTitle(QStringLiteral("摘要--编辑"));
    auto *grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("摘要类别:"), this);
    CobBoxKind = new QComboBox(this);
    EdtAbstract = new QLineEdit(this);
    edtUserCode = new QLineEdit(this);
    EdtNamePY = new QLineEdit(this);
    // Lengths are counted in GBK bytes, not characters: 50 for the text and query code, 66 for the
    // code.
    LimitGbkBytes(EdtAbstract, 50);
    LimitGbkBytes(edtUserCode, 66);
    LimitGbkBytes(EdtNamePY, 50);
    Label3 = new QLabel(QStringLiteral("编   码:"), this);
    Label4 = new QLabel(QStringLiteral("查 询 码:"), this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(CobBoxKind, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("摘   要:"), this), 1, 0);
    grid->addWidget(EdtAbstract, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(edtUserCode, 2, 1);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(EdtNamePY, 3, 1);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button1->setDefault(true);
    grid->addWidget(Button1, 4, 0);
    grid->addWidget(Button2, 4, 1);
    if (!m_summaryMode) {
        // A kind is only a name: the text box moves up into the first line.
        for (QWidget *w : std::initializer_list<QWidget *>{CobBoxKind, Label3, Label4, edtUserCode, EdtNamePY})
            w->hide();
        // With the kind combo hidden, the first line shows no caption beside the text box.
        Label1->clear();
        grid->addWidget(EdtAbstract, 0, 1);
    }
    // Every box, visible or not, goes through eventFilter for Enter handling.
    for (QWidget *w : std::initializer_list<QWidget *>{CobBoxKind, EdtAbstract, edtUserCode, EdtNamePY})
        w->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TS_AbsEditFm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TS_AbsEditFm::FillQueryCode()
{
    // Only a query code that is empty or all spaces is replaced, so a code the user typed
    // survives; a code of "  " becomes the pinyin of the trimmed text.
    if (EdtNamePY->text().remove(QLatin1Char(' ')).isEmpty())
        EdtNamePY->setText(MakePinYinCode(EdtAbstract->text().trimmed()));
}

void TS_AbsEditFm::Button1Click()
{
    // The query code is filled before the checks, so it is set even when the check then fails.
    FillQueryCode();
    // Summary mode needs a chosen kind (index 0 or more) and text; kind mode needs text only.
    // isEmpty is tested untrimmed, so text made only of spaces passes.
    if (m_summaryMode && (CobBoxKind->currentIndex() < 0 || EdtAbstract->text().isEmpty()))
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("摘要类型和摘要内容都不能为空！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
    else if (!m_summaryMode && EdtAbstract->text().isEmpty())
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("摘要输入框不能为空，请确认！"), QStringLiteral("myokcancel"), QString(),
                        QStringLiteral("info"));
    else
        m_saved = true;
    // A failed check also closes the dialog, as Rejected after the hint; it does not stay open for
    // correction.
    done(m_saved ? Accepted : Rejected);
}

bool TS_AbsEditFm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == EdtAbstract)
                FillQueryCode();
            // Enter moves focus from kind to text, then to code and query code when visible, and
            // from anything else to OK. In kind mode the code box is hidden, so Enter in the text
            // box goes straight to OK.
            QWidget *next = watched == CobBoxKind ? static_cast<QWidget *>(EdtAbstract)
                            : watched == EdtAbstract && edtUserCode->isVisible() ? static_cast<QWidget *>(edtUserCode)
                            : watched == edtUserCode && EdtNamePY->isVisible() ? static_cast<QWidget *>(EdtNamePY)
                                                                                : static_cast<QWidget *>(Button1);
            next->setFocus();
            return true;
        }
    }
    // Leaving the text box fills the query code, just as Enter does.
    if (event->type() == QEvent::FocusOut && watched == EdtAbstract)
        FillQueryCode();
    return TfrmBaseForm::eventFilter(watched, event);
}

bool EditSummaryEntry(bool SummaryMode, QTableWidget *KindGrid, int &KindRow, QString &KindText, QString &Text, QString &QueryCode,
                      QString &UserCode)
{
    TS_AbsEditFm dialog(SummaryMode);
    // Grid rows from 1 up to the first missing or empty cell become combo items, so combo index i
    // is grid row i+1. A current row r of 1 or more selects index r-1; row 0 selects nothing.
    if (SummaryMode && KindGrid) {
        for (int row = 1; row < KindGrid->rowCount(); ++row) {
            const QTableWidgetItem *item = KindGrid->item(row, 0);
            if (!item || item->text().isEmpty())
                break;
            dialog.CobBoxKind->addItem(item->text());
        }
        dialog.CobBoxKind->setCurrentIndex(KindGrid->currentRow() >= 1 ? KindGrid->currentRow() - 1 : -1);
    }
    dialog.EdtAbstract->setText(Text);
    dialog.edtUserCode->setText(UserCode);
    dialog.EdtNamePY->setText(QueryCode);
    // The script gets the prepared dialog in place of exec; the results below are read the same
    // way.
    if (SummaryEditScript)
        SummaryEditScript(dialog);
    else
        dialog.exec();
    // Summary mode hands back the combo index plus 1 as a grid row, so no choice (-1) gives row 0,
    // and keeps the texts untrimmed. Kind mode trims the three texts and leaves KindRow and
    // KindText untouched.
    if (SummaryMode) {
        KindRow = dialog.CobBoxKind->currentIndex() + 1;
        KindText = dialog.CobBoxKind->currentText();
        Text = dialog.EdtAbstract->text();
        QueryCode = dialog.EdtNamePY->text();
        UserCode = dialog.edtUserCode->text();
    } else {
        Text = dialog.EdtAbstract->text().trimmed();
        QueryCode = dialog.EdtNamePY->text().trimmed();
        UserCode = dialog.edtUserCode->text().trimmed();
    }
    // Saved is true only after Button1Click passed its checks; the references above are written
    // even when it is false.
    return dialog.Saved();
}
