// Ttxtreport's output: the rendered lines with printer codes, sent by the output kind.

#include "UTxtReport.h"

#include "GbkText.h"
#include "ModalSeam.h"
#include "PaySettingsFile.h"
#include "RawPrint.h"

Ttxtreport::Ttxtreport(const TPaySettingsFile *settings) : m_settings(settings)
{
}

QString Ttxtreport::Setting(const QString &section, const QString &key, const QString &defaultValue) const
{
    // Without a settings file every lookup yields its default, so PutOut falls back to kind 1 with
    // an empty printer name, and Print and sprint never add a cut.
    return m_settings ? m_settings->Read(section, key, defaultValue) : defaultValue;
}

QString Ttxtreport::GetStr() const
{
    QString text;
    // Every line, the last one included, ends with CR LF. An empty TargetList gives an empty
    // string.
    for (const QString &line : TargetList)
        text += line + QStringLiteral("\r\n");
    return text;
}

bool Ttxtreport::Print(bool bPopBox, QString &text)
{
    if (bPopBox) {
        // The drawer pulse replaces the receipt entirely, so a pop-box call prints no lines and
        // never adds a cut.
        text = kCashDrawerPulse;
    } else {
        text = GetStr();
        // One cut per receipt: a receipt that cuts itself gets no second cut.
        if (Setting(u"front"_qs, u"cut"_qs, u"NO"_qs) == u"YES"_qs && !text.contains(kCutterCommand.left(2)))
            text += kCutterCommand;
    }
    return PutOut(text);
}

void Ttxtreport::sprint(QString &str) const
{
    // Unlike Print, the text starts with an extra CR LF and nothing is sent; the caller only gets
    // the string back.
    str = QStringLiteral("\r\n") + GetStr();
    // With front/cut = YES the cutter command ends the text and the row feed is skipped. There is
    // no check here for a cut already in the lines.
    if (Setting(u"front"_qs, u"cut"_qs, u"NO"_qs) == u"YES"_qs) {
        str += kCutterCommand;
        return;
    }
    bool ok = false;
    const int row = Setting(u"front"_qs, u"row"_qs, u"0"_qs).toInt(&ok);
    // Example: row = 3 appends four CR LFs. A row that is not a number, or is negative, adds none.
    if (ok && row >= 0)
        str += QStringLiteral("\r\n").repeated(row + 1);
}

bool Ttxtreport::PutOut(const QString &S)
{
    QString printer = Printer;
    int kind = PrintFs;
    // With PrintFs at 0 or below, both the printer and the kind come from the settings; an
    // unparsable front/output counts as kind 1.
    if (PrintFs <= 0) {
        printer = Setting(u"BillPrn"_qs, u"Printer"_qs, QString());
        bool ok = false;
        kind = Setting(u"front"_qs, u"output"_qs, u"1"_qs).toInt(&ok);
        if (!ok)
            kind = 1;
    }
    // A preview hook takes the text in place of any device, and the text counts as sent.
    if (OnPreview) {
        OnPreview(S);
        return true;
    }
    const QByteArray data = ToGbk(S);
    QString error;
    switch (kind) {
    case 0:
    case 2:
        // The device that stands for the parallel port "LPT1".
        error = RawPrintToLpt1(data, Setting(u"front"_qs, u"Port"_qs, u"/dev/lp0"_qs));
        break;
    case 1:
    case 4:
        error = RawPrintToPrinter(data, printer);
        break;
    // Kind 5 only shows the text in a message box and reports success.
    case 5:
        ShowPayMessage(QStringLiteral("RimPayDLL"), S);
        return true;
    // Any other kind sends nothing and returns false without a message.
    default:
        return false;
    }
    // A device error is shown to the user and also turns the result false.
    if (!error.isEmpty())
        ShowPayMessage(QStringLiteral("RimPayDLL"), error);
    return error.isEmpty();
}
