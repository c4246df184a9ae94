#pragma once
// The plug-in's settings beside the library: "wxkel.ini" (GBK INI) for plain values and
// "wxkel.key", readable by its owner only, for secret values. A secret still found in
// plain text in "wxkel.ini" (as older files hold them) is read from there and moved to
// "wxkel.key" when it is next written.

#include "IniFile.h"

#include <QString>

class TPaySettingsFile {
public:
    explicit TPaySettingsFile(const QString &folder);

    QString SettingsPath() const { return m_plain.FileName(); }
    QString SecretsPath() const { return m_secrets.FileName(); }

    static bool IsSecret(const QString &section, const QString &key);

    QString Read(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    void Write(const QString &section, const QString &key, const QString &value);

    // The settings password, kept as a salted PBKDF2 hash. An empty password removes it.
    bool HasPassword() const;
    bool CheckPassword(const QString &password) const;
    void SetPassword(const QString &password);

    // The channel that took a payment, so that its refund goes the same way.
    void RecordPayChannel(const QString &payId, const QString &payWay, int mode);
    bool PayChannelOf(const QString &payId, QString *payWay, int *mode) const;

    // Pay-code records of the IWX channel ("CODEPAY": code -> "paying" or the pay id), each
    // change under a lock on the folder, so that two point-of-sale programs sharing it agree.
    // ClaimCode gives the code's record and, when it had none, marks it "paying" (claimed).
    QString ClaimCode(const QString &code, bool *claimed);
    QString CodeRecord(const QString &code) const;
    void SetCodeRecord(const QString &code, const QString &record);
    void RemoveCodeRecord(const QString &code);
    // Removes the records of a payment that ended (refunded or cancelled).
    void RemoveRecordsOfPayId(const QString &payId);

private:
    void EnsureSecretsFile() const;

    TIniFile m_plain;
    TIniFile m_secrets;
};
