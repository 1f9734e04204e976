/*
 * Checks how the HTTP server picks files and encodings, then drives a running server through a
 * real client on the loopback address. Each fixture test gets its own data directory, page files,
 * core and server on a free port. Requests pass the token check, reach the core's dispatcher or
 * the page files, and are compared with what the core or the disk holds. The last test follows the
 * opposite path, from an event emitted in the core to an open stream.
 */
#include "api/http/http_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "api/http/http_assets.h"
#include "api/http/http_encoding.h"
#include "data/sync_fixtures.h"
#include "support/temp_dir.h"

namespace kalamo::api {
namespace {

using kalamo::testing::TempDir;

// "/about" has no file of that name, so about.html is tried and found; "/leitor/joao" matches
// neither and has no extension, so it falls to index.html. Paths with ".." are refused as written,
// even "/assets/../index.html", which would resolve to a listed file.
TEST(ResolveAsset, PathThenHtmlThenIndexForRoutes) {
  const std::set<std::string> files = {"index.html", "about.html", "assets/app.js",
                                       "fonts/a.woff2"};
  auto exists = [&](const std::string& rel) { return files.count(rel) > 0; };
  struct Case {
    const char* path;
    std::optional<std::string> served;
  } cases[] = {
      {"/", "index.html"},
      {"", "index.html"},
      {"/assets/app.js", "assets/app.js"},
      {"/about", "about.html"},
      {"/leitor/joao", "index.html"},        // in-app route
      {"/assets/missing.js", std::nullopt},  // a file with an extension is not invented
      {"/../etc/passwd", std::nullopt},
      {"/assets/../index.html", std::nullopt},
      {"/a\\b", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(resolveAsset(c.path, exists), c.served);
  }
  EXPECT_EQ(assetMediaType("fonts/a.woff2"), "font/woff2");
  EXPECT_EQ(assetMediaType("x.unknown"), "application/octet-stream");
}

// A quality value matters here just as zero or not zero: "br;q=0.5" still gives Brotli, "br;q=0"
// rules it out. The wildcard stands for encodings that are not named, so "*;q=0, gzip" leaves gzip
// allowed. Names are compared whole and without regard to case.
TEST(PreferredEncoding, BrotliThenGzipThenNoneAsTheRequestAccepts) {
  struct Case {
    const char* acceptEncoding;
    ContentEncoding chosen;
  } cases[] = {
      {"", ContentEncoding::Identity},
      {"gzip, deflate, br, zstd", ContentEncoding::Brotli},  // Chromium on 127.0.0.1
      {"gzip, deflate", ContentEncoding::Gzip},
      {"BR", ContentEncoding::Brotli},
      {"br;q=0, gzip", ContentEncoding::Gzip},
      {"br; q=0.000, gzip;q=0.0", ContentEncoding::Identity},
      {"br;q=0.5", ContentEncoding::Brotli},
      {"identity", ContentEncoding::Identity},
      {"deflate, *", ContentEncoding::Brotli},
      {"*;q=0, gzip", ContentEncoding::Gzip},
      {"brotli, xgzip", ContentEncoding::Identity},  // names that only look alike
  };
  for (const auto& c : cases)
    EXPECT_EQ(preferredEncoding(c.acceptEncoding), c.chosen) << c.acceptEncoding;
}

class HttpServerTest : public ::testing::Test {
 protected:
  // The index page holds an inline script so that a test can check what is placed before it, and
  // the policy file ends in a line break that must not reach the header.
  void SetUp() override {
    std::filesystem::create_directories(assets_.path() / "assets");
    std::ofstream(assets_ / "index.html")
        << "<html><head><script>boot()</script></head><body></body></html>";
    std::ofstream(assets_ / "csp.txt") << "default-src 'self'\n";
    std::ofstream(assets_.path() / "assets" / "app.js") << "run()";
    server_ = std::make_unique<HttpServer>(core_, assets_.path(), "tok");
    // Port 0 lets the system choose a free port, which is why the client asks the server for its
    // number after this.
    server_->bind(0);
    server_->start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }
  // The server is stopped while the core and the directories it works with still exist.
  void TearDown() override { server_->stop(); }

  TempDir data_, assets_;
  // Members are built in order: the directory first, then the variable naming it, then the core,
  // which must not start with another data directory in the environment.
  kalamo::testing::ScopedEnv dataDir_{"KALAMO_DATA_DIR", data_.path().string()};
  Core core_{{data_.path()}};
  std::unique_ptr<HttpServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(HttpServerTest, EveryCoreEntryPointNeedsTheToken) {
  // The token is "tok". The longer "tok2" and the shorter "to" would get through if just a common
  // prefix were compared.
  for (const char* path : {"/rpc", "/rpc?token=", "/rpc?token=tok2", "/rpc?token=to"}) {
    // The body is a valid call, so the token alone can explain the refusal.
    auto r = client_->Post(path, R"({"method":"device.snapshot","args":[]})", "application/json");
    // The result is empty when the connection itself failed, and reading the status would then be
    // invalid.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403) << path;
  }
  for (const char* path : {"/events", "/__kalamo/device.js", "/events?token=x"}) {
    auto r = client_->Get(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403) << path;
  }
}

TEST_F(HttpServerTest, RpcAnswersWithTheResultOrTheErrorMessage) {
  struct Case {
    const char* body;
    int status;
    const char* reply;
  } cases[] = {
      {R"({"method":"device.set","args":["kalamo.a","1"]})", 200, R"({"ok":true,"value":null})"},
      {R"({"method":"device.get","args":["kalamo.a"]})", 200, R"({"ok":true,"value":"1"})"},
      {R"({"method":"db_exec","args":[1,"DROP TABLE x"]})", 200,
       R"({"ok":false,"error":"Método desconhecido: db_exec"})"},
      {R"({"args":[]})", 400, R"({"ok":false,"error":"Pedido inválido."})"},
      {"not json", 400, R"({"ok":false,"error":"Pedido inválido."})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto r = client_->Post("/rpc?token=tok", c.body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    // Compared as parsed JSON, so key order and spacing do not matter.
    EXPECT_EQ(nlohmann::json::parse(r->body), nlohmann::json::parse(c.reply));
    // A call the core ran says how long it took there (the browser shows it in its timings).
    EXPECT_EQ(r->get_header_value("Server-Timing").starts_with("core;dur="), c.status == 200);
  }
}

// The sync file goes out as the text the export wrote, in as many pieces as the socket takes.
TEST_F(HttpServerTest, AWrittenResultArrivesWholeInsideTheReply) {
  nlohmann::ordered_json doc = testing::validDocument();
  // The closing quotes need escaping in JSON, and two such notes make a reply of more than 180,000
  // bytes.
  doc["notes"][0]["body"] = std::string(90'000, 'a') + "\"fim\"";
  nlohmann::ordered_json second = doc["notes"][0];
  // The copy needs its own id to count as a second note.
  second["id"] = "n-2";
  doc["notes"].push_back(second);
  ASSERT_TRUE(core_.dispatcher().call("importSync", nlohmann::json::array({doc.dump()})).ok);

  const Reply direct = core_.dispatcher().call("exportSync", nlohmann::json::array());
  // The export must answer with ready-made text, the kind of reply this test is about.
  ASSERT_TRUE(direct.text);
  auto r =
      client_->Post("/rpc?token=tok", R"({"method":"exportSync","args":[]})", "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  const nlohmann::json reply = nlohmann::json::parse(r->body);
  EXPECT_EQ(reply["ok"], true);
  nlohmann::json file = reply["value"], expected = direct.result();
  EXPECT_EQ(file["notes"].size(), 2u);
  // The two exports are separate runs, so this field may differ between them and is left out of
  // the comparison.
  file.erase("exportedAt");
  expected.erase("exportedAt");
  EXPECT_EQ(file, expected);
}

TEST_F(HttpServerTest, ThePageGetsItsPolicyAndTheSnapshotScriptFirst) {
  // The value is itself JSON text, so it appears in the script below as a string with its quotes
  // escaped.
  core_.device().set("kalamo.reading-prefs", R"({"theme":"dark"})");
  // The path is an in-app route, so the index page is served.
  auto page = client_->Get("/leitor?ref=Jo+3");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Security-Policy"), "default-src 'self'");
  // The snapshot script stands before boot() because scripts like these run in document order: the
  // page's own code finds the stored values already set. Its address carries the token, since that
  // path is refused without one.
  EXPECT_NE(page->body.find("<script src=\"/__kalamo/device.js?token=tok\"></script>\n    "
                            "<script>boot()</script>"),
            std::string::npos);
  auto snapshot = client_->Get("/__kalamo/device.js?token=tok");
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(
      snapshot->body,
      "window.__KALAMO_DEVICE__={\"kalamo.reading-prefs\":\"{\\\"theme\\\":\\\"dark\\\"}\"};\n");
  auto missing = client_->Get("/assets/nope.js");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  auto js = client_->Get("/assets/app.js");
  ASSERT_TRUE(js);
  EXPECT_EQ(js->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
}

TEST_F(HttpServerTest, PageFilesAreSentCompressedAsAcceptedAndFollowChangesOnDisk) {
  std::string script;
  // Long, repetitive text, so that the compressed body is sure to be shorter than the file.
  for (int i = 0; i < 2000; ++i) script += "render(" + std::to_string(i) + ");\n";
  std::ofstream(assets_.path() / "assets" / "app.js") << script;
  std::ofstream(assets_.path() / "assets" / "font.woff2") << "wOF2 already compressed";
  struct Case {
    const char* path;
    const char* acceptEncoding;
    const char* contentEncoding;
  } cases[] = {
      {"/assets/app.js", "gzip, deflate, br", "br"},
      {"/assets/app.js", "gzip", "gzip"},
      {"/assets/app.js", "", ""},
      {"/assets/font.woff2", "br", ""},
      {"/", "br", "br"},
  };
  // The client decodes what it asked for: the decoded body must be the file as served plainly.
  const std::string page = client_->Get("/")->body;
  // The second round repeats each request after the script has grown by a line, so a compressed
  // copy kept from the first round would fail the body check.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.path) + " " + c.acceptEncoding);
      httplib::Headers headers;
      if (*c.acceptEncoding) headers.emplace("Accept-Encoding", c.acceptEncoding);
      const auto r = client_->Get(c.path, headers);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, 200);
      EXPECT_EQ(r->get_header_value("Content-Encoding"), c.contentEncoding);
      const std::string expected = std::string(c.path) == "/" ? page
                                   : std::string(c.path) == "/assets/app.js"
                                       ? script
                                       : "wOF2 already compressed";
      EXPECT_EQ(r->body, expected);
      if (*c.contentEncoding) {
        // The same address has several forms, and Vary tells caches to keep them apart by this
        // request header.
        EXPECT_EQ(r->get_header_value("Vary"), "Accept-Encoding");
        // Content-Length is the size sent over the connection, while the body above has already
        // been decoded.
        EXPECT_LT(std::stoul(r->get_header_value("Content-Length")), expected.size());
      }
    }
    // A rebuilt page while the server runs: the next request sends the new file.
    script += "rebuilt();\n";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next request.
    std::ofstream(assets_.path() / "assets" / "app.js") << script;
  }
  std::filesystem::remove(assets_.path() / "assets" / "app.js");
  // A copy served before must not outlive its file.
  EXPECT_EQ(client_->Get("/assets/app.js", {{"Accept-Encoding", "br"}})->status, 404);
}

TEST_F(HttpServerTest, CoreEventsReachAnOpenEventStream) {
  std::promise<std::string> got;
  // The request blocks for as long as the stream is open, so it needs its own thread and client.
  std::thread reader([&] {
    httplib::Client c("127.0.0.1", server_->port());
    std::string seen;
    // Guards the promise, which throws if it is set twice.
    bool done = false;
    c.Get("/events?token=tok", [&](const char* data, std::size_t n) {
      // Chunks need not match event boundaries, so the text is gathered until a whole event is in
      // it.
      seen.append(data, n);
      // An event ends with a blank line. It is looked for after "data:", because one that closes
      // an earlier part of the stream does not count.
      if (!done && seen.find("\n\n", seen.find("data:")) != std::string::npos &&
          seen.find("data:") != std::string::npos) {
        done = true;
        got.set_value(seen);
        // Returning false makes the client drop the connection, which ends the Get.
        return false;
      }
      return true;
    });
    // If the stream closes without an event, whatever came is handed over, so the test fails on
    // its check below instead of waiting forever.
    if (!done) got.set_value(seen);
  });
  // Emit until the stream has subscribed (the first chunk is written before it waits).
  auto future = got.get_future();
  while (future.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
    core_.events().emit("kalamo:cloud-synced", {{"changed", 2}});
  // The thread uses locals by reference and must end before they go out of scope.
  reader.join();
  // The JSON object keeps its keys sorted, which puts "detail" before "name".
  EXPECT_NE(future.get().find(R"(data: {"detail":{"changed":2},"name":"kalamo:cloud-synced"})"),
            std::string::npos);
}

}  // namespace
}  // namespace kalamo::api
