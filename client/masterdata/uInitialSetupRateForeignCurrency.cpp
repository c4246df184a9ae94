/*
 * A modal dialog for one period-end rate of one currency. The constructor shows the name and
 * period labels above a rate box. Enter in the box, or the Save button, runs Butt_SaveClick. That
 * method parses the text as a Decimal and refuses text it cannot read, or zero, with a hint.
 * Otherwise it sends the rate to the server as a mode 'U' update of row m_rateRowId, and the
 * dialog is accepted only when CurrencyCallTaken reports the call taken. EditCurrencyRate builds
 * the dialog, runs it and reports whether it was accepted.
 */
#include "uInitialSetupRateForeignCurrency.h"

#include "CurrencyProcedures.h"
#include "Decimal.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "uMessageForm.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// periodText is kept because the refusal messages name the period; rateRowId is the server row
// that the save updates.
TFrmWaiBiRate::TFrmWaiBiRate(const QString &periodText, int rateRowId, const QString &name, const QString &symbol,
                             const QString &yearText, const QString &rateText, QWidget *parent)
    : TfrmBaseEditForm(parent), m_periodText(periodText), m_rateRowId(rateRowId)
{
    setWindowTitle(QStringLiteral("外币汇率设置"));
    // Plain-text labels show an "&" in a name as it is.
    Label_Name = new QLabel(QStringLiteral("外币名称：") + name + QStringLiteral("（") + symbol + QStringLiteral("）"), this);
    Label_Time = new QLabel(QStringLiteral("汇率时间：") + yearText + QStringLiteral("年") + periodText, this);
    // Both labels get the same fixed width of 225 and plain-text format.
    for (QLabel *label : {Label_Name, Label_Time}) {
        label->setFixedWidth(225);
        label->setTextFormat(Qt::PlainText);
    }
    Edit_Rate = new QLineEdit(rateText, this);
    // At most twelve characters reach Decimal::parse.
    Edit_Rate->setMaxLength(12);
    Butt_Save = new QPushButton(QStringLiteral("保存(&S)"), this);
    Butt_Cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label_Name, 0, 0, 1, 3);
    grid->addWidget(Label_Time, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("汇 率 值："), this), 2, 0);
    grid->addWidget(Edit_Rate, 2, 1, 1, 2);
    grid->addWidget(Butt_Save, 3, 1);
    grid->addWidget(Butt_Cancel, 3, 2);
    // The filter makes Enter in the rate box save directly, and consumes the key.
    Edit_Rate->installEventFilter(this);
    connect(Butt_Save, &QPushButton::clicked, this, &TFrmWaiBiRate::Butt_SaveClick);
    connect(Butt_Cancel, &QPushButton::clicked, this, &TFrmWaiBiRate::Butt_CancelClick);
    // FormCreate runs last, once every widget and connection exists.
    FormCreate();
}

bool TFrmWaiBiRate::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the rate box are intercepted; every other event falls through to the
    // base filter.
    if (watched == Edit_Rate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Butt_SaveClick();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TFrmWaiBiRate::Butt_SaveClick()
{
    // An empty optional means unreadable text, and a parsed zero is refused too; each case builds
    // its message around m_periodText, then returns with focus back in the box.
    const std::optional<Decimal> rate = Decimal::parse(Edit_Rate->text());
    QString refusal;
    if (!rate)
        refusal = QStringLiteral("第") + m_periodText + QStringLiteral("的汇率录入不正确，请重新输入！");
    else if (rate->isZero())
        refusal = QStringLiteral("第") + m_periodText + QStringLiteral("的汇率不能为零，请重新输入！");
    if (!refusal.isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), refusal, QStringLiteral("myok"), QString(), QStringLiteral("info"));
        Edit_Rate->setFocus();
        return;
    }
    // When the server does not take the call, accept is skipped, so the dialog stays open with the
    // typed rate for another try.
    TQueryDataSet ds;
    CallCurrencyRates(ds, u'U', m_rateRowId, 0, QString(), *rate, TProcedureMode::Execute);
    if (CurrencyCallTaken(ds))
        accept();
}

bool EditCurrencyRate(const QString &periodText, int rateRowId, const QString &name, const QString &symbol,
                      const QString &yearText, const QString &rateText, QWidget *parent)
{
    // The dialog lives on the stack, so it is gone when this returns; only the accepted flag comes
    // back.
    TFrmWaiBiRate dialog(periodText, rateRowId, name, symbol, yearText, rateText, parent);
    return dialog.exec() == QDialog::Accepted;
}
