#pragma once
// Ownership of one reference to a GObject, released with the owner.

#include <glib-object.h>

#include <memory>

namespace tembrel::platform::gtk_menus {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace tembrel::platform::gtk_menus
