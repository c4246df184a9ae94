#pragma once

// Outside decoders for the barcode tests: zbarimg reads a rendered symbol back, zint's
// module dump gives the bars of the symbologies zbar cannot read.

#include "QStringPrint.h"
#include "ZrBarcode.h"

#include <QImage>
#include <QString>
#include <QStringList>

// The symbol at `scale` pixels per drawing unit, 60 units high, black on white, with a
// quiet zone of ten units on each side.
QImage RenderBarcode(TZrBarcode &barcode, int scale, bool showText = false);

// zbarimg's "TYPE:data" lines for the image; options such as "-Sean2.enable" are passed on.
// An empty list with `error` set when zbarimg could not run.
QStringList ZbarDecode(const QImage &image, const QStringList &options, QString *error);

// zint's module dump of one row ("1" bar, "0" space), trailing spaces dropped; rows of
// stacked output are separated by "\n".
QString ZintModules(const QStringList &args, QString *error);

// The barcode's element letters spread into modules at its element widths, trailing
// spaces dropped; `tallOnly` leaves out the short bars.
QString ElementModules(TZrBarcode &barcode, bool tallOnly = false);

bool HaveProgram(const QString &name);
