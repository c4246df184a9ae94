// KelPayRelay: the payment relay stand-in. Prints "listening PORT" once it accepts.
//   KelPayRelay [--port N] [--scenario NAME] [--wait-polls N] [--refund-word WORD] [--journal FILE]
//               [--buyer TEXT]

#include "PayRelay.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // The default port is 8088. Text that is not a number gives 0, and quint16 keeps only the low
    // 16 bits.
    const QCommandLineOption port(u"port"_qs, u"Port on 127.0.0.1; 0 picks a free one."_qs, u"port"_qs, u"8088"_qs);
    const QCommandLineOption scenario(u"scenario"_qs, u"How payments go."_qs, u"name"_qs, u"paid"_qs);
    const QCommandLineOption waitPolls(u"wait-polls"_qs, u"Waiting answers before the end."_qs, u"n"_qs, u"2"_qs);
    const QCommandLineOption refundWord(u"refund-word"_qs, u"Word of the refund signs."_qs, u"word"_qs);
    const QCommandLineOption journal(u"journal"_qs, u"File of the requests received."_qs, u"file"_qs);
    const QCommandLineOption buyer(u"buyer"_qs, u"Buyer account in the replies."_qs, u"text"_qs);
    parser.addOptions({port, scenario, waitPolls, refundWord, journal, buyer});
    parser.process(app);

    TPayRelay::Options options;
    options.scenario = parser.value(scenario);
    // A non-numeric count gives 0, so a waiting payment settles on its first query.
    options.waitPolls = parser.value(waitPolls).toInt();
    // Without --refund-word the word is empty, and TPayRelay::Refund then refuses every refund.
    options.refundWord = parser.value(refundWord);
    options.journal = parser.value(journal);
    // An empty buyer makes TPayRelay::Buyer fall back to its fixed account for each wallet.
    options.buyer = parser.value(buyer);
    TPayRelay relay(options);
    return RunStandIn(relay, quint16(parser.value(port).toUInt()));
}
