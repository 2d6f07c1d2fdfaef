// Dispatch: a send reads the receiver's class cache at the selector's number; on a miss the
// implementation is found up the superclass chain and cached. The cache is only ever filled
// with what findMethod answers, so a racing fill stores the same value.

#include <cinttypes>

#include "platform/runtime/Runtime.h"

namespace objc {

IMP lookUpSlow(Class* cls, SEL sel, id receiver) {
  IMP imp = findMethod(cls, sel);
  if (imp == nullptr) unrecognizedSelector(receiver, sel);
  cls->cache[sel->index].store(imp, std::memory_order_release);
  return imp;
}

void unrecognizedSelector(id receiver, SEL sel) {
  if (receiver == nullptr) {
    fatal("*** +[?? %s]: unrecognized selector sent to class", sel->name);
  }
  fatal("*** -[%s %s]: unrecognized selector sent to instance %p", receiver->isa->name.c_str(),
        sel->name, static_cast<void*>(receiver));
}

}  // namespace objc
