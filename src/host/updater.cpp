/*
 * Finds a newer release in the feed, then downloads, verifies and installs it. check reads and
 * validates the feed and stores the accepted release in kept_; install uses that release, or runs
 * check itself when there is none. Both do their work inside classified, so failures such as a bad
 * feed or a broken download leave as UpdaterError. During install, progress goes to the optional
 * report callback, first for the download and then for the installation.
 */
#include "host/updater.h"

#include <regex>

#include "host/http_fetch.h"
#include "host/minisign.h"
#include "host/updater_error.h"
#include "host/versions.h"
#include "text/json_input.h"
#include "text/spaces.h"

namespace kalamo::host {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFeedMaxBytes = 1024 * 1024;

// A missing key and a value that is not a string both give "", so callers need only test for
// empty.
std::string textField(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Runs `step`, turning any failure that is not already an UpdaterError into one.
template <class Step>
auto classified(Step&& step) {
  try {
    return step();
  } catch (const UpdaterError&) {
    throw;
  } catch (const std::exception& e) {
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
  // A total of zero gives null, which avoids the division; the cap at 1.0 covers a download larger
  // than its announced total.
  out["fraction"] = p.total && *p.total > 0
                        ? nlohmann::json(std::min(1.0, static_cast<double>(p.downloaded) /
                                                           static_cast<double>(*p.total)))
                        : nlohmann::json(nullptr);
  return out;
}

std::optional<UpdateInfo> Updater::check() {
  // Cleared first, so a failed check, or one that finds nothing newer, leaves no earlier release
  // for install to pick up.
  kept_.reset();
  return classified([&]() -> std::optional<UpdateInfo> {
    const std::string body = fetchText(config_.feedUrl, config_.checkTimeoutMs, kFeedMaxBytes);
    nlohmann::json feed;
    try {
      feed = text::parseJsonInput(body, kFeedMaxBytes);
    } catch (const text::JsonInputError&) {
      throw std::runtime_error("the feed is not a valid release JSON");
    }
    const std::string version = feed.is_object() ? textField(feed, "version") : "";
    if (version.empty()) throw std::runtime_error("the feed is not a valid release JSON");
    // Decided before the platform is looked up, so a feed with nothing newer returns none even
    // when it lacks this platform.
    if (compareVersions(version, config_.runningVersion) <= 0) return std::nullopt;
    const auto platforms = feed.find("platforms");
    // contains runs before the [] lookup, which would otherwise add the missing key to the feed.
    if (platforms == feed.end() || !platforms->is_object() ||
        !platforms->contains(config_.platform) || !(*platforms)[config_.platform].is_object())
      throw std::runtime_error("no release for the platform " + config_.platform);
    const nlohmann::json& entry = (*platforms)[config_.platform];
    Release release{
        {version, std::string(text::trimSpaces(textField(feed, "notes"))), std::nullopt},
        textField(entry, "url"),
        textField(entry, "signature")};
    if (release.url.empty() || release.signature.empty())
      throw std::runtime_error("the feed is not a valid release JSON (no url or signature)");
    // Keeps the day of a timestamp: "2026-12-20T10:00:00Z" becomes "2026-12-20". Text of another
    // form leaves the date empty and does not fail the check.
    const std::string date = textField(feed, "pub_date").substr(0, 10);
    if (std::regex_match(date, std::regex(R"(\d{4}-\d{2}-\d{2})"))) release.info.date = date;
    // Stored only once the version, url and signature have passed the tests above.
    kept_ = release;
    return release.info;
  });
}

fs::path Updater::install(const std::function<void(const UpdateProgress&)>& report) {
  if (!config_.install)
    throw UpdaterError::withMessage(UpdaterErrorKind::Other, kSystemInstallText);
  if (!kept_ && !check())
    throw UpdaterError::withMessage(UpdaterErrorKind::Other, "Não há atualização para instalar.");
  // A copy, so a check made from inside report cannot change the release halfway through.
  const Release release = *kept_;
  const UserInstall& target = *config_.install;
  return classified([&] {
    // Parsed before the download, so an unusable key fails without any transfer.
    const auto key = parseMinisignKey(config_.publicKey);
    if (!key) throw SignatureError("the configured public key is not a minisign key");
    fs::create_directories(target.root() / "downloads");
    const fs::path bundle =
        target.root() / "downloads" / ("kalamo-" + release.info.version + ".zip");
    // Declared ahead of the download so that the zip, even a partial one, is removed on success
    // and on exceptions alike. The error_code form keeps the destructor from throwing.
    struct Cleanup {
      fs::path file;
      ~Cleanup() {
        std::error_code ec;
        fs::remove(file, ec);
      }
    } cleanup{bundle};

    UpdateProgress progress{"baixando", 0, std::nullopt};
    if (report) report(progress);
    // The first callback stores the announced total, which may be unknown; the second adds the
    // size of each arriving piece to the running count.
    fetchToFile(release.url, bundle,
                {[&](std::optional<std::uint64_t> total) {
                   progress.total = total;
                   if (report) report(progress);
                 },
                 [&](std::uint64_t bytes) {
                   progress.downloaded += bytes;
                   if (report) report(progress);
                 }});
    // Must stay ahead of unpack, so that an exception here leaves nothing from the bundle unpacked
    // or switched to.
    verifyMinisign(bundle, release.signature, *key);

    progress.phase = "instalando";
    if (report) report(progress);
    target.unpack(bundle, release.info.version);
    // Comes after unpack, so a failed unpack does not switch versions.
    target.switchTo(release.info.version);
    // Reached only on success; after a failure kept_ remains and install can be retried without
    // another check.
    kept_.reset();
    return target.launcher();
  });
}

}  // namespace kalamo::host
