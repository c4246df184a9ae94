#pragma once
// The automatic update of the client from its server's web host. An update is a manifest of
// files with their SHA-256 and an Ed25519 signature over it (UpdatePackage.h); it is
// downloaded into a fresh staging folder and installed only when the signature and every
// file's hash verify.

#include <QByteArray>
#include <QString>

struct TUpdateOutcome {
    enum Kind {
        Installed,       // every file replaced in the program folder
        Verified,        // verified, but the program folder is not writable: StagingFolder holds it
        Refused          // nothing installed; Message says why
    } Result = Refused;
    QString Message;
    QString StagingFolder;
};

// The update's manifest and signature are baseUrl + "/UpdateCW.inf" and "/UpdateCW.sig",
// its files baseUrl + "/" + their paths.
TUpdateOutcome DownloadAndInstallUpdate(const QString &baseUrl, const QString &programFolder,
                                        const QByteArray &publicKeyPem);

// The public key shipped with the program (data/update/ledra-update.pem, compiled in).
QByteArray UpdatePublicKey();
// The update address of a server: the ClientConfig key UpdateUrl, else
// "http://" + server + "/AutoUpdateFerro".
QString UpdateBaseUrl(const QString &serverName);

// Asks the operator, updates the program's folder and restarts the program with its
// arguments; says why when the update is refused. False when the program keeps running as is.
bool RunAutoUpdate(const QString &serverName);
