#pragma once

// Barcode encoder of the report engine: a text to the bars of one of 23 symbologies,
// painted with or without its human-readable text into any rectangle at 0, 90, 180
// or 270 degrees. Encoding goes through a text of element letters, one per bar or
// space:
//   "0".."3" space, "5".."8" bar, "A".."D" short bar (two fifths high),
// each of width 0..3: Modul, Modul x Ratio, 1.5 x that, 2 x that.

#include <QColor>
#include <QFont>
#include <QString>
#include <stdexcept>

class QPainter;
class QRect;

enum TZrBarcodeType {
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcCodeUPC_A,
    bcCodeUPC_E0,
    bcCodeUPC_E1,
    bcCodeUPC_Supp2,
    bcCodeUPC_Supp5,
    bcCodeEAN128A,
    bcCodeEAN128B,
    bcCodeEAN128C,
};

enum TZrCheckSumMethod { csmNone, csmModulo10 };

// Raised for data the symbology cannot take; the caller shows the text.
class EZrBarcodeError : public std::runtime_error {
public:
    explicit EZrBarcodeError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

class TZrBarcode {
public:
    TZrBarcode();

    // Encoding may complete the text in place (zero-filling, check digits).
    QString Text;
    double Ratio = 2.0; // limited per symbology at each encoding
    TZrBarcodeType Typ = bcCodeEAN13;
    bool Checksum = false;
    TZrCheckSumMethod CheckSumMethod = csmModulo10;
    double Angle = 0; // counterclockwise
    int Height = 0;   // of the bars, set by painting
    QColor Color = Qt::white;
    QColor ColorBar = Qt::black;
    QFont Font;

    int Modul() const { return m_modul; }
    void SetModul(int modul) { m_modul = qBound(1, modul, 127); }

    // The element letters of the current text (see above).
    QString Elements();
    // Length of the symbol in drawing units.
    int Width();
    // The symbol stretched into rect; with showText its text below the bars, in the
    // painter's pen colour.
    void DrawBarcode(QPainter &painter, const QRect &rect, bool showText);
    // Every setting but the font.
    void Assign(const TZrBarcode &source);

    static QString DisplayName(TZrBarcodeType type);
    static bool IsNumeric(TZrBarcodeType type);

private:
    QString encode(); // normalises Text, limits Ratio, sets the widths and m_shown
    int elementWidth(QChar letter) const;
    int lengthOf(const QString &elements) const;
    void drawText(QPainter &painter, int length, int height, int textHeight);

    // One encoder per family of symbologies (ZrBarcodeSymbols.cpp).
    QString encode2of5();
    QString encodeCode39();
    QString encodeCode128();
    QString encodeCode93();
    QString encodeMSI();
    QString encodePostNet();
    QString encodeCodabar();
    QString encodeEAN8();
    QString encodeEAN13();
    QString encodeUPC_A();
    QString encodeUPC_E();
    QString encodeSupplement();

    int m_modul = 1;
    int m_widths[4] = {1, 2, 3, 4};
    QString m_shown; // the human-readable text
};
