// ledra-make-update: makes a signed client update, or the key pair that signs updates.
//
//   ledra-make-update --new-key private.pem public.pem
//   ledra-make-update --key private.pem --version 9.24 --folder DIR FILE...
//
// The second form writes DIR/UpdateCW.inf (the files' SHA-256, paths relative to DIR) and
// DIR/UpdateCW.sig (its Ed25519 signature); DIR is then published as the update address.

#include "UpdatePackage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

// Prints the message to standard error under the tool's name and returns 1, so each failing branch
// of main can end with `return Fail(...)` and give that as the exit code.
int Fail(const QString &text)
{
    std::fprintf(stderr, "ledra-make-update: %s\n", qPrintable(text));
    return 1;
}

// Writes through QSaveFile, so the target takes the new bytes only when commit succeeds. A failed
// open, a short write or a failed commit returns false and leaves any earlier file in place. An
// empty permissions set leaves the permissions as QSaveFile gives them.
bool Write(const QString &fileName, const QByteArray &bytes, QFileDevice::Permissions permissions = {})
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // The permissions are set before commit, so the file has them when it takes its final name.
    if (permissions)
        file.setPermissions(permissions);
    return file.commit();
}

// Serialises the key as PEM into a memory BIO. The private form is written with no cipher and no
// passphrase; the public form is the SubjectPublicKeyInfo PEM. The result is empty when the write
// fails.
QByteArray Pem(EVP_PKEY *key, bool isPrivate)
{
    BIO *bio = BIO_new(BIO_s_mem());
    const int ok = isPrivate ? PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr)
                             : PEM_write_bio_PUBKEY(bio, key);
    char *data = nullptr;
    // BIO_get_mem_data points into the BIO's own buffer, so the bytes are copied into the
    // QByteArray before BIO_free releases that buffer.
    const long size = BIO_get_mem_data(bio, &data);
    const QByteArray pem = ok == 1 ? QByteArray(data, size) : QByteArray();
    BIO_free(bio);
    return pem;
}

// Generates a fresh Ed25519 key, which is freed as soon as both PEM forms exist. Only the private
// file is restricted to its owner's read and write; the public file keeps the default permissions.
int NewKey(const QString &privateFile, const QString &publicFile)
{
    EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!key)
        return Fail(QStringLiteral("key generation failed"));
    const QByteArray privatePem = Pem(key, true), publicPem = Pem(key, false);
    EVP_PKEY_free(key);
    if (privatePem.isEmpty() || !Write(privateFile, privatePem, QFile::ReadOwner | QFile::WriteOwner)
        || !Write(publicFile, publicPem))
        return Fail(QStringLiteral("cannot write the keys"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes a signed client update."));
    parser.addOptions({{QStringLiteral("new-key"), QStringLiteral("write a new key pair: PRIVATE PUBLIC")},
                       {QStringLiteral("key"), QStringLiteral("Ed25519 private key (PEM)"), QStringLiteral("file")},
                       {QStringLiteral("version"), QStringLiteral("version of the update"), QStringLiteral("text")},
                       {QStringLiteral("folder"), QStringLiteral("folder of the update's files"), QStringLiteral("dir")}});
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("files relative to the folder"));
    parser.addHelpOption();
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    // --new-key takes no value of its own, so its two file names come from the positional
    // arguments and exactly two are required.
    if (parser.isSet(QStringLiteral("new-key")))
        return args.size() == 2 ? NewKey(args[0], args[1]) : Fail(QStringLiteral("--new-key PRIVATE PUBLIC"));
    const QString folder = parser.value(QStringLiteral("folder"));
    if (folder.isEmpty() || args.isEmpty() || !parser.isSet(QStringLiteral("key")) || !parser.isSet(QStringLiteral("version")))
        return Fail(QStringLiteral("--key FILE --version TEXT --folder DIR FILE... are needed"));
    QFile keyFile(parser.value(QStringLiteral("key")));
    if (!keyFile.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read the key"));
    QString error;
    // An empty manifest counts as failure, and in that case `error` carries the reason that is
    // printed.
    const QByteArray manifest = MakeUpdateManifest(QStringLiteral("CW"), parser.value(QStringLiteral("version")), folder, args, &error);
    if (manifest.isEmpty())
        return Fail(error);
    // The key file's raw PEM bytes are passed to the signer, and an empty signature counts as
    // failure.
    const QByteArray signature = SignUpdateManifest(manifest, keyFile.readAll(), &error);
    if (signature.isEmpty())
        return Fail(error);
    // The manifest and the signature, with a newline added, go into the update folder as two
    // separate atomic writes. If the second write fails, the first has already been committed.
    if (!Write(QDir(folder).filePath(QStringLiteral("UpdateCW.inf")), manifest)
        || !Write(QDir(folder).filePath(QStringLiteral("UpdateCW.sig")), signature + '\n'))
        return Fail(QStringLiteral("cannot write the manifest"));
    return 0;
}
