// The sync server client against a peer that misbehaves on purpose (support/hostile_server.h):
// answers nested too deep, trickled, endless, too long or cut off end in the client's own
// messages within their deadlines, and a cut-off sync answer merges nothing. Text the server
// would keep that is not valid UTF-8 without NUL is refused before anything is sent.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cloud/account_api.h"
#include "cloud/server_request.h"
#include "cloud/sync_engine.h"
#include "cloud/voice_api.h"
#include "support/hostile_json.h"
#include "support/hostile_server.h"
#include "support/loopback_socket.h"

namespace kalamo {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using testing::HostileServer;

// Deadlines that nothing but the one under test can reach, however loaded the machine is.
host::TransferLimits generous() {
  // Each case below lowers only the limits it is about, so when one ends in kTooSlow the cause is
  // known from what that case changed.
  host::TransferLimits l;
  l.connectMs = l.answerMs = l.totalMs = 120'000;
  l.minBytesPerSecond = 1;
  l.rateWindowMs = 120'000;
  return l;
}

// The same text is expected whether the wait for headers, the total time or the minimum rate ran
// out, so the message alone does not tell which limit fired.
constexpr const char* kTooSlow =
    "O servidor demorou demais para responder. Tente de novo mais tarde.";

TEST(HostileAnswers, EndInTheClientsOwnMessagesWithinTheirDeadlines) {
  // The nested text is reused in three roles: a 200 body, a 500 body, and the value of "presets"
  // in the voice answer at the end.
  const std::string deep = testing::nestedArrays(200'000);
  // Complete, valid JSON, so cutting it at half its length is the only thing wrong with the two
  // cut-off cases.
  const std::string page = R"({"cursor":9,"changes":{"format":"kalamo-sync","version":1}})";
  const struct {
    const char* what;
    HostileServer::Script script;
    std::function<void(host::TransferLimits&)> limit;
    // Zero stands for a failure of the transfer itself, as opposed to a status the peer sent, such
    // as 500.
    int status;  // -1: no error, and no result
    const char* message;
  } cases[] = {
      {"an answer nested 200,000 deep", HostileServer::whole(200, deep), {}, -1, ""},
      {"a refusal nested 200,000 deep",
       HostileServer::whole(500, deep),
       {},
       500,
       "O servidor respondeu 500."},
      {"an answer cut off before its announced end",
       HostileServer::cutOff(page, page.size() / 2, true),
       {},
       0,
       cloud::kOfflineMessage},
      {"an answer that ends with its connection, cut off",
       HostileServer::cutOff(page, page.size() / 2, false),
       {},
       -1,
       ""},
      {"a body trickled a byte at a time", HostileServer::trickledBody(milliseconds(100)),
       [](host::TransferLimits& l) {
         // One byte every 100 ms is about 10 bytes a second, far under this floor of 1000, and the
         // window of one second lets the shortfall show quickly.
         l.minBytesPerSecond = 1000;
         l.rateWindowMs = 1000;
       },
       0, kTooSlow},
      {"headers trickled a byte at a time", HostileServer::trickledHeaders(milliseconds(100)),
       [](host::TransferLimits& l) { l.answerMs = 1000; }, 0, kTooSlow},
      {"a body that never ends", HostileServer::endless(milliseconds(10)),
       [](host::TransferLimits& l) { l.totalMs = 1500; }, 0, kTooSlow},
  };
  HostileServer peer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    peer.answer(c.script);
    cloud::RequestOptions o;
    o.limits = generous();
    // Cases with an empty function keep the generous limits, since calling an empty std::function
    // would throw.
    if (c.limit) c.limit(o.limits);
    try {
      // Either way out is checked against the table: returning normally needs a status of -1, and
      // a case marked -1 that throws instead fails the status comparison in the handler.
      EXPECT_EQ(cloud::serverRequest(peer.address(), "/v1/me", o), std::nullopt);
      EXPECT_EQ(c.status, -1);
    } catch (const cloud::SyncServerError& e) {
      EXPECT_EQ(e.status(), c.status);
      EXPECT_STREQ(e.what(), c.message);
    }
  }

  // A peer that takes the request and never answers.
  const testing::LoopbackSocket silent(testing::LoopbackSocket::Silent);
  cloud::RequestOptions o;
  o.limits = generous();
  o.limits.answerMs = 1000;
  try {
    cloud::serverRequest(silent.address(), "/v1/me", o);
    ADD_FAILURE() << "answered";
  } catch (const cloud::SyncServerError& e) {
    // Running out of time carries the code "offline" even though the text shown is the one about a
    // slow server.
    EXPECT_EQ(e.code(), "offline");
    EXPECT_STREQ(e.what(), kTooSlow);
  }

  // Bytes beyond the caller's cap are not taken, whatever the peer announces.
  peer.answer(HostileServer::endless(milliseconds(0)));
  // The endless body comes without pauses and the time limits stay generous, so the cap of 1 MiB
  // is what has to end this transfer.
  cloud::BytesRequest r;
  r.maxBytes = 1024 * 1024;
  r.limits = generous();
  try {
    cloud::serverBytes(peer.address(), "/v1/attachments/a", r);
    ADD_FAILURE() << "answered";
  } catch (const cloud::SyncServerError& e) {
    EXPECT_STREQ(e.what(), "Resposta grande demais do servidor.");
  }

  // Voice lists and status read answers the same way and fall back as they do for no answer.
  peer.answer(HostileServer::whole(200, "{\"presets\":" + deep + "}"));
  // The script stays in force until it is replaced, so both voice calls get the same deep answer.
  // Neither may throw: the list comes back empty and the status says unavailable.
  EXPECT_EQ(cloud::listVoices(peer.address(), "pt", "tok")["presets"], json::array());
  EXPECT_EQ(cloud::voiceStatus(peer.address())["available"], false);
}

TEST(HostileAnswers, ACutOffSyncAnswerMergesNothingAndMovesNoProgress) {
  const std::string page =
      R"({"cursor":9,"more":false,"changes":{"format":"kalamo-sync","version":1,"exportedAt":1,)"
      R"("notes":[{"id":"00000000-0000-4000-8000-000000000001","book":43,"chapter":3,)"
      R"("verseStart":16,"verseEnd":null,"body":"Amor","tags":[],"kind":"note",)"
      R"("createdAt":1,"updatedAt":2,"deletedAt":null}]}})";
  // Counts calls to the import callback, the only way this SyncApi lets changes in. The local side
  // has nothing to send.
  int imported = 0;
  cloud::SyncApi api{[](std::int64_t) { return data::LocalChanges{}; },
                     [&](const data::SyncFile&, const data::MergeOptions&) {
                       ++imported;
                       return data::MergeReport{};
                     },
                     [] { return std::vector<data::SyncAttachment>{}; }};
  HostileServer peer;
  cloud::CloudSession session;
  session.server = peer.address();
  session.token = "tok";
  session.cursor = 4;
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "announced length" : "ends with the connection");
    // Dropping the last 10 bytes removes `":null}]}}`, so the note is all but whole and only the
    // JSON left open shows the loss. With no announced length, the closed connection looks like a
    // normal end.
    peer.answer(HostileServer::cutOff(page, page.size() - 10, announced));
    EXPECT_ANY_THROW(cloud::exchangeChanges(session, api, [] { return std::int64_t{5}; }));
  }
  EXPECT_EQ(imported, 0);
  // One request per pass of the loop: both exchanges reached the peer, and neither was retried.
  EXPECT_EQ(peer.requests(), 2);
}

TEST(WireText, TextTheServerWouldKeepIsRefusedUnlessItIsUtf8WithoutNul) {
  // One answer serves every case that is sent, with the token and user that a sign-in reads.
  HostileServer peer(HostileServer::whole(200, R"({"token":"t","user":{"id":"u"}})"));
  cloud::CloudSession s;
  s.server = peer.address();
  s.token = "tok";
  // The explicit length keeps the NUL and the "b"; built from the literal alone, the string would
  // stop at "a".
  const std::string nul("a\0b", 3);
  // 0xC3 opens a two-byte sequence, but 0x28 is a plain "(" and not a continuation byte, so the
  // sequence is broken.
  const std::string broken = "Jo\xC3\x28o";
  const auto signIn = [&](std::string email, std::string password, std::string name) {
    // The closure runs later, from the table, so it holds its own copies of the texts; the session
    // is taken by reference and outlives it.
    return [=, &s] {
      cloud::signIn(s.server,
                    {std::move(email), std::move(password), std::move(name), std::nullopt, false});
    };
  };
  const struct {
    const char* what;
    std::function<void()> call;
    const char* refusal;  // null: sent
  } cases[] = {
      {"NUL in the e-mail", signIn("ana" + nul + "@x.com", "senha", "Ana"), "O e-mail"},
      {"NUL in the password", signIn("ana@x.com", "sen" + nul, "Ana"), "A senha"},
      {"invalid UTF-8 in the name", signIn("ana@x.com", "senha", broken), "O nome"},
      {"a name of letters beyond Latin", signIn("ana@x.com", "senha", "Zoë 🙂 ᏣᎳᎩ"),
       nullptr},
      {"NUL in a new name", [&] { cloud::updateName(s, nul); }, "O nome"},
      {"NUL in the new password", [&] { cloud::changePassword(s, "velha", nul); }, "A nova senha"},
      {"NUL in a voice's name",
       [&] {
         cloud::cloneVoice(s.server, s.token, {nul, "AAAA", "pt"});
       },
       "O nome"},
      {"NUL in a note of a sync push",
       [&] {
         cloud::RequestOptions o;
         // In a raw string this is the six-character JSON escape and not a NUL byte, so looking
         // for zero bytes in the body would miss it.
         o.body = R"({"since":0,"changes":{"notes":[{"body":"a\u0000b"}]}})";
         cloud::serverRequest(s.server, "/v1/sync", o);
       },
       "Um dos textos"},
      {"a note that only mentions \\u0000",
       [&] {
         cloud::RequestOptions o;
         o.body = R"({"since":0,"changes":{"notes":[{"body":"a\\u0000b \"\\\u00e9"}]}})";
         cloud::serverRequest(s.server, "/v1/sync", o);
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The peer's count runs on across cases, so each one compares with its own starting point.
    const int before = peer.requests();
    if (!c.refusal) {
      EXPECT_NO_THROW(c.call());
      EXPECT_EQ(peer.requests(), before + 1);
      continue;
    }
    try {
      c.call();
      ADD_FAILURE() << "sent";
    } catch (const cloud::SyncServerError& e) {
      EXPECT_EQ(e.code(), "invalid-text");
      // The table holds just the subject of the sentence, which names the field at fault; the rest
      // is the same for every refusal.
      EXPECT_EQ(std::string(e.what()),
                std::string(c.refusal) +
                    " tem um caractere nulo (U+0000) ou não é UTF-8 válido; nada foi enviado ao "
                    "servidor.");
    }
    // An unchanged count shows the refusal came before any request reached the peer.
    EXPECT_EQ(peer.requests(), before);
  }
}

}  // namespace
}  // namespace kalamo
