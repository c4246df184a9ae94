// Rows passed from a copy's reading thread to its writing one: the rows arrive in order and
// whole, and the reader's failure after them; a writer that gives up stops the reader,
// however far ahead it is.

#include "CopyText.h"

#include <gtest/gtest.h>
#include <thread>

using server::CopyTextQueue;
using server::DbError;

namespace {

QByteArray rowOf(int i)
{
    return QByteArray::number(i) + "\tline " + QByteArray::number(i) + " 记账凭证\t\\N\n";
}

TEST(CopyTextQueue, TheWriterGetsTheRowsInOrderThenTheReadersEndOrFailure)
{
    // More rows than the queue holds at once: the reader waits for the writer on the way.
    constexpr int kRows = 800000;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the reader fails" : "the reader ends");
        CopyTextQueue queue;
        QByteArray sent;
        std::thread reader([&] {
            for (int i = 0; i < kRows; ++i) {
                const QByteArray row = rowOf(i);
                sent += row;
                queue.write(row);
            }
            if (fails)
                queue.fail(std::make_exception_ptr(DbError(QStringLiteral("the source went away"))));
            else
                queue.finish();
        });
        QByteArray received;
        QString failure;
        try {
            while (const std::optional<QByteArray> rows = queue.take()) {
                EXPECT_TRUE(rows->endsWith('\n'));
                received += *rows;
            }
        } catch (const DbError &e) {
            failure = e.text();
        }
        reader.join();
        EXPECT_GT(sent.size(), 16 << 20);
        // A failure ends the copy: rows gathered after the last chunk passed are moot.
        EXPECT_EQ(failure, fails ? QStringLiteral("the source went away") : QString());
        EXPECT_TRUE(fails ? sent.startsWith(received) : received == sent);
    }
}

TEST(CopyTextQueue, AWriterThatGivesUpStopsTheReader)
{
    CopyTextQueue queue;
    bool stopped = false;
    std::thread reader([&] {
        try {
            // Far more than the queue holds: without the writer's word the reader would wait for ever.
            for (int i = 0; i < 4000000; ++i)
                queue.write(rowOf(i));
            queue.finish();
        } catch (const DbError &) {
            stopped = true;
        }
    });
    ASSERT_TRUE(queue.take().has_value());
    queue.abandon();
    reader.join();
    EXPECT_TRUE(stopped);
}

} // namespace
