/*
 * Keeps a compound file's allocation tables and directory in memory and moves sector data between
 * the caller and the file. CreateNew and Load set up that state; allocation, linking and freeing
 * change the tables in memory and mark the touched parts dirty, and Flush writes the marked parts
 * back. Data written through WriteUnits goes to the file at once. Mini sectors live inside the
 * mini stream, itself a chain of regular sectors, so mini reads and writes are mapped to regular
 * ones. Entry k of fat_ describes sector k, and fat_sectors_ lists in order where the parts of
 * that table are stored.
 */
#include "platform/cfb/compound_file.h"

#include <algorithm>
#include <cstring>

#include "platform/cfb/format.h"

namespace platform::cfb {

using namespace format;

namespace {

DirEntry ParseEntry(const uint8_t* p, bool version3) {
  DirEntry e;
  const uint16_t length = Get16(p + kEntryNameLength);
  // The stored length is in bytes and includes the closing zero: 10 bytes give 10 / 2 - 1 = 4
  // characters. An odd or out-of-range length is not trusted; the loop then reads on until a zero
  // unit or the limit.
  const uint32_t units = (length >= 2 && length <= 64 && length % 2 == 0) ? length / 2u - 1 : kMaxNameChars;
  for (uint32_t i = 0; i < units && i < 32; ++i) {
    const char16_t unit = static_cast<char16_t>(Get16(p + kEntryName + 2 * i));
    if (unit == 0) break;
    e.name.push_back(unit);
  }
  e.type = p[kEntryType];
  e.color = p[kEntryColor];
  e.left = Get32(p + kEntryLeft);
  e.right = Get32(p + kEntryRight);
  e.child = Get32(p + kEntryChild);
  std::memcpy(e.class_id, p + kEntryClassId, 16);
  e.state_bits = Get32(p + kEntryStateBits);
  e.created = Get64(p + kEntryCreated);
  e.modified = Get64(p + kEntryModified);
  e.start = Get32(p + kEntryStartSector);
  // Version 3 writers may leave garbage in the high half of the size.
  e.size = version3 ? Get32(p + kEntryStreamSize) : Get64(p + kEntryStreamSize);
  return e;
}

void SerializeEntry(const DirEntry& e, uint8_t* p) {
  // Clearing first leaves zeros after the name and in the fields not set below.
  std::memset(p, 0, kEntrySize);
  // An unused slot is zero except for its three links, which must say "no entry" because 0 is the
  // id of a real one.
  if (e.type == kEntryUnused) {
    Put32(p + kEntryLeft, kNoEntry);
    Put32(p + kEntryRight, kNoEntry);
    Put32(p + kEntryChild, kNoEntry);
    return;
  }
  const std::size_t units = std::min<std::size_t>(e.name.size(), kMaxNameChars);
  for (std::size_t i = 0; i < units; ++i) Put16(p + kEntryName + 2 * i, e.name[i]);
  // The reverse of ParseEntry: 4 characters give 2 * (4 + 1) = 10 bytes, counting the closing
  // zero.
  Put16(p + kEntryNameLength, static_cast<uint16_t>(2 * (units + 1)));
  p[kEntryType] = e.type;
  p[kEntryColor] = e.color;
  Put32(p + kEntryLeft, e.left);
  Put32(p + kEntryRight, e.right);
  Put32(p + kEntryChild, e.child);
  std::memcpy(p + kEntryClassId, e.class_id, 16);
  Put32(p + kEntryStateBits, e.state_bits);
  Put64(p + kEntryCreated, e.created);
  Put64(p + kEntryModified, e.modified);
  Put32(p + kEntryStartSector, e.start);
  Put64(p + kEntryStreamSize, e.size);
}

}  // namespace

CompoundFile::CompoundFile(std::unique_ptr<FileAccess> access) : access_(std::move(access)) {}

CompoundFile::~CompoundFile() {
  if (!writable()) return;
  Flush();
  // If this object wrote nothing, the file keeps its length even when free sectors end it.
  if (!written_) return;
  // Sectors freed at the end of the file need not stay in it.
  uint64_t used = fat_.size();
  while (used > 0 && fat_[used - 1] == kFreeSector) --used;
  // The extra sector is the header's: with 5 used sectors of 512 bytes the file needs 6 * 512 =
  // 3072 bytes. The comparison lets the file shrink but not grow.
  if ((used + 1) * sector_size_ < file_size_) access_->Truncate((used + 1) * sector_size_);
}

uint64_t CompoundFile::max_stream_size() const {
  return major_version_ == kVersion3 ? kMaxStreamSizeV3 : 0xFFFFFFFFFFFFull;
}

// Builds the smallest file in memory, a header, one FAT sector and one directory sector, and
// writes it through Flush. `out` is set only on success.
Status CompoundFile::CreateNew(std::unique_ptr<FileAccess> access, std::unique_ptr<CompoundFile>* out) {
  std::unique_ptr<CompoundFile> file(new CompoundFile(std::move(access)));
  file->header_.assign(kHeaderSize, 0);
  uint8_t* h = file->header_.data();
  std::memcpy(h + kHeaderSignature, kSignature, sizeof kSignature);
  Put16(h + kHeaderMinorVersion, kMinorVersion);
  Put16(h + kHeaderMajorVersion, kVersion3);
  Put16(h + kHeaderByteOrder, kByteOrderMark);
  Put16(h + kHeaderSectorShift, kSectorShiftV3);
  Put16(h + kHeaderMiniSectorShift, kMiniSectorShift);
  Put32(h + kHeaderMiniCutoff, kMiniStreamCutoff);
  // Sector 0 holds the FAT, sector 1 the directory.
  file->fat_.assign(file->EntriesPerSector(), kFreeSector);
  file->fat_[0] = kFatSector;
  file->fat_[1] = kEndOfChain;
  file->fat_sectors_ = {0};
  file->directory_chain_ = {1};
  file->directory_.InitEmpty(file->sector_size_ / kEntrySize);
  // The entries above were set without Link, so the FAT sector has to be marked by hand or Flush
  // would skip it.
  file->dirty_fat_.insert(0);
  file->header_dirty_ = true;
  const Status status = file->Flush();
  if (status != Status::kOk) return status;
  *out = std::move(file);
  return Status::kOk;
}

Status CompoundFile::Load(std::unique_ptr<FileAccess> access, std::unique_ptr<CompoundFile>* out) {
  std::unique_ptr<CompoundFile> file(new CompoundFile(std::move(access)));
  Status status = file->ReadHeaderAndTables();
  // The directory is found through the header and by following the FAT, so the tables must be read
  // first.
  if (status == Status::kOk) status = file->ReadDirectory();
  if (status != Status::kOk) return status;
  *out = std::move(file);
  return Status::kOk;
}

Status CompoundFile::ReadHeaderAndTables() {
  header_.assign(kHeaderSize, 0);
  std::size_t got = 0;
  Status status = access_->ReadAt(0, header_.data(), kHeaderSize, &got);
  if (status != Status::kOk) return status;
  const uint8_t* h = header_.data();
  // The length is tested first, so a file shorter than a header is refused before its fields are
  // used.
  if (got < kHeaderSize || std::memcmp(h, kSignature, sizeof kSignature) != 0) return Status::kCorrupt;
  major_version_ = Get16(h + kHeaderMajorVersion);
  const uint16_t shift = Get16(h + kHeaderSectorShift);
  if (Get16(h + kHeaderByteOrder) != kByteOrderMark || Get16(h + kHeaderMiniSectorShift) != kMiniSectorShift ||
      Get32(h + kHeaderMiniCutoff) != kMiniStreamCutoff) {
    return Status::kCorrupt;
  }
  // Version and sector size must agree; a known version with the other one's sector size is
  // refused.
  if (!(major_version_ == kVersion3 && shift == kSectorShiftV3) &&
      !(major_version_ == kVersion4 && shift == kSectorShiftV4)) {
    return Status::kCorrupt;
  }
  sector_size_ = 1u << shift;
  uint64_t size = 0;
  if ((status = access_->Size(&size)) != Status::kOk) return status;
  file_size_ = size;
  // Counts the sectors after the header, rounding up so that a last sector cut short is included:
  // 1300 bytes with 512-byte sectors give 1299 / 512 = 2.
  file_sectors_ = size > sector_size_ ? (size - sector_size_ + sector_size_ - 1) / sector_size_ : 0;
  // Table entries above kMaxRegularSector are marks such as kEndOfChain, so sector numbers must
  // stay below them.
  if (file_sectors_ > kMaxRegularSector) return Status::kTooLarge;

  // Where the FAT sectors are: the header's DIFAT, then the DIFAT sectors.
  const uint32_t fat_count = Get32(h + kHeaderFatSectorCount);
  // Bounding the count by the file's real size also bounds the memory reserved for the FAT below.
  if (fat_count > file_sectors_) return Status::kCorrupt;
  for (uint32_t i = 0; i < kHeaderDifatEntries && fat_sectors_.size() < fat_count; ++i) {
    fat_sectors_.push_back(Get32(h + kHeaderDifat + 4 * i));
  }
  uint32_t difat = Get32(h + kHeaderFirstDifat);
  std::vector<uint8_t> sector;
  while (fat_sectors_.size() < fat_count) {
    // The DIFAT sectors are linked through their own last entries, so Chain cannot follow them.
    // This bound and the search for a repeated sector keep a damaged list from looping.
    if (difat >= file_sectors_ || difat_sectors_.size() >= file_sectors_) return Status::kCorrupt;
    if (std::find(difat_sectors_.begin(), difat_sectors_.end(), difat) != difat_sectors_.end()) {
      return Status::kCorrupt;
    }
    difat_sectors_.push_back(difat);
    if ((status = ReadSector(difat, &sector)) != Status::kOk) return status;
    // The last entry links to the next DIFAT sector: of 128 entries in a 512-byte sector, 127 name
    // FAT sectors.
    const uint32_t per = EntriesPerSector() - 1;
    for (uint32_t i = 0; i < per && fat_sectors_.size() < fat_count; ++i) {
      fat_sectors_.push_back(Get32(sector.data() + 4 * i));
    }
    difat = Get32(sector.data() + 4 * per);
  }
  fat_.reserve(static_cast<std::size_t>(fat_count) * EntriesPerSector());
  // The parts must be appended in list order, because an entry's position in fat_ is the number of
  // the sector it describes.
  for (const uint32_t fat_sector : fat_sectors_) {
    if (fat_sector >= file_sectors_) return Status::kCorrupt;
    if ((status = ReadSector(fat_sector, &sector)) != Status::kOk) return status;
    for (uint32_t i = 0; i < EntriesPerSector(); ++i) fat_.push_back(Get32(sector.data() + 4 * i));
  }

  const uint32_t mini_fat_start = Get32(h + kHeaderFirstMiniFat);
  // Either mark is accepted as "no mini FAT", leaving the table and its chain empty.
  if (mini_fat_start != kEndOfChain && mini_fat_start != kFreeSector) {
    if ((status = Chain(mini_fat_start, false, kWholeChain, &mini_fat_chain_)) != Status::kOk) return status;
    for (const uint32_t mini_fat_sector : mini_fat_chain_) {
      if ((status = ReadSector(mini_fat_sector, &sector)) != Status::kOk) return status;
      for (uint32_t i = 0; i < EntriesPerSector(); ++i) mini_fat_.push_back(Get32(sector.data() + 4 * i));
    }
  }
  return Status::kOk;
}

Status CompoundFile::ReadDirectory() {
  Status status = Chain(Get32(header_.data() + kHeaderFirstDirSector), false, kWholeChain, &directory_chain_);
  if (status != Status::kOk) return status;
  // A start of kEndOfChain gives an empty chain without an error, but the root entry read below
  // has to exist.
  if (directory_chain_.empty()) return Status::kCorrupt;
  const uint32_t per_sector = sector_size_ / kEntrySize;
  std::vector<DirEntry> entries;
  entries.reserve(directory_chain_.size() * per_sector);
  std::vector<uint8_t> sector;
  for (const uint32_t id : directory_chain_) {
    if ((status = ReadSector(id, &sector)) != Status::kOk) return status;
    for (uint32_t i = 0; i < per_sector; ++i) {
      entries.push_back(ParseEntry(sector.data() + i * kEntrySize, major_version_ == kVersion3));
    }
  }
  if ((status = directory_.Load(std::move(entries), per_sector)) != Status::kOk) return status;

  // The mini stream: a damaged chain only limits how much of it can be read.
  const DirEntry& root = directory_[kRootEntryId];
  if (root.size > 0) {
    // The status is left unused on purpose: Chain keeps the links it found before the damage, and
    // the size on the next line is cut to fit them. A root size of 10000 with 3 sectors of 512
    // bytes becomes 1536.
    Chain(root.start, false, UnitCount(root.size, false), &mini_stream_chain_);
    mini_stream_size_ = std::min<uint64_t>(root.size, mini_stream_chain_.size() * uint64_t{sector_size_});
  }
  return Status::kOk;
}

Status CompoundFile::ReadSector(uint32_t sector, std::vector<uint8_t>* bytes) const {
  // Zeros stay in place for the part a short read at the end of the file does not fill.
  bytes->assign(sector_size_, 0);
  // The header takes up the first sector's space, so sector 0 starts at byte 512 when sectors have
  // 512 bytes. The sum is done in 64 bits because the offset can exceed 32.
  const uint64_t at = (uint64_t{sector} + 1) * sector_size_;
  if (at >= file_size_) return Status::kCorrupt;
  std::size_t got = 0;
  return access_->ReadAt(at, bytes->data(), sector_size_, &got);
}

Status CompoundFile::WriteSector(uint32_t sector, const uint8_t* bytes) {
  // Going through WriteUnits brings its range check and its upkeep of written_ and file_size_.
  return WriteUnits(false, sector, 0, bytes, sector_size_);
}

// Follows table links from `start`. With kWholeChain the chain must reach its end mark; otherwise
// exactly max_links units are wanted, and an earlier end is damage. For 3 -> 4 -> 5 -> end, a
// limit of 2 gives 3, 4 and success, while a limit of 4 gives kCorrupt with 3, 4, 5 left in
// `chain`.
Status CompoundFile::Chain(uint32_t start, bool mini, uint64_t max_links, std::vector<uint32_t>* chain) const {
  const std::vector<uint32_t>& table = mini ? mini_fat_ : fat_;
  chain->clear();
  std::vector<bool> seen(table.size(), false);
  uint32_t unit = start;
  while (chain->size() < max_links) {
    if (unit == kEndOfChain) return max_links == kWholeChain ? Status::kOk : Status::kCorrupt;
    // The size test also catches marks and free entries, which are larger than any table index;
    // `seen` stops a chain that loops back.
    if (unit >= table.size() || seen[unit]) return Status::kCorrupt;
    seen[unit] = true;
    chain->push_back(unit);
    unit = table[unit];
  }
  return Status::kOk;
}

// Like Chain with a limit, but uses a chain kept for this start if it is long enough. That chain
// is moved out, not copied, so it is gone from kept_chains_ until KeepChain stores it again.
Status CompoundFile::StreamChain(uint32_t start, bool mini, uint64_t units, std::vector<uint32_t>* chain) {
  const auto found = mini ? kept_chains_.end() : kept_chains_.find(start);
  if (found == kept_chains_.end() || found->second.size() < units) return Chain(start, mini, units, chain);
  *chain = std::move(found->second);
  kept_chains_.erase(found);
  // The first units of a sound chain are the chain of a shorter stream.
  chain->resize(static_cast<std::size_t>(units));
  return Status::kOk;
}

// Drops every kept chain, since the map is keyed by first sector and does not tell which chains
// hold a changed one. Mini chains are not kept, so for them there is nothing to do.
void CompoundFile::ForgetKeptChains(bool mini) {
  // Clearing costs time for every bucket, even of an empty table.
  if (!mini && !kept_chains_.empty()) kept_chains_.clear();
}

void CompoundFile::KeepChain(bool mini, std::vector<uint32_t> chain) {
  // An empty chain has no first sector to serve as its key.
  if (mini || chain.empty()) return;
  const uint32_t start = chain.front();
  kept_chains_[start] = std::move(chain);
}

// Tells whether a run lies inside both the mini FAT and the mini stream. Unit 3, offset 10 and
// length 100 with 64-byte units end in unit 3 + 109 / 64 = 4 and at byte 302. `len` must not be 0,
// or the subtraction wraps; both callers return before that.
bool CompoundFile::MiniRunInStream(uint32_t unit, uint32_t offset, uint32_t len) const {
  const uint64_t last = unit + (uint64_t{offset} + len - 1) / kMiniSectorSize;
  return last < mini_fat_.size() && uint64_t{unit} * kMiniSectorSize + offset + len <= mini_stream_size_;
}

// Returns how many bytes from `at` can be moved in one access, joining sectors that are neighbours
// in the file. With 512-byte sectors, chain 7, 8, 12, at 500 and len 600, the run is 12 + 512 =
// 524, because 12 does not follow 8. `at` must lie inside the mini stream.
std::size_t CompoundFile::MiniStreamRun(uint64_t at, std::size_t len) const {
  std::size_t k = static_cast<std::size_t>(at / sector_size_);
  std::size_t run = sector_size_ - at % sector_size_;
  while (run < len && k + 1 < mini_stream_chain_.size() && mini_stream_chain_[k + 1] == mini_stream_chain_[k] + 1) {
    run += sector_size_;
    ++k;
  }
  return std::min(run, len);
}

// Reads a run that may cross into following units, which are taken to be adjacent. The caller must
// split a chain where its units are not consecutive.
Status CompoundFile::ReadUnits(bool mini, uint32_t unit, uint32_t offset, void* buffer, uint32_t len) const {
  if (mini) {
    if (len == 0) return Status::kOk;
    if (!MiniRunInStream(unit, offset, len)) return Status::kCorrupt;
    const uint64_t at = uint64_t{unit} * kMiniSectorSize + offset;
    for (std::size_t done = 0; done < len;) {
      const uint64_t from = at + done;
      const std::size_t n = MiniStreamRun(from, len - done);
      // The position in the mini stream picks a sector from its chain, and the remainder is the
      // offset there; the call then takes the regular branch.
      const Status status = ReadUnits(false, mini_stream_chain_[from / sector_size_], from % sector_size_,
                                      static_cast<char*>(buffer) + done, static_cast<uint32_t>(n));
      if (status != Status::kOk) return status;
      done += n;
    }
    return Status::kOk;
  }
  // With a zero length this may wrap, but the next line returns before the value is used.
  const uint64_t last = unit + (uint64_t{offset} + len - 1) / sector_size_;
  if (len == 0) return Status::kOk;
  if (last >= fat_.size()) return Status::kCorrupt;
  const uint64_t at = (uint64_t{unit} + 1) * sector_size_ + offset;
  // A sector wholly beyond the end of the file is damage; the rest of a last
  // sector that its writer cut short reads as zeros.
  if (at >= file_size_) return Status::kCorrupt;
  std::size_t got = 0;
  const Status status = access_->ReadAt(at, buffer, len, &got);
  if (status != Status::kOk) return status;
  std::memset(static_cast<char*>(buffer) + got, 0, len - got);
  return Status::kOk;
}

Status CompoundFile::WriteUnits(bool mini, uint32_t unit, uint32_t offset, const void* buffer, uint32_t len) {
  if (mini) {
    if (len == 0) return Status::kOk;
    if (!MiniRunInStream(unit, offset, len)) return Status::kCorrupt;
    const uint64_t at = uint64_t{unit} * kMiniSectorSize + offset;
    for (std::size_t done = 0; done < len;) {
      const uint64_t to = at + done;
      const std::size_t n = MiniStreamRun(to, len - done);
      const Status status = WriteUnits(false, mini_stream_chain_[to / sector_size_], to % sector_size_,
                                       static_cast<const char*>(buffer) + done, static_cast<uint32_t>(n));
      if (status != Status::kOk) return status;
      done += n;
    }
    return Status::kOk;
  }
  if (len == 0) return Status::kOk;
  const uint64_t last = unit + (uint64_t{offset} + len - 1) / sector_size_;
  // A write must stay within sectors the FAT describes, but may reach past the present end of the
  // file, which is how the file grows.
  if (last >= fat_.size()) return Status::kCorrupt;
  // Set before the attempt, because a failed write may still have changed the file.
  written_ = true;
  const uint64_t at = (uint64_t{unit} + 1) * sector_size_ + offset;
  const Status status = access_->WriteAt(at, buffer, len);
  // Reads refuse positions from file_size_ on, so it has to follow each successful write.
  if (status == Status::kOk) file_size_ = std::max(file_size_, at + len);
  return status;
}

// Marks the table sector that holds the unit's entry, as Flush rewrites whole table sectors: with
// 128 entries in each, unit 300 marks index 2.
void CompoundFile::MarkTable(bool mini, uint32_t unit) {
  (mini ? dirty_mini_fat_ : dirty_fat_).insert(unit / EntriesPerSector());
}

void CompoundFile::Link(bool mini, uint32_t unit, uint32_t next) {
  uint32_t& entry = (mini ? mini_fat_ : fat_)[unit];
  // Only a link from one unit to another can be inside a kept chain; an
  // end mark or a free entry is at most its last unit, whose entry a walk
  // does not read.
  if (entry <= kMaxRegularSector) ForgetKeptChains(mini);
  entry = next;
  MarkTable(mini, unit);
}

void CompoundFile::FreeUnit(bool mini, uint32_t unit) {
  // Link alone would keep the chains when the freed unit is a chain's last, whose entry is an end
  // mark, and a kept chain would go on naming a free sector.
  ForgetKeptChains(mini);
  Link(mini, unit, kFreeSector);
  uint32_t& hint = mini ? mini_hint_ : fat_hint_;
  // Allocation searches upwards from the hint, so the hint must not lie above a free unit or that
  // unit would be missed.
  hint = std::min(hint, unit);
}

Status CompoundFile::AllocateUnit(bool mini, uint32_t* unit) {
  if (!mini) return AllocateSector(unit);
  Status status = AllocateMiniSector(unit);
  if (status != Status::kOk) return status;
  // A reused mini sector still holds old bytes, so it is cleared here; AllocateSector does the
  // same for regular ones.
  const uint8_t zeros[kMiniSectorSize] = {};
  status = WriteUnits(true, *unit, 0, zeros, kMiniSectorSize);
  if (status != Status::kOk) FreeUnit(true, *unit);
  return status;
}

Status CompoundFile::AllocateSector(uint32_t* sector) {
  // After GrowFat the search goes on in the new entries and skips those the table took for itself:
  // a full table of 128 entries grows to 256, entry 128 is the new FAT sector, and 129 is the
  // first that can be handed out.
  for (;;) {
    while (fat_hint_ < fat_.size() && fat_[fat_hint_] != kFreeSector) ++fat_hint_;
    if (fat_hint_ < fat_.size()) break;
    const Status status = GrowFat();
    if (status != Status::kOk) return status;
  }
  *sector = fat_hint_++;
  // The sector becomes a chain of one; callers that extend a chain then link its former last
  // sector to it.
  Link(false, *sector, kEndOfChain);
  // Every sector the file holds is whole, even before its owner fills it.
  const std::vector<uint8_t> zeros(sector_size_, 0);
  const Status status = WriteSector(*sector, zeros.data());
  if (status != Status::kOk) FreeUnit(false, *sector);
  return status;
}

// Adds one FAT sector's worth of free entries, in memory only; the new sectors reach the file with
// Flush.
Status CompoundFile::GrowFat() {
  const uint32_t per = EntriesPerSector();
  const uint64_t first = fat_.size();
  if (first + per > kMaxRegularSector) return Status::kTooLarge;
  // The new FAT sector takes the first sector it describes.
  const uint32_t fat_sector = static_cast<uint32_t>(first);
  fat_.resize(first + per, kFreeSector);
  fat_[fat_sector] = kFatSector;
  fat_sectors_.push_back(fat_sector);
  // Its index is first / per, the position fat_sector was just given in fat_sectors_.
  MarkTable(false, fat_sector);
  header_dirty_ = true;
  // FAT sectors past the header's list are listed in DIFAT sectors.
  difat_dirty_ = difat_dirty_ || fat_sectors_.size() > kHeaderDifatEntries;
  // The header lists 109 FAT sectors and a 512-byte DIFAT sector 127 more, so the 110th FAT sector
  // needs the first DIFAT sector and the 237th the second.
  if (fat_sectors_.size() > kHeaderDifatEntries + difat_sectors_.size() * (per - 1)) {
    const uint32_t difat_sector = fat_sector + 1;
    // This entry lies in the table sector marked above, so it needs no mark of its own.
    fat_[difat_sector] = kDifatSector;
    difat_sectors_.push_back(difat_sector);
    difat_dirty_ = true;
  }
  return Status::kOk;
}

Status CompoundFile::AllocateMiniSector(uint32_t* mini) {
  const uint64_t capacity = mini_stream_size_ / kMiniSectorSize;
  // A free entry is usable only if the mini stream has bytes for it; entries past its end are
  // reached by appending.
  const uint64_t limit = std::min<uint64_t>(mini_fat_.size(), capacity);
  while (mini_hint_ < limit && mini_fat_[mini_hint_] != kFreeSector) ++mini_hint_;
  if (mini_hint_ < limit) {
    *mini = mini_hint_++;
    Link(true, *mini, kEndOfChain);
    return Status::kOk;
  }
  // Append a mini sector at the end of the mini stream.
  const uint64_t next = capacity;
  if (next > mini_fat_.size()) return Status::kCorrupt;  // a mini stream longer than its table
  Status status;
  // The table is full: with 128 entries in a sector this happens at mini sectors 128, 256 and so
  // on, and at 0 for the first one.
  if (next == mini_fat_.size()) {
    uint32_t sector = 0;
    if ((status = AllocateSector(&sector)) != Status::kOk) return status;
    // The first mini FAT sector is recorded in the header, later ones are linked to the one
    // before.
    if (mini_fat_chain_.empty()) {
      Put32(header_.data() + kHeaderFirstMiniFat, sector);
    } else {
      Link(false, mini_fat_chain_.back(), sector);
    }
    mini_fat_chain_.push_back(sector);
    mini_fat_.resize(mini_fat_.size() + EntriesPerSector(), kFreeSector);
    // Marked now because the allocation below can still fail. The sector is already part of the
    // chain, and its entries on disk would otherwise stay zero instead of free.
    MarkTable(true, static_cast<uint32_t>(next));
    header_dirty_ = true;
  }
  const uint64_t new_size = (next + 1) * kMiniSectorSize;
  // A 512-byte sector holds 8 mini sectors, so the ninth, with a new size of 576, is the first to
  // need a second one.
  if (new_size > mini_stream_chain_.size() * uint64_t{sector_size_}) {
    uint32_t sector = 0;
    if ((status = AllocateSector(&sector)) != Status::kOk) return status;
    if (mini_stream_chain_.empty()) {
      directory_[kRootEntryId].start = sector;
    } else {
      Link(false, mini_stream_chain_.back(), sector);
    }
    mini_stream_chain_.push_back(sector);
  }
  // The sizes change only after both allocations have succeeded. The root entry stores the mini
  // stream's start and size, so it must change along with mini_stream_size_.
  mini_stream_size_ = new_size;
  directory_[kRootEntryId].size = new_size;
  directory_.MarkDirty(kRootEntryId);
  *mini = static_cast<uint32_t>(next);
  mini_hint_ = *mini + 1;
  Link(true, *mini, kEndOfChain);
  return Status::kOk;
}

// Extends the directory chain until its sectors hold every entry in memory. The chain must not be
// empty, which both CreateNew and ReadDirectory see to.
Status CompoundFile::EnsureDirectorySectors() {
  const uint32_t per_sector = sector_size_ / kEntrySize;
  while (directory_chain_.size() * per_sector < directory_.size()) {
    uint32_t sector = 0;
    const Status status = AllocateSector(&sector);
    if (status != Status::kOk) return status;
    Link(false, directory_chain_.back(), sector);
    directory_chain_.push_back(sector);
    // Marking the first entry makes Flush write the whole sector, so its spare slots become proper
    // unused entries in place of the zeros from AllocateSector.
    directory_.MarkDirty(static_cast<uint32_t>((directory_chain_.size() - 1) * per_sector));
    header_dirty_ = header_dirty_ || major_version_ == kVersion4;  // version 4 counts directory sectors
  }
  return Status::kOk;
}

// Takes a directory entry and makes sure the file has room for it now, so that lack of space shows
// here and not at the next Flush.
Status CompoundFile::ReserveEntry(uint8_t type, uint32_t* id) {
  *id = directory_.Allocate(type);
  const Status status = EnsureDirectorySectors();
  if (status != Status::kOk) {
    directory_.Release(*id);
    // The argument is the number of entries the chain's sectors hold: 2 sectors of 512 bytes hold
    // 8.
    directory_.DropTail(static_cast<uint32_t>(directory_chain_.size() * (sector_size_ / kEntrySize)));
  }
  return status;
}

Status CompoundFile::Flush() {
  if (!writable()) return Status::kOk;
  // This comes before the tables because new directory sectors change the FAT written below.
  Status status = EnsureDirectorySectors();
  if (status != Status::kOk) return status;
  // The tables go first and the directory after them, the header last: a
  // write that fails part-way leaves sectors taken but nothing pointing at
  // sectors that are not there.
  std::vector<uint8_t> sector(sector_size_);
  const uint32_t per = EntriesPerSector();
  for (const uint32_t index : dirty_mini_fat_) {
    for (uint32_t i = 0; i < per; ++i) Put32(sector.data() + 4 * i, mini_fat_[index * per + i]);
    if ((status = WriteSector(mini_fat_chain_[index], sector.data())) != Status::kOk) return status;
  }
  // The marks are cleared only after all these writes succeeded, so a Flush that failed can be
  // repeated.
  dirty_mini_fat_.clear();
  for (const uint32_t index : dirty_fat_) {
    for (uint32_t i = 0; i < per; ++i) Put32(sector.data() + 4 * i, fat_[index * per + i]);
    if ((status = WriteSector(fat_sectors_[index], sector.data())) != Status::kOk) return status;
  }
  dirty_fat_.clear();

  if (difat_dirty_) {
    for (std::size_t d = 0; d < difat_sectors_.size(); ++d) {
      for (uint32_t i = 0; i + 1 < per; ++i) {
        // Continues the header's list: with 109 entries there and 127 in each DIFAT sector, the
        // second one starts at 109 + 127 = 236. Slots past the last FAT sector are marked free.
        const std::size_t k = kHeaderDifatEntries + d * (per - 1) + i;
        Put32(sector.data() + 4 * i, k < fat_sectors_.size() ? fat_sectors_[k] : kFreeSector);
      }
      Put32(sector.data() + 4 * (per - 1), d + 1 < difat_sectors_.size() ? difat_sectors_[d + 1] : kEndOfChain);
      if ((status = WriteSector(difat_sectors_[d], sector.data())) != Status::kOk) return status;
    }
    difat_dirty_ = false;
  }

  const uint32_t per_sector = sector_size_ / kEntrySize;
  for (const uint32_t index : directory_.dirty_sectors()) {
    for (uint32_t i = 0; i < per_sector; ++i) {
      const uint32_t id = index * per_sector + i;
      // The last sector may have more slots than there are entries; the rest are written as
      // unused.
      SerializeEntry(id < directory_.size() ? directory_[id] : DirEntry{}, sector.data() + i * kEntrySize);
    }
    if ((status = WriteSector(directory_chain_[index], sector.data())) != Status::kOk) return status;
  }
  directory_.ClearDirty();

  if (header_dirty_) {
    uint8_t* h = header_.data();
    Put32(h + kHeaderFatSectorCount, static_cast<uint32_t>(fat_sectors_.size()));
    Put32(h + kHeaderFirstDirSector, directory_chain_.front());
    if (major_version_ == kVersion4) {
      Put32(h + kHeaderDirSectorCount, static_cast<uint32_t>(directory_chain_.size()));
    }
    Put32(h + kHeaderMiniFatCount, static_cast<uint32_t>(mini_fat_chain_.size()));
    // The header of a new file is zero here, which would point at sector 0. A mini FAT that exists
    // had its start put in by AllocateMiniSector or read by Load.
    if (mini_fat_chain_.empty()) Put32(h + kHeaderFirstMiniFat, kEndOfChain);
    Put32(h + kHeaderFirstDifat, difat_sectors_.empty() ? kEndOfChain : difat_sectors_.front());
    Put32(h + kHeaderDifatCount, static_cast<uint32_t>(difat_sectors_.size()));
    for (uint32_t i = 0; i < kHeaderDifatEntries; ++i) {
      Put32(h + kHeaderDifat + 4 * i, i < fat_sectors_.size() ? fat_sectors_[i] : kFreeSector);
    }
    // The header does not go through WriteUnits, so written_ and file_size_ are kept up to date
    // here.
    written_ = true;
    if ((status = access_->WriteAt(0, h, kHeaderSize)) != Status::kOk) return status;
    file_size_ = std::max<uint64_t>(file_size_, kHeaderSize);
    header_dirty_ = false;
  }
  return Status::kOk;
}

}  // namespace platform::cfb
