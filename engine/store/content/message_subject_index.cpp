#include "engine/store/content/message_subject_index.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/store/content/record_layout.h"
#include "engine/store/content/record_message_index.h"
#include "engine/store/content/record_stream.h"
#include "platform/text_case.h"

namespace {

constexpr int kRecordSize = record_layout::kMessageListRecordSize;

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(platform::FoldCase(static_cast<unsigned char>(c)));
  return folded;
}

}  // namespace

void MessageSubjectIndex::Drop() {
  built_ = false;
  size_ = 0;
  offsets_.clear();
  filled_rooms_.clear();
}

void MessageSubjectIndex::Add(const char* record, uint32_t offset) {
  std::string_view subject;
  std::size_t room = 0;
  if (!MessageInfoSubject(record, &subject, &room)) return;  // carries no subject at all
  offsets_[Folded(subject)].push_back(offset);
  if (subject.size() == room) filled_rooms_.insert(room);
}

bool MessageSubjectIndex::Track(TStream& index) {
  const uint32_t size = index.Size();
  if (!index.IsOpen() || size % kRecordSize != 0) {
    Drop();
    return false;
  }
  if (built_ && size == size_) return true;
  if (!built_ || size < size_) {
    Drop();
    uint32_t offset = 0;
    VisitRecords(index, kRecordSize, [&](const char* record) {
      Add(record, offset);
      offset += kRecordSize;
      return false;
    });
    size_ = offset;
    built_ = true;
  }
  // The records appended since the index last read the stream.
  index.Seek(static_cast<int32_t>(size_), 0);
  char record[kRecordSize];
  while (size_ < size && index.Read(record, kRecordSize) == kRecordSize) {
    Add(record, size_);
    size_ += kRecordSize;
  }
  if (size_ != size) Drop();  // a record could not be read
  return built_;
}

std::vector<uint32_t> MessageSubjectIndex::Candidates(const char* subject) const {
  // A record keeps a subject shorter than its room whole, so it carries
  // only that very subject; one that fills its room carries every subject
  // that begins with it.
  const std::string folded = Folded(subject);
  std::vector<uint32_t> found;
  const auto add = [&](const std::string& key) {
    const auto at = offsets_.find(key);
    if (at != offsets_.end()) found.insert(found.end(), at->second.begin(), at->second.end());
  };
  add(folded);
  for (const std::size_t room : filled_rooms_) {
    if (room >= folded.size()) break;
    add(folded.substr(0, room));
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}
