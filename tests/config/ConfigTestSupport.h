// Shared fixture pieces of the configuration tests: temporary program and
// user folders, file helpers and the log lines a test produced.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Points MyAppInfo (and NUOCONSOLE_APP_DIR / NUOCONSOLE_USER_DIR) at two
// fresh folders, starts logging into the program folder and the cipher,
// and clears the settings and panel records.
class TConfigSandbox {
public:
    TConfigSandbox();
    ~TConfigSandbox();

    QString appDir() const;   // ends in "/"
    QString userDir() const;  // ends in "/"

    // Every line the VALIDATE and APP channels wrote so far (waits for the writers).
    QString logText() const;

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

void WriteBytes(const QString &path, const QByteArray &bytes);
QByteArray ReadBytes(const QString &path);

// "KEY=" + the enciphered value, one line of Config_Main.ht.
QByteArray CipherLine(const char *key, const QString &clear);

// Resets MyConfigInfo, MyConfigFeaturesInfo, the panel records and the CTI
// table flags to their start values.
void ResetConfigRecords();
