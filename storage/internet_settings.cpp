/*
 * Keeps the nickname and FTP settings in a file of values in a fixed order, and the password in a
 * secret store where one can be reached. Both directions depend on that order and on PasswordKey,
 * so a change to either must be made in IntSettLoad and IntSettSave alike. Loading parses into
 * locals and touches the World's settings only after the last format check. Saving checks the
 * texts, then stores the password, then writes the file.
 */
#include "storage/internet_settings.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/world.h"
#include "storage/binary_io.h"
#include "storage/list_io.h"
#include "storage/secret_store.h"

namespace ostrel {

namespace {
std::string FilePath(const World& w) {
    return NativePath(w, w.MainDir + "\\intsett.ini");
}
// A store set in w.Secrets is used in place of the platform's.
SecretStore& Store(World& w) {
    return w.Secrets ? *w.Secrets : PlatformSecretStore();
}
} // namespace

// The login comes first in the key: server srv and login me give ftp:me@srv. A second pass through
// ListStoredText changes nothing, so a value gives the same key before and after a round trip.
std::string PasswordKey(const std::string& server, const std::string& login) {
    // Keyed by the values as they read back, so that the reader finds what the writer stored.
    return "ftp:" + ListStoredText(login) + "@" + ListStoredText(server);
}

bool IntSettLoad(World& w) {
    const std::string path = FilePath(w);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::string text, error;
    if (!ReadWholeFile(path, text, error)) {
        w.StorageError = error;
        return false;
    }
    ListReader in(std::move(text));
    std::string nickname = in.Text();
    std::string server = in.Text();
    std::string passwordLine = in.Text();
    std::string proxy = in.Text();
    // The fifth to tenth values are fillers, read with the types IntSettSave writes so that the
    // folder and login come next. A filler read as a number fails the load when it is not one.
    // After a failure each read gives empty or 0, so one check covers all ten.
    in.Text();
    in.Text();
    in.Int16();
    in.Text();
    in.Int16();
    in.Int16();
    if (!in.ok()) {
        w.StorageError = "Damaged internet settings file: " + in.error();
        return false;
    }
    // A file that ends after ten values keeps the present folder and login. An empty text is
    // written as a pair of quotes, which AtEnd does not skip, so it is read as empty rather than
    // missing.
    std::string folder = w.NetFolder, login = w.NetLogin;
    if (!in.AtEnd()) folder = in.Text();
    if (!in.AtEnd()) login = in.Text();
    if (!in.ok()) {
        w.StorageError = "Damaged internet settings file: " + in.error();
        return false;
    }
    w.NetNickname = nickname;
    w.NetServer = server;
    w.NetProxy = proxy;
    w.NetFolder = folder;
    w.NetLogin = login;
    if (passwordLine == kSecretMarker) {
        SecretStore& store = Store(w);
        if (store.Available())
            if (auto pw = store.Lookup(PasswordKey(server, login))) w.NetPassword = *pw;
    } else {
        // An older file keeps the password in the clear.
        w.NetPassword = passwordLine;
    }
    return true;
}

bool IntSettSave(World& w) {
    // A value the file cannot hold is refused before anything is stored or written.
    const std::pair<const char*, const std::string*> boxes[] = {{"nickname", &w.NetNickname},
                                                                {"FTP server", &w.NetServer},
                                                                {"FTP folder", &w.NetFolder},
                                                                {"FTP login name", &w.NetLogin}};
    for (const auto& [box, value] : boxes) {
        if (ListWriter::KeepsBareText(*value)) continue;
        w.StorageError = std::string("The internet settings were not saved: the ") + box +
                         " holds a double quote together with a comma, a line break or blanks at its "
                         "ends, which the settings file cannot keep.";
        w.host->Message(w.StorageError, Buttons::Ok);
        return false;
    }
    // Stays empty when there is no password or the store does not take it; the other settings are
    // still written.
    std::string passwordLine;
    if (!w.NetPassword.empty()) {
        SecretStore& store = Store(w);
        if (store.Available() && store.Store(PasswordKey(w.NetServer, w.NetLogin), w.NetPassword)) {
            passwordLine = kSecretMarker;
        } else if (!w.PasswordNoticeShown) {
            w.PasswordNoticeShown = true;
            w.host->Message(
                "The FTP password cannot be stored safely because no secret service is available.  It "
                "has not been saved; please enter it again after the next start.",
                Buttons::Ok);
        }
    }
    // The results of BareText need no test here: the loop above has refused the texts it would
    // skip. A skipped line would move each later value up by one.
    ListWriter out;
    out.BareText(w.NetNickname);
    out.BareText(w.NetServer);
    out.BareText(passwordLine);
    out.BareText("Proxybox");
    out.BareText("proxyn");
    out.BareText("1");
    out.Int(1);
    out.BareText("1");
    out.Int(1);
    out.Int(1);
    out.BareText(w.NetFolder);
    out.BareText(w.NetLogin);
    std::string error;
    if (!WriteFileAtomically(FilePath(w), out.data(), error)) {
        w.StorageError = error;
        return false;
    }
    return true;
}

} // namespace ostrel
