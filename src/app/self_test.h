#pragma once
// kalamo-desktop --self-test [--screenshot FILE] [--expect-reference TEXT] [REFERENCE]: loads the
// page offscreen, round-trips the bridge once, optionally waits for the window to open TEXT
// (from its own command line or handed over by a later launch) and saves a picture of the
// window, prints what it checked and exits 0, or 1 on any failure, console error or
// content-security violation.

#include <QString>

namespace kalamo::app {

class MainWindow;

struct SelfTestOptions {
  QString screenshot;             // where to save the picture; empty: none
  QString expectReference;        // the passage the window must open; empty: none
  bool openingReference = false;  // a reference was given on the command line: no home page
};

int runSelfTest(MainWindow& window, const SelfTestOptions& options);

}  // namespace kalamo::app
