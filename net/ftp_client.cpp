/*
 * Runs FTP commands given as text, one at a time, through libcurl's non-blocking multi interface.
 * Execute checks a command, builds the request and starts it; the caller then repeats
 * StillExecuting until it returns false, and the call that sees the end runs Finish, which stores
 * the reply, the listing or the new folder. Until then, or until Cancel, a further Execute throws.
 * The current folder is kept in cwd_ on this side and requests carry absolute paths, so they do
 * not depend on where the server's session stands.
 */
#include "net/ftp_client.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef OSTREL_HAVE_CURL
#include <curl/curl.h>
#endif

namespace ostrel {

// Splits at spaces, but a word that starts with a quote runs to the next quote with its spaces
// kept: PUT "my file" x gives PUT, my file and x. A quote inside a word is an ordinary character.
// An unclosed quote, no words or more than three words fail, and the outputs are then left as they
// were.
bool SplitFtpCommand(const std::string& text, std::string& verb, std::string& a, std::string& b) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (text[i] == '"') {
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos) return false;
            word = text.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            size_t end = text.find(' ', i);
            if (end == std::string::npos) end = text.size();
            word = text.substr(i, end - i);
            i = end;
        }
        words.push_back(word);
    }
    if (words.empty() || words.size() > 3) return false;
    verb = words[0];
    a = words.size() > 1 ? words[1] : "";
    b = words.size() > 2 ? words[2] : "";
    return true;
}

namespace {

// A remote path made absolute against the current folder, without "." or ".." steps.
[[maybe_unused]] std::string Absolute(const std::string& cwd, const std::string& path) {
    // With cwd "/in", the path "../out/./x" joins to "/in/../out/./x" and comes out as "/out/x". A
    // ".." at the root is dropped, and a path with no steps left gives "/".
    std::string joined = !path.empty() && path[0] == '/' ? path : cwd + "/" + path;
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= joined.size()) {
        size_t end = joined.find('/', i);
        if (end == std::string::npos) end = joined.size();
        std::string part = joined.substr(i, end - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    std::string out;
    for (const auto& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

} // namespace

#ifdef OSTREL_HAVE_CURL

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// The path part of an FTP URL: "%2F" makes it absolute, each step escaped.
std::string UrlPath(const std::string& absolute, bool folder) {
    // The first slash of `absolute` is replaced by %2F and the others stay as separators: "/in/my
    // file" as a folder gives "/%2Fin/my%20file/".
    std::string out = "/%2F";
    for (unsigned char c : absolute.substr(1)) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/')
            out += char(c);
        else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    // The closing slash tells libcurl that the path is a folder and not a file. The root needs
    // none, as its %2F already decodes to a slash.
    if (folder && out.back() != '/' && out != "/%2F") out += '/';
    return out;
}

std::string BaseUrl(std::string url) {
    if (url.find("://") == std::string::npos) url = "ftp://" + url;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

} // namespace

// Holds what one request needs while it runs. libcurl keeps pointers to the error buffer, the
// quote list and the upload file, so they have to live here until Drop. The multi handle outlasts
// the requests and can keep a connection open for the next one.
struct FtpClient::Impl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* quote = nullptr;
    std::FILE* upload = nullptr;
    std::FILE* download = nullptr;
    std::string downloadPath;
    bool listing = false;
    std::string received; // a listing
    std::string lastReply;
    char errbuf[CURL_ERROR_SIZE] = {};
    bool quit = false;

    static size_t Write(char* data, size_t size, size_t n, void* self) {
        Impl& im = *static_cast<Impl*>(self);
        const size_t bytes = size * n;
        if (im.listing) {
            im.received.append(data, bytes);
            return bytes;
        }
        // The file is made only when the server sends it, so a refused GET leaves none.
        if (!im.download) im.download = std::fopen(im.downloadPath.c_str(), "wb");
        // Taking fewer bytes than were offered makes libcurl stop with CURLE_WRITE_ERROR, which
        // Finish does not count as a lost connection.
        if (!im.download) return 0;
        return std::fwrite(data, 1, bytes, im.download);
    }
    static size_t Header(char* data, size_t size, size_t n, void* self) {
        Impl& im = *static_cast<Impl*>(self);
        std::string line(data, size * n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // Keeps the newest line that starts with a digit, such as "550 No such file"; Finish tells
        // a refusal by its first digit.
        if (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0]))) im.lastReply = line;
        return size * n;
    }
    // The easy handle goes first, since it still refers to the list and the files. Each pointer is
    // cleared once released, so a second call does nothing.
    void Drop() {
        if (easy) {
            if (multi) curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
        if (quote) curl_slist_free_all(quote);
        quote = nullptr;
        if (upload) std::fclose(upload);
        upload = nullptr;
        if (download) std::fclose(download);
        download = nullptr;
    }
};

FtpClient::FtpClient() : impl_(std::make_unique<Impl>()) {
    // Made before curl_multi_init, as libcurl needs its global setup first. It is complete before
    // the client's constructor ends, so it is also destroyed after a client of static lifetime.
    static CurlGlobal global;
    impl_->multi = curl_multi_init();
}

FtpClient::~FtpClient() {
    impl_->Drop();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

int FtpClient::Execute(const std::string& serverUrl, const std::string& command) {
    Impl& im = *impl_;
    if (im.easy) throw FtpError("Still executing last request");
    // The number is taken before the checks, so a rejected command uses one up without
    // completedId_ being set to it.
    const int id = ++commandId_;
    std::string verb, a, b;
    if (!SplitFtpCommand(command, verb, a, b)) throw FtpError("Malformed FTP command");
    // A line break would smuggle a second command to the server.
    if (command.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw FtpError("Malformed FTP command");
    responseCode_ = 0;
    responseInfo_.clear();
    connectionFailed_ = false;
    refused_ = false;
    im.lastReply.clear();
    im.errbuf[0] = 0;
    pendingCwd_.clear();
    // Comes before the address check, so QUIT works with no server set. It is complete on return
    // and needs no StillExecuting call.
    if (verb == "QUIT") {
        // Closing the cached connections sends QUIT; nothing is left running.
        curl_multi_cleanup(im.multi);
        im.multi = curl_multi_init();
        cwd_ = "/";
        completedId_ = id;
        return id;
    }
    if (serverUrl.empty()) throw FtpError("No FTP server is set");
    const std::string base = BaseUrl(serverUrl);
    if (base.rfind("ftp://", 0) != 0) throw FtpError("The FTP server must be an ftp:// address");

    CURL* e = curl_easy_init();
    if (!e) throw FtpError("Out of memory");
    curl_easy_setopt(e, CURLOPT_USERNAME, userName.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, im.errbuf);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::Header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &im);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &im);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    const long t = requestTimeout > 0 ? requestTimeout : 30;
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, t);
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, t);
    // A transfer that stalls for the request time-out is abandoned.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, t);
    im.listing = false;

    std::string path;
    if (verb == "CD") {
        if (a.empty()) {
            // The handle is not in im.easy yet, so Drop would not free it; each early exit from
            // here on has to do so itself.
            curl_easy_cleanup(e);
            throw FtpError("Malformed FTP command");
        }
        // Held back until Finish, so that cwd_ changes only when the server has accepted the
        // folder.
        pendingCwd_ = Absolute(cwd_, a);
        path = UrlPath(pendingCwd_, true);
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (verb == "PUT") {
        im.upload = std::fopen(a.c_str(), "rb");
        if (!im.upload) {
            curl_easy_cleanup(e);
            throw FtpError("Cannot open the file " + a);
        }
        std::error_code ec;
        const auto size = std::filesystem::file_size(a, ec);
        path = UrlPath(Absolute(cwd_, b.empty() ? a : b), false);
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_READDATA, im.upload);
        if (!ec) curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    } else if (verb == "GET") {
        if (a.empty() || b.empty()) {
            curl_easy_cleanup(e);
            throw FtpError("Malformed FTP command");
        }
        im.downloadPath = b;
        path = UrlPath(Absolute(cwd_, a), false);
    } else if (verb == "DIR") {
        im.listing = true;
        im.received.clear();
        listing_.clear();
        listingPos_ = 0;
        path = UrlPath(cwd_, true);
        curl_easy_setopt(e, CURLOPT_DIRLISTONLY, 1L);
    } else if (verb == "DELETE") {
        if (a.empty()) {
            curl_easy_cleanup(e);
            throw FtpError("Malformed FTP command");
        }
        // libcurl sends quote commands after login but before it changes folder, so the paths in
        // them have to be absolute.
        im.quote = curl_slist_append(nullptr, ("DELE " + Absolute(cwd_, a)).c_str());
        path = UrlPath(cwd_, true);
        curl_easy_setopt(e, CURLOPT_QUOTE, im.quote);
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (verb == "RENAME") {
        if (a.empty() || b.empty()) {
            curl_easy_cleanup(e);
            throw FtpError("Malformed FTP command");
        }
        im.quote = curl_slist_append(nullptr, ("RNFR " + Absolute(cwd_, a)).c_str());
        im.quote = curl_slist_append(im.quote, ("RNTO " + Absolute(cwd_, b)).c_str());
        path = UrlPath(cwd_, true);
        curl_easy_setopt(e, CURLOPT_QUOTE, im.quote);
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_cleanup(e);
        throw FtpError("Unknown FTP command " + verb);
    }
    const std::string full = base + path;
    curl_easy_setopt(e, CURLOPT_URL, full.c_str());
    // Set only once the checks have passed, so a throw above leaves the client free for another
    // command.
    im.easy = e;
    curl_multi_add_handle(im.multi, e);
    int running = 0;
    // Starts the work without collecting a result. Even a command that ends within this call
    // counts as running until StillExecuting picks up its message.
    curl_multi_perform(im.multi, &running);
    return id;
}

bool FtpClient::StillExecuting() {
    Impl& im = *impl_;
    if (!im.easy) return false;
    int running = 0;
    curl_multi_perform(im.multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(im.multi, &left)) {
        if (m->msg == CURLMSG_DONE && m->easy_handle == im.easy) {
            // Finish removes the handle and the message dies with it, so the result is passed by
            // value and the loop is left at once.
            Finish(m->data.result);
            return false;
        }
    }
    // Waits a moment for the sockets, so that a caller's loop does not spin.
    curl_multi_poll(im.multi, nullptr, 0, 5, nullptr);
    return true;
}

void FtpClient::Finish(int curlCode) {
    Impl& im = *impl_;
    long reply = 0;
    // Has to be read here, because Drop frees the handle at the end.
    curl_easy_getinfo(im.easy, CURLINFO_RESPONSE_CODE, &reply);
    const CURLcode code = static_cast<CURLcode>(curlCode);
    if (im.download) {
        std::fclose(im.download);
        im.download = nullptr;
    } else if (code == CURLE_OK && !im.listing && !im.downloadPath.empty() && !im.upload && !im.quote) {
        // An empty file sends no data: make it now.
        if (std::FILE* f = std::fopen(im.downloadPath.c_str(), "wb")) std::fclose(f);
    }
    im.downloadPath.clear();
    completedId_ = commandId_;
    if (code == CURLE_OK) {
        responseCode_ = 0;
        responseInfo_ = im.lastReply;
        if (!pendingCwd_.empty()) cwd_ = pendingCwd_;
        if (im.listing) {
            // Listing lines end in CR LF whatever the server sent.
            for (size_t i = 0; i < im.received.size(); ++i) {
                // A bare LF gains a CR and an existing CR LF stays: "a\nb\r\n" becomes
                // "a\r\nb\r\n".
                if (im.received[i] == '\n' && (i == 0 || im.received[i - 1] != '\r')) listing_ += '\r';
                listing_ += im.received[i];
            }
            listingPos_ = 0;
        }
    } else {
        // A server reply of 400 or more wins over libcurl's own code: a refused fetch can give
        // 550, while a time-out after a 150 reply gives 28.
        responseCode_ = reply >= 400 ? int(reply) : int(code);
        responseInfo_ = std::string(curl_easy_strerror(code));
        if (im.errbuf[0]) responseInfo_ += ": " + std::string(im.errbuf);
        if (!im.lastReply.empty()) responseInfo_ += " (" + im.lastReply + ")";
        // A refusal is a reply the server sent; a connection that closed while the reply was
        // awaited leaves the last reply of an earlier step (a 2xx or 3xx one) in place.
        const bool refusalReply = !im.lastReply.empty() && (im.lastReply[0] == '4' || im.lastReply[0] == '5');
        switch (code) {
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_QUOTE_ERROR:
        case CURLE_UPLOAD_FAILED:
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_REMOTE_DISK_FULL:
            connectionFailed_ = false;
            refused_ = refusalReply;
            break;
        case CURLE_WRITE_ERROR:
            connectionFailed_ = false;
            break;
        default:
            // Time-outs, failed name lookups and rejected logins land here too, and RaiseIfFailed
            // then throws for them.
            connectionFailed_ = true;
        }
    }
    pendingCwd_.clear();
    im.listing = false;
    im.Drop();
}

void FtpClient::Cancel() {
    // A path left behind by a cancelled GET would make Finish create an empty local file after the
    // next successful CD.
    impl_->downloadPath.clear();
    if (impl_->easy) {
        responseCode_ = int(CURLE_ABORTED_BY_CALLBACK);
        responseInfo_ = "Cancelled";
    }
    impl_->listing = false;
    impl_->Drop();
    pendingCwd_.clear();
}

void FtpClient::RaiseIfFailed() const {
    if (!impl_->easy && connectionFailed_) throw FtpError(responseInfo_);
}

#else // no libcurl in this build: every command fails inside the component

struct FtpClient::Impl {};
FtpClient::FtpClient() : impl_(std::make_unique<Impl>()) {}
FtpClient::~FtpClient() = default;
int FtpClient::Execute(const std::string&, const std::string&) {
    throw FtpError("This build has no FTP support");
}
bool FtpClient::StillExecuting() {
    // Nothing can be running, so a caller's waiting loop ends at once.
    return false;
}
void FtpClient::Cancel() {}
void FtpClient::Finish(int) {}
void FtpClient::RaiseIfFailed() const {}

#endif

void FtpClient::Abandon(int id) {
    // A command run meanwhile by a nested step has already ended; only our own is cancelled.
    if (id == commandId_ && completedId_ != id) Cancel();
    responseCode_ = 42; // the transfer library's "aborted"
    responseInfo_ = "Abandoned before it ended";
    // Keeps RaiseIfFailed from throwing for a command that the caller has given up.
    connectionFailed_ = false;
    refused_ = false;
}

// Hands out the last listing in pieces and remembers the position: with 10 characters left, a
// `max` of 4 gives 4, 4 and 2, then an empty string for the end. A `max` of 0 also returns an
// empty string, without moving on.
std::string FtpClient::GetChunk(size_t max) {
    if (listingPos_ >= listing_.size()) return {};
    std::string chunk = listing_.substr(listingPos_, max);
    listingPos_ += chunk.size();
    return chunk;
}

} // namespace ostrel
