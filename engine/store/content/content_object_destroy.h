// The destructor slot of the content objects (TForum::Destroy), written once
// for every kind.
#pragma once

#include <brontel/forum.h>

#include <cstdint>
#include <new>

// Destroys object as a T and, when flags has TForum::kFreeMemory, frees its
// memory (which a new expression of a T allocated). T must be the object's
// own kind: each class of the family calls this from its Destroy override
// with itself as T, so the virtual call picks the right T.
template <typename T>
void DestroyContentObject(T* object, int32_t flags) {
  object->T::~T();
  if (flags & TForum::kFreeMemory) ::operator delete(object);
}
