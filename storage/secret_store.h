// Where the FTP password is kept: the platform's secret service when one is reachable.
// Tests put a store of their own in World::Secrets.
#pragma once

#include <optional>
#include <string>

namespace ostrel {

class SecretStore {
  public:
    virtual ~SecretStore() = default;
    // True when secrets can be stored and looked up now.
    virtual bool Available() = 0;
    // Stores `secret` under `key`; false when it could not be stored.
    virtual bool Store(const std::string& key, const std::string& secret) = 0;
    // The secret stored under `key`, if any.
    virtual std::optional<std::string> Lookup(const std::string& key) = 0;
};

// The Secret Service over D-Bus (libsecret) when the build has it and a session bus is
// there; otherwise a store that is never available.
SecretStore& PlatformSecretStore();

} // namespace ostrel
