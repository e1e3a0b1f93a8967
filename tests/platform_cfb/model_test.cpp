// Long random sequences of operations applied to a file and to a plain
// in-memory model must agree, and olefile must still read the file.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "platform/text_case.h"
#include "tests/platform_cfb/cfb_test_support.h"
#include "tests/support/temp_dir.h"

namespace cfbtest {
namespace {

// The model: streams by path ("dir/name" or "name") with their bytes, and
// the storages. Element names are kept as first spelled; lookups ignore case.
struct Model {
  std::map<std::string, std::string> streams;
  std::set<std::string> storages;

  // An empty storage means the root, so Key("", "INFO") is "INFO" and Key("1", "INFO") is
  // "1/INFO".
  static std::string Key(const std::string& storage, const std::string& name) {
    return storage.empty() ? name : storage + "/" + name;
  }
  // The key of an existing element whose name equals name ignoring case.
  std::string Find(const std::string& storage, const std::string& name) const {
    // The result keeps the spelling the model stored, which may differ in case from name. When
    // nothing matches it is "", which is not a key of either container, so callers can pass it
    // straight to count().
    for (const auto& [key, bytes] : streams) {
      if (SameIn(storage, name, key)) return key;
    }
    for (const std::string& key : storages) {
      if (SameIn(storage, name, key)) return key;
    }
    return "";
  }
  static bool SameIn(const std::string& storage, const std::string& name, const std::string& key) {
    const std::string prefix = storage.empty() ? "" : storage + "/";
    // The slash in the prefix tells "1" from "10": for storage "1" the key "10/INFO" fails here,
    // and so does "1" itself, being shorter than "1/".
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string rest = key.substr(prefix.size());
    // A further slash means the key lies deeper. Searching the root, "1/INFO" is not an element
    // named "INFO".
    return rest.find('/') == std::string::npos && platform::EqualsNoCase(rest.c_str(), name.c_str());
  }
  // Takes a stream, or a storage with the streams in it, and does nothing for a key that is
  // absent. The added slash keeps the streams of "10" when "1" goes.
  void Destroy(const std::string& key) {
    streams.erase(key);
    storages.erase(key);
    for (auto it = streams.begin(); it != streams.end();) {
      it = it->first.rfind(key + "/", 0) == 0 ? streams.erase(it) : std::next(it);
    }
  }
  Listing Expected() const;
};

std::string Hex8(uint32_t value) {
  char text[9];
  snprintf(text, sizeof text, "%08x", value);
  return text;
}

// Builds the same lines as the listings it is compared with. Both loops fill one map sorted by
// escaped key, so the order of storages and streams here does not matter.
Listing Model::Expected() const {
  Listing out;
  for (const std::string& key : storages) out[Escape(key)] = "storage " + Escape(key);
  for (const auto& [key, bytes] : streams) {
    out[Escape(key)] = "stream " + Escape(key) + " " + std::to_string(bytes.size()) + " " + Hex8(Crc32(bytes));
  }
  return out;
}

TEST(ModelTest, RandomOperationsAgreeWithTheModel) {
  qvtest::TempDir dir;
  const std::string path = dir.File("model.cfb");
  std::shared_ptr<Storage> root;
  ASSERT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kOk);
  Model model;
  // The fixed seed lets a failing step come back on the next run.
  std::mt19937 random(20261221);
  // "INFO" and "info", "B" and "b" test lookups that ignore case. The long name has 31 characters,
  // the most the format holds. "1", "2" and "Announcement" are storage names too, so a stream can
  // take a storage's place in the root, and the other way round.
  const char* names[] = {"INFO", "info", "CONTENT", "MESSAGE LIST", "a", "B", "b", "long name of thirty-one chars..",
                         "1", "2", "10", "Announcement"};
  const char* storage_names[] = {"", "1", "2", "Announcement"};
  auto pick = [&](auto& list) { return std::string(list[random() % std::size(list)]); };
  // Sizes that cross the mini stream cutoff and sector boundaries often.
  auto size = [&]() -> std::size_t {
    const std::size_t around[] = {0, 1, 63, 64, 511, 512, 4095, 4096, 4097, 10000, 70000};
    // Two draws in three land on a listed size plus 0 to 2, so 4095 can give 4095, 4096 or 4097.
    // The rest spread over 0 to 8999.
    return random() % 3 ? around[random() % std::size(around)] + random() % 3 : random() % 9000;
  };
  auto storage = [&](const std::string& where) -> std::shared_ptr<Storage> {
    if (where.empty()) return root;
    std::shared_ptr<Storage> sub;
    return root->OpenStorage(where, kOpenWrite, &sub) == Status::kOk ? sub : nullptr;
  };

  for (int step = 0; step < 1500; ++step) {
    std::string where = pick(storage_names);
    // A storage that does not exist at this step is replaced by the root, so the open below has to
    // succeed.
    if (!where.empty() && !model.storages.count(where)) where.clear();
    std::shared_ptr<Storage> in = storage(where);
    ASSERT_NE(in, nullptr);
    const std::string name = pick(names);
    const std::string found = model.Find(where, name);
    const int action = static_cast<int>(random() % 10);
    SCOPED_TRACE("step " + std::to_string(step) + " action " + std::to_string(action) + " " + where + "/" + name);
    if (action <= 2) {  // create or replace a stream
      const std::string bytes = Pattern(static_cast<uint32_t>(step), size());
      PutStream(*in, name, bytes);
      // The old key goes first because the new one may be spelled otherwise: "info" put over
      // "INFO" must leave one stream. If a storage had the name, its streams go with it.
      if (!found.empty()) model.Destroy(found);
      model.streams[Model::Key(where, name)] = bytes;
    } else if (action <= 4 && model.streams.count(found)) {  // write somewhere, maybe past the end
      std::unique_ptr<Stream> stream;
      ASSERT_EQ(in->OpenStream(name, kOpenWrite, &stream), Status::kOk);
      std::string& bytes = model.streams[found];
      // The offset reaches up to 4999 bytes past the end, and the modulus stays above zero for an
      // empty stream.
      const std::size_t at = random() % (bytes.size() + 5000);
      const std::string piece = Pattern(static_cast<uint32_t>(step), size() / 2);
      ASSERT_EQ(stream->Seek(static_cast<int64_t>(at), Stream::Origin::kBegin, nullptr), Status::kOk);
      WriteAll(*stream, piece);
      // Seeking past the end and writing nothing must not grow the stream. With 100 bytes, a
      // 10-byte piece at 3000 gives 3010 bytes with zeros from 100 to 2999; an empty piece leaves
      // 100.
      if (!piece.empty()) {
        if (bytes.size() < at + piece.size()) bytes.resize(at + piece.size(), '\0');
        bytes.replace(at, piece.size(), piece);
      }
      ASSERT_TRUE(ReadAll(*stream) == bytes);
    } else if (action == 5 && model.streams.count(found)) {  // resize
      std::unique_ptr<Stream> stream;
      ASSERT_EQ(in->OpenStream(name, kOpenWrite, &stream), Status::kOk);
      const std::size_t new_size = size();
      ASSERT_EQ(stream->SetSize(new_size), Status::kOk);
      model.streams[found].resize(new_size, '\0');
      ASSERT_TRUE(ReadAll(*stream) == model.streams[found]);
    } else if (action == 6 && !found.empty()) {  // destroy
      ASSERT_EQ(in->DestroyElement(name), Status::kOk);
      model.Destroy(found);
    } else if (action == 7 && !found.empty()) {  // rename
      const std::string to = pick(names);
      const std::string clash = model.Find(where, to);
      const Status status = in->RenameElement(name, to);
      // A clash with the element itself is allowed, so renaming "INFO" to "info" must succeed.
      if (!clash.empty() && clash != found) {
        ASSERT_EQ(status, Status::kAlreadyExists);
      } else if (model.storages.count(found)) {
        // The keys of a storage's streams begin with its name, so a lasting rename would mean
        // rewriting them all.
        ASSERT_EQ(status, Status::kOk);  // storage renames keep the model's storage names fixed: undo it
        ASSERT_EQ(in->RenameElement(to, name), Status::kOk);
      } else {
        ASSERT_EQ(status, Status::kOk);
        model.streams[Model::Key(where, to)] = model.streams[found];
        // When the new key equals the old one, the assignment above changed nothing, and erasing
        // would lose the stream.
        if (Model::Key(where, to) != found) model.streams.erase(found);
      }
    } else if (action == 8 && where.empty()) {  // create or replace a storage
      const std::string sub = pick(storage_names);
      // Destroy(sub) below needs the exact key, so a name held under another spelling is passed
      // over.
      if (sub.empty() || (!model.Find("", sub).empty() && model.Find("", sub) != sub)) continue;
      std::shared_ptr<Storage> created;
      ASSERT_EQ(root->CreateStorage(sub, kMakeNew, &created), Status::kOk);
      // Creating over an existing element must leave an empty storage, so the model drops the old
      // stream, or the old storage and its streams.
      model.Destroy(sub);
      model.storages.insert(sub);
    } else if (action == 9 && step % 7 == 0) {  // close and open again
      // For the root, in shares ownership with root, so both must be let go before the file is
      // opened again.
      in.reset();
      root.reset();
      ASSERT_EQ(Storage::OpenFile(path, kOpenWrite, &root), Status::kOk);
    }
    in.reset();
    if (step % 100 == 99) {
      ASSERT_EQ(ListTree(*root), model.Expected());
    }
  }
  ASSERT_EQ(ListTree(*root), model.Expected());
  // The file is closed before olefile reads it, so this checks what reached the disk.
  root.reset();
  EXPECT_EQ(OlefileListing(path), model.Expected());
}

}  // namespace
}  // namespace cfbtest
