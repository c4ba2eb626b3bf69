#pragma once

// Marks a type that crosses between the program and its office module: the faces and
// OfficeError. Everything else in the module is hidden; these keep their type
// information and virtual tables visible, so that an exception thrown in the module is
// caught in the program as the same type, and a face's calls reach the module's code.
#define VELLUMKIT_CROSSES_MODULE __attribute__((visibility("default")))
