#pragma once
// Shared state found by its type. The application registers each type once, before it is
// built; the registry owns the values for the rest of the process.

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/fatal.hpp"

namespace tembrel::platform {

class StateRegistry {
 public:
  template <class T>
  void manage(std::unique_ptr<T> value) {
    auto [it, inserted] = states_.try_emplace(std::type_index(typeid(T)), nullptr);
    if (!inserted) fatal(std::string("state for type ") + typeid(T).name() + " is already managed");
    it->second = std::shared_ptr<void>(value.release(), [](void* p) { delete static_cast<T*>(p); });
  }

  template <class T>
  T* try_get() const {
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // A missing state is a programming error: fatal, naming the type.
  template <class T>
  T& get() const {
    if (T* value = try_get<T>()) return *value;
    fatal(std::string("state not managed for type ") + typeid(T).name());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace tembrel::platform
