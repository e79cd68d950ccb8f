#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_library.h"

#include <lm.h>
#include <sddl.h>

#include <cwchar>
#include <vector>

namespace platform::win32 {

namespace {

// The user database's library and its helpers (DNS, RPC, sockets) load only
// when the account list is first asked for: a start that shows the running
// account alone never waits for them.
constexpr const wchar_t* kNetApi = L"netapi32.dll";

struct FreeNetApiBuffer {
    void operator()(void* memory) const noexcept {
        static const auto free = systemFunction<decltype(NetApiBufferFree)>(kNetApi, "NetApiBufferFree");
        free(memory);
    }
};
// Memory a NetXxx call allocated for the caller.
template <typename T>
using NetApiBuffer = Unique<T*, FreeNetApiBuffer>;

// Text of a buffer the system filled, up to its terminating NUL.
std::string filled(const std::wstring& buffer) {
    return narrow(std::wstring_view(buffer.data(), wcsnlen(buffer.data(), buffer.size())));
}

// The token the current thread acts with: its impersonation token, if any,
// else the process's.
Handle openEffectiveToken() {
    Handle token;
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.put())) return token;
    if (GetLastError() != ERROR_NO_TOKEN) return {};
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    return token;
}

// TOKEN_USER and the SID it points into, in one buffer; empty on failure.
std::vector<BYTE> tokenUser(HANDLE token) {
    DWORD size = 0;
    if (GetTokenInformation(token, TokenUser, nullptr, 0, &size) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return {};
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
    return buffer;
}

std::string domainOf(PSID sid) {
    DWORD nameLength = 0;
    DWORD domainLength = 0;
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid, nullptr, &nameLength, nullptr, &domainLength, &use) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return {};
    std::wstring name(nameLength, L'\0');
    std::wstring domain(domainLength, L'\0');
    if (!LookupAccountSidW(nullptr, sid, name.data(), &nameLength, domain.data(), &domainLength, &use))
        return {};
    return filled(domain);
}

template <typename Info>
std::vector<UserRecord> recordsOf(const BYTE* buffer, DWORD count, LPWSTR Info::*name,
                                  DWORD Info::*flags) {
    const auto* info = reinterpret_cast<const Info*>(buffer);
    std::vector<UserRecord> users;
    users.reserve(count);
    for (DWORD i = 0; i < count; ++i)
        users.push_back({narrow(info[i].*name ? info[i].*name : L""), info[i].*flags});
    return users;
}

class Win32Accounts : public Accounts {
public:
    std::string currentUserName() override {
        DWORD length = 0;
        GetUserNameW(nullptr, &length);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || length == 0) return {};
        std::wstring name(length, L'\0');
        if (!GetUserNameW(name.data(), &length)) return {};
        return filled(name);
    }

    std::string currentUserDomain() override {
        const Handle token = openEffectiveToken();
        if (!token) return {};
        std::vector<BYTE> user = tokenUser(token.get());
        if (user.empty()) return {};
        return domainOf(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
    }

    UserPage enumerateUsers(const std::string& server, std::uint32_t& resume) override {
        const std::wstring wideServer = widen(server);
        // The local machine is a null name: Wine answers "" with ERROR_BAD_NETPATH.
        const wchar_t* serverName = server.empty() ? nullptr : wideServer.c_str();
        DWORD handle = resume;
        NetApiBuffer<BYTE> buffer;
        DWORD read = 0;
        DWORD total = 0;
        static const auto enumerate = systemFunction<decltype(NetUserEnum)>(kNetApi, "NetUserEnum");
        const auto request = [&] {
            return enumerate(serverName, level_, FILTER_NORMAL_ACCOUNT, buffer.put(), kPreferredBytes,
                               &read, &total, &handle);
        };
        NET_API_STATUS status = request();
        // Wine refuses level 1; level 20 carries the same name and flags.
        if (level_ == 1 && refusesLevel(status)) {
            level_ = 20;
            status = request();
        }
        resume = handle;

        UserPage page;
        if (status != NERR_Success && status != ERROR_MORE_DATA) return page;
        page.status = status == NERR_Success ? UserPage::Status::Done : UserPage::Status::MoreData;
        page.users = level_ == 1
                         ? recordsOf(buffer.get(), read, &USER_INFO_1::usri1_name, &USER_INFO_1::usri1_flags)
                         : recordsOf(buffer.get(), read, &USER_INFO_20::usri20_name, &USER_INFO_20::usri20_flags);
        return page;
    }

    std::string lookupSid(const std::string& name) override {
        const std::wstring wideName = widen(name);
        DWORD sidSize = 0;
        DWORD domainLength = 0;
        SID_NAME_USE use;
        if (LookupAccountNameW(nullptr, wideName.c_str(), nullptr, &sidSize, nullptr, &domainLength, &use) ||
            GetLastError() != ERROR_INSUFFICIENT_BUFFER || sidSize == 0)
            return {};
        std::vector<BYTE> sid(sidSize);
        std::wstring domain(domainLength, L'\0');
        if (!LookupAccountNameW(nullptr, wideName.c_str(), sid.data(), &sidSize, domain.data(),
                                &domainLength, &use))
            return {};
        LocalBuffer<wchar_t> text;
        if (!ConvertSidToStringSidW(sid.data(), text.put())) return {};
        return narrow(text.get());
    }

private:
    static constexpr DWORD kPreferredBytes = 65536;

    static bool refusesLevel(NET_API_STATUS status) {
        return status == ERROR_INVALID_LEVEL || status == ERROR_NOT_SUPPORTED ||
               status == ERROR_CALL_NOT_IMPLEMENTED;
    }

    DWORD level_ = 1;  // once refused, level 20 for the rest of the object's life
};

}  // namespace

std::unique_ptr<Accounts> makeAccounts() { return std::make_unique<Win32Accounts>(); }

}  // namespace platform::win32
