// Files this layer writes are read byte for byte by python3-olefile and by
// gsf; files gsf writes are read by this layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "tests/platform_cfb/cfb_test_support.h"
#include "tests/support/temp_dir.h"

namespace cfbtest {
namespace {

// A content-file-like tree: many small streams, the sizes around the mini
// stream cutoff, one 10 MB stream, and items deleted and added again.
void WriteMixedTree(const std::string& path) {
  std::shared_ptr<Storage> root;
  ASSERT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kOk);
  PutStream(*root, "INFO", Pattern(1, 128 * 9));
  PutStream(*root, "MESSAGE LIST", Pattern(2, 128 * 40));
  for (int i = 1; i <= 40; ++i) {
    std::shared_ptr<Storage> item;
    ASSERT_EQ(root->CreateStorage(std::to_string(i), kMakeNew, &item), Status::kOk);
    PutStream(*item, "INFO", Pattern(100 + i, 128 * (1 + i % 5)));
    PutStream(*item, "CONTENT", Pattern(200 + i, static_cast<std::size_t>(i) * 397));
  }
  for (int i = 1; i <= 40; i += 3) ASSERT_EQ(root->DestroyElement(std::to_string(i)), Status::kOk);
  for (int i = 1; i <= 40; i += 6) {
    std::shared_ptr<Storage> item;
    ASSERT_EQ(root->CreateStorage(std::to_string(i), kMakeNew, &item), Status::kOk);
    PutStream(*item, "CONTENT", Pattern(300 + i, 5000));
  }
  std::shared_ptr<Storage> sizes;
  ASSERT_EQ(root->CreateStorage("Sizes \xE9t\xE9", kMakeNew, &sizes), Status::kOk);
  for (const std::size_t size : {0, 1, 63, 64, 65, 4095, 4096, 4097, 8192}) {
    PutStream(*sizes, "s" + std::to_string(size), Pattern(static_cast<uint32_t>(size), size));
  }
  PutStream(*sizes, "ten megabytes", Pattern(9, 10 * 1024 * 1024));
}

TEST(InteropTest, OlefileReadsWhatTheLayerWrote) {
  qvtest::TempDir dir;
  const std::string path = dir.File("mixed.cfb");
  WriteMixedTree(path);
  std::shared_ptr<Storage> root;
  ASSERT_EQ(Storage::OpenFile(path, kOpenRead, &root), Status::kOk);
  const Listing ours = ListTree(*root);
  EXPECT_GT(ours.size(), 100u);
  EXPECT_EQ(OlefileListing(path), ours);
  const std::string key = "Sizes\\x20\\xe9t\\xe9/s4096";
  ASSERT_EQ(ours.count(key), 1u);
  EXPECT_EQ(ours.at(key).substr(0, key.size() + 12), "stream " + key + " 4096");
}

TEST(InteropTest, GsfListsAndCatsWhatTheLayerWrote) {
  qvtest::TempDir dir;
  const std::string path = dir.File("mixed.cfb");
  WriteMixedTree(path);
  int code = 0;
  const std::string listing = qvtest::RunCommand("gsf list " + Quote(path), &code);
  ASSERT_EQ(code, 0) << listing;
  // Lines "f <date> <size> <path>" for streams.
  std::istringstream lines(listing);
  std::string line;
  int streams = 0;
  while (std::getline(lines, line)) streams += line.rfind("f ", 0) == 0;
  // The root's two, INFO and CONTENT of 26 kept items, CONTENT of 7 added again, 10 sizes.
  EXPECT_EQ(streams, 2 + 26 * 2 + 7 + 10);
  EXPECT_NE(listing.find("4097 Sizes"), std::string::npos);
  for (const auto& [name, bytes] : std::map<std::string, std::string>{
           {"s4095", Pattern(4095, 4095)},
           {"s4096", Pattern(4096, 4096)},
           {"s4097", Pattern(4097, 4097)},
           {"ten megabytes", Pattern(9, 10485760)}}) {
    // gsf names elements in UTF-8.
    const std::string element = "Sizes \xC3\xA9t\xC3\xA9/" + name;
    const std::string out = qvtest::RunCommand("gsf cat " + Quote(path) + " " + Quote(element), &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(out == bytes) << name << ": " << out.size() << " bytes";
  }
  const std::string item = qvtest::RunCommand("gsf cat " + Quote(path) + " 2/CONTENT", &code);
  EXPECT_TRUE(item == Pattern(202, 2 * 397));
}

// Has gsf make dir's made.ole of the folder dir/tree, and opens it and its
// storage "tree" for writing (*top stays null on failure).
void OpenMadeByGsf(qvtest::TempDir& dir, std::shared_ptr<Storage>* root, std::shared_ptr<Storage>* top) {
  int code = 0;
  const std::string out = qvtest::RunCommand("cd " + Quote(dir.path()) + " && gsf createole made.ole tree 2>&1", &code);
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Storage::OpenFile(dir.File("made.ole"), kOpenWrite, root), Status::kOk);
  ASSERT_EQ((*root)->OpenStorage("tree", kOpenWrite, top), Status::kOk);
}

TEST(InteropTest, TheLayerReadsWhatGsfWrote) {
  qvtest::TempDir dir;
  const std::string tree = dir.File("tree");
  std::filesystem::create_directories(tree + "/item/nested");
  const std::map<std::string, std::string> files = {
      {"INFO", Pattern(1, 640)},
      {"item/CONTENT", Pattern(2, 4096)},
      {"item/nested/big", Pattern(3, 300000)},
      {"item/nested/tiny", "x"},
  };
  for (const auto& [name, bytes] : files) qvtest::WriteFile(tree + "/" + name, bytes);
  std::shared_ptr<Storage> root, top;
  OpenMadeByGsf(dir, &root, &top);
  if (top == nullptr) return;
  int code = 0;
  for (const auto& [name, bytes] : files) {
    std::shared_ptr<Storage> storage = top;
    std::string rest = name;
    for (std::size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1)) {
      std::shared_ptr<Storage> child;
      ASSERT_EQ(storage->OpenStorage(rest.substr(0, slash), kOpenRead, &child), Status::kOk) << name;
      storage = child;
    }
    EXPECT_TRUE(GetStream(*storage, rest) == bytes) << name;
  }
  // And the file stays sound for gsf after the layer changed it.
  PutStream(*top, "added", Pattern(4, 7000));
  top.reset();
  root.reset();
  const std::string back = qvtest::RunCommand("gsf cat " + Quote(dir.File("made.ole")) + " tree/added", &code);
  EXPECT_TRUE(back == Pattern(4, 7000));
}

// gsf links siblings as one long chain, not as a balanced tree, and names
// elements in UTF-16 from UTF-8 file names, so its files hold names outside
// Windows-1252: each such character reads as "?".
TEST(InteropTest, NamesOutsideWindows1252ReadAsQuestionMarksAndAreNeverMixedUp) {
  qvtest::TempDir dir;
  const std::string tree = dir.File("tree");
  std::filesystem::create_directories(tree);
  qvtest::WriteFile(tree + "/\xE4\xB8\xAD", "one");  // U+4E2D
  qvtest::WriteFile(tree + "/\xE6\x96\x87", "two");  // U+6587
  qvtest::WriteFile(tree + "/\xC4\x80" "b", "three");  // U+0100 b
  for (int i = 0; i < 40; ++i) qvtest::WriteFile(tree + "/s" + std::to_string(i), Pattern(i, 20));
  std::shared_ptr<Storage> root, top;
  OpenMadeByGsf(dir, &root, &top);
  if (top == nullptr) return;
  int code = 0;
  std::vector<ElementInfo> elements;
  ASSERT_EQ(top->List(&elements), Status::kOk);
  std::multiset<std::string> names;
  for (const ElementInfo& e : elements) names.insert(e.name);
  EXPECT_EQ(names.count("?"), 2u);
  EXPECT_EQ(names.count("?b"), 1u);
  // Every name of the long chain is found.
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(GetStream(*top, "s" + std::to_string(i)) == Pattern(i, 20)) << i;

  // "?" stands for two elements: nothing picks one of them.
  std::unique_ptr<Stream> stream;
  EXPECT_EQ(top->OpenStream("?", kOpenRead, &stream), Status::kAmbiguousName);
  EXPECT_EQ(top->CreateStream("?", kMakeNew, &stream), Status::kAmbiguousName);
  EXPECT_EQ(top->DestroyElement("?"), Status::kAmbiguousName);
  EXPECT_EQ(top->RenameElement("?", "other"), Status::kAmbiguousName);
  EXPECT_EQ(top->RenameElement("s1", "?"), Status::kAlreadyExists);
  // "?b" stands for one, reached by its listed name in any case.
  EXPECT_EQ(GetStream(*top, "?B"), "three");
  EXPECT_EQ(top->CreateStream("?b", kOpenWrite, &stream), Status::kAlreadyExists);
  EXPECT_EQ(top->RenameElement("?b", "renamed"), Status::kOk);
  EXPECT_EQ(GetStream(*top, "renamed"), "three");
  EXPECT_EQ(top->OpenStream("?b", kOpenRead, &stream), Status::kNotFound);
  top.reset();
  root.reset();
  EXPECT_EQ(qvtest::RunCommand("gsf cat " + Quote(dir.File("made.ole")) + " tree/renamed", &code), "three");
  EXPECT_EQ(qvtest::RunCommand("gsf cat " + Quote(dir.File("made.ole")) + " tree/\xE4\xB8\xAD", &code), "one");
}

TEST(InteropTest, ElementTimesAreWhatOlefileReports) {
  qvtest::TempDir dir;
  const std::string path = dir.File("times.cfb");
  // 2001-09-09 01:46:40 UTC and 2026-12-15 09:03:07 UTC as file times.
  const FileTime created = 116444736000000000ull + 1000000000ull * 10000000;
  const FileTime modified = 116444736000000000ull + 1797325387ull * 10000000;
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kOk);
    std::shared_ptr<Storage> item;
    ASSERT_EQ(root->CreateStorage("1", kMakeNew, &item), Status::kOk);
    PutStream(*item, "INFO", "x");
    item.reset();
    ASSERT_EQ(root->SetElementTimes("1", &created, nullptr, &modified), Status::kOk);
  }
  const std::string dump = OlefileDump(path);
  EXPECT_NE(dump.find("storage 1 " + std::to_string(created) + " " + std::to_string(modified) +
                      " 2026-12-15T09:03:07\n"),
            std::string::npos)
      << dump;
}

}  // namespace
}  // namespace cfbtest
