/*
 * Checks a file on disk against a detached Ed25519 signature through OpenSSL and, when one is
 * given, a SHA-256 digest through Qt. The static decoders turn text or raw bytes into values of
 * the exact length that verify() demands again itself. verify() goes from cheap checks to costly
 * ones and returns a reason at the first failure; an empty string is its only success.
 */
#include "services/update_verifier.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace vesnor {

namespace {

// These deleters let unique_ptr free the OpenSSL objects on whichever path verify() returns.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Takes the 32 bytes of a digest as two hex digits each, in either case, because verify()
// lowercases the text before comparing.
bool isHexDigest(const QString& text) {
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

} // namespace

UpdateVerifier::UpdateVerifier(QByteArray publicKey)
    : m_publicKey(std::move(publicKey)) {}

std::optional<QByteArray> UpdateVerifier::decodePublicKey(const QString& base64) {
    // Decoding is strict: a stray character gives none instead of being skipped.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kPublicKeyBytes)
        return std::nullopt;
    return decoded.decoded;
}

std::optional<QByteArray> UpdateVerifier::decodeSignature(const QByteArray& data) {
    // The length decides the form. Base64 of 64 bytes takes 88 characters, or 86 without padding,
    // so it cannot be mistaken for the raw signature.
    if (data.size() == kSignatureBytes)
        return data;
    const auto decoded = QByteArray::fromBase64Encoding(data.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSignatureBytes)
        return std::nullopt;
    return decoded.decoded;
}

QString UpdateVerifier::verify(const QString& filePath, const QByteArray& signature,
                               const std::optional<QString>& sha256Hex) const {
    if (!hasKey())
        return QStringLiteral("no publisher key is built into this client");
    if (signature.size() != kSignatureBytes)
        return QStringLiteral("no readable signature");
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the package cannot be read: %1").arg(file.errorString());
    if (file.size() <= 0)
        return QStringLiteral("the package is empty");
    // Ed25519 signs the whole message at once; mapping the file spares a copy of it.
    const uchar* bytes = file.map(0, file.size());
    if (!bytes)
        return QStringLiteral("the package cannot be read: %1").arg(file.errorString());
    const auto size = static_cast<size_t>(file.size());

    if (sha256Hex) {
        if (!isHexDigest(*sha256Hex))
            return QStringLiteral("the release's sha256 is not a SHA-256 digest");
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size)),
            QCryptographicHash::Sha256);
        if (digest.toHex() != sha256Hex->toLower().toLatin1())
            return QStringLiteral("the package does not match the release's sha256");
    }

    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(m_publicKey.constData()),
        static_cast<size_t>(m_publicKey.size())));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    // The digest argument stays null because Ed25519 does its own hashing, and OpenSSL expects
    // none to be named.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return QStringLiteral("the signature check could not be prepared");
    const int verified =
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                         static_cast<size_t>(signature.size()), bytes, size);
    // Earlier returns leave the unmapping to QFile's destructor.
    file.unmap(const_cast<uchar*>(bytes));
    // Only 1 means a match. Errors can be negative, so a test for nonzero would accept them.
    if (verified != 1)
        return QStringLiteral("the signature does not match the package");
    return {};
}

} // namespace vesnor
