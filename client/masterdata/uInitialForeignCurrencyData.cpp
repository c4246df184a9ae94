/*
 * A modal dialog for one currency's name (up to 8 characters) and symbol (up to 10). EditCurrency
 * builds it, runs it and reports acceptance. Enter in the name field moves to the symbol field,
 * and Enter there saves. Saving requires both fields to be non-blank, sends mode, id and texts
 * through CallCurrencies, and closes accepted only when CurrencyCallTaken says the server took it.
 */
#include "uInitialForeignCurrencyData.h"

#include "CurrencyProcedures.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "uMessageForm.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmWaiBi::TFrmWaiBi(QChar mode, int foreignId, const QString &name, const QString &symbol, QWidget *parent)
    : TfrmBaseEditForm(parent), m_mode(mode), m_foreignId(foreignId)
{
    setWindowTitle(QStringLiteral("外币设置"));
    Edit_Name = new QLineEdit(name, this);
    Edit_Name->setMaxLength(8);
    Edit_Flat = new QLineEdit(symbol, this);
    Edit_Flat->setMaxLength(10);
    Butt_Save = new QPushButton(QStringLiteral("保存(&S)"), this);
    Butt_Cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("外币名称："), this), 0, 0);
    grid->addWidget(Edit_Name, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("外币符号："), this), 1, 0);
    grid->addWidget(Edit_Flat, 1, 1, 1, 2);
    grid->addWidget(Butt_Save, 2, 1);
    grid->addWidget(Butt_Cancel, 2, 2);
    Edit_Name->installEventFilter(this);
    Edit_Flat->installEventFilter(this);
    connect(Butt_Save, &QPushButton::clicked, this, &TFrmWaiBi::Butt_SaveClick);
    connect(Butt_Cancel, &QPushButton::clicked, this, &TFrmWaiBi::Butt_CancelClick);
    FormCreate();
}

bool TFrmWaiBi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit_Flat)
                Butt_SaveClick();
            else
                Edit_Flat->setFocus();
            // Enter is consumed so the base form does not act on it as well.
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TFrmWaiBi::Butt_SaveClick()
{
    auto hint = [](const QString &text) {
        ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
    };
    if (Edit_Name->text().trimmed().isEmpty()) {
        hint(QStringLiteral("外币名称不能为空!"));
        Edit_Name->setFocus();
        return;
    }
    if (Edit_Flat->text().trimmed().isEmpty()) {
        hint(QStringLiteral("外币符号不能为空!"));
        Edit_Flat->setFocus();
        return;
    }
    TQueryDataSet ds;
    // The check above trims, but the untrimmed texts are what is sent.
    CallCurrencies(ds, m_mode, m_foreignId, Edit_Name->text(), Edit_Flat->text(), TProcedureMode::Execute);
    // On a refused call the dialog stays open so the operator can correct the entry.
    if (CurrencyCallTaken(ds))
        accept();
}

bool EditCurrency(QChar mode, int foreignId, const QString &name, const QString &symbol, QWidget *parent)
{
    TFrmWaiBi dialog(mode, foreignId, name, symbol, parent);
    return dialog.exec() == QDialog::Accepted;
}
