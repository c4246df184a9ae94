#pragma once
// A new account set taken to its first month as its first user takes it, after logging in:
// 初始账套 to its end with the company's names (the standard chart of the wizard's default
// industry), then 启用账套 in a period. Each step is skipped when the set has it already, so
// the tests of a suite that share a server may each call it.
//
//   StartNewSet(QStringLiteral("华北机电设备有限公司"), 1);

#include "ExEdit.h"
#include "StoredParameter.h"
#include "StringExGrid.h"
#include "WhenModalShows.h"
#include "uAccInitAccount.h"
#include "uBeginData2.h"
#include "uInitialAccountDataInput.h"
#include "uEditInputBox.h"
#include "uInitSetup.h"
#include "uMessageForm.h"

#include <QPushButton>
#include <gtest/gtest.h>

// 初始账套: the wizard filled with the company's full and short name and finished.
inline void FinishInitialSetup(const QString &company)
{
    if (StoredParameter(QStringLiteral("InitSetup")) == QLatin1String("T"))
        return;
    TMessageFormScript quiet;
    TfrmInitSetup wizard;
    wizard.LoadValues();
    wizard.Edit1->setText(company);
    wizard.Edit2->setText(company.left(4));
    for (int page = 0; page < 3 && wizard.result() != QDialog::Accepted; ++page)
        wizard.bbDown->click();
    ASSERT_EQ(wizard.result(), QDialog::Accepted) << "初始账套 did not finish";
    for (const TShownMessage &shown : quiet.Shown)
        ADD_FAILURE() << "初始账套 said: " << shown.Text.toStdString();
    ASSERT_EQ(StoredParameter(QStringLiteral("InitSetup")), QStringLiteral("T"));
}

// 启用账套 in that period (1..12), the question and the result answered 确定.
inline void OpenBooksIn(int period)
{
    if (StoredParameter(QStringLiteral("iniover")) == QLatin1String("1"))
        return;
    TMessageFormScript answers({QStringLiteral("myok"), QStringLiteral("myok")});
    SetEditInputBoxHook([period](TfrmEditInputBox &box) {
        box.Edit1->setText(QString::number(period));
        box.ok_button->click();
    });
    {
        TfrmAccInitAccount form;
        form.bbStartAcc->click();
    }
    SetEditInputBoxHook({});
    ASSERT_EQ(answers.Shown.value(1).Text, QStringLiteral("系统期初建账已经结束，可以开始过账了！"));
    ASSERT_EQ(StoredParameter(QStringLiteral("period")), QString::number(period));
}

// 期初账务数据: the opening balance of a leaf subject typed into its dialog (修改 on its row).
inline void TypeOpening(TfrmInitialAccountDataInput &window, const QString &code, const QString &opening)
{
    const int row = window.MainGrid->LocateRow(1, code);
    ASSERT_GT(row, 0) << code.toStdString();
    window.MainGrid->SetRow(row);
    WhenModalShows<TFrmBeginData2>([opening](TFrmBeginData2 &form) {
        form.Begin_Edit->setText(opening);
        form.OK_Button->click();
    });
    window.tbEdit->trigger();
}

inline void StartNewSet(const QString &company, int period)
{
    ASSERT_NO_FATAL_FAILURE(FinishInitialSetup(company));
    ASSERT_NO_FATAL_FAILURE(OpenBooksIn(period));
}
