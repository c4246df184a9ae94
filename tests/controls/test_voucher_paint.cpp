// The voucher grid drawn at its design size: geometry, digits in their ledger cells,
// red negative amounts, the money headers. With LEDRA_VOUCHER_SHOT set, the filled
// voucher is also grabbed from the screen into that PNG file.

#include "voucher_fixture.h"

#include "NumberRoutines.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Black text, anti-aliased: a grey without colour, clearly darker than the background.
bool IsInk(QRgb c)
{
    const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
    return hi - lo < 30 && qGray(c) < 200;
}
bool IsRed(QRgb c) { return qRed(c) > 150 && qRed(c) - qGreen(c) > 60 && qRed(c) - qBlue(c) > 60; }

// Pixels of cell k (1 = 分 ... 12 = 十亿, counted from the right) of a twelve-cell
// widget at `area` in the image that satisfy `test`, rules and frame left out.
int CellPixels(const QImage &img, const QRect &area, int k, const std::function<bool(QRgb)> &test)
{
    const double w = area.width() / 12.0;
    const double edge = area.x() + area.width();
    const int left = int(std::lround(edge - k * w)) + 2;
    const int right = int(std::lround(edge - (k - 1) * w)) - 2;
    int n = 0;
    for (int x = left; x <= right; ++x)
        for (int y = area.top() + 2; y <= area.bottom() - 2; ++y)
            n += test(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Which of the twelve cells hold pixels that pass the test, as a 12-letter picture
// from 十亿 on the left to 分 on the right: "#" holds some, "." none.
QString CellPicture(const QImage &img, const QRect &area, const std::function<bool(QRgb)> &test)
{
    QString s;
    for (int k = 12; k >= 1; --k)
        s += CellPixels(img, area, k, test) > 0 ? u'#' : u'.';
    return s;
}

class VoucherPaintTest : public VoucherGridTest {
protected:
    QImage Render()
    {
        QImage img(grid.size(), QImage::Format_RGB32);
        img.fill(Qt::magenta);
        grid.render(&img);
        return img;
    }

    void FillVoucher()
    {
        grid.SetRowCount(4);
        const struct {
            const char *summary, *code, *subject;
            Decimal debit, credit;
        } lines[] = {
            {"购买办公用品", "6602", "管理费用", 1234.56_d, 0_d},
            {"购买办公用品", "1001", "库存现金", 0_d, 1234.56_d},
            {"冲销多记运费", "6601", "销售费用", -78.9_d, 0_d},
            {"冲销多记运费", "2202", "应付账款", 0_d, -78.9_d},
        };
        int line = 1;
        for (const auto &l : lines) {
            grid.SetAbstract(line, l.summary);
            grid.SetSubjectCode(line, l.code);
            grid.SetSubject(line, l.subject);
            grid.SetDebit(line, l.debit);
            grid.SetLend(line, l.credit);
            ++line;
        }
        grid.SetSubjectDetail(4, "甲公司");
        grid.CalcTotals();
    }
};

} // namespace

TEST_F(VoucherPaintTest, DesignSizes)
{
    EXPECT_EQ(grid.size(), QSize(807, 419));
    EXPECT_EQ(Render().size(), QSize(807, 419));
    grid.SetNewFormat(true);
    EXPECT_EQ(grid.size(), QSize(807, 461));
    grid.SetOutMoney(true);
    EXPECT_EQ(grid.width(), 807);  // only a new layout takes the foreign column in
    grid.RebuildLayout();
    EXPECT_EQ(grid.size(), QSize(912, 461));
    EXPECT_EQ(grid.DebitEdit(1)->geometry(), QRect(673, 41, 111, 43));
    EXPECT_EQ(grid.CreditEdit(8)->geometry(), QRect(783, 335, 110, 43));
    EXPECT_EQ(grid.ForeignCell(2)->geometry(), QRect(568, 83, 106, 43));
    EXPECT_EQ(grid.DebitHeader()->geometry(), QRect(673, 21, 111, 22));
    EXPECT_EQ(grid.DebitTotalEdit()->geometry(), QRect(673, 377, 111, 42));
}

TEST_F(VoucherPaintTest, DigitsStandInTheirLedgerCellsAndNegativesAreRed)
{
    FillVoucher();
    const QImage img = Render();
    // 1234.56: six digits in the six rightmost cells, black.
    EXPECT_EQ(CellPicture(img, grid.DebitEdit(1)->geometry(), IsInk), "......######");
    EXPECT_EQ(CellPicture(img, grid.CreditEdit(2)->geometry(), IsInk), "......######");
    // -78.90: four red digits, nothing black.
    EXPECT_EQ(CellPicture(img, grid.DebitEdit(3)->geometry(), IsRed), "........####");
    EXPECT_EQ(CellPicture(img, grid.DebitEdit(3)->geometry(), IsInk), "............");
    // An empty money cell draws no digits.
    EXPECT_EQ(CellPicture(img, grid.CreditEdit(1)->geometry(), IsInk), "............");
    EXPECT_EQ(CellPicture(img, grid.DebitEdit(5)->geometry(), IsInk), "............");
    // Totals: 1155.66 on both sides.
    EXPECT_EQ(CellPicture(img, grid.DebitTotalEdit()->geometry(), IsInk), "......######");
    EXPECT_EQ(CellPicture(img, grid.CreditTotalEdit()->geometry(), IsInk), "......######");
    EXPECT_EQ(grid.CreditTotalEdit()->Caption(), "1155.66");
    // Every head over its cell.
    EXPECT_EQ(CellPicture(img, grid.DebitHeader()->geometry(), IsInk), "############");
}

TEST_F(VoucherPaintTest, ZeroTotalsStillShowTheirDigits)
{
    const QImage img = Render();
    EXPECT_EQ(CellPicture(img, grid.DebitTotalEdit()->geometry(), IsInk), ".........###");
}

TEST_F(VoucherPaintTest, FilledVoucherOnScreen)
{
    grid.SetNewFormat(true);
    grid.SetNeedQty(true);
    grid.SetNeedTicket(true);
    FillVoucher();
    grid.SetQty(1, 12_d);
    grid.SetQtyUnit(1, "盒");
    grid.SetPrice(1, 102.88_d);
    grid.SetTicket(1, "现支-0031");
    grid.SetDate(1, "2026-12-14");
    grid.SetDep(1, "行政部");
    grid.SetPerson(1, "王芳");
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.GoToCell(3, 1);
    EXPECT_EQ(grid.EditText(), "冲销多记运费");
    const QImage shot = grid.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(807, 461));
    // The subject text is drawn inside its cell.
    int ink = 0;
    const QRect subject = grid.SubjectCellRect(4);
    for (int x = subject.left(); x <= subject.right(); ++x)
        for (int y = subject.top(); y <= subject.bottom(); ++y)
            ink += IsInk(shot.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(ink, 50);
    const QString path = qEnvironmentVariable("LEDRA_VOUCHER_SHOT");
    if (!path.isEmpty()) {
        EXPECT_TRUE(shot.save(path));
    }
}
