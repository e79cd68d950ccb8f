#include <windows.h>
#include <wincrypt.h>

#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_library.h"

namespace platform::win32 {

namespace {

// Binds the blobs to this use: another program of the same account that
// unprotects blindly does not read them.
constexpr char kPurpose[] = "Tilvar remembered password";

// The identity the system gave this installation, empty when it has none.
// Wine's protection uses one fixed key everywhere; with the identity in the
// entropy a blob copied to another machine does not open there either.
std::string machineIdentity() {
    Key key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY,
                      key.put()) != ERROR_SUCCESS)
        return {};
    wchar_t guid[64] = {};
    DWORD size = sizeof guid;
    if (RegGetValueW(key.get(), nullptr, L"MachineGuid", RRF_RT_REG_SZ, nullptr, guid, &size) != ERROR_SUCCESS) return {};
    return narrow(guid);
}

DATA_BLOB blobOf(std::string_view bytes) {
    return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// Output of the CryptXxx calls, wiped first when it holds plain text.
class OutputBlob {
public:
    explicit OutputBlob(bool secret) : secret_(secret) {}
    ~OutputBlob() {
        const auto& [size, data] = blob;
        if (!data) return;
        if (secret_) SecureZeroMemory(data, size);
        LocalFree(data);
    }
    OutputBlob(const OutputBlob&) = delete;
    OutputBlob& operator=(const OutputBlob&) = delete;

    std::string bytes() const {
        const auto& [size, data] = blob;
        return std::string(reinterpret_cast<const char*>(data), size);
    }
    DATA_BLOB blob{};

private:
    bool secret_;
};

// The account's own key on this machine; no prompt ever shows.
class Win32DataProtection final : public DataProtection {
public:
    Win32DataProtection() : entropy_(std::string(kPurpose) + '\0' + machineIdentity()) {}

    std::string protect(std::string_view secret) override {
        DATA_BLOB input = blobOf(secret);
        DATA_BLOB entropy = blobOf(entropy_);
        OutputBlob output(false);
        static const auto cryptProtect = systemFunction<decltype(CryptProtectData)>(L"crypt32.dll", "CryptProtectData");
        if (!cryptProtect(&input, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output.blob))
            return {};
        return output.bytes();
    }

    std::optional<std::string> unprotect(std::string_view blob) override {
        DATA_BLOB input = blobOf(blob);
        DATA_BLOB entropy = blobOf(entropy_);
        OutputBlob output(true);
        static const auto cryptUnprotect =
            systemFunction<decltype(CryptUnprotectData)>(L"crypt32.dll", "CryptUnprotectData");
        if (!cryptUnprotect(&input, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output.blob))
            return std::nullopt;
        return output.bytes();
    }

private:
    const std::string entropy_;
};

}  // namespace

std::unique_ptr<DataProtection> makeDataProtection() { return std::make_unique<Win32DataProtection>(); }

}  // namespace platform::win32
