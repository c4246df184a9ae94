// Label printing: 10,000 Code 128 labels of 20 characters, each encoded and painted
// into an image of its own, with and without its text. Run by hand from a Release build; the
// target is under a second for the 10,000.

#include "BenchMain.h"
#include "ZrBarcode.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

void BM_Code128Labels(benchmark::State &state)
{
    const int labels = int(state.range(0));
    const bool showText = state.range(1) != 0;
    QStringList texts;
    for (int i = 0; i < labels; ++i)
        texts.append(QStringLiteral("LEDRA-%1").arg(i, 14, 10, QChar('0'))); // 20 characters
    TZrBarcode barcode;
    barcode.Typ = bcCode128B;
    for (auto _ : state) {
        for (const QString &text : texts) {
            barcode.Text = text;
            QImage label(2 * 255, 120, QImage::Format_RGB32); // 255 units at two pixels
            label.fill(Qt::white);
            QPainter painter(&label);
            barcode.DrawBarcode(painter, label.rect(), showText);
            benchmark::DoNotOptimize(label.constBits());
        }
    }
    state.counters["labels_per_s"] = benchmark::Counter(double(labels), benchmark::Counter::kIsIterationInvariantRate);
}
// Second argument: with the human-readable text (1) or bars only (0).
BENCHMARK(BM_Code128Labels)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
