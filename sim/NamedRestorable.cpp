/*
 * Registers NamedRestorable, an NSObject subclass adopting UIUserActivityRestoring; make sets the
 * name before sending init.
 */
#include "sim/NamedRestorable.h"

namespace sim {
namespace {

void cxxDestruct(objc::id self, objc::SEL) {
  // Ends the string's lifetime so that its buffer is released; the object's own storage is not
  // freed here.
  std::destroy_at(&static_cast<NamedRestorable*>(self)->name);
}

}  // namespace

objc::Class* NamedRestorable::classObject() {
  static objc::Class* const cls =
      objc::defineClass(NSObject::classObject(), "NamedRestorable", sizeof(NamedRestorable),
                        {{".cxx_destruct", objc::imp(cxxDestruct)}}, {"UIUserActivityRestoring"});
  return cls;
}

NamedRestorable* NamedRestorable::make(std::string name) {
  auto* obj = objc::create<NamedRestorable>(classObject());
  obj->name = std::move(name);
  return objc::send<NamedRestorable*>(obj, objc::selInit());
}

}  // namespace sim
