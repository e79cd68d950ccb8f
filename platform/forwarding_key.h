/*
 * Wraps a key behind the same interface, so that a derived key overrides a few calls and the rest
 * reach the wrapped key unchanged. Reads go through inner_, which owns the key. Writes go through
 * writable_, a second pointer to the same object that is set just for a key opened for writing.
 */
#pragma once
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/registry.h"

namespace platform {

// A key that passes every call on to the key it wraps, so that a registry
// layered over another overrides only the calls it watches.
class ForwardingKey : public WritableKey {
public:
    explicit ForwardingKey(std::unique_ptr<WritableKey> inner) : writable_(inner.get()), inner_(std::move(inner)) {}
    // Opened for reading: a change through it is a fault of the caller.
    explicit ForwardingKey(std::unique_ptr<RegistryKey> inner) : inner_(std::move(inner)) {}

    // The wrapped key answers each call by itself: an overridden readString has no effect on what
    // stringValues gives, so a layer that changes values has to override both.
    std::vector<StringValue> stringValues() override { return inner_->stringValues(); }
    std::vector<std::string> valueNames() override { return inner_->valueNames(); }
    std::string readString(const std::string& name) override { return inner_->readString(name); }
    std::size_t valueCount() override { return inner_->valueCount(); }
    std::vector<StringValue> stringValuesAt(std::size_t first, std::size_t count) override {
        return inner_->stringValuesAt(first, count);
    }
    std::vector<RawValue> rawValues() override { return inner_->rawValues(); }
    std::optional<RawValue> readRaw(const std::string& name) override { return inner_->readRaw(name); }
    std::vector<RawValue> rawValuesAt(std::size_t first, std::size_t count) override {
        return inner_->rawValuesAt(first, count);
    }
    std::vector<std::string> subkeyNames() override { return inner_->subkeyNames(); }
    std::size_t subkeyCount() override { return inner_->subkeyCount(); }
    std::vector<std::string> subkeyNamesAt(std::size_t first, std::size_t count) override {
        return inner_->subkeyNamesAt(first, count);
    }

    void writeString(const std::string& name, const std::string& data) override { writable().writeString(name, data); }
    bool removeValue(const std::string& name) override { return writable().removeValue(name); }
    void writeRaw(const RawValue& value) override { writable().writeRaw(value); }

protected:
    RegistryKey& inner() { return *inner_; }

private:
    WritableKey& writable() {
        if (!writable_) throw std::logic_error("a key opened for reading was written");
        return *writable_;
    }

    // Has to stay declared before inner_: members are initialised in this order, and get() must
    // run before the pointer is moved away, or it would give null and each write would throw.
    WritableKey* writable_ = nullptr;
    std::unique_ptr<RegistryKey> inner_;
};

}  // namespace platform
