// Files of the program folder: the three open modes, reads that report what
// they really delivered, files held in memory in their place, and the
// program's own path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/host.h"
#include "tests/support/headless_start.h"

namespace {

TEST(HostFiles, OpenModesAndShortReads) {
    std::string dir = testing::TempDir() + "korvane-files-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string path = dir + "/save0.dat";
    // Nothing exists at the path yet, so both modes fail, and neither attempt may leave an empty
    // file behind.
    EXPECT_EQ(host::FileOpen(path.c_str(), host::FileMode::kRead), nullptr);
    EXPECT_EQ(host::FileOpen(path.c_str(), host::FileMode::kReadWrite), nullptr);   // never creates
    EXPECT_FALSE(host::FileExists(path.c_str()));

    host::File* f = host::FileOpen(path.c_str(), host::FileMode::kCreate);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host::FileWrite(f, "abcdefgh", 8), 8u);
    // The size already includes bytes written through this handle, before any close.
    EXPECT_EQ(host::FileSize(f), 8);
    // From offset 2 of 8 bytes, a request for 16 delivers 6 and reports 6, not an error.
    ASSERT_TRUE(host::FileSeek(f, 2));
    char buffer[16] = {};
    EXPECT_EQ(host::FileRead(f, buffer, sizeof buffer), 6u);   // only what is there
    EXPECT_EQ(std::string(buffer, 6), "cdefgh");
    host::FileClose(f);

    f = host::FileOpen(path.c_str(), host::FileMode::kReadWrite);   // keeps the contents
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host::FileSize(f), 8);
    // A read-write file opens at offset 0, so XY replaces ab and the bytes after it stay.
    EXPECT_EQ(host::FileWrite(f, "XY", 2), 2u);
    ASSERT_TRUE(host::FileSeek(f, 0));
    EXPECT_EQ(host::FileRead(f, buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "XYcd");
    host::FileClose(f);

    f = host::FileOpen(path.c_str(), host::FileMode::kCreate);   // truncates
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host::FileSize(f), 0);
    // A file opened with kCreate can be read too; being empty, it gives 0 bytes.
    EXPECT_EQ(host::FileRead(f, buffer, 4), 0u);
    host::FileClose(f);

    EXPECT_TRUE(host::FileExists(path.c_str()));
    EXPECT_TRUE(host::FileRemove(path.c_str()));
    EXPECT_FALSE(host::FileExists(path.c_str()));
    // A null file is accepted: the read delivers nothing and the close does nothing.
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
    // A pipe, a folder and a character device: each has a name on the disk, yet none is a regular
    // file, so FileExists denies them as well.
    for (const std::string& path : {fifo, dir, std::string("/dev/null")}) {
        // kCreate is included because it must neither truncate such an entry nor put a file in its
        // place.
        for (host::FileMode mode : {host::FileMode::kRead, host::FileMode::kReadWrite, host::FileMode::kCreate}) {
            SCOPED_TRACE(testing::Message() << path << " mode " << static_cast<int>(mode));
            host::File* f = host::FileOpen(path.c_str(), mode);
            EXPECT_EQ(f, nullptr);
            // Does nothing for the expected null, and releases the file if an open succeeded after
            // all.
            host::FileClose(f);
        }
        EXPECT_FALSE(host::FileExists(path.c_str())) << path;
    }
    // Cancels the alarm, which would otherwise end the whole program during a later test.
    alarm(0);
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));   // left as it was
}

TEST(HostFiles, MemoryFilesStandInForTheDisk) {
    std::string dir = testing::TempDir() + "korvane-memfiles-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/main.dat";   // never written to disk
    // The bytes are registered under the full path, and the same path string finds them again in
    // every call below.
    host::SetMemoryFile(path, {'a', 'b', 'c', 'd', 'e'});
    EXPECT_TRUE(host::FileExists(path.c_str()));

    host::File* f = host::FileOpen(path.c_str(), host::FileMode::kRead);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host::FileSize(f), 5);
    char buffer[8] = {};
    // Offset 3 of 5 leaves two bytes, fewer than the eight asked for.
    ASSERT_TRUE(host::FileSeek(f, 3));
    EXPECT_EQ(host::FileRead(f, buffer, sizeof buffer), 2u);   // only what is there
    EXPECT_EQ(std::string(buffer, 2), "de");
    // Seeking past the end succeeds; it is the read there that gives 0.
    ASSERT_TRUE(host::FileSeek(f, 9));
    EXPECT_EQ(host::FileRead(f, buffer, 1), 0u);
    EXPECT_EQ(host::FileWrite(f, "x", 1), 0u);   // opened for reading
    // Cleared while open: the open file keeps its bytes.
    host::ClearMemoryFiles();
    EXPECT_FALSE(host::FileExists(path.c_str()));
    ASSERT_TRUE(host::FileSeek(f, 0));
    EXPECT_EQ(host::FileRead(f, buffer, 1), 1u);
    EXPECT_EQ(buffer[0], 'a');
    host::FileClose(f);
    EXPECT_EQ(host::FileOpen(path.c_str(), host::FileMode::kRead), nullptr);   // and the disk has none

    // Create truncates, writes grow the bytes, read-write keeps them.
    host::SetMemoryFile(path, {'o', 'l', 'd'});
    f = host::FileOpen(path.c_str(), host::FileMode::kCreate);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host::FileSize(f), 0);
    EXPECT_EQ(host::FileWrite(f, "save", 4), 4u);
    // The file holds 4 bytes, so writing at offset 6 leaves a gap at 4 and 5. The gap is filled
    // with zeros and the size becomes 7.
    ASSERT_TRUE(host::FileSeek(f, 6));
    EXPECT_EQ(host::FileWrite(f, "!", 1), 1u);
    host::FileClose(f);
    f = host::FileOpen(path.c_str(), host::FileMode::kReadWrite);
    ASSERT_NE(f, nullptr);
    // Opened at offset 0 with the contents kept, so only the first letter changes.
    EXPECT_EQ(host::FileWrite(f, "S", 1), 1u);
    host::FileClose(f);
    // The bytes outlive the handles: what was written before the close is found under the path
    // afterwards.
    ASSERT_NE(host::MemoryFile(path), nullptr);
    EXPECT_EQ(*host::MemoryFile(path), (std::vector<uint8_t>{'S', 'a', 'v', 'e', 0, 0, '!'}));

    // Removing works on the memory file alone, since the disk never had one.
    EXPECT_TRUE(host::FileRemove(path.c_str()));
    EXPECT_EQ(host::MemoryFile(path), nullptr);
    EXPECT_FALSE(host::FileExists(path.c_str()));
    // rmdir removes only an empty folder, which this one is as long as nothing reached the disk.
    rmdir(dir.c_str());
}

TEST(HostFiles, ModuleFileNameIsInTheDataFolderOrTheExecutable) {
    host::Options o = testsupport::HeadlessOptions();
    ASSERT_TRUE(testsupport::StartHeadless(o));
    // With the options unchanged, the name is the absolute path of the running test program.
    std::string own = host::ModuleFileName();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own[0], '/');
    EXPECT_TRUE(host::FileExists(own.c_str()));
    EXPECT_NE(own.find("files_test"), std::string::npos);
    host::Stop();
    // The result is the folder, one slash and the program name. Extra slashes at the end are
    // dropped, the root does not become a double slash, and a relative folder stays relative.
    for (auto [dir, want] : {std::pair{"demo/data", "demo/data/korvane"}, std::pair{"demo/data//", "demo/data/korvane"},
                             std::pair{"/", "/korvane"}}) {
        // The folder is part of the start options, so each case needs its own start and stop.
        o.dataDir = dir;
        ASSERT_TRUE(testsupport::StartHeadless(o));
        EXPECT_EQ(host::ModuleFileName(), want);
        host::Stop();
    }
}

}  // namespace
