// The routing tag: what the site's mailto links write is what the mail
// retrieval reads back, and the reader's rules for tags from other hands.
#include <gtest/gtest.h>

#include <string>

#include "engine/store/text/routing_tag.h"

namespace {

std::string Target(const char* text, const char* system) {
  char target[routing_tag::kTargetSize];
  if (!ReadTagTarget(text, system, target)) return "<none>";
  return target;
}

TEST(RoutingTag, WrittenTagsReadBackAsTheirTargetAndMessage) {
  struct Case {
    const char* system;
    const char* target;
    const char* message;
    const char* written;
    int32_t link_id;
  } cases[] = {
      {"My Site", "General Talk", nullptr, "[My_Site:General_Talk]", 0},
      {"My Site", "General Talk", "12", "[My_Site:General_Talk:12]", 12},
      {"Quorvane", "Survey", nullptr, "[Quorvane:Survey]", 0},
      {"Quorvane", "", nullptr, "[Quorvane:]", 0},
      {"Caf\xe9 Club", "R\xe9sum\xe9s", "7", "[Caf\xe9_Club:R\xe9sum\xe9s:7]", 7},
  };
  for (const Case& c : cases) {
    // Blanks are written as underscores and every underscore is read back as a blank, so a target
    // with an underscore of its own would not come back as it was.
    const std::string tag = FormatRoutingTag(c.system, c.target, c.message);
    EXPECT_EQ(tag, c.written);
    // Puts the tag where mail carries it, as the quoted display name before an address; the reader
    // has to find it inside the longer text.
    const std::string header = "\"" + tag + "\" <bbs@example.org>";
    EXPECT_EQ(Target(header.c_str(), c.system), c.target) << header;
    EXPECT_EQ(GetTagLinkId(header.c_str()), c.link_id) << header;
  }
  // Fields have meaning by their place, so a message without a target is dropped: written second,
  // it would be read as the target.
  EXPECT_EQ(FormatRoutingTag("My Site", nullptr, "12"), "[My_Site]") << "no target, no message field";
  EXPECT_EQ(FormatRoutingTag(nullptr, nullptr, nullptr), "[]");
  EXPECT_EQ(Target("[My_Site]", "My Site"), "<none>") << "one field names no target";
}

TEST(RoutingTag, WrittenTagIsCutAtTheDisplayNameLimit) {
  const std::string name(300, 'n');
  const std::string tag = FormatRoutingTag("S", name.c_str(), "5");
  ASSERT_EQ(tag.size(), static_cast<size_t>(routing_tag::kMaxLength));
  EXPECT_EQ(tag.substr(0, 3), "[S:");
  // A tag without its closing bracket is no tag, so a cut one is ignored rather than read with a
  // shortened target.
  EXPECT_EQ(SplitTag(tag.c_str()).count, 0) << "the cut took the closing bracket";
  // "[S:" and "]" take 4 characters, so this is the longest target that fits beside a system name
  // of one letter.
  const std::string fits(routing_tag::kMaxLength - 4, 'f');
  EXPECT_EQ(FormatRoutingTag("S", fits.c_str(), nullptr).size(), static_cast<size_t>(routing_tag::kMaxLength));
  EXPECT_EQ(Target(FormatRoutingTag("S", fits.c_str(), nullptr).c_str(), "S"), fits);
}

// The first "[" opens the tag and a later one belongs to the field, as in "[a[b:c]". If the first
// "]" comes before the first "[", the search does not go on to a later pair.
TEST(RoutingTag, SplitFindsTheFieldsBetweenTheFirstBrackets) {
  struct Case {
    const char* text;
    int32_t count;
    const char* fields[3];
  } cases[] = {
      {"no tag here", 0, {}},
      {"only [open", 0, {}},
      {"only close]", 0, {}},
      {"] before [a:b]", 0, {}},
      {"[]", 1, {""}},
      {"x [a:b] y [c:d:e]", 2, {"a", "b"}},
      {"[a:b:c:d]", 4, {"a", "b", "c"}},
      {"[::]", 3, {"", "", ""}},
      {"[a[b:c]", 2, {"a[b", "c"}},
  };
  for (const Case& c : cases) {
    const TRoutingTagFields fields = SplitTag(c.text);
    ASSERT_EQ(fields.count, c.count) << c.text;
    // count covers all fields, but only kFieldsKept of them have their offsets stored: "[a:b:c:d]"
    // counts 4 and keeps a, b and c. Loops need both bounds. end is the offset just behind the
    // field.
    for (int32_t i = 0; i < c.count && i < routing_tag::kFieldsKept; ++i)
      EXPECT_EQ(std::string(c.text + fields.start[i], c.text + fields.end[i]), c.fields[i]) << c.text << " " << i;
  }
  EXPECT_EQ(SplitTag(nullptr).count, 0);
}

// The shorter of the two names decides: "Quor" and "QuorvaneX" both match "Quorvane", while "Qx"
// differs at its second letter. An empty system field is a prefix of every name and so matches.
TEST(RoutingTag, SystemFieldMatchesAsAPrefixEitherWayWithBlankAndUnderscoreEqual) {
  struct Case {
    const char* header;
    const char* system;
    const char* target;
  } cases[] = {
      {"[Quorvane:General_talk:12] <a@b>", "Quorvane", "General talk"},
      {"[Quor:General_talk]", "Quorvane", "General talk"},
      {"[QuorvaneX:General_talk]", "Quorvane", "General talk"},
      {"[quorVANE:x]", "Quorvane", "x"},
      {"[:General_talk]", "Quorvane", "General talk"},
      {"[My_Site:x]", "My Site", "x"},
      {"[My Site:x]", "My_Site", "x"},
      {"[Qx:General_talk]", "Quorvane", "<none>"},
      {"[\xc9t\xe9:x]", "\xe9T\xc9", "x"},
      {"", "Quorvane", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Target(c.header, c.system), c.target) << c.header;
  // A refusal must also empty the buffer, so a caller who ignores the result does not go on with
  // an earlier target.
  char target[routing_tag::kTargetSize] = "stale";
  EXPECT_FALSE(ReadTagTarget(nullptr, "Quorvane", target));
  EXPECT_STREQ(target, "");
}

// The reader refuses a target one character over the limit, unlike the writer, which cuts. A
// shortened name could be that of another target.
TEST(RoutingTag, OverlongTargetIsRefusedAndNothingSpillsPastTheBuffer) {
  const std::string exact = "[S:" + std::string(routing_tag::kMaxLength, 't') + "]";
  EXPECT_EQ(Target(exact.c_str(), "S").size(), static_cast<size_t>(routing_tag::kMaxLength));
  const std::string over = "[S:" + std::string(routing_tag::kMaxLength + 1, 't') + "]";
  EXPECT_EQ(Target(over.c_str(), "S"), "<none>");
}

// The system name is not asked for, so "[Other:General_talk:12]" gives 12 as well; whoever needs
// the tag to be the site's own must check that with ReadTagTarget. 0 stands for no usable number:
// an absent field, no leading digits, a value above 2147483647 or a field that is too long, even
// if its zeros would still make 12.
TEST(RoutingTag, LinkIdIsTheLeadingNumberOfAShortThirdField) {
  struct Case {
    const char* header;
    int32_t link_id;
  } cases[] = {
      {"[Quorvane:General_talk:12]", 12},
      {"[Quorvane:General_talk:12:x]", 12},
      {"[Other:General_talk:12]", 12},
      {"[Quorvane:General_talk:12abc]", 12},
      {"[Quorvane:General_talk:abc]", 0},
      {"[Quorvane:General_talk:]", 0},
      {"[Quorvane:General_talk]", 0},
      {"[Quorvane:General_talk:2147483647]", 2147483647},
      {"[Quorvane:General_talk:2147483648]", 0},
      {"[Quorvane:General_talk:00000000000000000000000000000012]", 12},
      {"[Quorvane:General_talk:000000000000000000000000000000012]", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetTagLinkId(c.header), c.link_id) << c.header;
}

}  // namespace
