#pragma once
// The client settings file: "<program>.dat" in the user's data folder, an INI file in GBK.
// Every call opens and closes the file, so two running copies see each other's writes.

#include <QString>

inline const QString kClientConfig = QStringLiteral("ClientConfig");
inline const QString kLoginServerLog = QStringLiteral("LoginServerLog");
inline const QString kLoginConfig = QStringLiteral("LoginConfig");

// The file's path; tests point it elsewhere with SetClientConfigFile.
QString ClientConfigFile();
void SetClientConfigFile(const QString &fileName);

// The value, or the key's default (empty for keys without one) when the file or key is missing.
QString ReadClientConfig(const QString &key, const QString &section = kClientConfig);
QString ReadClientConfig(const QString &key, const QString &defaultValue, const QString &section);
// Creates the file when missing; a failed write throws EIniFileException.
void WriteClientConfig(const QString &key, const QString &value, const QString &section = kClientConfig);

// The default of a key of the file ("True", "clWindow", "$00F5EFF0", ...); empty when it has none.
QString ClientConfigDefault(const QString &section, const QString &key);
// Only the exact text "True" is true.
bool IsTrueText(const QString &text);
