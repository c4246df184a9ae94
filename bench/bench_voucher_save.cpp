// Four-line vouchers saved per second through the wire (head, four lines, finish) on one
// connection and on eight, against a real server on loopback (run in this process).
//
//   build/release/bench/bench_voucher_save

#include "BenchMain.h"
#include "InProcessServer.h"
#include "WireClient.h"

#include <QCoreApplication>
#include <QDate>

namespace {

InProcessServer &loopback()
{
    static InProcessServer server(QStringLiteral("Bench"), QStringLiteral("Unused"), 1);
    return server;
}

class VoucherWriter {
public:
    VoucherWriter()
    {
        if (!m_client.open(QStringLiteral("127.0.0.1"), loopback().port()))
            throw std::runtime_error("no server");
        QVariantList product{QStringLiteral("CW"), 0};
        m_client.invoke(QStringLiteral("OpenProductSession"), product, {1});
        QVariantList set{QStringLiteral("Bench"), 0, QStringLiteral("CW9.23")};
        m_client.invoke(QStringLiteral("OpenAccountSet"), set, {1});
        const QVariant login = wire::procedureOwnerData(QStringLiteral("AAAABDT"));
        QList<wire::Param> params = m_client.getParams(QStringLiteral("DataSetProvider"), login);
        params[1].value = QStringLiteral("00000");
        m_client.execute(QStringLiteral("DataSetProvider"), login, params);
        // The window's line data set fetches its parameters once.
        m_line = m_client.getParams(QStringLiteral("DataSetProvider"), m_lineOwner);
    }

    void save(int seed)
    {
        const QString date = QDate(QDate::currentDate().year(), 1, 15).toString(Qt::ISODate);
        QVariantList head{0, date, 0, 0, 1000, QString(), 1, 0, QStringLiteral("F"), QStringLiteral("F"), 0,
                          QString(), QString(), QStringLiteral("00000"), 3, 0, QVariant(), QVariant()};
        const qint64 id = m_client.invoke(QStringLiteral("SaveVoucherHead"), head).result.toLongLong();
        const double a = 1 + seed % 1000 + 0.01 * (seed % 100);
        const QList<std::pair<QString, std::pair<double, double>>> lines{
            {QStringLiteral("0000100003"), {a, 0}}, {QStringLiteral("0000100003"), {a, 0}},
            {QStringLiteral("0000300001"), {0, a}}, {QStringLiteral("0000300001"), {0, a}}};
        for (const auto &[subject, amounts] : lines) {
            set(QStringLiteral("@BillID"), id);
            set(QStringLiteral("@AccountID"), subject);
            set(QStringLiteral("@debittotal"), amounts.first);
            set(QStringLiteral("@lendtotal"), amounts.second);
            m_client.execute(QStringLiteral("DataSetProvider"), m_lineOwner, m_line);
        }
        QVariantList finish{id, 0, 0, QString()};
        if (m_client.invoke(QStringLiteral("FinishVoucher"), finish, {3}).result.toInt() != 0)
            throw std::runtime_error(finish[3].toString().toStdString());
    }

private:
    void set(const QString &name, const QVariant &value)
    {
        for (wire::Param &p : m_line)
            if (p.name == name)
                p.value = value;
    }

    wire::WireClient m_client;
    const QVariant m_lineOwner = wire::procedureOwnerData(QStringLiteral("AAAABFN"));
    QList<wire::Param> m_line;
};

void BM_SaveFourLineVoucher(benchmark::State &state)
{
    loopback();
    VoucherWriter writer;
    int seed = int(state.thread_index()) * 1000000;
    for (auto _ : state)
        writer.save(seed++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveFourLineVoucher)->UseRealTime()->Threads(1)->Threads(8);

} // namespace

int main(int argc, char **argv)
{
    server::tuneServerProcess();
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
