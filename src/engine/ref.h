// Lifetimes and references that notice when what they point at is gone.
//
// Scene objects and their components are owned by the world. Gameplay keeps
// references to them in fields; a Ref reads as null once its target has been
// destroyed, so a stale reference is a skipped step rather than a crash.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

// Base of everything a Ref can point at. The token dies with the object.
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() = default;

  std::weak_ptr<const void> watch() const { return token_; }

 private:
  std::shared_ptr<const void> token_ = std::make_shared<char>(0);
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) life_ = static_cast<const Lifetime*>(p)->watch();
  }
  Ref(T& p) : Ref(&p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.ptrUnchecked()), life_(other.life()) {}

  T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  // For conversions between Ref types only.
  T* ptrUnchecked() const { return ptr_; }
  const std::weak_ptr<const void>& life() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace engine
