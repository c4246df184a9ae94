#pragma once
// The plug-in's log "RimPay.log": one line per step, in a folder per month under the host
// program's folder. Payment codes, buyer accounts and PINs never reach it in full.

#include <QString>

// Appends Text as one GBK line (CR LF) to FileName; a bare file name goes into
// <host program folder>/Log/yyyyMM/. The file is created readable by its owner only.
// False for an empty text or a file that cannot be written.
bool AppendLogLine(const QString &fileName, const QString &text);

// The folder of the host program's executable.
QString HostProgramFolder();

// The value with its middle hidden: "131234******345678" keeps a quarter at each end (at
// most four characters); short values are hidden whole.
QString MaskValue(const QString &value);
// A reply or pay result text with the values of buyer, code and PIN fields masked; JSON
// object replies are masked field by field, other texts are masked whole after the pay id.
QString MaskReply(const QString &reply);
