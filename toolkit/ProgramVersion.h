#pragma once

// The marker that carries the project's version in each of our programs: the text
// "VantorFileVersion=" followed by the four numbers "a.b.c.d" and a terminating zero. It is compiled
// into every program that links the toolkit's version lookup, and into the others through the
// vantor_version object library.
extern "C" const char* VantorProgramVersionMarker();
