#pragma once
// The voucher window against a real server with the demonstration set, reached the way a
// user reaches it: the main window opens, its login wizard connects to the server, picks
// the set and logs the administrator in, and 凭证录入 opens the window.

#include "ServerProcess.h"
#include "WhenModalShows.h"

#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "uMainWindow.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>


class VoucherWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // 凭证录入 from the main window; the window it opened.
    TfrmBill_AccountForm *OpenFromMainWindow();
    // Writes the set's tables as the server's own code does, in SQLite's SQL (exact
    // amounts as their scaled integers).
    void Exec(const QString &sql);
    // The first column of the first row of a query ("" when none).
    QString Scalar(const QString &sql);
    // Keys to the widget that has the keyboard focus.
    static void Type(const QString &text);
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    static ServerProcess *server;
    QTemporaryDir files;
    std::unique_ptr<TDataModule1> dm;
    std::unique_ptr<TfrmMainWindow> main;
};

// A date in the given period of the demonstration set's year (the current calendar year).
QString DayOfPeriod(int month, int day = 15);

// A line put into the voucher window's document as the picker and the amount cells leave
// it, and shown.
void PutVoucherLine(TfrmBill_AccountForm &w, int row, const QString &subjectId, const QString &code, double debit,
                    double credit);
