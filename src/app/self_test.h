#pragma once
// kalamo-desktop --self-test [--screenshot FILE] [--expect-reference TEXT] [--expect-keychain]
// [REFERENCE]: loads the page offscreen, round-trips the bridge once, checks that hiding,
// minimising and showing the window reach the automatic sync, optionally waits for the window to
// open TEXT (from its own command line or handed over by a later launch), optionally stores,
// reads and removes a secret through the system keyring as the sync token is kept, and saves a
// picture of the window; prints what it checked and exits 0, or 1 on any failure, console error
// or content-security violation.

#include <QString>

namespace kalamo::app {

class MainWindow;

struct SelfTestOptions {
  QString screenshot;             // where to save the picture; empty: none
  QString expectReference;        // the passage the window must open; empty: none
  bool openingReference = false;  // a reference was given on the command line: no home page
  bool expectKeychain = false;    // the system keyring must keep a secret
};

int runSelfTest(MainWindow& window, const SelfTestOptions& options);

}  // namespace kalamo::app
