/*
 * Keeps passwords in the desktop's Secret Service through libsecret; a build without the library
 * gets a store that refuses every request. Store and Lookup ask Available first, so a missing
 * service ends in false or in no value. The caller's key becomes the "purpose" attribute that
 * tells entries apart.
 */
#include "storage/secret_store.h"

#include <cstdlib>

#ifdef OSTREL_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace ostrel {

namespace {

#ifdef OSTREL_HAVE_LIBSECRET
// Storing and looking up must share this schema: its name takes part in the match, so renaming it
// would hide passwords already stored.
const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.ostrelbots.Password",
        SECRET_SCHEMA_NONE,
        {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}
#endif

class ServiceStore final : public SecretStore {
  public:
    bool Available() override {
#ifdef OSTREL_HAVE_LIBSECRET
        // Without a session bus libsecret would try to start one; no bus means no service.
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!bus || !*bus) return false;
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        if (error) {
            g_error_free(error);
            return false;
        }
        // The service was fetched only to see that it answers, and the reference received has to
        // be given back.
        if (service) g_object_unref(service);
        return service != nullptr;
#else
        return false;
#endif
    }

    bool Store(const std::string& key, const std::string& secret) override {
#ifdef OSTREL_HAVE_LIBSECRET
        if (!Available()) return false;
        GError* error = nullptr;
        // Storing again under the same key replaces the earlier secret. The closing nullptr ends
        // the attribute list.
        gboolean ok =
            secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "Ostrelbots FTP password",
                                       secret.c_str(), nullptr, &error, "purpose", key.c_str(), nullptr);
        if (error) {
            g_error_free(error);
            return false;
        }
        return ok;
#else
        (void)key;
        (void)secret;
        return false;
#endif
    }

    std::optional<std::string> Lookup(const std::string& key) override {
#ifdef OSTREL_HAVE_LIBSECRET
        if (!Available()) return std::nullopt;
        GError* error = nullptr;
        gchar* found =
            secret_password_lookup_sync(Schema(), nullptr, &error, "purpose", key.c_str(), nullptr);
        if (error) {
            g_error_free(error);
            return std::nullopt;
        }
        // No text and no error means that nothing is stored under this key.
        if (!found) return std::nullopt;
        // Copied before the release, because secret_password_free clears the buffer as well as
        // freeing it.
        std::string s(found);
        secret_password_free(found);
        return s;
#else
        (void)key;
        return std::nullopt;
#endif
    }
};

} // namespace

SecretStore& PlatformSecretStore() {
    static ServiceStore store;
    return store;
}

} // namespace ostrel
