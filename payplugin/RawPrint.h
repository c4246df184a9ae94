#pragma once
// Raw bytes to the receipt printer: the device file that stands for the parallel port, a
// raw job through CUPS, or a PDF through QPrinter when the printer name is a ".pdf" path.

#include <QByteArray>
#include <QString>

// Each gives the error text to show the cashier, or an empty text when the bytes went out.
QString RawPrintToLpt1(const QByteArray &data, const QString &device);
QString RawPrintToPrinter(const QByteArray &data, const QString &printerName);
