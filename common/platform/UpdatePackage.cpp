/*
 * Signs, verifies, parses and builds update manifests. Signing and verifying run Ed25519 over the
 * exact manifest bytes through OpenSSL's one-shot EVP calls, using keys that ReadKey reads from
 * PEM and that must be Ed25519. MakeUpdateManifest writes the text ParseUpdateManifest reads back,
 * hashing each file with FileSha256, and both check each path with IsSafeRelativePath. Failures
 * return empty or false, and Fail sets the reason when error is not null.
 */
#include "UpdatePackage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

// Deleters let unique_ptr free the OpenSSL objects on every return path.
struct KeyFree {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO *b) const { BIO_free(b); }
};
struct MdFree {
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// isPrivate picks the PEM reader; null means the PEM did not parse or held another key type.
Key ReadKey(const QByteArray &pem, bool isPrivate)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    Key key(isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                      : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // Cleared after either reader, so a failed parse leaves no entry in OpenSSL's error queue for
    // later calls to find.
    ERR_clear_error();
    if (key && EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

} // namespace

QByteArray SignUpdateManifest(const QByteArray &manifest, const QByteArray &privateKeyPem, QString *error)
{
    const Key key = ReadKey(privateKeyPem, true);
    if (!key) {
        Fail(error, QStringLiteral("not an Ed25519 private key"));
        return {};
    }
    std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
    // An Ed25519 signature is 64 bytes; length goes in as the buffer size and comes back as the
    // count written.
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    // Ed25519 takes no separate digest, so the digest type is null and the message goes through
    // one-shot EVP_DigestSign instead of update calls.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                          reinterpret_cast<const unsigned char *>(manifest.constData()), size_t(manifest.size()))
               != 1) {
        ERR_clear_error();
        Fail(error, QStringLiteral("signing failed"));
        return {};
    }
    signature.resize(qsizetype(length));
    return signature.toBase64();
}

bool VerifyUpdateSignature(const QByteArray &manifest, const QByteArray &signature, const QByteArray &publicKeyPem,
                           QString *error)
{
    const Key key = ReadKey(publicKeyPem, false);
    if (!key)
        return Fail(error, QStringLiteral("the update key is not an Ed25519 public key"));
    // Trimmed so a signature file ending in a newline still decodes; AbortOnBase64DecodingErrors
    // turns any stray character into a failure instead of skipping it.
    const auto decoded = QByteArray::fromBase64Encoding(signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 64)
        return Fail(error, QStringLiteral("the signature is malformed"));
    std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
    const bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1
                    && EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(decoded.decoded.constData()),
                                        size_t(decoded.decoded.size()),
                                        reinterpret_cast<const unsigned char *>(manifest.constData()),
                                        size_t(manifest.size()))
                           == 1;
    ERR_clear_error();
    // True on success; otherwise Fail records the reason and returns false.
    return ok || Fail(error, QStringLiteral("the signature does not verify"));
}

bool IsSafeRelativePath(const QString &path)
{
    // Rejects a leading "/", any backslash and any ":" as in "C:x". The split then rejects empty
    // parts, so "a//b" and "a/" fail, along with "." or ".." anywhere.
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(u':'))
        return false;
    for (const QString &part : path.split(u'/'))
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    return true;
}

bool ParseUpdateManifest(const QByteArray &manifest, TUpdateManifest &out, QString *error)
{
    out = TUpdateManifest();
    // Empty lines are dropped; every other line must be one of the known kinds.
    const QStringList lines = QString::fromUtf8(manifest).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.first().trimmed() != QLatin1String("LedraUpdate 1"))
        return Fail(error, QStringLiteral("not an update manifest"));
    for (const QString &raw : lines.mid(1)) {
        const QString line = raw.trimmed();
        // The first word picks the kind; section(' ', 1) keeps everything after the first space,
        // so a path may itself contain spaces.
        const QString word = line.section(u' ', 0, 0);
        if (word == QLatin1String("product")) {
            out.Product = line.section(u' ', 1);
        } else if (word == QLatin1String("version")) {
            // A repeated product or version line replaces the earlier value, and neither line is
            // required.
            out.Version = line.section(u' ', 1);
        } else if (word == QLatin1String("file")) {
            TUpdateFile file;
            const QString hex = line.section(u' ', 1, 1);
            file.Path = line.section(u' ', 2);
            file.Sha256 = QByteArray::fromHex(hex.toLatin1());
            // fromHex skips non-hex characters, so both the 64-digit length and the 32-byte result
            // are checked.
            if (hex.size() != 64 || file.Sha256.size() != 32 || !IsSafeRelativePath(file.Path))
                return Fail(error, QStringLiteral("bad file line: %1").arg(line));
            out.Files << file;
        } else {
            return Fail(error, QStringLiteral("unknown line: %1").arg(line));
        }
    }
    if (out.Files.isEmpty())
        return Fail(error, QStringLiteral("the manifest lists no file"));
    return true;
}

QByteArray FileSha256(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the whole device. An empty file still hashes to 32 bytes, so only a file that cannot
    // be opened gives an empty result.
    hash.addData(&file);
    return hash.result();
}

QByteArray MakeUpdateManifest(const QString &product, const QString &version, const QString &folder,
                              const QStringList &paths, QString *error)
{
    // Writes the header and field order ParseUpdateManifest expects; toHex gives the 64 lowercase
    // digits each file line needs.
    QByteArray text = "LedraUpdate 1\nproduct " + product.toUtf8() + "\nversion " + version.toUtf8() + '\n';
    for (const QString &path : paths) {
        const QByteArray hash = FileSha256(QDir(folder).filePath(path));
        // The first unsafe or unreadable path aborts the whole manifest.
        if (!IsSafeRelativePath(path) || hash.isEmpty()) {
            Fail(error, QStringLiteral("cannot list %1").arg(path));
            return {};
        }
        text += "file " + hash.toHex() + ' ' + path.toUtf8() + '\n';
    }
    return text;
}
