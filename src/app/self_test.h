#pragma once
// kalamo-desktop --self-test [--screenshot FILE]: loads the page offscreen, round-trips the
// bridge once, optionally saves a picture of the window, prints what it checked and exits 0,
// or 1 on any failure, console error or content-security violation.

#include <QString>

namespace kalamo::app {

class MainWindow;

int runSelfTest(MainWindow& window, const QString& screenshot);

}  // namespace kalamo::app
