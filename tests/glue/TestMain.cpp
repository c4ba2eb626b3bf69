/*
 * Starts a test program by handing its arguments to runAllTests.
 */
#include "tests/glue/TestRun.h"

int main(int argc, char** argv) { return runAllTests(argc, argv); }
