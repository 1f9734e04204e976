// /v1/auth/*, /v1/me, /v1/me/password, /v1/me/devices and /v1/admin/*.

#include "server/json_body.h"
#include "server/routes.h"

namespace kalamo::server {

// Binds the account, device and admin paths to the Accounts service. Each handler but register and
// login first resolves the caller from the Authorization header and passes it on, so Accounts
// knows who is asking. The handlers hold `s` by reference, so the services must outlive the
// router.
void addAccountRoutes(Router& r, Services& s) {
  r.post("/v1/auth/register", kSmallBody,
         [&s](Call& c) { c.json(s.accounts->registerUser(parseJsonBody(c.body))); });
  r.post("/v1/auth/login", kSmallBody,
         [&s](Call& c) { c.json(s.accounts->login(parseJsonBody(c.body), c.req.client)); });
  r.post("/v1/auth/logout", kSmallBody, [&s](Call& c) {
    s.accounts->logout(s.caller(c));
    c.noContent();
  });
  r.get("/v1/me", [&s](Call& c) { c.json({{"user", s.accounts->user(s.caller(c).userId)}}); });
  r.patch("/v1/me", kSmallBody, [&s](Call& c) {
    // The caller is resolved in a statement of its own because C++ leaves the order of arguments
    // open; this way authentication comes before the body is parsed.
    const Caller who = s.caller(c);
    c.json({{"user", s.accounts->updateName(who, parseJsonBody(c.body))}});
  });
  r.del("/v1/me", kSmallBody, [&s](Call& c) {
    const Caller who = s.caller(c);
    s.accounts->deleteAccount(who, parseJsonBody(c.body));
    c.noContent();
  });
  r.post("/v1/me/password", kSmallBody, [&s](Call& c) {
    const Caller who = s.caller(c);
    s.accounts->changePassword(who, parseJsonBody(c.body));
    c.noContent();
  });
  r.get("/v1/me/devices", [&s](Call& c) { c.json(s.accounts->devices(s.caller(c))); });
  r.patch("/v1/me/devices/(.+)", kSmallBody, [&s](Call& c) {
    const Caller who = s.caller(c);
    c.json(s.accounts->renameDevice(who, c.param(1), parseJsonBody(c.body)));
  });
  r.del("/v1/me/devices/(.+)", kSmallBody, [&s](Call& c) {
    s.accounts->removeDevice(s.caller(c), c.param(1));
    c.noContent();
  });
  r.get("/v1/admin/users", [&s](Call& c) { c.json(s.accounts->adminUsers(s.caller(c))); });
  // Here the id ends at the next slash, since `/revoke` follows it; the device patterns above take
  // the whole rest of the path.
  r.post("/v1/admin/users/([^/]+)/revoke", kSmallBody, [&s](Call& c) {
    s.accounts->adminRevokeSessions(s.caller(c), c.param(1));
    c.noContent();
  });
}

}  // namespace kalamo::server
