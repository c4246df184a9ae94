#pragma once
// Rich text of page headers and footers and rich-text cells: held in a QTextDocument and
// stored as RTF. The RTF written and read is a subset: GBK text (\ansicpg936, \'hh and \u
// escapes), fonts, sizes, bold, italic, underline, colours, paragraph alignment and
// indents; other destinations are skipped when read.

#include <QByteArray>

class QPainter;
class QRect;
class QTextDocument;
class TZrReader;
class TZrWriter;

QByteArray ZrRichTextToRtf(const QTextDocument &document);
// Replaces the document's content by the RTF's.
void ZrRichTextFromRtf(QTextDocument &document, const QByteArray &rtf);

// Copies source's rich text into dest through RTF, as the files keep it.
void ZrCopyRichText(QTextDocument *dest, const QTextDocument *source);

// Draws the document into rect, given in screen pixels: on a device of another resolution
// the text keeps the same place and size on paper (a painter with its own mapping is taken
// to map screen pixels already). Text that does not fit is clipped.
void ZrDrawRichText(QTextDocument &document, QPainter &painter, const QRect &rect);
// The screen resolution the rectangles of the report are measured in.
double ZrScreenDpiX();
double ZrScreenDpiY();

// Rich text as the files frame it: a has-text byte, the absolute end offset, the RTF. The
// reader seeks to the end offset whatever the RTF reader consumed.
void ZrWriteFramedRtf(TZrWriter &writer, const QTextDocument &document);
void ZrReadFramedRtf(TZrReader &reader, QTextDocument &document);
