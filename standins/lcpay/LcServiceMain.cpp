// KelPayLc: the LC aggregated-payment service stand-in. Prints "listening PORT" once it accepts.
//   KelPayLc [--port N] [--scenario NAME] [--wait-polls N] [--token TOKEN] [--refund ok|wait|retry|error]
//            [--journal FILE] [--buyer TEXT]

#include "LcService.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption port(u"port"_qs, u"Port on 127.0.0.1; 0 picks a free one."_qs, u"port"_qs, u"0"_qs);
    const QCommandLineOption scenario(u"scenario"_qs, u"How payments go."_qs, u"name"_qs, u"paid"_qs);
    const QCommandLineOption waitPolls(u"wait-polls"_qs, u"Waiting answers before the end."_qs, u"n"_qs, u"2"_qs);
    const QCommandLineOption token(u"token"_qs, u"Access token of the signs."_qs, u"token"_qs);
    const QCommandLineOption refund(u"refund"_qs, u"How refunds go."_qs, u"mode"_qs, u"ok"_qs);
    const QCommandLineOption journal(u"journal"_qs, u"File of the requests received."_qs, u"file"_qs);
    const QCommandLineOption buyer(u"buyer"_qs, u"Buyer account in the replies."_qs, u"text"_qs, u"oLcBuyer0001"_qs);
    parser.addOptions({port, scenario, waitPolls, token, refund, journal, buyer});
    parser.process(app);

    TLcService::Options options;
    options.scenario = parser.value(scenario);
    // Text that is not a number gives 0 here.
    options.waitPolls = parser.value(waitPolls).toInt();
    // The token has no default and stays empty unless it is given.
    options.token = parser.value(token);
    options.refund = parser.value(refund);
    options.journal = parser.value(journal);
    options.buyer = parser.value(buyer);
    TLcService service(options);
    // The port text is read as unsigned and then cut to 16 bits: non-numeric text gives 0, and
    // 65536 wraps to 0.
    return RunStandIn(service, quint16(parser.value(port).toUInt()));
}
