#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/store/text/strings.h"

namespace {

std::string Part(const char* part) { return part != nullptr ? part : "<none>"; }

struct UrlCase {
  const char* text;
  const char* scheme;
  const char* user;
  const char* password;
  const char* host;
  int32_t port;
  const char* path;
};

TEST(URL, Parts) {
  const UrlCase cases[] = {
      {"ftp://user:secret@ftp.example.org:2121/site/index.htm", "ftp", "user", "secret", "ftp.example.org", 2121,
       "site/index.htm"},
      {"http://www.example.org/", "http", "<none>", "<none>", "www.example.org", 0, "<none>"},
      {"http://www.example.org", "http", "<none>", "<none>", "www.example.org", 0, "<none>"},
      {"ftp:\\\\host\\dir\\", "ftp", "<none>", "<none>", "host", 0, "dir\\"},
      {"ftp: //anonymous@host/pub", "ftp", "anonymous", "<none>", "host", 0, "pub"},
      {"host:21/pub/file.txt", "<none>", "<none>", "<none>", "host", 21, "pub/file.txt"},
      {"host/pub", "<none>", "<none>", "<none>", "host", 0, "pub"},
      {"/pub/file", "<none>", "<none>", "<none>", "pub", 0, "file"},
      {"", "<none>", "<none>", "<none>", "<none>", 0, "<none>"},
      {"mailto:list@example.org", "mailto", "list", "<none>", "example.org", 0, "<none>"},
      {"http://host:99999/x", "http", "<none>", "<none>", "host", 0, "x"},
      {"http://a@b@host/x", "http", "a@b", "<none>", "host", 0, "x"},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.text);
    const TURL url(c.text);
    EXPECT_EQ(Part(url.Scheme()), c.scheme);
    EXPECT_EQ(Part(url.User()), c.user);
    EXPECT_EQ(Part(url.Password()), c.password);
    EXPECT_EQ(Part(url.Host()), c.host);
    EXPECT_EQ(url.Port(), c.port);
    EXPECT_EQ(Part(url.Path()), c.path);
  }
  const TURL none(nullptr);
  EXPECT_EQ(none.Host(), nullptr);
}

TEST(URL, FileNameAndIsFile) {
  const TURL file("ftp://host/site/forum/index.htm");
  EXPECT_STREQ(file.FileName(), "index.htm");
  EXPECT_TRUE(file.IsFile());
  const TURL folder("ftp://host/site/forum/");
  EXPECT_STREQ(folder.FileName(), "");
  EXPECT_FALSE(folder.IsFile());
  const TURL bare("ftp://host");
  EXPECT_EQ(bare.FileName(), nullptr);
  EXPECT_FALSE(bare.IsFile());
  const TURL top("ftp://host/readme");
  EXPECT_STREQ(top.FileName(), "readme");
}

TEST(URL, FillMissingPartsExceptThePath) {
  TURL url("/incoming/file.htm");
  const TURL base("ftp://owner:pw@ftp.example.org:21/other/path");
  url.FillMissingFrom(base);
  EXPECT_STREQ(url.Scheme(), "ftp");
  EXPECT_STREQ(url.User(), "owner");
  EXPECT_STREQ(url.Password(), "pw");
  EXPECT_STREQ(url.Host(), "incoming");  // present already: kept
  EXPECT_EQ(url.Port(), 21);
  EXPECT_STREQ(url.Path(), "file.htm");
  TURL empty("");
  empty.FillMissingFrom(base);
  EXPECT_STREQ(empty.Host(), "ftp.example.org");
  EXPECT_EQ(empty.Path(), nullptr);
}

TEST(URL, Equality) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"ftp://Host/Dir/File.htm", "FTP://host/dir/file.htm", true},
      {"ftp://host/x", "ftp://user@host:21/x", true},  // user and port are not compared
      {"ftp://host/x", "http://host/x", false},
      {"ftp://host/x", "host/x", false},
      {"host/x", "host/x", true},
      {"ftp://host/x", "ftp://host/y", false},
      {"ftp://host", "ftp://host/", true},
      {"ftp://host", "ftp://other", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TURL(c.a).Equals(TURL(c.b)), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(TURL(c.b).Equals(TURL(c.a)), c.equal) << c.b << " vs " << c.a;
  }
}

TEST(URL, TextFormLeavesOutThePasswordAndFitsTheBuffer) {
  const TURL url("ftp://user:secret@host:2121/site/index.htm");
  char buffer[64];
  const std::string whole = "ftp://user@host:2121/site/index.htm";
  EXPECT_EQ(url.Format(buffer, sizeof buffer), static_cast<int32_t>(whole.size()));
  EXPECT_EQ(std::string(buffer), whole);
  for (int32_t size = 1; size <= 40; ++size) {
    char small[41];
    std::memset(small, '#', sizeof small);
    url.Format(small, size);
    EXPECT_EQ(std::string(small), whole.substr(0, static_cast<std::size_t>(size - 1)));
    for (int32_t i = size; i < 41; ++i) ASSERT_EQ(small[i], '#');
  }
  char untouched = '#';
  url.Format(&untouched, 0);
  EXPECT_EQ(untouched, '#');
  EXPECT_EQ(TURL("host/x").Format(buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "host/x");
}

}  // namespace
