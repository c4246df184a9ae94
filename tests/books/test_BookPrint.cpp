// A ledger window's 打印 through the form print bridge: its rows to the preview and to PDF.

#include "BookWindowsFixture.h"

#include "PdfOutput.h"
#include "PrintButton.h"
#include "Zr_Preview.h"
#include "ZrReportClass.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s+"))); }

TEST_F(BookWindows, LedgerPrintsItsRowsToPreviewAndPdf)
{
    TFrmDetailCount *ledger = openLedger(subjects->byQuantity);
    ASSERT_NE(ledger, nullptr);
    TStringExGrid &grid = *ledger->MainGrid;
    QStringList summaries;
    for (int row = 1; row < grid.RowCount() && summaries.size() < 3; ++row)
        if (!grid.Cells(1, row).trimmed().isEmpty() && !grid.Cells(3, row).trimmed().isEmpty())
            summaries << grid.Cells(3, row);
    ASSERT_FALSE(summaries.isEmpty());

    bool previewed = false;
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<TZrPreviewForm *>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        previewed = preview->PageCount >= 1;
        const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOTS");
        if (!folder.isEmpty()) {
            preview->resize(1100, 900);
            QApplication::processEvents();
            EXPECT_TRUE(preview->grab().save(QDir(folder).filePath(QStringLiteral("ledger_print_preview.png"))));
        }
        preview->reject();
    });
    ledger->PrintPopupMenu->MenuPreview->trigger();
    EXPECT_TRUE(previewed);

    PdfOutput pdf;
    ledger->tbPrint->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf.file));
    QString text;
    for (int p = 1; p <= PdfPages(pdf.file); ++p)
        text += Squeezed(PdfText(pdf.file, p));
    for (const QString &summary : summaries)
        EXPECT_TRUE(text.contains(Squeezed(summary))) << summary.toStdString();
}

} // namespace
