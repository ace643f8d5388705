// The program's start and end: log-on, splash, main window, shut-down.
#pragma once

class QApplication;

namespace quillon {

// Runs the whole program; returns the exit code.
int Main(QApplication &app);

} // namespace quillon
