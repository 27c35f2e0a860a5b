#pragma once

#include "platform/SystemSetup.h"
#include "xml/CStr.h"

#include <cstdint>
#include <span>
#include <vector>

// One registry key, on this machine or another: read, write, create and
// delete values, delete the key with its subkeys. Every operation opens (or
// creates) the key itself and closes it before it returns; results are 1 for
// success and 0 for failure, the host error code of the last failing call in
// lastError().
//
// Access is never widened: a key whose deletion the system refuses stays in
// place, and the delete answers 0 with the refusal (5) as its error.
class RegistryKey
{
public:
    using Root = Platform::RegistryRoot;

    explicit RegistryKey(const CStr& subKey);
    RegistryKey(const CStr& machine, const CStr& subKey);
    RegistryKey(Root root, const CStr& subKey);
    RegistryKey(Root root, const CStr& machine, const CStr& subKey);
    ~RegistryKey();

    // The access mask of later opens (KEY_ALL_ACCESS until set).
    void setAccess(std::uint32_t mask) { m_access = mask; }

    int open();
    int create();
    int createVolatile();
    void close();
    int exists();

    int readDword(const CStr& name, std::uint32_t& value);
    // 1 when the value is binary and fits the buffer; size is the buffer's
    // size on entry and the value's on return.
    int readBytes(const CStr& name, std::uint8_t* buffer, std::uint32_t& size);
    // A text value of at most 129 characters.
    int readString(const CStr& name, CStr& value);
    // The texts of a multi-string value.
    int readMultiString(const CStr& name, std::vector<CStr>& values);
    // Any type; size as for readBytes.
    int readValue(const CStr& name, std::uint8_t* buffer, std::uint32_t& size);
    // The value's size in bytes while the key is held open; 0 otherwise.
    std::uint32_t valueSize(const CStr& name);

    int writeDword(const CStr& name, std::uint32_t value);
    // A text (REG_SZ or REG_EXPAND_SZ): its characters and terminator.
    int writeValue(const CStr& name, const CStr& text, std::uint32_t type);
    // A multi-string: every text with its terminator, then one more.
    int writeMultiString(const CStr& name, const std::vector<CStr>& texts);
    // Bytes of any other type, exactly as many as given.
    int writeBytes(const CStr& name, std::span<const std::uint8_t> data, std::uint32_t type);
    int deleteValue(const CStr& name);
    // 1 when the key does not exist or was deleted with all its subkeys.
    int deleteKey();
    // Deletes the sub-key (below this key's root) and its subkeys; 0 when a
    // key of the tree cannot be deleted.
    int deleteTree(const CStr& subKey);

    bool isOpen() const { return m_open; }
    const CStr& getSubKey() const { return m_subKey; }
    std::uint32_t lastError() const { return m_lastError; }

private:
    // Subkeys below a key deleteTree walks into at most.
    static constexpr int MaxTreeDepth = 64;

    Platform::RegistryKeyName name() const;
    Platform::RegistryKeyName nameOf(const CStr& subKey) const;
    int openWith(bool create, bool isVolatile);
    int query(const CStr& name, Platform::RegistryValue& value);
    int setValue(const CStr& name, const Platform::RegistryValue& value);
    int deleteTree(const CStr& subKey, int depth);
    int fail(std::uint32_t error);

    Root m_root = Root::LocalMachine;
    bool m_open = false;
    CStr m_machine;
    CStr m_subKey;
    std::uint32_t m_access = Platform::RegistryAccess::All;
    std::uint32_t m_lastError = 0;
};
