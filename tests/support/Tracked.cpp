/*
 * Defines per-name subclasses that override retain, release and dealloc to append an entry to one
 * shared text log before running the root implementation. Each instance carries its label in one
 * extra pointer-sized slot at the end of its memory, written before init runs. countOf then
 * searches the log text for entries such as release(a).
 */
#include "support/Tracked.h"

#include <map>
#include <mutex>

namespace test {
namespace {

std::mutex gLogLock;

// Precondition: the object's class is one built by trackedClass, since the slot is located from
// that class's instance size.
const char*& labelSlot(objc::id self) {
  // The label lives right after the fields of the tracked class's superclass.
  size_t offset = self->isa->instanceSize - sizeof(const char*);
  return *reinterpret_cast<const char**>(reinterpret_cast<char*>(self) + offset);
}

void log(const char* what, objc::id self) {
  // Serializes appends from threads that retain or release tracked objects at the same time.
  std::lock_guard guard(gLogLock);
  std::string& text = trackLog();
  // Entries are separated by single spaces with none leading, which the tests' exact string
  // comparisons rely on.
  if (!text.empty()) text += ' ';
  text += what;
  text += '(';
  text += labelSlot(self);
  text += ')';
}

objc::id trackedRetain(objc::id self, objc::SEL cmd) {
  log("retain", self);
  return objc::rootRetain(self, cmd);
}

void trackedRelease(objc::id self, objc::SEL cmd) {
  log("release", self);
  objc::rootRelease(self, cmd);
}

void trackedDealloc(objc::id self, objc::SEL cmd) {
  log("dealloc", self);
  // Runs before rootDealloc, so the hook can still read the label and call into other live
  // objects.
  if (onTrackedDealloc()) onTrackedDealloc()(self);
  objc::rootDealloc(self, cmd);
}

}  // namespace

std::string& trackLog() {
  static std::string text;
  return text;
}

std::function<void(objc::id)>& onTrackedDealloc() {
  static std::function<void(objc::id)> hook;
  return hook;
}

objc::Class* trackedClass(objc::Class* base, const std::string& name) {
  // Keyed by name only: a second call with the same name and another base returns the first class.
  static std::map<std::string, objc::Class*> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  // One pointer past the base's size holds the label.
  objc::Class* cls = objc::defineClass(base, name, base->instanceSize + sizeof(const char*),
                                       {{"retain", objc::imp(trackedRetain)},
                                        {"release", objc::imp(trackedRelease)},
                                        {"dealloc", objc::imp(trackedDealloc)}});
  made.emplace(name, cls);
  return cls;
}

objc::id makeTracked(objc::Class* cls, const char* label) {
  objc::id obj = objc::createInstance(cls);
  // Written before init, so a retain or release made inside init already logs the label; only the
  // pointer is stored, so the string must outlive the object.
  labelSlot(obj) = label;
  return objc::send<objc::id>(obj, objc::selInit());
}

const char* labelOf(objc::id tracked) {
  return labelSlot(tracked);
}

int countOf(const std::string& what, const char* label) {
  std::string needle = what + "(" + label + ")";
  const std::string& text = trackLog();
  int count = 0;
  // Resuming at at + 1 counts every occurrence. Example: in "retain(a) retain(ab)" the needle
  // "retain(a)" is counted once, because "retain(ab)" has no ")" after a.
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace test
