#include "BackupDigests.h"

#include "Database.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace server {

namespace {

[[noreturn]] void failed(const char *what)
{
    throw DbError(QStringLiteral("the digest of the backup file failed: %1").arg(QLatin1String(what)));
}

} // namespace

Sha256::Sha256() : m_context(EVP_MD_CTX_new())
{
    if (!m_context || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(m_context);
        failed("SHA-256");
    }
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_context);
}

void Sha256::addData(QByteArrayView bytes)
{
    if (EVP_DigestUpdate(m_context, bytes.data(), size_t(bytes.size())) != 1)
        failed("SHA-256");
}

QByteArray Sha256::result()
{
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned length = 0;
    if (EVP_DigestFinal_ex(m_context, reinterpret_cast<unsigned char *>(digest.data()), &length) != 1)
        failed("SHA-256");
    digest.resize(length);
    return digest;
}

HmacSha256::HmacSha256(const QByteArray &key)
{
    EVP_MAC *hmac = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
    m_context = hmac ? EVP_MAC_CTX_new(hmac) : nullptr;
    EVP_MAC_free(hmac);   // the context holds its own reference
    char digest[] = "SHA256";
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    if (!m_context
        || EVP_MAC_init(m_context, reinterpret_cast<const unsigned char *>(key.constData()), size_t(key.size()), parameters) != 1) {
        EVP_MAC_CTX_free(m_context);
        failed("HMAC-SHA-256");
    }
}

HmacSha256::~HmacSha256()
{
    EVP_MAC_CTX_free(m_context);
}

void HmacSha256::addData(QByteArrayView bytes)
{
    if (EVP_MAC_update(m_context, reinterpret_cast<const unsigned char *>(bytes.data()), size_t(bytes.size())) != 1)
        failed("HMAC-SHA-256");
}

QByteArray HmacSha256::result()
{
    QByteArray mac(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    size_t length = 0;
    if (EVP_MAC_final(m_context, reinterpret_cast<unsigned char *>(mac.data()), &length, size_t(mac.size())) != 1)
        failed("HMAC-SHA-256");
    mac.resize(qsizetype(length));
    return mac;
}

} // namespace server
