// Dispatch: a send reads the receiver's class cache at the selector's number; on a miss the
// class table finds the implementation up the superclass chain and caches it.

#include "platform/runtime/Runtime.h"

namespace objc {

IMP lookUpSlow(Class* cls, SEL sel, id receiver) {
  IMP imp = fillCache(cls, sel);
  if (imp == nullptr) unrecognizedSelector(receiver, sel);
  return imp;
}

void unrecognizedSelector(id receiver, SEL sel) {
  fatal("*** -[%s %s]: unrecognized selector sent to instance %p", receiver->isa->name.c_str(),
        sel->name, static_cast<void*>(receiver));
}

}  // namespace objc
