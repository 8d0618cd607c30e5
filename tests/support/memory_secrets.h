// A secret store in memory for the tests of the internet settings: it can be made unavailable,
// as a desktop without a keyring is.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "storage/secret_store.h"

namespace ostrel::test {

class MemorySecrets : public SecretStore {
  public:
    bool available = true;
    std::map<std::string, std::string> items;
    bool Available() override { return available; }
    bool Store(const std::string& key, const std::string& secret) override {
        if (!available) return false;
        items[key] = secret;
        return true;
    }
    std::optional<std::string> Lookup(const std::string& key) override {
        auto it = items.find(key);
        if (!available || it == items.end()) return std::nullopt;
        return it->second;
    }
};

} // namespace ostrel::test
