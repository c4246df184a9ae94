#pragma once
// SHA-256 and HMAC-SHA-256 over the whole of a backup file, by OpenSSL's digests: a file of a
// large set passes through each of them once on every backup and restore, and Qt's own
// implementation takes ten times as long.

#include <QByteArray>
#include <QByteArrayView>

struct evp_md_ctx_st;
struct evp_mac_ctx_st;

namespace server {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;
    void addData(QByteArrayView bytes);
    QByteArray result();   // once

private:
    evp_md_ctx_st *m_context;
};

class HmacSha256 {
public:
    explicit HmacSha256(const QByteArray &key);
    ~HmacSha256();
    HmacSha256(const HmacSha256 &) = delete;
    HmacSha256 &operator=(const HmacSha256 &) = delete;
    void addData(QByteArrayView bytes);
    QByteArray result();   // once

private:
    evp_mac_ctx_st *m_context;
};

} // namespace server
