// Printing windows through the form print bridge: a master-data list through the default
// layout to PDF and to the preview, a style designed, chosen and used again, the company's
// details from the server, and the naming of printed fields.

#include "LoggedInTest.h"

#include "ZrCells.h"
#include "ZrDesignel.h"
#include "ZrStyle.h"
#include "GbkText.h"
#include "PdfOutput.h"
#include "PrintButton.h"
#include "StringExGrid.h"
#include "ClientDataSet.h"
#include "UFromPrint.h"
#include "ZrReportClass.h"
#include "ZrReportCtrl.h"
#include "WhenModalShows.h"
#include "Zr_Preview.h"
#include "uAccBasicInfoList.h"
#include "uMessageForm.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Removes every run of whitespace, so a printed text can be compared with PDF text however the PDF
// text is spaced or broken; "a b\nc" becomes "abc".
QString Squeezed(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

TEST(FormPrintNames, StyleFilesStayInTheirFolder)
{
    // Each pair is a window name and its expected stem. Chinese, letters, digits, parentheses, '_'
    // and '-' stay. '.', '/', '\\', ':', the space and the full-width colon each become one '_',
    // so "../../" gives six underscores. An empty name still yields "_".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("部门资料"), QStringLiteral("部门资料")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("______etc_passwd")},
        {QStringLiteral("C:\\报表\\x"), QStringLiteral("C__报表_x")},
        {QStringLiteral("科目(1)_a-b 余额：表"), QStringLiteral("科目(1)_a-b_余额_表")},
        {QString(), QStringLiteral("_")},
    };
    for (const auto &[name, stem] : cases)
        EXPECT_EQ(StyleFileStem(name), stem) << name.toStdString();
}

TEST(FormPrintNames, LongNamesAreCutOnWholeCharactersAndEqualNamesKeptApart)
{
    int counter = 0;
    // 31 bytes stays; 32 bytes is cut to 29 bytes, which here ends inside a Chinese
    // character: the whole character goes.
    const QString fits = QStringLiteral("a") + QString(15, QChar(0x91D1));
    EXPECT_EQ(ShortenFieldName(fits, counter), fits);
    // A name that fits is returned as it is and leaves the counter alone; only a shortened name
    // draws the next counter value as its "~n" suffix.
    EXPECT_EQ(counter, 0);
    // Sixteen two-byte characters make 32 bytes. A cut at 29 bytes would split the fifteenth
    // character, so 14 characters (28 bytes) stay and the counter's first value gives "~1".
    const QString longName = QString(16, QChar(0x91D1));
    EXPECT_EQ(ShortenFieldName(longName, counter), QString(14, QChar(0x91D1)) + QStringLiteral("~1"));
    // "b" plus 16 characters is 33 bytes. The cut at 29 lands exactly after "b" and 14 characters
    // (1 + 28), so nothing more is dropped, and the counter, now at 1, gives "~2".
    EXPECT_EQ(ShortenFieldName(QStringLiteral("b") + longName, counter),
              QStringLiteral("b") + QString(14, QChar(0x91D1)) + QStringLiteral("~2"));

    // The calls themselves fill taken. The first use keeps the bare name and each repeat gets the
    // next free "~n" starting at 2, unlike ShortenFieldName's counter, which starts at 1.
    QStringList taken;
    EXPECT_EQ(UniqueFieldName(QStringLiteral("金额"), taken), QStringLiteral("金额"));
    EXPECT_EQ(UniqueFieldName(QStringLiteral("金额"), taken), QStringLiteral("金额~2"));
    EXPECT_EQ(UniqueFieldName(QStringLiteral("金额"), taken), QStringLiteral("金额~3"));
}

class FormPrint : public LoggedInTest
{
protected:
    // Runs the department command from the main window and returns the list window it activates.
    // EXPECT_NE is used because a gtest ASSERT cannot return a value, so each caller asserts the
    // result itself.
    TfrmAccBasicInfoList *OpenDepartments()
    {
        mainWindow().RunCommand(QStringLiteral("部门资料"));
        auto *list = activeWindow<TfrmAccBasicInfoList>();
        EXPECT_NE(list, nullptr);
        return list;
    }
    // The department names the list shows.
    static QStringList Shown(const TfrmAccBasicInfoList &list)
    {
        QStringList names;
        // Row 0 is skipped as the header row, and column 2 is read as the name column; rows whose
        // name cell is empty are left out.
        for (int row = 1; row < list.MainGrid->RowCount(); ++row)
            if (!list.MainGrid->Cells(2, row).isEmpty())
                names << list.MainGrid->Cells(2, row);
        return names;
    }
};

TEST_F(FormPrint, MasterDataListPrintsItsRowsThroughTheDefaultLayout)
{
    ASSERT_TRUE(FormPrintAvailable());
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->tbPrint->isEnabled());
    const QStringList names = Shown(*list);
    // Two or more names are required, so the checks below prove that several rows reach the PDF,
    // not just one.
    ASSERT_GE(names.size(), 2);

    // The PdfOutput has to exist before the print is triggered; the text is then read back from
    // pdf.file.
    PdfOutput pdf;
    list->tbPrint->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf.file));
    const QString text = PdfAll(pdf.file);
    const QString title = FormPrintSection(list->windowTitle());
    EXPECT_TRUE(Squeezed(text).contains(Squeezed(title))) << text.toStdString();
    for (const QString &name : names)
        EXPECT_TRUE(Squeezed(text).contains(Squeezed(name))) << name.toStdString();
    // "第1页" is the page number, which the default layout prints.
    EXPECT_TRUE(Squeezed(text).contains(QStringLiteral("第1页"))) << text.toStdString();
    // The default layout is no saved style: nothing was written.
    EXPECT_FALSE(QFileInfo::exists(QDir(FormPrintReportFolder()).filePath(StyleFileStem(title) + QStringLiteral("(1).ZPT"))));
}

TEST_F(FormPrint, PreviewShowsTheListsRows)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    const QStringList names = Shown(*list);
    ASSERT_FALSE(names.isEmpty());
    bool shown = false;
    // The handler is registered before the menu action because the preview is modal. It runs while
    // trigger() waits and must close the preview so that trigger() returns.
    WhenModalShows<TZrPreviewForm>([&](TZrPreviewForm &preview) {
        shown = true;
        EXPECT_GE(preview.PageCount, 1);
        QStringList texts;
        TZrReport page;
        // Page 0 is read into a separate report, and the display text of each cell on every line
        // is gathered.
        ASSERT_TRUE(preview.Report->ReadPage(0, page));
        for (const TZrReportLine *line : page.Lines())
            for (const TZrReportCell *cell : line->Cells())
                texts << cell->GetDisplayText();
        EXPECT_TRUE(texts.contains(names.first())) << texts.join(QLatin1Char('|')).toStdString();
        preview.reject();
    });
    list->PrintPopupMenu->MenuPreview->trigger();
    // Confirms the handler ran at all; otherwise the checks inside it would never have been made
    // and the test would pass empty.
    EXPECT_TRUE(shown);
}

TEST_F(FormPrint, StyleIsSavedChosenFromTheMenuAndUsedAgain)
{
    TfrmAccBasicInfoList *list = OpenDepartments();
    ASSERT_NE(list, nullptr);
    TPrintPopupMenu &menu = *list->PrintPopupMenu;
    // The company's full name is read straight from the server table. Both checks on printed text
    // below depend on it being non-empty.
    const QString company = Scalar(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = 'CO_LongName'"));
    ASSERT_FALSE(company.isEmpty());

    // Style 2 is chosen from the style sub-menu, then designed: its title reads the
    // company's name from the server.
    menu.RebuildMenu();
    menu.MenuSelect->actions()[1]->trigger();
    ASSERT_EQ(menu.StyleIndex, 2);
    // The designer's title cell is replaced by a formula reading the company name from the 公司信息
    // binding. The style is saved before the dialog is accepted, which writes the "(2).ZPT" file
    // checked below.
    WhenModalShows<TfrmDesignel>([](TfrmDesignel &designer) {
        designer.ZrReportCtrl1->Report()->GetCell(0, 0)->SetText(QStringLiteral("=公司信息.公司全名"));
        EXPECT_TRUE(designer.SaveReport());
        designer.accept();
    });
    menu.MenuDesign->trigger();
    const QString title = FormPrintSection(list->windowTitle());
    const QString styleFile = QDir(FormPrintReportFolder()).filePath(StyleFileStem(title) + QStringLiteral("(2).ZPT"));
    ASSERT_TRUE(QFileInfo::exists(styleFile)) << QDir(FormPrintReportFolder()).entryList().join(QLatin1Char(',')).toStdString() << " / " << styleFile.toStdString();

    {
        PdfOutput pdf;
        list->tbPrint->trigger();   // prints with the stored choice, style 2
        const QString text = PdfAll(pdf.file);
        // Style 2 was designed with the company formula as its first cell, so the PDF has to begin
        // with the company name rather than the window title.
        EXPECT_TRUE(Squeezed(text).startsWith(Squeezed(company))) << text.toStdString();
        EXPECT_TRUE(Squeezed(text).contains(Squeezed(Shown(*list).first())));
    }
    // Style 1 is still the default layout.
    menu.RebuildMenu();
    menu.MenuSelect->actions()[0]->trigger();
    {
        PdfOutput pdf;
        list->tbPrint->trigger();
        const QString text = PdfAll(pdf.file);
        // The default layout: the window's title, the company's name under it.
        EXPECT_TRUE(Squeezed(text).startsWith(Squeezed(title) + Squeezed(company))) << text.toStdString();
    }
    // Restoring style 2 deletes its file, and says so also when there is none.
    menu.RebuildMenu();
    menu.MenuSelect->actions()[1]->trigger();
    // Two rounds: the first deletes the style 2 file; the second finds no file, yet shows the same
    // success message.
    for (int round = 0; round < 2; ++round) {
        // Each round answers two message boxes with myok. The second one shown is the success
        // notice checked below.
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
        menu.MenuResume->trigger();
        EXPECT_FALSE(QFileInfo::exists(styleFile));
        ASSERT_EQ(script.Shown.size(), 2);
        EXPECT_EQ(script.Shown[1].Text, QStringLiteral("成功恢复默认打印样式！"));
    }
}

// A window of its own: two boxes captioned alike, a grid whose caption is long, and an
// amount column holding a text that is no number.
TEST_F(FormPrint, EqualCaptionsLongColumnNamesAndTextInAmountColumnsPrint)
{
    QWidget form;
    form.setWindowTitle(QStringLiteral("费用清单【测试】"));
    auto *row = new QHBoxLayout(&form);
    // Builds a caption label and an edit box. The label's buddy is set to the edit, and the label
    // is named after the edit with "Caption" appended. Both boxes below get the same caption, so
    // the print has to keep their fields apart.
    const auto box = [&](const char *name, const QString &caption, const QString &value) {
        auto *label = new QLabel(caption, &form);
        label->setObjectName(QLatin1String(name) + QStringLiteral("Caption"));
        auto *edit = new QLineEdit(value, &form);
        edit->setObjectName(QLatin1String(name));
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit);
    };
    box("edFirst", QStringLiteral("经办人"), QStringLiteral("张三"));
    box("edSecond", QStringLiteral("经办人"), QStringLiteral("李四"));
    auto *grid = new TStringExGrid(&form);
    grid->setObjectName(QStringLiteral("MainGrid"));
    grid->SetColCount(3);
    // Row 0 holds the captions, and rows 1 and 2 hold data; row 3 stays empty.
    grid->SetRowCount(4);
    const QString longCaption = QStringLiteral("本期发生的全部费用金额合计含税价（元）");
    grid->SetCellAt(1, 0, QStringLiteral("项目"));
    grid->SetCellAt(2, 0, longCaption);
    // Column 2 is typed as currency, but row 2 below puts "见附件" in it, which is no number.
    grid->GridCols().Items(2)->SetDataTypePro(dpCurrency);
    grid->SetCellAt(1, 1, QStringLiteral("差旅"));
    grid->SetCellAt(2, 1, QStringLiteral("1,200.50"));
    grid->SetCellAt(1, 2, QStringLiteral("招待"));
    grid->SetCellAt(2, 2, QStringLiteral("见附件"));
    row->addWidget(grid);
    form.show();

    TFormPrintRequest request;
    request.Form = &form;
    // Style 1 is the default layout, so no saved style is read.
    request.StyleIndex = 1;
    TFormPrintClass print(request);
    // Binding fills the report's data sets: the boxes as "主项数据" and the grid as "明细数据". The second
    // "经办人" box becomes "经办人~2".
    print.BindDataSets(print.Report());
    TZrDataList &sets = print.Report().DataSets();
    TZrDataItem *master = sets.FindItem(QStringLiteral("主项数据"));
    ASSERT_NE(master, nullptr);
    EXPECT_GE(master->DataSet()->FindField(QStringLiteral("经办人")), 0);
    EXPECT_GE(master->DataSet()->FindField(QStringLiteral("经办人~2")), 0);
    TZrDataItem *detail = sets.FindItem(QStringLiteral("明细数据"));
    ASSERT_NE(detail, nullptr);
    // The caption has 19 two-byte characters (38 bytes), which is over the limit. Cut at 29 bytes,
    // it keeps 14 characters, and as the first name shortened in this print it gets "~1".
    const QString shortName = GbkLeft(longCaption, 29) + QStringLiteral("~1");
    const int amount = detail->DataSet()->FindField(shortName);
    ASSERT_GE(amount, 0) << shortName.toStdString();
    // The column is typed as currency, but the field is a string, because one of its cells holds
    // text.
    EXPECT_EQ(detail->DataSet()->FieldKind(amount), TZrFieldKind::fkString);

    PdfOutput pdf;
    PrintFormReport(request);
    const QString text = Squeezed(PdfAll(pdf.file));
    for (const QString &expected : {QStringLiteral("费用清单"), QStringLiteral("张三"), QStringLiteral("李四"),
                                    QStringLiteral("见附件"), QStringLiteral("1,200.50"), QStringLiteral("差旅")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
    // The "【测试】" part of the window title does not reach the printed text.
    EXPECT_FALSE(text.contains(QStringLiteral("【")));
}

// A goods window as the barcode and card modes expect one: a code box and a grid of goods.
struct GoodsWindow
{
    QWidget form;
    TStringExGrid *grid;
    // Holds one record with a barcode value. Request() passes it to the print as the set named
    // "商品条码打印".
    TClientDataSet labels;

    GoodsWindow()
    {
        form.setWindowTitle(QStringLiteral("商品资料【测试】"));
        auto *row = new QHBoxLayout(&form);
        auto *label = new QLabel(QStringLiteral("商品编号"), &form);
        label->setObjectName(QStringLiteral("lbCode"));
        auto *edit = new QLineEdit(QStringLiteral("SP-001"), &form);
        edit->setObjectName(QStringLiteral("edCode"));
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit);
        grid = new TStringExGrid(&form);
        grid->setObjectName(QStringLiteral("MainGrid"));
        grid->SetColCount(3);
        grid->SetRowCount(3);
        grid->SetCellAt(1, 0, QStringLiteral("商品名称"));
        grid->SetCellAt(2, 0, QStringLiteral("数量"));
        grid->SetCellAt(1, 1, QStringLiteral("打印纸"));
        grid->SetCellAt(2, 1, QStringLiteral("5"));
        row->addWidget(grid);
        form.show();
        // The data set is created with one 40-wide string field, then one record is appended and
        // posted.
        labels.AddFieldDef(QStringLiteral("商品条码"), ftString, 40);
        labels.CreateDataSet();
        labels.Append();
        labels.FieldByName(QStringLiteral("商品条码")).SetValue(QStringLiteral("LEDRA-42"));
        labels.Post();
    }
    // Style 1 is always requested. The form mode and the numeric mode are chosen by the caller,
    // and the goods set is always added under its print name.
    TFormPrintRequest Request(TFormMode formMode, int mode)
    {
        TFormPrintRequest request;
        request.Form = &form;
        request.StyleIndex = 1;
        request.Mode = mode;
        request.FormMode = formMode;
        request.DataSets << TPrintDataSet{QStringLiteral("商品条码打印"), &labels};
        return request;
    }
};

TEST_F(FormPrint, BarcodeLabelsHaveTheirOwnStyleFilesAndOneBarcodeCell)
{
    GoodsWindow goods;
    const QString stem = StyleFileStem(QStringLiteral("商品资料"));
    const QString labelStyle = QDir(FormPrintReportFolder()).filePath(stem + QStringLiteral("条码打印(1).ZPT"));
    const QString listStyle = QDir(FormPrintReportFolder()).filePath(stem + QStringLiteral("(1).ZPT"));
    {
        TFormPrintClass print(goods.Request(fmBarCode, 2));
        // Barcode mode uses its own file names: "条码打印(1)" for the style and "条码打印(模板)" when true
        // is passed.
        EXPECT_EQ(print.GetStyleFileName(false), labelStyle);
        EXPECT_EQ(print.GetStyleFileName(true), QDir(FormPrintReportFolder()).filePath(stem + QStringLiteral("条码打印(模板).ZPT")));
        print.BindDataSets(print.Report());
        // Labels print the window's goods set: its grids are not bound.
        EXPECT_EQ(print.Report().DataSets().FindItem(QStringLiteral("明细数据")), nullptr);
        EXPECT_NE(print.Report().DataSets().FindItem(QStringLiteral("商品条码打印")), nullptr);
        EXPECT_NE(print.Report().DataSets().FindItem(QStringLiteral("主项数据")), nullptr);
    }
    // The same window in query mode uses the plain "(1).ZPT" name, so the label style and the list
    // style never share a file.
    EXPECT_EQ(TFormPrintClass(goods.Request(fmQuery, 2)).GetStyleFileName(false), listStyle);

    // The designer opens on the barcode layout and saves it as the label style.
    bool designed = false;
    // In this test, mode 2 brings up the designer; mode 0 below prints, and mode 3 restores the
    // default.
    WhenModalShows<TfrmDesignel>([&](TfrmDesignel &designer) {
        designed = true;
        TZrReport &report = *designer.MainReport();
        EXPECT_STREQ(report.Style().ClassName(), "TZrStyleLabel");
        // The default barcode layout is exactly one line holding one barcode cell, bound to the
        // goods set's barcode field.
        ASSERT_EQ(report.LineCount(), 1);
        ASSERT_EQ(report.Line(0)->CellCount(), 1);
        auto *bar = dynamic_cast<TZrBarC *>(report.GetCell(0, 0));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->SourceText(), QStringLiteral("=商品条码打印.商品条码"));
        EXPECT_EQ(bar->Width(), 178);
        EXPECT_EQ(report.Line(0)->FixedHeight(), 82);
        EXPECT_EQ(bar->HorzAlign(), 1);
        EXPECT_EQ(bar->VertAlign(), 1);
        EXPECT_FALSE(bar->HasBorder(bsLeft));
        EXPECT_EQ(FromGbk(bar->LogFont().FaceName), QStringLiteral("宋体"));
        EXPECT_EQ(bar->LogFont().Weight, 400);
        EXPECT_EQ(report.MarginTenths, (TZrRect{10, 10, 10, 10}));
        EXPECT_EQ(report.FileName, labelStyle);
        designer.BSave->trigger();
        // The dialog is closed as rejected, but BSave has already written the file, as the next
        // checks show.
        designer.done(QDialog::Rejected);
    });
    PrintFormReport(goods.Request(fmBarCode, 2));
    ASSERT_TRUE(designed);
    EXPECT_TRUE(QFileInfo::exists(labelStyle));
    // Only the label style was written; the list style file for the same window does not exist.
    EXPECT_FALSE(QFileInfo::exists(listStyle));

    // Printed from the saved style: the code of the window's goods set under its bars.
    {
        PdfOutput pdf;
        PrintFormReport(goods.Request(fmBarCode, 0));
        EXPECT_TRUE(Squeezed(PdfAll(pdf.file)).contains(QStringLiteral("LEDRA-42"))) << PdfAll(pdf.file).toStdString();
    }
    // Restoring the default removes the label style only.
    TMessageFormScript script({QStringLiteral("myok")});
    PrintFormReport(goods.Request(fmBarCode, 3));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("成功恢复默认打印样式！"));
    EXPECT_FALSE(QFileInfo::exists(labelStyle));
}

TEST_F(FormPrint, ARecordCardPrintsAsAFixedTableAndAListAsAList)
{
    GoodsWindow goods;
    // Binds the data and builds the default layout without printing. It returns the source text of
    // every cell, joined with '|', and passes the style class name out through style.
    const auto layoutOf = [&](TFormMode mode, QString &style) {
        TFormPrintClass print(goods.Request(mode, 0));
        print.BindDataSets(print.Report());
        print.BuildDefaultLayout();
        style = QLatin1String(print.Report().Style().ClassName());
        // The card and the list show the window's code and its goods' names.
        QStringList texts;
        for (int line = 0; line < print.Report().LineCount(); ++line)
            for (int cell = 0; cell < print.Report().Line(line)->CellCount(); ++cell)
                texts << print.Report().GetCell(line, cell)->SourceText();
        return texts.join(QLatin1Char('|'));
    };
    QString cardStyle, listStyle;
    const QString card = layoutOf(fmInfo, cardStyle), list = layoutOf(fmQuery, listStyle);
    EXPECT_EQ(cardStyle, QStringLiteral("TZrStyleLabel"));
    EXPECT_EQ(listStyle, QStringLiteral("TZrStylerList"));
    EXPECT_TRUE(card.contains(QStringLiteral("=主项数据.商品编号"))) << card.toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("=明细数据.商品名称"))) << card.toStdString();
    // The card and the list hold the same cells; they differ only in the style class checked
    // above.
    EXPECT_EQ(card, list);

    PdfOutput pdf;
    PrintFormReport(goods.Request(fmInfo, 0));
    const QString text = Squeezed(PdfAll(pdf.file));
    for (const QString &expected : {QStringLiteral("商品资料"), QStringLiteral("SP-001"), QStringLiteral("打印纸")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
}

} // namespace
