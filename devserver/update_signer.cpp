/*
 * Makes a new Ed25519 key pair with OpenSSL on construction and signs whole byte arrays with it.
 * If generation fails, the public key stays empty, isValid() is false and sign() returns nothing.
 * Each instance therefore has its own key.
 */
#include "devserver/update_signer.h"

#include <openssl/evp.h>

namespace vesnor::devserver {

struct UpdateSigner::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

UpdateSigner::UpdateSigner()
    : m_key(std::make_unique<Key>())
{
    m_key->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!m_key->pkey)
        return;
    size_t length = 32;
    QByteArray raw(32, '\0');
    if (EVP_PKEY_get_raw_public_key(m_key->pkey, reinterpret_cast<unsigned char*>(raw.data()), &length) == 1 &&
        length == 32)
        m_publicKey = raw;
}

// Defined here because unique_ptr needs the complete Key to delete it.
UpdateSigner::~UpdateSigner() = default;

QByteArray UpdateSigner::sign(const QByteArray& data) const
{
    if (!m_key->pkey)
        return {};
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    QByteArray signature(64, '\0');
    size_t length = 64;
    // Ed25519 hashes internally, so no digest is named and the data goes in with one call.
    const bool ok = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key->pkey) == 1 &&
                    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                                   reinterpret_cast<const unsigned char*>(data.constData()),
                                   static_cast<size_t>(data.size())) == 1 &&
                    length == 64;
    EVP_MD_CTX_free(context);
    return ok ? signature : QByteArray();
}

} // namespace vesnor::devserver
