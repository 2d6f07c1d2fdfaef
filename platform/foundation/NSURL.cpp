/*
 * Makes NSURL objects that keep the given text and copies that text into a plain URL value.
 * `.cxx_destruct` destroys the string, which disposal's free would otherwise leave behind.
 */
#include "platform/foundation/NSURL.h"

namespace {

void cxxDestruct(objc::id self, objc::SEL) {
  std::destroy_at(&static_cast<NSURL*>(self)->absoluteString);
}

}  // namespace

objc::Class* NSURL::classObject() {
  static objc::Class* const cls = objc::defineClass(NSObject::classObject(), "NSURL", sizeof(NSURL),
                                                    {{".cxx_destruct", objc::imp(cxxDestruct)}});
  return cls;
}

NSURL* NSURL::make(std::string_view text) {
  auto* url = objc::create<NSURL>(classObject());
  url->absoluteString = text;
  return url;
}

URL URLFromNSURL(const NSURL* url) {
  return URL{url->absoluteString};
}
