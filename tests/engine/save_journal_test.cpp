/*
 * Drives the journal that makes a commit of several files land as a whole. A commit is encoded to
 * text, and a later start decodes that text and either applies each file in it or leaves the
 * folder as it was. Tests place journals by hand, restart on the folder, then compare the files
 * and look whether the journal is gone.
 */
#include "engine/save_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "support/engine_test.h"

namespace {

namespace fs = std::filesystem;
using eng::CommitFile;
using eng::SaveJournal;

class SaveJournalTest : public test::EngineTest {
protected:
    // Binary mode keeps line feeds and NUL bytes as given, and opening the stream drops what the
    // file held before.
    void put(const std::string& name, const std::string& text) {
        std::ofstream(writableDir() / name, std::ios::binary) << text;
    }
    std::string full(const std::string& name) const { return (writableDir() / name).string(); }
    // A new start on the folder.
    void restart() {
        director().reset();
        // The folder has to be named again before recover, which looks for the journal there.
        eng::FileUtils::setWritablePath(writableDir().string());
        SaveJournal::recover();
    }
};

TEST_F(SaveJournalTest, AStartAppliesACompleteJournalAndDiscardsATornOne) {
    // The length 6 keeps the closing NUL in the text; built from the bare literal, the string
    // would end before it.
    const std::string journal = SaveJournal::encode({{full("a.txt"), "new a", {}}, {full("b.txt"), std::string("new\nb\0", 6), {}}});
    struct Case {
        const char* name;
        std::string text;
        bool applied;
    } cases[] = {
        {"complete", journal, true},
        {"cut in its last line", journal.substr(0, journal.size() - 3), false},
        {"cut inside a file", journal.substr(0, journal.size() / 2), false},
        {"a byte changed", std::string(journal).replace(30, 1, "x"), false},
        {"empty", "", false},
        {"naming a file outside the folder", SaveJournal::encode({{full("a.txt"), "new a", {}}, {"../b.txt", "x", {}}}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go back to their old text, since a case that applied its journal leaves new
        // ones behind.
        put("a.txt", "old a");
        put("b.txt", "old b");
        put(SaveJournal::kFileName, c.text);
        restart();
        // The two files change together or not at all: the journal with "../b.txt" is refused
        // whole, so its valid entry for a.txt is not applied either.
        EXPECT_EQ(writableFileText("a.txt"), c.applied ? "new a" : "old a");
        EXPECT_EQ(writableFileText("b.txt"), c.applied ? std::string("new\nb\0", 6) : "old b");
        EXPECT_FALSE(fs::exists(writableDir() / SaveJournal::kFileName));
    }
}

TEST_F(SaveJournalTest, TheJournalKeepsPathsInsideTheFolderRelativeAndAnyBytes) {
    // The eleven bytes include a NUL and line feeds, so a decoder that split the content at line
    // ends would lose some.
    const std::vector<CommitFile> files = {{full("data.dat"), std::string("\0\n end 1 x\n", 11), {}},
                                           {"/elsewhere/settings.txt", "", {}}};
    const std::string text = SaveJournal::encode(files);
    EXPECT_EQ(text.find(writableDir().string()), std::string::npos);
    const auto decoded = SaveJournal::decode(text);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[0].path, "data.dat");
    EXPECT_EQ((*decoded)[0].text, files[0].text);
    EXPECT_EQ((*decoded)[1].path, "/elsewhere/settings.txt");
    EXPECT_EQ((*decoded)[1].text, "");
}

TEST_F(SaveJournalTest, AFileThatCannotBeReplacedKeepsTheJournalForTheNextCommit) {
    put("a.txt", "old a");
    fs::create_directory(writableDir() / "b.txt");  // a folder in the file's way
    EXPECT_FALSE(SaveJournal::commit({{full("a.txt"), "new a", {}}, {full("b.txt"), "new b", {}}}));
    EXPECT_TRUE(fs::exists(writableDir() / SaveJournal::kFileName));

    fs::remove(writableDir() / "b.txt");
    // This commit names only a.txt, yet b.txt must follow from the kept journal. That journal also
    // holds "new a", which must not win over "newer a".
    EXPECT_TRUE(SaveJournal::commit({{full("a.txt"), "newer a", {}}}));
    EXPECT_EQ(writableFileText("a.txt"), "newer a");
    EXPECT_EQ(writableFileText("b.txt"), "new b") << "the earlier commit's file came along";
    EXPECT_FALSE(fs::exists(writableDir() / SaveJournal::kFileName));
}

TEST_F(SaveJournalTest, OneFileIsReplacedWithoutAJournal) {
    int journalWrites = 0;
    // Looks for the journal at each I/O step, so one that was written and removed again within the
    // commit is still counted.
    eng::FileUtils::setIoStepHook([&](eng::IoStep) {
        if (fs::exists(writableDir() / SaveJournal::kFileName)) ++journalWrites;
    });
    EXPECT_TRUE(SaveJournal::commit({{full("a.txt"), "a", {}}}));
    // The hook refers to a local counter, so it must be gone before the test returns.
    eng::FileUtils::setIoStepHook(nullptr);
    EXPECT_EQ(writableFileText("a.txt"), "a");
    EXPECT_EQ(journalWrites, 0);
}

}  // namespace
