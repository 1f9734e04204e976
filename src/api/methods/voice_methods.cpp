/*
 * Turns the page's voice calls into cloud requests and the results into JSON. Each outer lambda
 * reads the arguments and returns a closure with its own copies, which does the network work
 * later, when the argument reader may be gone. Calls that need an account go through `guarded`,
 * which hands them the session; listing voices, asking the status and synthesising also work
 * signed out, against the configured server.
 */
#include "api/methods/voice_methods.h"

#include <cmath>
#include <string>
#include <utility>

#include "api/base64.h"
#include "api/methods/cloud_methods.h"
#include "api/methods/registrar.h"
#include "cloud/voice_api.h"
#include "text/spaces.h"

namespace kalamo::api {

namespace {

using cloud::CloudSession;

// Where the voice calls go: the session's server, else the one configured.
std::string voiceServer(CloudRuntime& cloud, const std::optional<CloudSession>& session) {
  return session ? session->server : cloud.server();
}

std::string trimmedText(const std::string& s) { return std::string(text::trimSpaces(s)); }

// Missing and null both give nullopt, so the caller's default applies. An empty string is returned
// as it is: a language of "" does not become "pt".
std::optional<std::string> field(const json& in, const char* key, const std::string& method) {
  const auto it = in.find(key);
  if (it == in.end() || it->is_null()) return std::nullopt;
  if (!it->is_string())
    throw ArgumentError(std::string("O campo ") + key + " de " + method + " deve ser um texto.");
  return it->get<std::string>();
}

// Checked in the order the user meets them: the sample, then its name.
cloud::CloneRequest cloneRequest(const json& in) {
  // Spelled out because this runs inside the worker closure, which keeps only the JSON object and
  // not the reader that knows the method name.
  const std::string method = "cloud.cloneVoice";
  cloud::CloneRequest r;
  // Trimmed before the checks, so a name of spaces alone counts as missing.
  r.name = trimmedText(field(in, "name", method).value_or(""));
  r.audioBase64 = field(in, "audioBase64", method).value_or("");
  r.language = field(in, "language", method).value_or("pt");
  if (r.audioBase64.empty())
    throw ArgumentError("Grave ou envie um áudio com a sua voz antes de salvar.");
  if (r.name.empty()) throw ArgumentError("Dê um nome para a sua voz.");
  // Decoded only to prove that the sample is valid and not empty; the request carries the original
  // base64 text.
  const auto audio = decodeBase64(r.audioBase64);
  if (!audio || audio->empty()) throw ArgumentError("A amostra de voz não está em base64.");
  return r;
}

// Called while the arguments are being read, so a bad request is refused before any closure
// exists.
cloud::SynthesisRequest synthesisRequest(const ArgReader& a) {
  const json& in = a.object(0);
  cloud::SynthesisRequest r;
  r.text = field(in, "text", a.method()).value_or("");
  // Trimming serves the test alone; the text sent keeps its outer spaces.
  if (text::trimSpaces(r.text).empty()) throw ArgumentError("Não há texto para ler.");
  r.profileId = field(in, "profileId", a.method());
  // An empty id means no profile, the same as leaving the field out.
  if (r.profileId && r.profileId->empty()) r.profileId.reset();
  r.language = field(in, "language", a.method()).value_or("pt");
  // Without a speed, the request keeps its own default.
  if (const auto speed = in.find("speed"); speed != in.end() && !speed->is_null()) {
    if (!speed->is_number() || !std::isfinite(speed->get<double>()))
      throw ArgumentError("O campo speed de cloud.synthesize deve ser um número.");
    r.speed = speed->get<double>();
  }
  return r;
}

// Raw audio bytes are not valid JSON text, hence the base64.
json audioJson(cloud::SynthesizedAudio audio) {
  return {{"mime", std::move(audio.mime)}, {"data", encodeBase64(audio.bytes)}};
}

}  // namespace

void addVoiceMethods(Registrar& def, CloudRuntime& cloud, StudyWorkers& workers) {
  CloudRuntime* c = &cloud;
  addWorkerMethod(def, workers, "cloud.voices", [c](const ArgReader& a) {
    return [c, lang = a.optText(0)] {
      // Loaded once, so server and token come from the same session even if the user signs out
      // meanwhile; with no session the token is empty.
      const auto s = c->sessions().load();
      return cloud::listVoices(voiceServer(*c, s), lang, s ? s->token : std::string());
    };
  });
  addWorkerMethod(def, workers, "cloud.voiceStatus", [c](const ArgReader&) {
    return [c] {
      json status = cloud::voiceStatus(voiceServer(*c, c->sessions().load()));
      status["testMode"] = cloud::isTestEngine(status);
      return status;
    };
  });
  addWorkerMethod(def, workers, "cloud.voiceProfiles", [c](const ArgReader&) {
    return [c] {
      return guarded(
          *c, [](const CloudSession& s) { return cloud::listVoiceProfiles(s.server, s.token); });
    };
  });
  addWorkerMethod(def, workers, "cloud.cloneVoice", [c](const ArgReader& a) {
    return [c, in = a.object(0)] {
      // Tested before the sample and the name, so a signed-out user is told to connect first and
      // not asked to correct the form.
      if (!c->sessions().load())
        throw ArgumentError(
            "Você precisa estar conectado à sua conta do Kalamo para salvar a voz no servidor.");
      const cloud::CloneRequest request = cloneRequest(in);
      return guarded(
          *c, [&](const CloudSession& s) { return cloud::cloneVoice(s.server, s.token, request); });
    };
  });
  addWorkerMethod(def, workers, "cloud.deleteVoiceProfile", [c](const ArgReader& a) {
    return [c, id = a.text(0)] {
      return guarded(*c, [&](const CloudSession& s) {
        cloud::deleteVoiceProfile(s.server, s.token, id);
        return json(nullptr);
      });
    };
  });
  addWorkerMethod(def, workers, "cloud.synthesize", [c](const ArgReader& a) {
    return [c, request = synthesisRequest(a)] {
      // Signed out, the call skips `guarded` and goes to the configured server with an empty
      // token, so reading aloud needs no account.
      if (!c->sessions().load())
        return audioJson(cloud::synthesize(c->server(), std::string(), request));
      return guarded(*c, [&](const CloudSession& s) {
        return audioJson(cloud::synthesize(s.server, s.token, request));
      });
    };
  });
}

}  // namespace kalamo::api
