/*
 * Maps a file, dropping the view again when its size would not fit the 32-bit Size().
 */
#include "engine/store/files/mapped_file.h"

TMappedFile::TMappedFile(const char* name) {
  if (mapping_.Map(name) && mapping_.size() > UINT32_MAX) mapping_.Unmap();
}
