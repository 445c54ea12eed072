/*
 * Checks how file names turn into paths and what reading, writing, renaming and removing do on
 * success and on failure. Relative names resolve in two places: reads look in the asset root,
 * while writes, renames and removals work in the writable folder. The fixture puts the asset root
 * in a subfolder of the test's own writable directory. Results are checked on the disk itself, so
 * an error in the read path cannot hide one in the write path. Failures come back as return
 * values, and many tests also count or search the log lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/file_utils.h"
#include "support/engine_test.h"

namespace {

namespace fs = std::filesystem;
using eng::FileUtils;

class FileUtilsTest : public test::EngineTest {
protected:
    // The base SetUp comes first, and the asset root is set after it so that this folder is the
    // one in force. It differs from the writable folder, so a name resolved in the wrong one is
    // not found.
    void SetUp() override {
        EngineTest::SetUp();
        assets = writableDir() / "pack";
        fs::create_directories(assets);
        FileUtils::setAssetRoot(assets.string());
    }
    // Writes straight to the disk, creating the parent folders. The stream is a temporary that
    // closes at the end of its statement, so the data is there when put returns. Binary mode keeps
    // line endings as they are.
    static void put(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string slurp(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string writable(const std::string& name) const { return (writableDir() / name).string(); }

    fs::path assets;
};

TEST_F(FileUtilsTest, FoldersAreAbsoluteAndEndInASlash) {
    const std::string cwd = fs::current_path().string();
    struct Case { std::string in, out; };
    // The cases cover a missing slash, a slash that must not be doubled, an empty name that stands
    // for the current directory, and a relative folder that is resolved against it.
    const Case cases[] = {
        {"/tmp/some dir", "/tmp/some dir/"},
        {"/tmp/some dir/", "/tmp/some dir/"},
        {"", cwd + "/"},
        {"rel/sub", cwd + "/rel/sub/"},
    };
    for (const Case& c : cases) {
        FileUtils::setWritablePath(c.in);
        EXPECT_EQ(FileUtils::getWritablePath(), c.out) << c.in;
        FileUtils::setAssetRoot(c.in);
        EXPECT_EQ(FileUtils::getAssetRoot(), c.out) << c.in;
    }
}

TEST_F(FileUtilsTest, WritableFolderJoinsFileNamesDirectly) {
    FileUtils::setWritablePath(writableDir().string());
    // The path is built by plain concatenation, which works only because getWritablePath ends in a
    // slash.
    ASSERT_TRUE(FileUtils::writeStringToFile("x", FileUtils::getWritablePath() + "data.dat"));
    EXPECT_EQ(slurp(writableDir() / "data.dat"), "x");
}

TEST_F(FileUtilsTest, RelativeAssetNamesWithSpacesAndParenthesesResolve) {
    for (const std::string name : {"watch a video/x.png", "main/btntext/Claim (2).png", "csb/a.csb"}) {
        put(assets / name, "data of " + name);
        EXPECT_EQ(FileUtils::fullPathForFilename(name), assets.string() + "/" + name);
        EXPECT_TRUE(FileUtils::isFileExist(name)) << name;
        EXPECT_EQ(FileUtils::getStringFromFile(name), "data of " + name);
    }
}

TEST_F(FileUtilsTest, AbsolutePathsAreUsedAsTheyAre) {
    // This file lies outside the asset root, so putting the root in front of its path would make
    // the read fail.
    put(writable("abs file.txt"), "abs");
    EXPECT_EQ(FileUtils::fullPathForFilename(writable("abs file.txt")), writable("abs file.txt"));
    EXPECT_EQ(FileUtils::getStringFromFile(writable("abs file.txt")), "abs");
}

TEST_F(FileUtilsTest, MissingFilesReadAsNothingQuietlyFoldersAndEmptyPathsWithALogLine) {
    fs::create_directories(assets / "map");
    const struct {
        const char* name;
        std::size_t logLines;
    } cases[] = {{"missing.png", 0}, {"map", 1}, {"", 1}};
    for (const auto& c : cases) {
        // Cleared for each case, so the count covers the existence check and the read together:
        // one line in total for a folder or an empty name, not one per call.
        eng::Log::clear();
        EXPECT_FALSE(FileUtils::isFileExist(c.name)) << c.name;
        EXPECT_EQ(FileUtils::getStringFromFile(c.name), std::nullopt) << c.name;
        EXPECT_EQ(eng::Log::lines().size(), c.logLines) << c.name;
    }
}

TEST_F(FileUtilsTest, ReadKeepsEveryByte) {
    // The length is passed explicitly because the text contains a zero byte, at which the string
    // would otherwise end after "a". The carriage return and line feed would show up a text-mode
    // conversion.
    const std::string bytes("a\0b\r\n\xff", 6);
    put(assets / "bin", bytes);
    EXPECT_EQ(FileUtils::getStringFromFile("bin"), bytes);
    put(assets / "empty", "");
    // An empty file reads as an empty string, which differs from the nullopt of a missing file.
    EXPECT_EQ(FileUtils::getStringFromFile("empty"), "");
}

TEST_F(FileUtilsTest, WriteTruncatesAndResolvesRelativeNamesInTheWritableFolder) {
    // The longer text goes first, so anything left of it would show after the shorter write.
    ASSERT_TRUE(FileUtils::writeStringToFile("a long first text", "save file.dat"));
    ASSERT_TRUE(FileUtils::writeStringToFile("short", "save file.dat"));
    EXPECT_EQ(slurp(writable("save file.dat")), "short");
}

TEST_F(FileUtilsTest, WriteIntoAMissingFolderFailsWithALogLine) {
    EXPECT_FALSE(FileUtils::writeStringToFile("x", "no such dir/f.txt"));
    EXPECT_FALSE(FileUtils::writeStringAtomically("x", "no such dir/f.txt"));
    EXPECT_FALSE(FileUtils::writeStringToFile("x", ""));
    // Each of the three failures logs exactly one line, the empty name included.
    EXPECT_EQ(eng::Log::lines().size(), 3u);
}

TEST_F(FileUtilsTest, TheWritableFolderIsCreatedWithItsParentsOrTheFailureIsSaid) {
    // A regular file where a folder is wanted: it blocks both the creation of a folder beneath it
    // and its own use as the writable folder.
    put(writable("a file"), "x");
    const struct {
        const char* folder;
        bool made;
        const char* log;  // the one line logged, or null
    } cases[] = {
        {"new/with parents/save", true, "FileUtils: created the writable folder"},
        {"new/with parents/save", true, nullptr},
        {"a file/save", false, "progress and settings will not be saved this run"},
        {"a file", false, "progress and settings will not be saved this run"},
    };
    // The order of the cases matters: the second one finds the folder the first one made, and so
    // succeeds without a log line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        eng::Log::clear();
        FileUtils::setWritablePath(writable(c.folder));
        EXPECT_EQ(FileUtils::createWritableFolder(), c.made);
        EXPECT_EQ(eng::Log::lines().size(), c.log ? 1u : 0u);
        if (c.log) {
            EXPECT_TRUE(eng::Log::containsSubstring(c.log));
        }
        // Writing succeeds exactly when the folder is usable, so the return value of
        // createWritableFolder can be relied on to tell whether saving will work.
        EXPECT_EQ(FileUtils::writeStringAtomically("saved", "data.dat"), c.made);
    }
    // Read by its full path, since the writable folder now points at the last failing case. The
    // failed writes left the earlier file alone.
    EXPECT_EQ(slurp(writable("new/with parents/save/data.dat")), "saved");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    put(writable("data.dat"), "old");
    ASSERT_TRUE(FileUtils::writeStringAtomically("new", "data.dat"));
    EXPECT_EQ(slurp(writable("data.dat")), "new");
    // The new content passes through a neighbouring file with the suffix .tmp, which must be gone
    // after the rename.
    EXPECT_FALSE(fs::exists(writable("data.dat.tmp")));
}

TEST_F(FileUtilsTest, AFailedAtomicRenameLeavesTheTargetAndNoTemporary) {
    fs::create_directories(writable("taken/inside"));  // a non-empty folder cannot be renamed over
    EXPECT_FALSE(FileUtils::writeStringAtomically("new", "taken"));
    EXPECT_TRUE(fs::is_directory(writable("taken/inside")));
    // The temporary is removed on failure too, so failed saves leave no stray files behind.
    EXPECT_FALSE(fs::exists(writable("taken.tmp")));
    EXPECT_TRUE(eng::Log::containsSubstring("cannot rename"));
}

TEST_F(FileUtilsTest, RenameReplacesTheTargetAndAMissingSourceFails) {
    put(writable("a"), "A");
    put(writable("b"), "B");
    ASSERT_TRUE(FileUtils::renameFile("a", "b"));
    EXPECT_EQ(slurp(writable("b")), "A");
    EXPECT_FALSE(fs::exists(writable("a")));
    // The first rename has moved "a" away, so the same name now serves as the missing source.
    EXPECT_FALSE(FileUtils::renameFile("a", "c"));
    EXPECT_TRUE(eng::Log::containsSubstring("cannot rename"));
}

TEST_F(FileUtilsTest, RemoveDeletesAFileAndReportsAMissingOne) {
    put(writable("gone"), "x");
    EXPECT_TRUE(FileUtils::removeFile("gone"));
    EXPECT_FALSE(fs::exists(writable("gone")));
    // The second removal finds nothing and says so with false.
    EXPECT_FALSE(FileUtils::removeFile("gone"));
}

}  // namespace
