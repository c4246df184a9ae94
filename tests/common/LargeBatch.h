#pragma once
// A batch larger than both ends' socket buffers: the client goes on sending while the server's
// answers wait to be read, and gets every one of them, in order.

#include "Operations.h"
#include "WireClient.h"

#include <gtest/gtest.h>

inline void ExpectLargeBatchAnsweredWhole(wire::WireClient &client)
{
    constexpr int kRequests = 30000;
    // Every other request names another product, which the server answers with -1.
    const QString other = QStringLiteral("X").repeated(200);
    QList<wire::Request> batch;
    for (int i = 0; i < kRequests; ++i)
        batch << wire::operationRequest(QStringLiteral("OpenProductSession"), {i % 2 ? other : QStringLiteral("CW"), 0});
    const QList<wire::Reply> replies = client.callAll(batch);
    ASSERT_EQ(replies.size(), kRequests);
    int inOrder = 0;
    for (int i = 0; i < kRequests; ++i)
        inOrder += !replies[i].error && replies[i].answer.refs.value(1).toInt() == (i % 2 ? -1 : 0);
    EXPECT_EQ(inOrder, kRequests);
}
