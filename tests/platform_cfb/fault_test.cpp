// Faults of the file under a compound file, injected where they happen
// (faulty_file_system.h): a failed or short write anywhere in a change, a
// failed resize. Each fails only the operation that met it, and the file
// stays one that this layer and olefile read alike.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform_cfb/cfb_test_support.h"
#include "tests/platform_cfb/faulty_file_system.h"
#include "tests/support/temp_dir.h"

namespace cfbtest {
namespace {

class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::CreateFile(path_, kMakeNew, &root), Status::kOk);
    PutStream(*root, "keep", Pattern(1, 700));
    PutStream(*root, "CONTENT", Pattern(2, 9000));
    std::shared_ptr<Storage> item;
    ASSERT_EQ(root->CreateStorage("item", kMakeNew, &item), Status::kOk);
    PutStream(*item, "INFO", Pattern(3, 256));
  }

  // Changes of every kind, each noting whether it reported success. (A
  // fault met while an object is released fails nothing: its write-out is
  // made again by the next one.)
  struct Outcome {
    bool added = false, grown = false, made = false, destroyed = false;
  };
  Outcome Change(Storage& root) {
    Outcome done;
    std::unique_ptr<Stream> stream;
    uint32_t written = 0;
    const std::string added = Pattern(4, 6000);
    done.added = root.CreateStream("added", kMakeNew, &stream) == Status::kOk &&
                 stream->Write(added.data(), static_cast<uint32_t>(added.size()), &written) == Status::kOk;
    stream.reset();
    done.grown = root.OpenStream("CONTENT", kOpenWrite, &stream) == Status::kOk &&
                 stream->Seek(0, Stream::Origin::kEnd, nullptr) == Status::kOk &&
                 stream->Write(added.data(), 3000, &written) == Status::kOk;
    stream.reset();
    std::shared_ptr<Storage> item;
    done.made = root.CreateStorage("new item", kMakeNew, &item) == Status::kOk &&
                item->CreateStream("INFO", kMakeNew, &stream) == Status::kOk &&
                stream->Write(added.data(), 100, &written) == Status::kOk;
    stream.reset();
    item.reset();
    done.destroyed = root.DestroyElement("item") == Status::kOk;
    return done;
  }

  // Opens the file without faults and checks it against the outcome.
  void CheckFile(const Outcome& done) {
    bool refused = false;
    const Listing listing = OlefileListing(path_, &refused);
    EXPECT_FALSE(refused);
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::OpenFile(path_, kOpenRead, &root), Status::kOk);
    EXPECT_EQ(listing, ListTree(*root));
    EXPECT_TRUE(GetStream(*root, "keep") == Pattern(1, 700));
    std::unique_ptr<Stream> stream;
    if (done.added) {
      EXPECT_TRUE(GetStream(*root, "added") == Pattern(4, 6000));
    }
    ASSERT_EQ(root->OpenStream("CONTENT", kOpenRead, &stream), Status::kOk);
    const std::string content = ReadAll(*stream);
    EXPECT_TRUE(content.substr(0, 9000) == Pattern(2, 9000));
    if (done.grown) {
      EXPECT_TRUE(content.substr(9000) == Pattern(4, 6000).substr(0, 3000));
    }
    std::shared_ptr<Storage> item;
    if (done.made) {
      ASSERT_EQ(root->OpenStorage("new item", kOpenRead, &item), Status::kOk);
      EXPECT_TRUE(GetStream(*item, "INFO") == Pattern(4, 100));
    }
    // A destroy whose write-out failed is still made in memory, and the next
    // write-out that succeeds takes it to the file.
    if (done.destroyed) {
      EXPECT_EQ(root->OpenStorage("item", kOpenRead, &item), Status::kNotFound);
    }
  }

  qvtest::TempDir dir_;
  const std::string path_ = dir_.File("file.cfb");
};

TEST_F(FaultTest, AWriteThatFailsAnywhereFailsOnlyItsOperation) {
  const std::string before = qvtest::ReadFile(path_);
  // Write n of the changes fails, for every n until the changes need fewer.
  for (int n = 1;; ++n) {
    SCOPED_TRACE("failing write " + std::to_string(n));
    qvtest::WriteFile(path_, before);
    FaultyFileSystem files;
    files.faults().failing_write = n;
    Outcome done;
    {
      std::shared_ptr<Storage> root;
      ASSERT_EQ(Storage::OpenFile(path_, kOpenWrite, &root, files), Status::kOk);
      done = Change(*root);
    }
    if (files.faults().faults == 0) {
      EXPECT_TRUE(done.added && done.grown && done.made && done.destroyed);
      EXPECT_GT(n, 10);
      break;
    }
    CheckFile(done);
  }
}

TEST_F(FaultTest, AFullDiskCutsAWriteShortAndFailsOnlyItsOperation) {
  const std::string before = qvtest::ReadFile(path_);
  for (uint64_t room = 0;; room += 512) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes more");
    qvtest::WriteFile(path_, before);
    FaultyFileSystem files;
    files.faults().size_limit = before.size() + room;
    Outcome done;
    {
      std::shared_ptr<Storage> root;
      ASSERT_EQ(Storage::OpenFile(path_, kOpenWrite, &root, files), Status::kOk);
      done = Change(*root);
    }
    CheckFile(done);
    if (files.faults().faults == 0) break;
  }
}

TEST_F(FaultTest, ACreateWhoseDirectorySectorIsRefusedLeavesNoEntry) {
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::OpenFile(path_, kOpenWrite, &root), Status::kOk);
    // With the root entry and the four others, the two directory sectors are full.
    for (const char* name : {"fill1", "fill2", "fill3"}) PutStream(*root, name, "x");
  }
  FaultyFileSystem files;
  files.faults().size_limit = qvtest::ReadFile(path_).size();
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::OpenFile(path_, kOpenWrite, &root, files), Status::kOk);
    std::unique_ptr<Stream> stream;
    EXPECT_EQ(root->CreateStream("new", kOpenWrite, &stream), Status::kTooLarge);
    // Replacing waits for the sector too: the element replaced is kept.
    EXPECT_EQ(root->CreateStream("keep", kMakeNew, &stream), Status::kTooLarge);
    EXPECT_TRUE(GetStream(*root, "keep") == Pattern(1, 700));
    files.faults().size_limit = ~0ull;
    PutStream(*root, "later", "y");  // the next change that succeeds
  }
  std::shared_ptr<Storage> root;
  ASSERT_EQ(Storage::OpenFile(path_, kOpenWrite, &root), Status::kOk);
  std::vector<ElementInfo> elements;
  ASSERT_EQ(root->List(&elements), Status::kOk);
  std::string names;
  for (const ElementInfo& e : elements) names += e.name + ",";
  EXPECT_EQ(names, "item,keep,fill1,fill2,fill3,later,CONTENT,");
  std::unique_ptr<Stream> stream;
  EXPECT_EQ(root->CreateStream("new", kOpenWrite, &stream), Status::kOk);
}

TEST_F(FaultTest, AResizeThatFailsLeavesTheFileLongerButSound) {
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::OpenFile(path_, kOpenWrite, &root), Status::kOk);
    PutStream(*root, "last", Pattern(5, 100000));
  }
  const std::size_t before = qvtest::ReadFile(path_).size();
  FaultyFileSystem files;
  files.faults().truncate_fails = true;
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::OpenFile(path_, kOpenWrite, &root, files), Status::kOk);
    ASSERT_EQ(root->DestroyElement("last"), Status::kOk);
  }
  EXPECT_EQ(files.faults().faults, 1);  // freeing the end of the file was tried
  EXPECT_EQ(qvtest::ReadFile(path_).size(), before);
  CheckFile(Outcome{});
}

}  // namespace
}  // namespace cfbtest
