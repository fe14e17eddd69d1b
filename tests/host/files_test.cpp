// Files of the program folder: the three open modes, reads that report what
// they really delivered, and the program's own path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/host.h"
#include "tests/support/headless_start.h"

namespace {

TEST(HostFiles, OpenModesAndShortReads) {
    std::string dir = testing::TempDir() + "korvane-files-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string path = dir + "/save0.dat";
    EXPECT_EQ(host::FileOpen(path.c_str(), host::FileMode::kRead), nullptr);
    EXPECT_EQ(host::FileOpen(path.c_str(), host::FileMode::kReadWrite), nullptr);   // never creates
    EXPECT_FALSE(host::FileExists(path.c_str()));

    host::File* f = host::FileOpen(path.c_str(), host::FileMode::kCreate);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host::FileWrite(f, "abcdefgh", 8), 8u);
    EXPECT_EQ(host::FileSize(f), 8);
    ASSERT_TRUE(host::FileSeek(f, 2));
    char buffer[16] = {};
    EXPECT_EQ(host::FileRead(f, buffer, sizeof buffer), 6u);   // only what is there
    EXPECT_EQ(std::string(buffer, 6), "cdefgh");
    host::FileClose(f);

    f = host::FileOpen(path.c_str(), host::FileMode::kReadWrite);   // keeps the contents
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host::FileSize(f), 8);
    EXPECT_EQ(host::FileWrite(f, "XY", 2), 2u);
    ASSERT_TRUE(host::FileSeek(f, 0));
    EXPECT_EQ(host::FileRead(f, buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "XYcd");
    host::FileClose(f);

    f = host::FileOpen(path.c_str(), host::FileMode::kCreate);   // truncates
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host::FileSize(f), 0);
    EXPECT_EQ(host::FileRead(f, buffer, 4), 0u);
    host::FileClose(f);

    EXPECT_TRUE(host::FileExists(path.c_str()));
    EXPECT_TRUE(host::FileRemove(path.c_str()));
    EXPECT_FALSE(host::FileExists(path.c_str()));
    EXPECT_EQ(host::FileRead(nullptr, buffer, 4), 0u);
    host::FileClose(nullptr);
}

TEST(HostFiles, OnlyRegularFilesOpen) {
    std::string dir = testing::TempDir() + "korvane-files-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string fifo = dir + "/lang.dat";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // An open that waits for a writer ends the test here instead of hanging.
    alarm(20);
    for (const std::string& path : {fifo, dir, std::string("/dev/null")}) {
        for (host::FileMode mode : {host::FileMode::kRead, host::FileMode::kReadWrite, host::FileMode::kCreate}) {
            SCOPED_TRACE(testing::Message() << path << " mode " << static_cast<int>(mode));
            host::File* f = host::FileOpen(path.c_str(), mode);
            EXPECT_EQ(f, nullptr);
            host::FileClose(f);
        }
        EXPECT_FALSE(host::FileExists(path.c_str())) << path;
    }
    alarm(0);
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));   // left as it was
}

TEST(HostFiles, ModuleFileNameIsInTheDataFolderOrTheExecutable) {
    host::Options o = testsupport::HeadlessOptions();
    ASSERT_TRUE(testsupport::StartHeadless(o));
    std::string own = host::ModuleFileName();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own[0], '/');
    EXPECT_TRUE(host::FileExists(own.c_str()));
    EXPECT_NE(own.find("files_test"), std::string::npos);
    host::Stop();
    for (auto [dir, want] : {std::pair{"demo/data", "demo/data/korvane"}, std::pair{"demo/data//", "demo/data/korvane"},
                             std::pair{"/", "/korvane"}}) {
        o.dataDir = dir;
        ASSERT_TRUE(testsupport::StartHeadless(o));
        EXPECT_EQ(host::ModuleFileName(), want);
        host::Stop();
    }
}

}  // namespace
