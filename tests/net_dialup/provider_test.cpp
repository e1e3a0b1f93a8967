// Finding and loading the provider, and what works without one.
#include <brontel/dialup.h>

#include <filesystem>

#include "engine/net/dialup_find.h"
#include "tests/net_dialup/dialup_fixture.h"

namespace dialup_test {
namespace {

// Every function reports failure, and none of them crashes.
void ExpectEverythingUnavailable() {
  EXPECT_EQ(_HasRasConnection(), 0);
  EXPECT_EQ(_DialUpRas(StatusCallback, "Office", "alice", "pw"), 0);
  // Without a provider, hanging up reports failure. With a library loaded and nothing dialled it
  // reports 1 instead, as the tests further down expect.
  EXPECT_EQ(_HangUpRas(), 0);
  EXPECT_EQ(_StartRasSearch(), nullptr);
  EXPECT_EQ(FindActiveConnection("Office"), 0u);
  EXPECT_TRUE(StatusTexts().empty());
}

class ProviderTest : public DialUpTest {
 protected:
  // Puts a copy of the fake under the default name in the program folder.
  void CopyFakeBesideProgram() {
    // copy_file throws when the target already exists, so a test may call this once per folder.
    std::filesystem::copy_file(FAKE_DIALUP_PROVIDER, folder_.File("rasapi32.so"));
  }
};

TEST_F(ProviderTest, WithoutProviderDialUpIsUnavailable) {
  EXPECT_EQ(_LoadRasDLL(), 0);
  ExpectEverythingUnavailable();
}

TEST_F(ProviderTest, ChosenProviderThatCannotBeLoadedIsNotReplacedByTheDefault) {
  // The working default is put in place first. A fallback to it would make the load below return 1
  // and so be noticed.
  CopyFakeBesideProgram();
  for (const std::string& chosen : {folder_.File("missing.so"), folder_.File("not-a-library.so")}) {
    SCOPED_TRACE(chosen);
    // The first path is never created and the second holds text that is no shared library, so the
    // passes cover a file that is absent and one the loader rejects.
    qvtest::WriteFile(folder_.File("not-a-library.so"), "plain text");
    ScopedEnv provider("QUORVANE_DIALUP_PROVIDER", chosen);
    EXPECT_EQ(_LoadRasDLL(), 0);
    ExpectEverythingUnavailable();
  }
}

TEST_F(ProviderTest, DefaultProviderIsFoundInTheProgramFolder) {
  CopyFakeBesideProgram();
  ScopedEnv script("FAKE_DIALUP_SCRIPT", folder_.File("script.txt"));
  qvtest::WriteFile(folder_.File("script.txt"), "entry Office\n");
  // Neither form of the variable may keep the loader from finding the copy in the program folder.
  for (std::optional<std::string> variable : {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedEnv provider("QUORVANE_DIALUP_PROVIDER", variable);
    ASSERT_EQ(_LoadRasDLL(), 1);
    EXPECT_EQ(_LoadRasDLL(), 1) << "already loaded";
    TRasEntryList* list = _StartRasSearch();
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(_FindFirstRasEntry(list), "Office");
    _EndRasSearch(list);
    // Two successful loads are undone by this single unload: loads are not counted, and the search
    // that follows must already fail.
    EXPECT_EQ(_UnloadRasDLL(), 0);
    EXPECT_EQ(_StartRasSearch(), nullptr) << "unloaded";
  }
}

// A library that exports none of the provider's functions loads, and then
// every operation fails for want of its function; hanging up with nothing
// dialled needs none.
TEST_F(ProviderTest, LibraryWithoutTheFunctionsLoadsButOffersNothing) {
  // The C math library is a real shared object that the system loader finds by its bare name, so
  // loading succeeds while looking up the provider's functions does not.
  ScopedEnv provider("QUORVANE_DIALUP_PROVIDER", "libm.so.6");
  ASSERT_EQ(_LoadRasDLL(), 1);
  EXPECT_EQ(_HasRasConnection(), 0);
  EXPECT_EQ(_DialUpRas(StatusCallback, "Office", "alice", "pw"), 0);
  EXPECT_EQ(_StartRasSearch(), nullptr);
  EXPECT_EQ(FindActiveConnection("Office"), 0u);
  EXPECT_EQ(_HangUpRas(), 1);
}

class WithoutDialTest : public FakeProviderTest {
 protected:
  WithoutDialTest() : FakeProviderTest(FAKE_DIALUP_PROVIDER_WITHOUT_DIAL) {}
};

TEST_F(WithoutDialTest, MissingFunctionsFailOnlyWhatNeedsThem) {
  Script("entry Office\nconnection Elsewhere\n");
  // The connection named in the script is enough for a 1 here; this program has dialled nothing
  // itself.
  EXPECT_EQ(_HasRasConnection(), 1);
  TRasEntryList* list = _StartRasSearch();
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(_FindFirstRasEntry(list), "Office");
  _EndRasSearch(list);
  EXPECT_EQ(_DialUpRas(StatusCallback, "Office", "alice", "pw"), 0);
  // The dial above failed, so there is nothing of this program's to hang up, and that counts as
  // success even though another connection exists.
  EXPECT_EQ(_HangUpRas(), 1);
  EXPECT_TRUE(StatusTexts().empty());
}

// The library finds the provider at run time only: it must not depend on it.
TEST(EngineLibrary, DoesNotLinkAgainstAProviderAndExportsTheDialUpFunctions) {
  int exit_code = -1;
  const std::string needed = qvtest::RunCommand("readelf -d '" BRONTEL_LIBRARY "'", &exit_code);
  ASSERT_EQ(exit_code, 0);
  // Guards the absence checks that follow: if readelf printed no dependency at all, they would
  // pass without having shown anything.
  ASSERT_NE(needed.find("(NEEDED)"), std::string::npos) << needed;
  for (const char* provider : {"rasapi32", "dialup", "RASAPI32"}) {
    // The search is case-sensitive, which is why the list holds the provider's name in both
    // spellings.
    EXPECT_EQ(needed.find(provider), std::string::npos) << provider << "\n" << needed;
  }
  const std::string symbols = qvtest::RunCommand("readelf --dyn-syms -W '" BRONTEL_LIBRARY "'", &exit_code);
  ASSERT_EQ(exit_code, 0);
  for (const char* name : {"_LoadRasDLL", "_UnloadRasDLL", "_HasRasConnection", "_DialUpRas", "_HangUpRas",
                           "_StartRasSearch", "_FindFirstRasEntry", "_FindNextRasEntry", "_EndRasSearch"}) {
    // The space before and the line end after pin the whole symbol name. A C++-mangled _DialUpRas
    // would have other characters in front of it and not match, so this also checks for C linkage.
    EXPECT_NE(symbols.find(std::string(" ") + name + "\n"), std::string::npos) << name;
  }
  for (const char* provider_function : {"RasDialA", "RasHangUpA", "RasEnumEntriesA"}) {
    // A bare substring is enough here, because the name must not turn up either as an export or as
    // an undefined import.
    EXPECT_EQ(symbols.find(provider_function), std::string::npos) << provider_function;
  }
}

}  // namespace
}  // namespace dialup_test
