/*
 * Hands out registry keys as objects that speak UTF-8, while the Windows calls underneath take
 * UTF-16. makeRegistry gives a Win32Registry, whose openForRead and openForWrite wrap an opened
 * handle in a key object that owns it. Listings of values go through forEachValue and listings of
 * names through namesOf; both size their buffers with infoOf first and still cope with a key that
 * grows meanwhile. Reads of a single value by name start from a fixed size and retry instead. A
 * missing key or value has its own answer, while other failures are thrown through systemError.
 */
#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"

#include <algorithm>
#include <cwchar>
#include <limits>

namespace platform::win32 {

namespace {

// The results are predefined handles that Windows keeps open, so callers neither own nor close
// them. A hive that matches no case falls out of the switch and gives HKEY_CURRENT_USER.
HKEY rootOf(Hive hive) {
    switch (hive) {
        case Hive::CurrentUser: return HKEY_CURRENT_USER;
        case Hive::Users: return HKEY_USERS;
        case Hive::LocalMachine: return HKEY_LOCAL_MACHINE;
    }
    return HKEY_CURRENT_USER;
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// The names an enumeration of values or subkeys gives from position
// `first` on, at most `count`, in its order. The buffer starts at the
// longest name the key was measured with and grows when someone has added
// a longer one since.
template <typename Enumerate>
std::vector<std::string> namesOf(DWORD longest, std::size_t first, std::size_t count, Enumerate enumerate) {
    std::vector<std::string> names;
    // The measured length leaves out the terminating NUL, which the enumeration writes as well: a
    // longest name of 7 needs 8 characters.
    std::wstring buffer(longest + 1, L'\0');
    // Windows numbers a key's values and subkeys with a DWORD.
    if (first > MAXDWORD) return names;
    // The bound is index - first, not first + count, which would overflow when count is the
    // largest size_t, the value that stands for "all". With first 5 and count 3 the positions 5, 6
    // and 7 are read.
    for (auto index = static_cast<DWORD>(first); index - first < count;) {
        // Goes in as the room in the buffer and comes out as the name's length without its NUL, so
        // it is set afresh for each call.
        DWORD length = static_cast<DWORD>(buffer.size());
        const LSTATUS status = enumerate(index, buffer.data(), &length);
        if (status == ERROR_NO_MORE_ITEMS) break;
        // The index stays put, so the same entry is asked for again with twice the room.
        if (status == ERROR_MORE_DATA) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != ERROR_SUCCESS) throw systemError(static_cast<DWORD>(status));
        names.push_back(narrow(std::wstring_view(buffer.data(), length)));
        ++index;
    }
    return names;
}

// Stored data need not end with a NUL, nor hold whole characters.
std::string stringData(const std::wstring& data, DWORD bytes) {
    // Seven bytes make 3 whole units and the odd last byte is dropped. The text then ends at the
    // first NUL, or after all the units when there is none.
    const std::size_t units = bytes / sizeof(wchar_t);
    return narrow(std::wstring_view(data.data(), wcsnlen(data.data(), units)));
}

// What one look at a key tells: how many subkeys and values it holds, and
// the longest of their names and data.
struct KeyInfo {
    // The name lengths count characters without the NUL; longestData counts bytes.
    DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0, longestData = 0;
};

KeyInfo infoOf(HKEY key) {
    KeyInfo info;
    if (const LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &info.subkeys, &info.longestSubkey,
                                                nullptr, &info.values, &info.longestName, &info.longestData, nullptr,
                                                nullptr);
        status != ERROR_SUCCESS)
        throw systemError(static_cast<DWORD>(status));
    return info;
}

// Visits the values from position `first` on, at most `count`, in the
// key's order, with their data read into a buffer of `Buffer`'s units:
// visit(name, type, data, bytes). The buffers start at the sizes the key
// was measured with and grow when someone has written a longer one since.
template <typename Buffer, typename Visit>
void forEachValue(HKEY key, std::size_t first, std::size_t count, Visit visit) {
    using Unit = typename Buffer::value_type;
    // A longestData of 5 gives 5 / 2 + 2 = 4 wide units, or 8 bytes; the division alone would
    // leave room for only 4 bytes.
    const KeyInfo info = infoOf(key);
    std::wstring name(info.longestName + 1, L'\0');
    // Room for an odd byte count as well.
    Buffer data(info.longestData / sizeof(Unit) + 2, Unit{});
    // Windows numbers a key's values with a DWORD.
    if (first > MAXDWORD) return;
    for (auto index = static_cast<DWORD>(first); index - first < count;) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD bytes = static_cast<DWORD>(data.size() * sizeof(Unit));
        DWORD type = REG_NONE;
        const LSTATUS status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                             reinterpret_cast<BYTE*>(data.data()), &bytes);
        if (status == ERROR_NO_MORE_ITEMS) break;
        // The status does not say whether the name or the data was too long, so both buffers grow.
        // Doubling makes progress even when bytes holds no larger size, and index is kept so that
        // the value is not skipped.
        if (status == ERROR_MORE_DATA) {
            name.resize(name.size() * 2);
            data.resize(std::max<std::size_t>(data.size() * 2, bytes / sizeof(Unit) + 2));
            continue;
        }
        if (status != ERROR_SUCCESS) throw systemError(static_cast<DWORD>(status));
        // Name and data lie in buffers that the next round overwrites, so a visitor must copy what
        // it keeps. Only the first `bytes` bytes of data belong to this value; the rest is spare
        // room or left from an earlier one.
        visit(std::wstring_view(name.data(), nameLength), type, data, bytes);
        ++index;
    }
}

// The reading half, written once for both interfaces: Base is RegistryKey for keys opened to read
// and WritableKey for those that can also be changed.
template <typename Base>
class Win32KeyOf : public Base {
public:
    explicit Win32KeyOf(Key key) : key_(std::move(key)) {}

    std::vector<StringValue> stringValues() override {
        return stringValuesAt(0, std::numeric_limits<std::size_t>::max());
    }

    std::size_t valueCount() override { return infoOf(key_.get()).values; }

    // Positions follow the key's order at the time of the call, so pages fetched one after another
    // fit together only while nobody adds or removes values in between.
    std::vector<StringValue> stringValuesAt(std::size_t first, std::size_t count) override {
        std::vector<StringValue> values;
        forEachValue<std::wstring>(key_.get(), first, count,
                                   [&](std::wstring_view name, DWORD type, const std::wstring& data, DWORD bytes) {
                                       StringValue value{narrow(name), std::nullopt, {}};
                                       // REG_EXPAND_SZ text is returned as stored, with its
                                       // variables unexpanded. A value of another type stays in
                                       // the list with an error instead of data, so it does not
                                       // end the listing.
                                       if (type == REG_SZ || type == REG_EXPAND_SZ)
                                           value.data = stringData(data, bytes);
                                       else
                                           value.error = "Неверный тип данных значения " + quoted(value.name);
                                       values.push_back(std::move(value));
                                   });
        return values;
    }

    std::vector<std::string> valueNames() override {
        // No data buffer is passed, so ERROR_MORE_DATA can only mean that the name did not fit,
        // which namesOf answers by growing its buffer.
        return namesOf(infoOf(key_.get()).longestName, 0, std::numeric_limits<std::size_t>::max(),
                       [this](DWORD index, wchar_t* name, DWORD* length) {
                           return RegEnumValueW(key_.get(), index, name, length, nullptr, nullptr, nullptr, nullptr);
                       });
    }

    // Here a missing value is an error, unlike in readRaw, and so is a value that is not a string.
    std::string readString(const std::string& name) override {
        const std::wstring wideName = widen(name);
        // Most titles fit; a longer value says its size and the read is repeated.
        DWORD bytes = 512;
        for (;;) {
            // Room for an odd byte count as well.
            std::wstring data((bytes + 1) / sizeof(wchar_t), L'\0');
            // The size passed is that of the whole buffer: a reported need of 513 bytes becomes
            // 257 units, or 514 bytes.
            bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
            DWORD type = REG_NONE;
            const LSTATUS status = RegQueryValueExW(key_.get(), wideName.c_str(), nullptr, &type,
                                                    reinterpret_cast<BYTE*>(data.data()), &bytes);
            if (status == ERROR_FILE_NOT_FOUND)
                throw PlatformError("Значение " + quoted(name) + " не найдено");
            if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
                throw systemError(static_cast<DWORD>(status), "Значение " + quoted(name));
            // The type is looked at before the retry, so a long value of the wrong type is refused
            // without being read in full.
            if (type != REG_SZ && type != REG_EXPAND_SZ)
                throw PlatformError("Неверный тип данных значения " + quoted(name));
            // The call has left the needed size in bytes, from which the next round makes its
            // buffer. It is a loop because the value may have grown again by then.
            if (status == ERROR_MORE_DATA) continue;
            return stringData(data, bytes);
        }
    }

    std::vector<RawValue> rawValues() override { return rawValuesAt(0, std::numeric_limits<std::size_t>::max()); }

    std::vector<RawValue> rawValuesAt(std::size_t first, std::size_t count) override {
        std::vector<RawValue> values;
        forEachValue<std::string>(key_.get(), first, count,
                                  [&](std::wstring_view name, DWORD type, const std::string& data, DWORD bytes) {
                                      // The buffer is larger than the value, so the copy is cut to
                                      // the bytes actually read.
                                      values.push_back({narrow(name), type, data.substr(0, bytes)});
                                  });
        return values;
    }

    // Returns the bytes untouched, with any terminating NUL they have, so that writeRaw can store
    // the same value again.
    std::optional<RawValue> readRaw(const std::string& name) override {
        const std::wstring wideName = widen(name);
        std::string data(512, '\0');
        for (;;) {
            DWORD bytes = static_cast<DWORD>(data.size());
            DWORD type = REG_NONE;
            const LSTATUS status = RegQueryValueExW(key_.get(), wideName.c_str(), nullptr, &type,
                                                    reinterpret_cast<BYTE*>(data.data()), &bytes);
            if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
            if (status == ERROR_MORE_DATA) {
                // At least doubles, so each retry has more room even if the value keeps growing.
                data.resize(std::max<std::size_t>(data.size() * 2, bytes));
                continue;
            }
            if (status != ERROR_SUCCESS) throw systemError(static_cast<DWORD>(status), "Значение " + quoted(name));
            data.resize(bytes);
            return RawValue{name, type, std::move(data)};
        }
    }

    std::vector<std::string> subkeyNames() override {
        return subkeyNamesAt(0, std::numeric_limits<std::size_t>::max());
    }

    std::vector<std::string> subkeyNamesAt(std::size_t first, std::size_t count) override {
        return namesOf(infoOf(key_.get()).longestSubkey, first, count, [this](DWORD index, wchar_t* name, DWORD* length) {
            return RegEnumKeyExW(key_.get(), index, name, length, nullptr, nullptr, nullptr, nullptr);
        });
    }

    std::size_t subkeyCount() override { return infoOf(key_.get()).subkeys; }

protected:
    Key key_;
};

using Win32Key = Win32KeyOf<RegistryKey>;

// Adds the changes to the inherited reads; its handle therefore needs both read and write access,
// as openForWrite asks for.
class Win32WritableKey : public Win32KeyOf<WritableKey> {
public:
    using Win32KeyOf::Win32KeyOf;

    void writeString(const std::string& name, const std::string& data) override {
        const std::wstring wide = widen(data);
        // The stored size includes the terminating NUL: "ab" takes (2 + 1) * 2 = 6 bytes, and an
        // empty string still takes 2.
        const auto bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
        if (const LSTATUS status = RegSetValueExW(key_.get(), widen(name).c_str(), 0, REG_SZ,
                                                  reinterpret_cast<const BYTE*>(wide.c_str()), bytes);
            status != ERROR_SUCCESS)
            throw systemError(static_cast<DWORD>(status), "Значение " + quoted(name));
    }

    bool removeValue(const std::string& name) override {
        const LSTATUS status = RegDeleteValueW(key_.get(), widen(name).c_str());
        if (status == ERROR_FILE_NOT_FOUND) return false;
        if (status != ERROR_SUCCESS) throw systemError(static_cast<DWORD>(status), "Значение " + quoted(name));
        return true;
    }

    void writeRaw(const RawValue& value) override {
        if (const LSTATUS status =
                RegSetValueExW(key_.get(), widen(value.name).c_str(), 0, value.type,
                               reinterpret_cast<const BYTE*>(value.bytes.data()), static_cast<DWORD>(value.bytes.size()));
            status != ERROR_SUCCESS)
            throw systemError(static_cast<DWORD>(status), "Значение " + quoted(value.name));
    }
};

class Win32Registry : public Registry {
public:
    // Returns null when the key does not exist; a key that exists but may not be opened throws
    // instead.
    std::unique_ptr<RegistryKey> openForRead(Hive hive, const std::string& path) override {
        Key key;
        const LSTATUS status = RegOpenKeyExW(rootOf(hive), widen(path).c_str(), 0, KEY_READ, key.put());
        if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return nullptr;
        if (status != ERROR_SUCCESS) throw systemError(static_cast<DWORD>(status), "Раздел " + quoted(path));
        return std::make_unique<Win32Key>(std::move(key));
    }

    // Creates the key, and any missing keys above it, when it is not there yet, so this never
    // returns null.
    std::unique_ptr<WritableKey> openForWrite(Hive hive, const std::string& path) override {
        return std::make_unique<Win32WritableKey>(created(hive, path, KEY_READ | KEY_WRITE, nullptr));
    }

    // One call whether the key is there or not: its disposition tells.
    bool makeKey(Hive hive, const std::string& path) override {
        DWORD disposition = 0;
        // The returned key is dropped at once; only the disposition matters, so the least access
        // is asked for.
        created(hive, path, KEY_QUERY_VALUE, &disposition);
        return disposition == REG_CREATED_NEW_KEY;
    }

    // Deletes the key itself along with its values and everything below it. False means there was
    // nothing to delete.
    bool removeTree(Hive hive, const std::string& path) override {
        const LSTATUS status = RegDeleteTreeW(rootOf(hive), widen(path).c_str());
        if (status == ERROR_FILE_NOT_FOUND) return false;
        if (status != ERROR_SUCCESS) throw systemError(static_cast<DWORD>(status), "Раздел " + quoted(path));
        return true;
    }

private:
    // Opens the key or creates it so that it outlasts a restart. The disposition pointer may be
    // null when the caller does not care which of the two happened.
    static Key created(Hive hive, const std::string& path, REGSAM access, DWORD* disposition) {
        Key key;
        if (const LSTATUS status = RegCreateKeyExW(rootOf(hive), widen(path).c_str(), 0, nullptr,
                                                   REG_OPTION_NON_VOLATILE, access, nullptr, key.put(), disposition);
            status != ERROR_SUCCESS)
            throw systemError(static_cast<DWORD>(status), "Раздел " + quoted(path));
        return key;
    }
};

}  // namespace

std::unique_ptr<Registry> makeRegistry() { return std::make_unique<Win32Registry>(); }

}  // namespace platform::win32
