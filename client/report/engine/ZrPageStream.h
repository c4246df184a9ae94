#pragma once
// A generated page's stream written again after the page changed (preview edits).

class QIODevice;
class TZrReport;

// Empties the stream and writes the page into it.
void ZrRewritePage(QIODevice &stream, TZrReport &page);
