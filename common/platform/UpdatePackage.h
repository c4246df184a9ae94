#pragma once
// Signed update packages: a manifest lists the files of an update with their SHA-256, and an
// Ed25519 signature (OpenSSL) over the manifest's bytes proves who made it. The manifest:
//
//   LedraUpdate 1
//   product CW
//   version 9.24
//   file <64 hex digits of SHA-256> <path relative to the program folder>
//   ...
//
// The signature file holds the 64 signature bytes in base64.

#include <QByteArray>
#include <QList>
#include <QString>

struct TUpdateFile {
    QString Path;        // relative, "/"-separated, never leaving the program folder
    QByteArray Sha256;   // 32 bytes
};

struct TUpdateManifest {
    QString Product, Version;
    QList<TUpdateFile> Files;
};

// Signs manifest bytes with an Ed25519 private key (PEM); the base64 signature, empty on error.
QByteArray SignUpdateManifest(const QByteArray &manifest, const QByteArray &privateKeyPem, QString *error = nullptr);
// True when signature (base64) is the Ed25519 signature of manifest under publicKeyPem.
bool VerifyUpdateSignature(const QByteArray &manifest, const QByteArray &signature, const QByteArray &publicKeyPem,
                           QString *error = nullptr);
// Parses a manifest; false (with the reason) when a line is malformed or a path is unsafe.
bool ParseUpdateManifest(const QByteArray &manifest, TUpdateManifest &out, QString *error = nullptr);
// The manifest text of a list of files read from folder (paths relative to it).
QByteArray MakeUpdateManifest(const QString &product, const QString &version, const QString &folder,
                              const QStringList &paths, QString *error = nullptr);
// SHA-256 of a file's content; empty when it cannot be read.
QByteArray FileSha256(const QString &fileName);
// A relative path that stays inside its folder: no "..", no absolute path, no drive, no backslash.
bool IsSafeRelativePath(const QString &path);
