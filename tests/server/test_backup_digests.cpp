// The digests of backup files: the published vectors of SHA-256 and HMAC-SHA-256, and the
// same digest as Qt's whether the bytes come whole or in pieces.

#include "BackupDigests.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <gtest/gtest.h>

using server::HmacSha256;
using server::Sha256;

namespace {

// The empty digest is taken with no addData call. The HMAC message is added in two calls split
// mid-text, so the split pieces must match the single-piece vector.
TEST(BackupDigests, PublishedVectors)
{
    Sha256 abc;
    abc.addData("abc");
    EXPECT_EQ(abc.result().toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Sha256 empty;
    EXPECT_EQ(empty.result().toHex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    HmacSha256 jefe("Jefe");
    jefe.addData("what do ya want ");
    jefe.addData("for nothing?");
    EXPECT_EQ(jefe.result().toHex(), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(BackupDigests, PiecesOfAnySizeGiveQtsDigests)
{
    // 3 MiB + 17 bytes of a fixed pattern, so the last piece of each split is short.
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 3);
    const QByteArray key(32, '\x5c');
    // The piece sizes are 1 MiB (three full pieces and a 17-byte tail), an odd 4093 bytes, and the
    // whole buffer at once.
    for (const qsizetype piece : {qsizetype(1) << 20, qsizetype(4093), bytes.size()}) {
        SCOPED_TRACE(piece);
        Sha256 sha;
        HmacSha256 mac(key);
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            // std::min clamps the last piece to the bytes left.
            const QByteArrayView part(bytes.constData() + at, std::min(piece, bytes.size() - at));
            sha.addData(part);
            mac.addData(part);
        }
        EXPECT_EQ(sha.result(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
        EXPECT_EQ(mac.result(), QMessageAuthenticationCode::hash(bytes, key, QCryptographicHash::Sha256));
    }
}

} // namespace
