#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vesnor {

// Checks a downloaded package before anything may open it: a detached Ed25519 signature of the whole
// file by the publisher's key, and the SHA-256 digest when the release names one. Nothing here trusts
// the file's name, its size or what the server said about it beyond those two.
class UpdateVerifier {
public:
    static constexpr int kPublicKeyBytes = 32;
    static constexpr int kSignatureBytes = 64;
    // A signature file larger than this is not a signature.
    static constexpr int kMaxSignatureFileBytes = 4096;

    // publicKey: the raw 32-byte Ed25519 key; any other size verifies nothing.
    explicit UpdateVerifier(QByteArray publicKey);

    // The key from its base64 text; none unless it is exactly 32 bytes.
    [[nodiscard]] static std::optional<QByteArray> decodePublicKey(const QString& base64);
    // A signature as the release member or the ".sig" file gives it: the raw 64 bytes, or their
    // base64 text (surrounding white space allowed). None for anything else.
    [[nodiscard]] static std::optional<QByteArray> decodeSignature(const QByteArray& data);

    [[nodiscard]] bool hasKey() const { return m_publicKey.size() == kPublicKeyBytes; }

    // Empty when the file carries a valid signature (and matches the digest when one is given);
    // otherwise why it does not, for the log.
    [[nodiscard]] QString verify(const QString& filePath, const QByteArray& signature,
                                 const std::optional<QString>& sha256Hex) const;

private:
    QByteArray m_publicKey;
};

} // namespace vesnor
