/*
 * Maps byte positions of one stream onto the units that hold them, either sectors of the file or
 * smaller units of the mini stream, depending on the stream's size. chain_ lists the units in
 * order, so byte p lies in chain_[p / unit]. Small reads go through a window kept in memory, and
 * writes go to the file and then patch that window. Resize changes the chain and the directory
 * entry, moving the data when the size crosses the cutoff.
 */
#include "platform/cfb/stream_data.h"

#include <algorithm>
#include <cstring>

#include "platform/cfb/format.h"

namespace platform::cfb {

StreamData::StreamData(CompoundFile& file, uint32_t entry) : file_(file), entry_(entry) {
  const DirEntry& e = file_.directory()[entry_];
  // Size alone decides the kind of unit. mini_ must agree with it, or the unit numbers in chain_
  // would be looked up in the wrong place.
  mini_ = e.size < format::kMiniStreamCutoff;
  if (e.size > file_.max_stream_size()) {
    broken_ = true;  // a size no writer of this version can have made
  } else if (e.size > 0) {
    broken_ = file_.StreamChain(e.start, mini_, file_.UnitCount(e.size, mini_), &chain_) != Status::kOk;
  }
}

StreamData::~StreamData() {
  if (!broken_) file_.KeepChain(mini_, std::move(chain_));
}

uint64_t StreamData::size() const { return file_.directory()[entry_].size; }

// Stops at a break in the numbering. With units of 512, chain 7, 8, 9, 20, position 600 and len
// 2000, k is 1 and 424 bytes remain in unit 8; unit 9 adds 512, 20 does not follow, so the result
// is 936.
std::size_t StreamData::RunLength(uint64_t position, std::size_t len) const {
  const uint32_t unit = file_.UnitSize(mini_);
  std::size_t k = static_cast<std::size_t>(position / unit);
  std::size_t run = unit - position % unit;
  // Units next to each other (in the file, or in the mini stream) are read
  // or written in one go.
  while (run < len && k + 1 < chain_.size() && chain_[k + 1] == chain_[k] + 1) {
    run += unit;
    ++k;
  }
  return std::min(run, len);
}

Status StreamData::Read(uint64_t position, void* buffer, std::size_t len, std::size_t* got) {
  *got = 0;
  const uint64_t total = size();
  if (position >= total) return Status::kOk;
  len = static_cast<std::size_t>(std::min<uint64_t>(len, total - position));
  if (len == 0) return Status::kOk;
  // A read this large would replace the whole window for a single use, so it goes straight to the
  // file.
  if (len >= kWindowSize) return ReadFromFile(position, buffer, len, got);
  const bool in_window = window_length_ > 0 && position >= window_start_ &&
                         position + len <= window_start_ + window_length_;
  // A window that cannot be filled (damage somewhere after the bytes asked
  // for) leaves the read to the file, which fails only when it meets the damage.
  if (!in_window && !FillWindow(position)) return ReadFromFile(position, buffer, len, got);
  std::memcpy(buffer, window_.get() + (position - window_start_), len);
  *got = len;
  return Status::kOk;
}

bool StreamData::FillWindow(uint64_t position) {
  // Dropped before reading, so a fill that fails partway is not taken for valid content.
  DropWindow();
  if (!window_) window_ = std::make_unique_for_overwrite<uint8_t[]>(kWindowSize);
  const std::size_t len = static_cast<std::size_t>(std::min<uint64_t>(kWindowSize, size() - position));
  std::size_t got = 0;
  if (ReadFromFile(position, window_.get(), len, &got) != Status::kOk || got != len) return false;
  window_start_ = position;
  window_length_ = len;
  return true;
}

void StreamData::UpdateWindow(uint64_t position, const void* buffer, std::size_t len) {
  const uint64_t window_end = window_start_ + window_length_;
  // Copies only where write and window overlap. A window over 1000 to 1100 and a write of 100
  // bytes at 950 give from 1000 and to 1050: 50 bytes, taken from offset 50 of buffer.
  const uint64_t from = std::max(position, window_start_);
  const uint64_t to = std::min(position + len, window_end);
  if (window_length_ == 0 || from >= to) return;
  std::memcpy(window_.get() + (from - window_start_), static_cast<const uint8_t*>(buffer) + (from - position),
              static_cast<std::size_t>(to - from));
}

Status StreamData::ReadFromFile(uint64_t position, void* buffer, std::size_t len, std::size_t* got) const {
  *got = 0;
  const uint32_t unit = file_.UnitSize(mini_);
  while (*got < len) {
    const uint64_t at = position + *got;
    const std::size_t k = static_cast<std::size_t>(at / unit);
    // The entry's size promises more units than the chain has; *got keeps the bytes read before
    // that point.
    if (k >= chain_.size()) return Status::kCorrupt;
    const std::size_t n = RunLength(at, len - *got);
    const Status status = file_.ReadUnits(mini_, chain_[k], static_cast<uint32_t>(at % unit),
                                          static_cast<char*>(buffer) + *got, static_cast<uint32_t>(n));
    if (status != Status::kOk) return status;
    *got += n;
  }
  return Status::kOk;
}

Status StreamData::Write(uint64_t position, const void* buffer, std::size_t len) {
  if (broken_) return Status::kCorrupt;
  if (len == 0) return Status::kOk;
  if (position + len > file_.max_stream_size()) return Status::kTooLarge;
  if (position + len > size()) {
    // May switch mini_ and replace chain_, so it comes before the units are looked up in
    // WriteInChain.
    const Status status = Resize(position + len);
    if (status != Status::kOk) return status;
  }
  const Status status = WriteInChain(position, buffer, len);
  if (status == Status::kOk) {
    UpdateWindow(position, buffer, len);
  } else {
    DropWindow();  // some of the bytes may have reached the file
  }
  return status;
}

Status StreamData::WriteInChain(uint64_t position, const void* buffer, std::size_t len) {
  const uint32_t unit = file_.UnitSize(mini_);
  for (std::size_t done = 0; done < len;) {
    const uint64_t at = position + done;
    if (at / unit >= chain_.size()) return Status::kCorrupt;
    const std::size_t n = RunLength(at, len - done);
    const Status status = file_.WriteUnits(mini_, chain_[at / unit], static_cast<uint32_t>(at % unit),
                                           static_cast<const char*>(buffer) + done, static_cast<uint32_t>(n));
    if (status != Status::kOk) return status;
    done += n;
  }
  return Status::kOk;
}

Status StreamData::Resize(uint64_t new_size) {
  if (broken_) return Status::kCorrupt;
  if (new_size > file_.max_stream_size()) return Status::kTooLarge;
  const uint64_t old_size = size();
  if (new_size == old_size) return Status::kOk;
  // Bytes past the new end read as zeros if the stream grows again.
  if (window_start_ + window_length_ > new_size) {
    window_length_ = new_size > window_start_ ? static_cast<std::size_t>(new_size - window_start_) : 0;
  }
  const Status status = ResizeChain(new_size);
  if (status != Status::kOk) DropWindow();
  return status;
}

Status StreamData::ResizeChain(uint64_t new_size) {
  const uint64_t old_size = size();
  const bool new_mini = new_size < format::kMiniStreamCutoff;
  // An empty stream has no units to move: it switches kind in the next line, and shrinking to 0
  // only frees units.
  if (old_size > 0 && new_size > 0 && new_mini != mini_) return Migrate(new_size);
  if (old_size == 0) mini_ = new_mini;

  const uint32_t unit = file_.UnitSize(mini_);
  const std::size_t needed = static_cast<std::size_t>(file_.UnitCount(new_size, mini_));
  Status status = Status::kOk;
  if (new_size < old_size) {
    Truncate(needed);
  } else {
    // Bytes past the old end in its last unit may hold old data: clear them.
    const uint64_t held = std::min<uint64_t>(new_size, chain_.size() * uint64_t{unit});
    // With units of 512, growing from 5000 to 6000: 10 units hold 5120 bytes, so 120 zeros go to
    // unit index 9 at offset 392, and Append then adds 2 units to reach 12.
    if (held > old_size) {
      const std::vector<uint8_t> zeros(static_cast<std::size_t>(held - old_size), 0);
      status = file_.WriteUnits(mini_, chain_[old_size / unit], static_cast<uint32_t>(old_size % unit),
                                zeros.data(), static_cast<uint32_t>(zeros.size()));
    }
    const std::size_t held_units = chain_.size();
    if (status == Status::kOk && needed > held_units) status = Append(needed - held_units);
    if (status != Status::kOk) {
      // The file refused to grow: give back what was taken, keep the old length.
      Truncate(held_units);
      SetEntry(old_size);
      return status;
    }
  }
  SetEntry(new_size);
  return Status::kOk;
}

// start is rewritten as well, since the first unit changes when the stream becomes empty, gets its
// first unit or migrates.
void StreamData::SetEntry(uint64_t new_size) {
  DirEntry& e = file_.directory()[entry_];
  e.size = new_size;
  e.start = chain_.empty() ? format::kEndOfChain : chain_.front();
  file_.directory().MarkDirty(entry_);
}

Status StreamData::Migrate(uint64_t new_size) {
  // One side of the move is below the cutoff, so the bytes kept are few.
  std::vector<uint8_t> kept(static_cast<std::size_t>(std::min(size(), new_size)));
  std::size_t got = 0;
  Status status = ReadFromFile(0, kept.data(), kept.size(), &got);
  if (status != Status::kOk) return status;
  // Build the new chain first, so a refused allocation leaves the old bytes.
  std::vector<uint32_t> old_chain = std::move(chain_);
  const bool old_mini = mini_;
  chain_.clear();
  mini_ = new_size < format::kMiniStreamCutoff;
  status = Append(static_cast<std::size_t>(file_.UnitCount(new_size, mini_)));
  if (status == Status::kOk) status = WriteInChain(0, kept.data(), kept.size());
  if (status != Status::kOk) {
    Truncate(0);
    chain_ = std::move(old_chain);
    mini_ = old_mini;
    SetEntry(size());
    return status;
  }
  // Freed last, and with old_mini because mini_ now names the new kind. Until here a failure could
  // still go back to the old chain.
  for (const uint32_t unit : old_chain) file_.FreeUnit(old_mini, unit);
  SetEntry(new_size);
  return Status::kOk;
}

// On failure the units already taken stay in chain_; callers undo them with Truncate.
Status StreamData::Append(std::size_t units) {
  for (std::size_t i = 0; i < units; ++i) {
    uint32_t unit = 0;
    const Status status = file_.AllocateUnit(mini_, &unit);
    if (status != Status::kOk) return status;
    if (!chain_.empty()) file_.Link(mini_, chain_.back(), unit);
    chain_.push_back(unit);
  }
  return Status::kOk;
}

void StreamData::Truncate(std::size_t units) {
  if (units >= chain_.size()) return;
  for (std::size_t k = units; k < chain_.size(); ++k) file_.FreeUnit(mini_, chain_[k]);
  chain_.resize(units);
  // The last kept unit still points at a freed one; ending the chain here keeps a later owner of
  // that unit out of this stream.
  if (!chain_.empty()) file_.Link(mini_, chain_.back(), format::kEndOfChain);
}

// size and start in the entry stay as they were, so the entry is to be released afterwards, as
// DestroyEntry does.
void StreamData::Free() {
  Truncate(0);
  chain_.clear();
}

}  // namespace platform::cfb
