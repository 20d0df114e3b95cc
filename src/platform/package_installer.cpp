/*
 * Checks an update package in the platform's own way and hands it to the operating system to open.
 * On Windows, WinVerifyTrust validates the file's signature, the signer's name is compared with
 * the configured publisher, and the shell starts the file. Elsewhere the check passes at once and
 * the desktop's handler gets the file. open() does not run the check itself, so a caller has to
 * call checkPlatformSignature() first and stop when it returns text.
 */
#include "platform/package_installer.h"

#include "build_config.h"

#include <QDesktopServices>
#include <QUrl>

#ifdef Q_OS_WIN
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>
// clang-format on
#pragma comment(lib, "wintrust")
#pragma comment(lib, "crypt32")
#endif

namespace vesnor {

namespace {

#ifdef Q_OS_WIN

// The signer's name on the file's Authenticode signature, or "" when there is none.
QString signerName(const std::wstring& path) {
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    DWORD encoding = 0, contentType = 0, formatType = 0;
    // Only a signature embedded in the file is looked for, so one kept in a separate catalogue
    // gives an empty name.
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &contentType, &formatType, &store, &message,
                          nullptr))
        return {};
    QString name;
    DWORD signerInfoSize = 0;
    // The first call, without a buffer, yields the size needed and the second fills the buffer.
    // Index 0 reads the first signer only.
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &signerInfoSize)) {
        std::vector<BYTE> buffer(signerInfoSize);
        auto* signer = reinterpret_cast<PCMSG_SIGNER_INFO>(buffer.data());
        if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, signer, &signerInfoSize)) {
            // The search matches on issuer and serial number. Both still point into buffer, which
            // therefore has to outlive the search.
            CERT_INFO wanted{};
            wanted.Issuer = signer->Issuer;
            wanted.SerialNumber = signer->SerialNumber;
            if (PCCERT_CONTEXT certificate = CertFindCertificateInStore(store, encoding, 0, CERT_FIND_SUBJECT_CERT,
                                                                        &wanted, nullptr)) {
                wchar_t text[512] = {};
                CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, text, 512);
                name = QString::fromWCharArray(text);
                CertFreeCertificateContext(certificate);
            }
        }
    }
    CryptMsgClose(message);
    CertCloseStore(store, 0);
    return name;
}

class WindowsPackageInstaller final : public PackageInstaller {
public:
    QString packageFileName() const override { return QStringLiteral("update.exe"); }

    QString checkPlatformSignature(const QString& filePath) override {
        const std::wstring path = filePath.toStdWString();
        WINTRUST_FILE_INFO file{};
        file.cbStruct = sizeof(file);
        file.pcwszFilePath = path.c_str();
        WINTRUST_DATA data{};
        data.cbStruct = sizeof(data);
        data.dwUIChoice = WTD_UI_NONE;
        data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
        data.dwUnionChoice = WTD_CHOICE_FILE;
        data.pFile = &file;
        data.dwStateAction = WTD_STATEACTION_VERIFY;
        GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
        const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
        // Verifying leaves state allocated behind data, and this second call with the same struct
        // frees it. It comes before the status is tested so that a failed check releases it too.
        data.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
        // The cast makes a negative status print as eight hex digits: a file without a signature
        // (TRUST_E_NOSIGNATURE) reads 0x800b0100.
        if (status != ERROR_SUCCESS)
            return QStringLiteral("the installer has no valid code signature (0x%1)").arg(quint32(status), 8, 16, QLatin1Char('0'));
        const QString signer = signerName(path);
        // Windows accepts a valid signature from any publisher it trusts, so the name must also
        // equal the configured one exactly, letter case included.
        if (signer != QString::fromUtf8(build::kWindowsPublisher))
            return QStringLiteral("the installer is signed by \"%1\", not by the publisher").arg(signer);
        return {};
    }

    Opened open(const QString& filePath) override {
        const std::wstring path = filePath.toStdWString();
        const auto result = reinterpret_cast<INT_PTR>(
            ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        // The returned handle is really a number: above 32 the shell started the file, while 2,
        // for example, means it was not found.
        if (result > 32)
            return {true, {}};
        return {false, QStringLiteral("ShellExecute error %1").arg(static_cast<qint64>(result))};
    }

    bool quitsAfterOpening() const override { return true; }
};

#else

class DesktopPackageInstaller final : public PackageInstaller {
public:
    QString packageFileName() const override { return QStringLiteral("vesnor-update.deb"); }

    // A .deb carries no signature the desktop checks before its installer opens it; the publisher's
    // Ed25519 signature checked before this is the package's check.
    QString checkPlatformSignature(const QString&) override { return {}; }

    Opened open(const QString& filePath) override {
        // True means only that the file was handed over, not that anything was installed.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(filePath)))
            return {true, {}};
        return {false, QStringLiteral("no program on this desktop opens the package")};
    }

    bool quitsAfterOpening() const override { return false; }
};

#endif

} // namespace

std::shared_ptr<PackageInstaller> makeSystemPackageInstaller() {
#ifdef Q_OS_WIN
    return std::make_shared<WindowsPackageInstaller>();
#else
    return std::make_shared<DesktopPackageInstaller>();
#endif
}

} // namespace vesnor
