/*
 * Splits From headers into a display name and an address, and compares both parts with a table of
 * well-formed and odd headers.
 */
#include "engine/store/content/mail_sender.h"

#include <gtest/gtest.h>

namespace {

// A From header with the two parts expected from it.
struct SenderCase {
  const char* from;
  const char* name;
  const char* address;
};

class MailSenderTest : public ::testing::TestWithParam<SenderCase> {};

TEST_P(MailSenderTest, NameAndAddressFromTheFromHeader) {
  EXPECT_EQ(SenderNameOf(GetParam().from), GetParam().name) << GetParam().from;
  EXPECT_EQ(SenderAddressOf(GetParam().from), GetParam().address) << GetParam().from;
}

INSTANTIATE_TEST_SUITE_P(Senders, MailSenderTest,
                         ::testing::Values(SenderCase{"Ann Lee <ann@example.org>", "Ann Lee ", "ann@example.org"},
                                           SenderCase{"\"Lee, Ann\" <ann@example.org>", "Lee, Ann", "ann@example.org"},
                                           SenderCase{"ann@example.org", "ann@example.org", "ann@example.org"},
                                           SenderCase{"Ann", "Ann", ""}, SenderCase{"", "", ""},
                                           SenderCase{"<ann@example.org>", "", "ann@example.org"},
                                           // Brackets the wrong way round are no address.
                                           SenderCase{"Ann > x < y", "Ann > x < y", ""},
                                           // One quote alone is no display name.
                                           SenderCase{"\"Ann <ann@example.org>", "\"Ann ", "ann@example.org"}));

}  // namespace
