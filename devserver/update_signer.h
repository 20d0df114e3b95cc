#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace vesnor::devserver {

// An Ed25519 key pair made in memory at run time (OpenSSL), never written anywhere: the local
// backend signs its test package with it, and the client under test is handed the public half.
// Tests make a second one to stand for a wrong key.
class UpdateSigner {
public:
    UpdateSigner();
    ~UpdateSigner();
    UpdateSigner(const UpdateSigner&) = delete;
    UpdateSigner& operator=(const UpdateSigner&) = delete;

    [[nodiscard]] bool isValid() const { return m_publicKey.size() == 32; }
    // The raw 32-byte public key, and its base64 text (what the client's --update-key takes).
    [[nodiscard]] QByteArray publicKey() const { return m_publicKey; }
    [[nodiscard]] QString publicKeyBase64() const { return QString::fromLatin1(m_publicKey.toBase64()); }
    // The detached 64-byte signature of data; empty when signing failed.
    [[nodiscard]] QByteArray sign(const QByteArray& data) const;

private:
    struct Key;
    std::unique_ptr<Key> m_key;
    QByteArray m_publicKey;
};

} // namespace vesnor::devserver
