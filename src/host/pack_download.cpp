/*
 * Streams a pack from a permitted address into a .db.part file and keeps it only when its SHA-256
 * digest matches. fetch_catalogue_pack reads the entry and builds the address, download_pack
 * checks id and address and drives a Transfer, and the Transfer hashes and writes each piece
 * inside curl's callback on the calling thread. Its run must finish before hex_digest, which
 * closes the digest and so can be called once. A failure in either, or a wrong digest, ends in the
 * one catch block that deletes the file.
 */
#include "host/pack_download.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>

#include "host/curl_download.h"
#include "host/data_dir.h"
#include "host/databases.h"
#include "host/pack_id.h"
#include "host/pack_store.h"

namespace kalamo::host {
namespace fs = std::filesystem;
namespace {

constexpr long kChunkBytes = 65536;
constexpr const char* kInvalidAddress = "Endereço de download inválido.";
constexpr const char* kCannotDownload = "Não foi possível baixar o pacote: ";
constexpr const char* kConnectionDropped = "A conexão caiu no meio do download: ";
constexpr const char* kTooSlow =
    "O servidor parou de enviar o pacote ou ficou lento demais. Tente de novo mais tarde.";
constexpr const char* kDigestMismatch =
    "O arquivo baixado veio diferente do esperado. Tente de novo.";

// An errno of 0 is shown as an I/O error, so a failure never carries the text for success.
std::string system_text(int error) {
  return std::error_code(error ? error : EIO, std::generic_category()).message();
}

// True when curl's own parser puts the request on a loopback host as well.
bool curl_host_is_loopback(std::string_view url) {
  CURLU* parsed = curl_url();
  if (!parsed) return false;
  bool loopback = false;
  if (curl_url_set(parsed, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK) {
    char* host = nullptr;
    char* user = nullptr;
    if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      const std::string_view h(host);
      loopback = h == "127.0.0.1" || h == "localhost";
    }
    // Any user name is refused, even before a loopback host. In "localhost:x@other/" the part
    // before the @ is user info, and the request would go to `other`.
    if (curl_url_get(parsed, CURLUPART_USER, &user, 0) == CURLUE_OK) loopback = false;
    curl_free(host);
    curl_free(user);
  }
  curl_url_cleanup(parsed);
  return loopback;
}

struct DigestDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
// Ignores the result of fclose, so it serves only the failure paths; a finished file is closed by
// finish_file, which checks it.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// One transfer: the body goes through the digest into the .db.part file, created when the
// first body bytes of a successful response arrive.
class Transfer {
 public:
  Transfer(fs::path part, std::string url, const DownloadProgress* progress,
           const TransferLimits& limits)
      : part_(std::move(part)), url_(std::move(url)), progress_(progress), limits_(limits) {}

  void run() {
    digest_.reset(EVP_MD_CTX_new());
    if (!digest_ || EVP_DigestInit_ex(digest_.get(), EVP_sha256(), nullptr) != 1)
      throw HostError(kCannotDownload + std::string("SHA-256 indisponível"));
    char error[CURL_ERROR_SIZE] = {};
    DownloadHandle curl(newDownload(url_, error));
    if (!curl) throw HostError(kCannotDownload + std::string("falha ao iniciar o cliente HTTP"));
    // Borrowed so that write can query the running transfer; the handle is freed when run returns.
    curl_ = curl.get();
    TransferWatch watch;
    watch.attach(curl_, limits_);
    curl_easy_setopt(curl_, CURLOPT_BUFFERSIZE, kChunkBytes);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
    const CURLcode rc = curl_easy_perform(curl_);

    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    // An error status and a disk failure both make write stop the transfer, and rc then holds the
    // same write error for either. Status and file_error_ are therefore looked at before rc.
    if (status >= 400) throw HostError(kCannotDownload + status_text(status));
    if (!file_error_.empty()) throw HostError(file_error_);
    if (watch.cut(rc) != TransferWatch::Cut::None) throw HostError(kTooSlow);
    if (rc != CURLE_OK) {
      const std::string detail = error[0] ? error : curl_easy_strerror(rc);
      // Once a final response has begun, a failure is the body breaking off.
      const bool in_body = status >= 200 && status < 300;
      throw HostError((in_body ? kConnectionDropped : kCannotDownload) + detail);
    }
    // An empty body never reaches write, so the file is created here and the digest is that of
    // zero bytes.
    if (!file_ && !create_file()) throw HostError(file_error_);
    finish_file();
  }

  // Writes the high half of each byte first, so 0x3F becomes "3f"; the 32 bytes of SHA-256 give 64
  // lower-case characters.
  std::string hex_digest() {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(digest_.get(), bytes, &size);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
      hex.push_back(kHex[bytes[i] >> 4]);
      hex.push_back(kHex[bytes[i] & 0xF]);
    }
    return hex;
  }

 private:
  static size_t on_body(char* data, size_t, size_t size, void* self) {
    return static_cast<Transfer*>(self)->write(data, size);
  }

  size_t write(const char* data, size_t size) {
    // The status is known by the first piece, and testing it before create_file keeps an error
    // page from reaching the disk.
    if (!file_) {
      long status = 0;
      curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
      if (status >= 400 || !create_file()) return CURL_WRITEFUNC_ERROR;
    }
    EVP_DigestUpdate(digest_.get(), data, size);
    // The stream is unbuffered, so a full disk shows at the very piece that hit it, with errno
    // still set.
    if (std::fwrite(data, 1, size, file_.get()) != size) {
      file_error_ = system_text(errno);
      return CURL_WRITEFUNC_ERROR;
    }
    received_ += size;
    // The default progress is an empty std::function, and calling one would throw.
    if (progress_ && *progress_) {
      curl_off_t length = -1;
      curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      (*progress_)(received_, length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
    }
    return size;
  }

  bool create_file() {
    file_.reset(std::fopen(part_.c_str(), "wb"));
    if (!file_) {
      file_error_ = system_text(errno);
      return false;
    }
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);  // every chunk goes straight to the file
    return true;
  }

  // Takes the file from its owner because the result of fclose counts here. The file is closed
  // even when the flush or fsync failed, and the first error is the one reported: if fsync finds
  // the disk full and fclose then fails too, the user reads about the full disk.
  void finish_file() {
    std::FILE* file = file_.release();
    bool ok = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
    int error = ok ? 0 : errno;
    if (std::fclose(file) != 0 && ok) {
      ok = false;
      error = errno;
    }
    if (!ok) throw HostError(system_text(error));
  }

  std::string status_text(long status) const {
    return "o servidor respondeu com o status HTTP " + std::to_string(status) + " (" + url_ + ")";
  }

  fs::path part_;
  std::string url_;
  CURL* curl_ = nullptr;
  std::unique_ptr<EVP_MD_CTX, DigestDeleter> digest_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  // Empty as long as creating and writing the file have worked.
  std::string file_error_;
  const DownloadProgress* progress_ = nullptr;
  TransferLimits limits_;
  std::uint64_t received_ = 0;
};

}  // namespace

bool is_allowed_download_url(std::string_view url) {
  if (url.starts_with("https://")) return true;
  constexpr std::string_view kHttp = "http://";
  if (!url.starts_with(kHttp)) return false;
  const std::string_view rest = url.substr(kHttp.size());
  for (std::string_view host : {"127.0.0.1", "localhost"}) {
    // The character after the name has to end it, which refuses "localhost.other/" and also a bare
    // "localhost" with nothing behind it.
    if (rest.starts_with(host) && rest.size() > host.size() &&
        (rest[host.size()] == ':' || rest[host.size()] == '/'))
      return curl_host_is_loopback(url);
  }
  return false;
}

// hex_digest gives lower-case letters while the expected digest may come in upper case. 'A' is 65,
// and adding 32 gives 97, which is 'a'; digits stay as they are.
bool digests_match(std::string_view computed, std::string_view expected) {
  if (computed.size() != expected.size()) return false;
  for (std::size_t i = 0; i < computed.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(computed[i]) != lower(expected[i])) return false;
  }
  return true;
}

void download_pack(const std::string& id, const std::string& url, const std::string& sha256,
                   const DownloadProgress& progress, const TransferLimits& limits) {
  // Comes before the id is used, since it becomes part of a file name below.
  check_pack_id(id);
  if (!is_allowed_download_url(url)) throw HostError(kInvalidAddress);
  const fs::path packs = packs_dir(resolve_data_dir());
  std::error_code ec;
  fs::create_directories(packs, ec);
  if (ec) throw HostError(ec.message());

  const fs::path part = packs / (id + ".db.part");
  try {
    // Lives inside the try block, so on a failure its file is closed before the handler removes
    // it.
    Transfer transfer(part, url, &progress, limits);
    transfer.run();
    if (!digests_match(transfer.hex_digest(), sha256)) throw HostError(kDigestMismatch);
  } catch (...) {
    fs::remove(part, ec);  // a failed download never leaves a partial file; errors are ignored
    throw;
  }
}

// A base ending in "//" loses both slashes, and the id "a b" gives "/v1/packs/a%20b.db".
std::string pack_download_url(const std::string& serverBase, const std::string& id) {
  std::string base = serverBase;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // The text is curl's memory, so it is copied and given back with curl_free; null means it could
  // not be made.
  char* escaped = curl_easy_escape(nullptr, id.data(), static_cast<int>(id.size()));
  if (!escaped) throw std::bad_alloc();
  std::string encoded(escaped);
  curl_free(escaped);
  return base + "/v1/packs/" + encoded + ".db";
}

void fetch_catalogue_pack(const nlohmann::json& entry, const std::string& serverBase,
                          const DownloadProgress& progress) {
  // The order of the tests matters: operator[] on a const JSON object requires the key to exist. A
  // bad entry throws std::invalid_argument, while download_pack reports with HostError, so callers
  // may meet both.
  if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string())
    throw std::invalid_argument("Pacote do catálogo sem id.");
  if (!entry.contains("sha256") || !entry["sha256"].is_string())
    throw std::invalid_argument("Pacote do catálogo sem o resumo SHA-256.");
  const std::string id = entry["id"].get<std::string>();
  download_pack(id, pack_download_url(serverBase, id), entry["sha256"].get<std::string>(),
                progress);
}

}  // namespace kalamo::host
