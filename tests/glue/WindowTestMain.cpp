#include "shell/QtLanguage.h"
#include "tests/glue/TestRun.h"

// The windows are tested as the program starts them: Qt's dates set before the
// application object is made.
int main(int argc, char** argv) {
  shell::useChineseDatesUnlessTheDesktopIsChinese();
  return runAllTests(argc, argv);
}
