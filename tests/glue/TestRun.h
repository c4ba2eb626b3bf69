#pragma once

// Runs a test program's tests in an application object of the program's kind, offscreen
// unless told otherwise, its shared office ended afterwards.
int runAllTests(int argc, char** argv);
