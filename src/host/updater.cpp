/*
 * Checks a release feed for a newer version and installs it into a per-user install. check() reads
 * and validates the feed and keeps the accepted release in kept_; install() takes it from there,
 * running check() itself when nothing is kept. Installing goes in a fixed order: download, verify
 * the signature, match the signed version, unpack, switch. Failures inside either operation pass
 * through classified(), so callers see a single error type.
 */
#include "host/updater.h"

#include <regex>

#include "host/http_fetch.h"
#include "host/minisign.h"
#include "host/updater_error.h"
#include "host/versions.h"
#include "text/json_fields.h"
#include "text/json_input.h"
#include "text/spaces.h"

namespace kalamo::host {

namespace fs = std::filesystem;

namespace {

// A bundle is the program's folder zipped (a few hundred MB with its web engine); the feed may
// announce a smaller size, never a larger one.
constexpr std::uint64_t kBundleMaxBytes = 1024ull * 1024 * 1024;

// The feed is small and comes at once; a bundle may take a long while on a slow line, so only a
// transfer that crawls or stops is dropped.
TransferLimits feedLimits(long checkTimeoutMs) {
  TransferLimits limits;
  // One value serves all three deadlines, so the whole feed request, not just each stage, ends
  // within the check timeout.
  limits.connectMs = limits.answerMs = limits.totalMs = checkTimeoutMs;
  return limits;
}
constexpr TransferLimits kBundleLimits{.totalMs = 6 * 60 * 60 * 1000};

// The version a bundle's signature vouches for: its trusted comment reads "Kalamo <version>".
std::optional<std::string> signedVersion(const std::string& trustedComment) {
  std::smatch m;
  // The whole comment must match: "Kalamo 1.4.0" gives "1.4.0", while "Kalamo 1.4.0 beta" gives
  // none because a space is not allowed in the version.
  static const std::regex kForm(R"(Kalamo ([0-9A-Za-z.+\-]+))");
  if (!std::regex_match(trustedComment, m, kForm)) return std::nullopt;
  return m[1].str();
}

std::string mebibytes(std::uint64_t bytes) {
  // Rounds up to whole mebibytes, so 1 byte reads "1 MB" and 1,572,864 bytes (1.5 MiB) reads "2
  // MB".
  return std::to_string((bytes + 1024 * 1024 - 1) / (1024 * 1024)) + " MB";
}

// Runs `step`, turning any failure that is not already an UpdaterError into one.
template <class Step>
auto classified(Step&& step) {
  try {
    return step();
  } catch (const UpdaterError&) {
    // Passed on untouched, so an error that already has its kind and user message is not
    // classified again.
    throw;
  } catch (const std::exception& e) {
    // The kind is derived from the message text, so rewording an exception thrown inside a step
    // can change the kind the user sees.
    throw updaterErrorFrom(e.what());
  }
}

}  // namespace

nlohmann::json toJson(const UpdateInfo& info) {
  return {{"version", info.version},
          {"notes", info.notes},
          {"date", info.date ? nlohmann::json(*info.date) : nlohmann::json(nullptr)}};
}

nlohmann::json toJson(const UpdateProgress& p) {
  nlohmann::json out = {{"phase", p.phase}, {"downloaded", p.downloaded}};
  out["total"] = p.total ? nlohmann::json(*p.total) : nlohmann::json(nullptr);
  // Null when the total is unknown or zero, which also avoids dividing by zero; capped at 1 in
  // case more bytes arrive than the total says.
  out["fraction"] = p.total && *p.total > 0
                        ? nlohmann::json(std::min(1.0, static_cast<double>(p.downloaded) /
                                                           static_cast<double>(*p.total)))
                        : nlohmann::json(nullptr);
  return out;
}

std::optional<UpdateInfo> Updater::check() {
  // Dropped first, so a check that fails or finds nothing newer leaves no earlier release for
  // install() to pick up.
  kept_.reset();
  return classified([&]() -> std::optional<UpdateInfo> {
    nlohmann::json feed;
    try {
      feed = text::parseJsonInput(fetchText(config_.feedUrl, feedLimits(config_.checkTimeoutMs),
                                            text::kUpdateFeedJsonMaxBytes),
                                  text::kUpdateFeedJsonMaxBytes);
    } catch (const LengthError&) {
      throw std::runtime_error("the feed is not a valid release JSON (too long)");
    } catch (const text::JsonInputError&) {
      throw std::runtime_error("the feed is not a valid release JSON");
    }
    const std::string version = text::textOrEmpty(feed, "version");
    if (version.empty()) throw std::runtime_error("the feed is not a valid release JSON");
    // Comes before the platform lookup, so a feed that is not newer gives none even if it lacks
    // this platform.
    if (compareVersions(version, config_.runningVersion) <= 0) return std::nullopt;
    const auto platforms = feed.find("platforms");
    if (platforms == feed.end() || !platforms->is_object() ||
        !platforms->contains(config_.platform) || !(*platforms)[config_.platform].is_object())
      throw std::runtime_error("no release for the platform " + config_.platform);
    const nlohmann::json& entry = (*platforms)[config_.platform];
    Release release{
        {version, std::string(text::trimSpaces(text::textOrEmpty(feed, "notes"))), std::nullopt},
        text::textOrEmpty(entry, "url"),
        text::textOrEmpty(entry, "signature"),
        std::nullopt};
    if (release.url.empty() || release.signature.empty())
      throw std::runtime_error("the feed is not a valid release JSON (no url or signature)");
    if (const auto size = entry.find("size"); size != entry.end()) {
      // Refuses negative numbers, fractions and strings as well as zero; a missing size is
      // accepted and leaves release.size empty.
      if (!size->is_number_unsigned() || size->get<std::uint64_t>() == 0)
        throw std::runtime_error("the feed is not a valid release JSON (size)");
      release.size = size->get<std::uint64_t>();
      if (*release.size > kBundleMaxBytes)
        throw UpdaterError::withMessage(
            UpdaterErrorKind::Other,
            "A versão " + version + " anuncia " + mebibytes(*release.size) + ", mais do que os " +
                mebibytes(kBundleMaxBytes) + " que uma atualização pode ter; ela foi recusada.");
    }
    // The first ten characters are the day: "2026-12-20T08:00:00Z" becomes "2026-12-20". Only the
    // digit pattern is tested, and a date that does not fit is left out without failing the check.
    const std::string date = text::textOrEmpty(feed, "pub_date").substr(0, 10);
    if (std::regex_match(date, std::regex(R"(\d{4}-\d{2}-\d{2})"))) release.info.date = date;
    // Stored only after every test above has passed, so a kept release always has a version, url
    // and signature.
    kept_ = release;
    return release.info;
  });
}

fs::path Updater::install(const std::function<void(const UpdateProgress&)>& report) {
  // Tested first, so a system install is refused before any network or disk work.
  if (!config_.install)
    throw UpdaterError::withMessage(UpdaterErrorKind::Other, kSystemInstallText);
  if (!kept_ && !check())
    throw UpdaterError::withMessage(UpdaterErrorKind::Other, "Não há atualização para instalar.");
  const Release release = *kept_;
  const UserInstall& target = *config_.install;
  return classified([&] {
    // Parsed before the download, so an unusable key fails at once.
    const auto key = parseMinisignKey(config_.publicKey);
    if (!key) throw SignatureError("the configured public key is not a minisign key");
    fs::create_directories(target.root() / "downloads");
    const fs::path bundle =
        target.root() / "downloads" / ("kalamo-" + release.info.version + ".zip");
    // Deletes the downloaded zip on every way out, success or exception; the error_code form keeps
    // the destructor from throwing during unwinding.
    struct Cleanup {
      fs::path file;
      ~Cleanup() {
        std::error_code ec;
        fs::remove(file, ec);
      }
    } cleanup{bundle};

    UpdateProgress progress{"baixando", 0, std::nullopt};
    if (report) report(progress);
    try {
      // The byte limit is the announced size when the feed gives one, otherwise the 1 GiB maximum.
      fetchToFile(release.url, bundle,
                  {[&](std::optional<std::uint64_t> total) {
                     // The server's own total comes first, with the feed's size as the fallback;
                     // with neither, the progress has no total.
                     progress.total = total ? total : release.size;
                     if (report) report(progress);
                   },
                   [&](std::uint64_t bytes) {
                     progress.downloaded += bytes;
                     if (report) report(progress);
                   }},
                  release.size.value_or(kBundleMaxBytes), release.size.has_value(), kBundleLimits);
    } catch (const LengthError&) {
      throw UpdaterError::withMessage(
          UpdaterErrorKind::Other,
          release.size ? "O arquivo da versão " + release.info.version +
                             " não tem o tamanho anunciado; o download foi interrompido e nada "
                             "foi instalado."
                       : "O arquivo da versão " + release.info.version + " passa de " +
                             mebibytes(kBundleMaxBytes) +
                             "; o download foi interrompido e nada foi instalado.");
    }
    const std::string comment = verifyMinisign(bundle, release.signature, *key);
    // The feed is not signed: only the signature says which version the bundle is, so an older
    // signed bundle offered as a newer version is refused.
    const std::optional<std::string> signedAs = signedVersion(comment);
    // The first comparison is by text, so "1.4" and "1.4.0" count as different versions here. With
    // a feed naming 1.5.0, a bundle signed "Kalamo 1.4.0" stops at this point, before anything is
    // unpacked.
    if (!signedAs || *signedAs != release.info.version ||
        compareVersions(*signedAs, config_.runningVersion) <= 0)
      throw SignatureError("the signature vouches for another version (trusted comment \"" +
                           comment + "\") than the feed's " + release.info.version);

    progress.phase = "instalando";
    if (report) report(progress);
    // Unpacking must finish before the switch, since switchTo makes this version's folder the
    // current one; if unpacking throws, the switch is never reached.
    target.unpack(bundle, release.info.version);
    target.switchTo(release.info.version);
    // Cleared only on success, so after a failed install the release stays kept and a retry skips
    // the feed check.
    kept_.reset();
    return target.launcher();
  });
}

}  // namespace kalamo::host
