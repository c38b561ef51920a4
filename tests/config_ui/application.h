// The one QApplication of a test process, on the offscreen platform unless the caller chose one.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace quenloft_test {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "test_config_ui";
  static char* argv[] = {name, nullptr};
  if (qApp != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  new QApplication(argc, argv);
}

}  // namespace quenloft_test
