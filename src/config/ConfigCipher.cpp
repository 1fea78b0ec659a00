// AES-256-ECB over OpenSSL's EVP interface for the Config_Main.ht values.
#include "ConfigCipher.h"

#include "IniDocument.h"

#include <openssl/evp.h>

#include <memory>

namespace {

// StartConfigCipher hashes these bytes with SHA-256, without the terminating NUL (sizeof minus 1),
// into the 32-byte key.
constexpr char kPassPhrase[] = "pX3et7Zh5eBs1zGc7lYs";
constexpr int kKeyBytes = 32;
// The AES block size. Cipher text must be a whole number of blocks, and the output buffer gets one
// extra block for padding.
constexpr int kBlockBytes = 16;

struct TCipherState {
    // Set only after the probe round trip succeeds. EncryptConfigText and DecryptConfigText refuse
    // to work while it is false.
    bool bStarted = false;
    QByteArray sKey;
};

TCipherState &state()
{
    static TCipherState s;
    return s;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs one whole ECB pass; a fresh context per value, so nothing carries
// over from one value to the next.
QByteArray runCipher(const QByteArray &key, const QByteArray &input, bool encrypt, bool *ok)
{
    *ok = false;
    if (key.size() != kKeyBytes)
        return {};
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        return {};
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    // ECB takes no IV, hence nullptr. OpenSSL's default PKCS#7 padding stays on.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1)
        return {};
    QByteArray out(input.size() + kBlockBytes, Qt::Uninitialized);
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
                         reinterpret_cast<const unsigned char *>(input.constData()),
                         input.size()) != 1)
        return {};
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &tail) != 1)
        return {};
    out.truncate(written + tail);
    *ok = true;
    return out;
}

}  // namespace

QByteArray EncipherConfigBytes(const QByteArray &key, const QByteArray &clear)
{
    bool ok = false;
    QByteArray out = runCipher(key, clear, true, &ok);
    return ok ? out : QByteArray();
}

QByteArray DecipherConfigBytes(const QByteArray &key, const QByteArray &cipher, bool *ok)
{
    *ok = false;
    // Rejects impossible lengths before OpenSSL is called: 20 bytes fails here, 32 bytes goes on.
    if (cipher.isEmpty() || cipher.size() % kBlockBytes != 0)
        return {};
    return runCipher(key, cipher, false, ok);
}

bool StartConfigCipher()
{
    TCipherState &s = state();
    // Reset first, so a failed restart leaves the cipher unusable rather than keeping an old key.
    s.bStarted = false;
    s.sKey.clear();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(kPassPhrase, sizeof(kPassPhrase) - 1, digest, &length, EVP_sha256(), nullptr) != 1 ||
        length != kKeyBytes)
        return false;
    s.sKey = QByteArray(reinterpret_cast<const char *>(digest), kKeyBytes);
    // Prove the cipher works before anyone relies on it.
    bool ok = false;
    const QByteArray probe = EncipherConfigBytes(s.sKey, QByteArrayLiteral("probe"));
    // The key is kept only if "probe" enciphers and deciphers back to itself.
    if (probe.isEmpty() || DecipherConfigBytes(s.sKey, probe, &ok) != "probe" || !ok) {
        s.sKey.clear();
        return false;
    }
    s.bStarted = true;
    return true;
}

QString EncryptConfigText(const QString &clear)
{
    const TCipherState &s = state();
    if (!s.bStarted)
        return {};
    const QByteArray cipher = EncipherConfigBytes(s.sKey, EncodeWindows1252(clear));
    if (cipher.isEmpty())
        return {};
    return QString::fromLatin1(cipher.toBase64());
}

bool DecryptConfigText(const QString &cipher, QString *clear)
{
    clear->clear();
    const TCipherState &s = state();
    if (!s.bStarted || cipher.isEmpty())
        return false;
    // Trimming tolerates a trailing newline. AbortOnBase64DecodingErrors rejects any stray
    // character instead of skipping it.
    const QByteArray ascii = cipher.trimmed().toLatin1();
    const auto decoded =
        QByteArray::fromBase64Encoding(ascii, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return false;
    bool ok = false;
    const QByteArray plain = DecipherConfigBytes(s.sKey, decoded.decoded, &ok);
    if (!ok)
        return false;
    *clear = DecodeWindows1252(plain);
    return true;
}

void ReleaseConfigCipher()
{
    TCipherState &s = state();
    s.bStarted = false;
    // The key bytes are overwritten before the array is released.
    s.sKey.fill('\0');
    s.sKey.clear();
}
