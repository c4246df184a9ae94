// The page setup dialog: what it shows of a report and what OK writes back.

#include "WhenModalShows.h"
#include "ZrFloatEdit.h"
#include "ZrPgOptForm.h"
#include "ZrPrinter.h"
#include "ZrReportClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the dialog on the report, lets `act` change it and closes it with OK.
bool RunDialog(TZrReport &report, bool hideOptions, std::function<void(TZrPgOptForm &)> act)
{
    WhenModalShows<TZrPgOptForm>([act](TZrPgOptForm &dialog) {
        act(dialog);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    TZrPgOptForm form;
    return form.Execute(&report, hideOptions);
}

int CustomPaperIndex() { return int(ZrPrinter().Papers.size()) - 1; }

} // namespace

TEST(PageSetup, ShowsTheReportsSettings)
{
    TZrReport report;
    report.NewTable(2, 2);
    report.Orientation = 1;
    report.SetMargins({100, 150, 200, 250});
    report.PageColumns = 3;
    report.AllowEditInPreview = true;
    report.SetOption(1, true);
    report.PrinterName = QStringLiteral("无此打印机");
    ASSERT_TRUE(RunDialog(report, false, [](TZrPgOptForm &dialog) {
        EXPECT_TRUE(dialog.RB2->isChecked());
        EXPECT_EQ(dialog.E3->text(), QStringLiteral("10"));
        EXPECT_EQ(dialog.E4->text(), QStringLiteral("15"));
        EXPECT_EQ(dialog.E5->text(), QStringLiteral("20"));
        EXPECT_EQ(dialog.E6->text(), QStringLiteral("25"));
        EXPECT_EQ(dialog.ColsUD->value(), 3);
        EXPECT_TRUE(dialog.CBModi->isChecked());
        EXPECT_TRUE(dialog.CBGridReset->isChecked());
        EXPECT_FALSE(dialog.CBTwice->isChecked());
        EXPECT_EQ(dialog.PageControl->currentIndex(), 0);
        // A printer that is not installed: the system's current one is chosen.
        EXPECT_EQ(dialog.LB1->currentRow(), ZrPrinter().DefaultIndex());
        EXPECT_EQ(dialog.ComB1->currentText(), QStringLiteral("A4 210 x 297 mm"));
        EXPECT_FALSE(dialog.E1->isEnabled());
        dialog.CBTwice->setChecked(true);
        dialog.ColsUD->setValue(2);
    }));
    EXPECT_TRUE(report.GetOption(0));
    EXPECT_EQ(report.PageColumns, 2);
    EXPECT_EQ(report.Orientation, 1);
    EXPECT_EQ(report.PaperCode, 9);
}

TEST(PageSetup, CustomPaperAndUnreadableInput)
{
    struct Case
    {
        QString width, height, margin;
        int code, paperWidth, paperHeight;
        TZrRect margins;
    };
    const Case cases[] = {
        {QStringLiteral("210"), QStringLiteral("297.5"), QStringLiteral("12.25"), 256, 2100, 2975, {122, 122, 122, 122}},
        // Letters in a margin box: all four margins 1 mm.
        {QStringLiteral("100"), QStringLiteral("80"), QStringLiteral("abc"), 256, 1000, 800, {10, 10, 10, 10}},
        // An unreadable size falls back to A4.
        {QStringLiteral(""), QStringLiteral("297"), QStringLiteral("5"), 9, 2100, 2970, {50, 50, 50, 50}},
    };
    for (const Case &c : cases) {
        TZrReport report;
        report.NewTable(2, 2);
        ASSERT_TRUE(RunDialog(report, false, [&c](TZrPgOptForm &dialog) {
            dialog.ComB1->setCurrentIndex(CustomPaperIndex());
            EXPECT_TRUE(dialog.E1->isEnabled());
            EXPECT_TRUE(dialog.E2->isEnabled());
            dialog.E1->setText(c.width);
            dialog.E2->setText(c.height);
            for (QLineEdit *edit : {dialog.E3, dialog.E4, dialog.E5, dialog.E6})
                edit->setText(c.margin);
        }));
        EXPECT_EQ(report.PaperCode, c.code) << c.width.toStdString();
        EXPECT_EQ(report.PaperWidth, c.paperWidth) << c.width.toStdString();
        EXPECT_EQ(report.PaperHeight, c.paperHeight) << c.width.toStdString();
        EXPECT_EQ(report.MarginTenths, c.margins) << c.margin.toStdString();
    }
}

TEST(PageSetup, HiddenOptionsKeepTheirValuesAndCancelKeepsAll)
{
    TZrReport report;
    report.NewTable(2, 2);
    report.AllowEditInPreview = true;
    report.SetOption(0, true);
    ASSERT_TRUE(RunDialog(report, true, [](TZrPgOptForm &dialog) {
        EXPECT_FALSE(dialog.PageControl->isTabEnabled(2));
        EXPECT_FALSE(dialog.CBTwice->isEnabled());
        dialog.ComB1->setCurrentIndex(ZrPrinter().PaperIndexOf(11));
    }));
    EXPECT_TRUE(report.AllowEditInPreview);
    EXPECT_TRUE(report.GetOption(0));
    EXPECT_EQ(report.PaperCode, 11);
    EXPECT_EQ(report.PaperWidth, 1480);

    const TZrRect margins = report.MarginTenths;
    WhenModalShows<TZrPgOptForm>([](TZrPgOptForm &dialog) {
        dialog.E3->setText(QStringLiteral("40"));
        dialog.CBModi->setChecked(false);
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    });
    TZrPgOptForm form;
    EXPECT_FALSE(form.Execute(&report, false));
    EXPECT_EQ(report.MarginTenths, margins);
    EXPECT_TRUE(report.AllowEditInPreview);
}
