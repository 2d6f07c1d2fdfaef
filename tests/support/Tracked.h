#pragma once
// Instrumented platform objects for ownership tests: every retain, release and dealloc of a
// tracked instance is appended to one log as "retain(a) release(a) dealloc(a)", so a test can
// compare the exact sequence.

#include <functional>
#include <string>

#include "platform/runtime/Runtime.h"

namespace test {

std::string& trackLog();
// Runs while a tracked instance is deallocated, before its memory goes.
std::function<void(objc::id)>& onTrackedDealloc();

// A subclass of `base` registered as `name` (made once a name), with a label in each instance.
objc::Class* trackedClass(objc::Class* base, const std::string& name);
// A new tracked instance, owned by the caller; initialized with `init`.
objc::id makeTracked(objc::Class* cls, const char* label);
const char* labelOf(objc::id tracked);

// Counts of the log's entries for one label.
int countOf(const std::string& what, const char* label);

}  // namespace test
