/*
 * Registers NamedWindow under UIWindow. When it is destroyed, it reports its pointer and name to
 * its session, if it has one, before destroying the name.
 */
#include "sim/NamedWindow.h"

#include "sim/Session.h"

namespace sim {
namespace {

void cxxDestruct(objc::id self, objc::SEL) {
  auto* window = static_cast<NamedWindow*>(self);
  // Called before destroy_at, so the session still sees the name intact; a window with no session
  // skips the report.
  if (window->session != nullptr) window->session->windowGone(window, window->name);
  std::destroy_at(&window->name);
}

}  // namespace

objc::Class* NamedWindow::classObject() {
  static objc::Class* const cls =
      objc::defineClass(UIWindow::classObject(), "NamedWindow", sizeof(NamedWindow),
                        {{".cxx_destruct", objc::imp(cxxDestruct)}});
  return cls;
}

NamedWindow* NamedWindow::make(std::string name, Session* session) {
  auto* window = objc::create<NamedWindow>(classObject());
  window->name = std::move(name);
  window->session = session;
  return objc::send<NamedWindow*>(window, objc::selInit());
}

}  // namespace sim
