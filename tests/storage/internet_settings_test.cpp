/*
 * Saves the internet settings with IntSettSave and reads them into a second world with
 * IntSettLoad, both worlds sharing one folder, one host and one secret store. The password goes to
 * the store and a marker line takes its place in the file; when the store cannot be reached, the
 * password is left out and the user is told. Older files, values that need quoting and values that
 * cannot be written are covered too. A save that is refused must leave both the file and the store
 * as they were.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/world.h"
#include "storage/internet_settings.h"
#include "storage/secret_store.h"
#include "storage/storage_fixtures.h"
#include "support/memory_secrets.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

class InternetSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        Prepare(w);
        w.NetNickname = "Rudi";
        w.NetServer = "ftp.example.org";
        w.NetPassword = "s3cret";
        w.NetFolder = "/F1";
        w.NetLogin = "rudi";
    }
    // Ties a world to the shared folder, host and secrets, and leaves the Net fields alone. A
    // second world prepared this way finds what the first one saved.
    void Prepare(World& x) {
        x.MainDir = dir.path();
        x.host = &host;
        x.Secrets = &secrets;
    }
    std::string File() { return test::ReadBytes(dir.path() + "/intsett.ini"); }

    test::TempDir dir;
    test::ScriptedHost host;
    test::MemorySecrets secrets;
    World w;
};

TEST_F(InternetSettings, SavedAndReadBackWithThePasswordInTheSecretService) {
    ASSERT_TRUE(IntSettSave(w)) << w.StorageError;
    EXPECT_EQ(File(),
              "Rudi\r\nftp.example.org\r\n#SECRET-SERVICE#\r\nProxybox\r\nproxyn\r\n1\r\n1\r\n1\r\n1\r\n1\r\n"
              "/F1\r\nrudi\r\n");
    EXPECT_EQ(File().find("s3cret"), std::string::npos);
    World back;
    Prepare(back);
    ASSERT_TRUE(IntSettLoad(back));
    EXPECT_EQ(back.NetNickname, "Rudi");
    EXPECT_EQ(back.NetServer, "ftp.example.org");
    EXPECT_EQ(back.NetPassword, "s3cret");
    EXPECT_EQ(back.NetProxy, "Proxybox");
    EXPECT_EQ(back.NetFolder, "/F1");
    EXPECT_EQ(back.NetLogin, "rudi");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(InternetSettings, WithoutASecretServiceThePasswordIsLeftOutAndTheUserToldOnce) {
    secrets.available = false;
    ASSERT_TRUE(IntSettSave(w));
    ASSERT_TRUE(IntSettSave(w));
    // Two saves but one message: the notice is not repeated for the same world.
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].find("s3cret"), std::string::npos);
    EXPECT_EQ(File().find("s3cret"), std::string::npos);
    World back;
    Prepare(back);
    // A value that must disappear, to show that the load really sets the password from the file's
    // empty line.
    back.NetPassword = "kept";
    ASSERT_TRUE(IntSettLoad(back));
    EXPECT_EQ(back.NetPassword, ""); // nothing stored, nothing read
    EXPECT_EQ(back.NetLogin, "rudi");

    // A marker line whose secret cannot be reached leaves the password as it was.
    secrets.available = true;
    ASSERT_TRUE(IntSettSave(w));
    secrets.available = false;
    ASSERT_TRUE(IntSettLoad(back));
    EXPECT_EQ(back.NetPassword, "");
}

TEST_F(InternetSettings, ThePlatformStoreIsUnreachableWithoutASessionBus) {
    // With a session bus the save below could reach the user's real secret service, so the test
    // runs only without one.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "a session bus is present";
    EXPECT_FALSE(PlatformSecretStore().Available());
    // A null store is no error: the save succeeds, leaves the password out and shows one message,
    // just as with a store that is unavailable.
    w.Secrets = nullptr;
    ASSERT_TRUE(IntSettSave(w));
    EXPECT_EQ(File().find("s3cret"), std::string::npos);
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(InternetSettings, OlderFiles) {
    // A clear password on line 3, and no folder or login lines: those keep their values.
    test::WriteBytes(dir.path() + "/intsett.ini",
                     "Old\r\nserver\r\nclearpw\r\nProxybox\r\nproxyn\r\n1\r\n1\r\n1\r\n1\r\n1\r\n");
    World back;
    Prepare(back);
    back.NetFolder = "keep-folder";
    back.NetLogin = "keep-login";
    ASSERT_TRUE(IntSettLoad(back));
    EXPECT_EQ(back.NetNickname, "Old");
    EXPECT_EQ(back.NetPassword, "clearpw");
    EXPECT_EQ(back.NetFolder, "keep-folder");
    EXPECT_EQ(back.NetLogin, "keep-login");

    // Fewer than ten lines: a failure, and nothing changes.
    test::WriteBytes(dir.path() + "/intsett.ini", "New\r\nserver2\r\nx\r\nProxybox\r\n");
    // The file has four lines, and its first would change the nickname to New. Finding Old
    // afterwards shows that the lines are counted before any value is taken over.
    EXPECT_FALSE(IntSettLoad(back));
    EXPECT_EQ(back.NetNickname, "Old");

    // No file: nothing changes.
    std::remove((dir.path() + "/intsett.ini").c_str());
    // A missing file counts as success, unlike a short one, so a first start without settings is
    // not reported as a failure.
    EXPECT_TRUE(IntSettLoad(back));
    EXPECT_EQ(back.NetNickname, "Old");
}

TEST_F(InternetSettings, ValuesWithCommasQuotesLineBreaksOrNothingReadBackWhole) {
    struct Case {
        std::string nickname, server, folder, login;
    };
    // Commas, line breaks and spaces at the ends need quotes around the value. A quote in the
    // middle, as in O"Neil, does not, and is written as it is.
    const Case cases[] = {
        {"Rudi, the bot", "ftp\"odd", "", " spaced "},
        {"two\r\nlines", "ftp.example.org\n", "/F1\r", "\nrudi"},
        {"O\"Neil", "a\"b\"c", "\t/tab", "\r\n"},
    };
    for (const Case& c : cases) {
        w.NetNickname = c.nickname;
        w.NetServer = c.server;
        w.NetFolder = c.folder;
        w.NetLogin = c.login;
        ASSERT_TRUE(IntSettSave(w)) << c.nickname;
        World back;
        Prepare(back);
        // The first case saves an empty folder. Starting from old shows that an empty line is read
        // as an empty value, while a line that is absent would keep the old one.
        back.NetFolder = "old";
        ASSERT_TRUE(IntSettLoad(back)) << c.nickname;
        EXPECT_EQ(back.NetNickname, c.nickname);
        EXPECT_EQ(back.NetServer, c.server);
        EXPECT_EQ(back.NetPassword, "s3cret") << c.nickname;
        // The proxy line stands between the values under test, so a line break that split one of
        // them would shift it.
        EXPECT_EQ(back.NetProxy, "Proxybox") << c.nickname;
        EXPECT_EQ(back.NetFolder, c.folder);
        EXPECT_EQ(back.NetLogin, c.login);
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(InternetSettings, AValueTheFileCannotKeepIsRefusedAndTheFileStays) {
    ASSERT_TRUE(IntSettSave(w));
    const std::string good = File();
    // Each needs the quotes and holds one, which a quoted text cannot.
    const std::string bad[] = {"\"quoted", "say \"hi\", then", "line\r\n\"two\"", " \"x"};
    // Each of the four bad values is tried in each of the four fields, 16 refusals in all, with
    // the other fields kept at their good values.
    for (int box = 0; box < 4; ++box) {
        for (const std::string& value : bad) {
            World x;
            Prepare(x);
            x.NetNickname = w.NetNickname;
            x.NetServer = w.NetServer;
            // Differs from the stored password, so a save that reached the store before checking
            // the values would be noticed at the end of the loop.
            x.NetPassword = "other";
            x.NetFolder = w.NetFolder;
            x.NetLogin = w.NetLogin;
            std::string* boxes[] = {&x.NetNickname, &x.NetServer, &x.NetFolder, &x.NetLogin};
            *boxes[box] = value;
            // Cleared in every round, so that the count below proves one message for each refusal.
            host.messages.clear();
            EXPECT_FALSE(IntSettSave(x)) << box << " " << value;
            EXPECT_EQ(File(), good) << box << " " << value;
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].rfind("The internet settings were not saved", 0), 0u);
            // Nothing went to the secret service either.
            EXPECT_EQ(secrets.items.at(PasswordKey(w.NetServer, w.NetLogin)), "s3cret");
        }
    }
}

} // namespace
} // namespace ostrel
