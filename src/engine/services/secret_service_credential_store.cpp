/*
 * Keeps text secrets in the desktop keyring through libsecret's blocking calls. Connect probes the
 * service and gives out a store only if the default collection exists and is unlocked; Get, Set
 * and Delete then address items by a single "key" attribute under one shared schema. All four
 * guard their calls with a CancelAfter, whose thread cancels them at the time-out, and an
 * ErrorSlot that owns the GError. Failures are logged and come back as null, nullopt or false.
 */
#include "engine/services/secret_service_credential_store.h"

#include "engine/services/json_text.h"
#include "engine/services/log.h"

#include <condition_variable>
#include <libsecret/secret.h>
#include <mutex>
#include <sodium.h>
#include <thread>

namespace Tazmerin::Engine {
namespace {

const SecretSchema& Schema()
{
    static const SecretSchema schema = [] {
        SecretSchema value{};
        value.name = "io.tazmerin.Client.Credential";
        value.flags = SECRET_SCHEMA_NONE;
        value.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
        // The null name ends the attribute list for libsecret.
        value.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return value;
    }();
    return schema;
}

// A GCancellable that cancels itself when the time-out passes before the object is gone.
class CancelAfter {
public:
    explicit CancelAfter(std::chrono::milliseconds timeout)
        : _cancellable(g_cancellable_new()), _watch([this, timeout] { Watch(timeout); })
    {
    }
    ~CancelAfter()
    {
        {
            // Setting the flag under the mutex keeps the watcher from missing the wake-up between
            // its check and its wait.
            std::lock_guard lock(_mutex);
            _finished = true;
        }
        _wake.notify_one();
        // The watcher may still be cancelling, so it has to end before the cancellable is
        // released.
        _watch.join();
        g_object_unref(_cancellable);
    }
    CancelAfter(const CancelAfter&) = delete;
    CancelAfter& operator=(const CancelAfter&) = delete;

    GCancellable* Get() const { return _cancellable; }

private:
    void Watch(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(_mutex);
        // wait_for returns the predicate's value, so false means that the time ran out with the
        // object still alive; a spurious wake-up just waits on.
        if (!_wake.wait_for(lock, timeout, [this] { return _finished; })) {
            g_cancellable_cancel(_cancellable);
        }
    }

    GCancellable* _cancellable;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _finished = false;
    std::thread _watch;
};

// Frees a GError on every path, and turns it into text for the log.
struct ErrorSlot {
    // GLib wants this null before a call. Connect can pass the same slot twice because it goes on
    // only after a first call that succeeded.
    GError* Error = nullptr;
    ~ErrorSlot()
    {
        if (Error != nullptr) {
            g_error_free(Error);
        }
    }
    std::string Text() const { return Error != nullptr ? Error->message : "unknown error"; }
};

} // namespace

std::unique_ptr<SecretServiceCredentialStore> SecretServiceCredentialStore::Connect(std::chrono::milliseconds timeout)
{
    // One time-out spans both calls below: if the first takes 300 ms of 500, the second has 200
    // left.
    CancelAfter cancel(timeout);
    ErrorSlot error;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, cancel.Get(), &error.Error);
    if (service == nullptr) {
        Log::Info("No Secret Service answered (" + error.Text() + ")");
        return nullptr;
    }
    SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                     SECRET_COLLECTION_NONE, cancel.Get(), &error.Error);
    // Released before the null check so that both outcomes give the reference back.
    g_object_unref(service);
    // A null collection without an error means that no default one exists, hence the optional
    // error text.
    if (collection == nullptr) {
        Log::Info("The Secret Service has no default collection" +
                  (error.Error != nullptr ? " (" + error.Text() + ")" : std::string()));
        return nullptr;
    }
    const bool locked = secret_collection_get_locked(collection);
    g_object_unref(collection);
    if (locked) {
        Log::Info("The Secret Service's default collection is locked");
        return nullptr;
    }
    return std::unique_ptr<SecretServiceCredentialStore>(new SecretServiceCredentialStore(timeout));
}

std::optional<std::string> SecretServiceCredentialStore::Get(std::string_view key)
{
    // A string_view need not end in a zero byte, which the C call needs, so the key is copied.
    const std::string name(key);
    CancelAfter cancel(_timeout);
    ErrorSlot error;
    gchar* secret = secret_password_lookup_sync(&Schema(), cancel.Get(), &error.Error, "key", name.c_str(), nullptr);
    if (secret == nullptr) {
        // Null without an error only means that nothing is stored under this key, which is not
        // worth a log line.
        if (error.Error != nullptr) {
            Log::Error("Secret \"" + name + "\" not read from the Secret Service: " + error.Text());
        }
        return std::nullopt;
    }
    std::string value(secret);
    secret_password_free(secret);
    return value;
}

bool SecretServiceCredentialStore::Set(std::string_view key, std::string_view secret)
{
    if (!IsJsonText(key) || !IsJsonText(secret)) {
        Log::Error("Secret not stored: not valid UTF-8 text");
        return false;
    }
    const std::string name(key);
    std::string value(secret);
    const std::string label = "Tazmerin " + name;
    CancelAfter cancel(_timeout);
    ErrorSlot error;
    const bool stored = secret_password_store_sync(&Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                                   cancel.Get(), &error.Error, "key", name.c_str(), nullptr);
    // Wipes our copy of the secret before the result is examined, so success and failure both
    // clear it.
    sodium_memzero(value.data(), value.size());
    if (!stored) {
        Log::Error("Secret \"" + name + "\" not stored in the Secret Service: " + error.Text());
    }
    return stored;
}

bool SecretServiceCredentialStore::Delete(std::string_view key)
{
    const std::string name(key);
    CancelAfter cancel(_timeout);
    ErrorSlot error;
    // The returned bool tells whether something was removed and is ignored: deleting an absent key
    // counts as success, and only an error gives false.
    secret_password_clear_sync(&Schema(), cancel.Get(), &error.Error, "key", name.c_str(), nullptr);
    if (error.Error != nullptr) {
        Log::Error("Secret \"" + name + "\" not deleted from the Secret Service: " + error.Text());
        return false;
    }
    return true;
}

} // namespace Tazmerin::Engine
