/*
 * Runs saves through the background writer and checks their order, joining, answers and retries. A
 * source offers its changed file when a commit is collected on the main thread; the writer then
 * calls that file's replace function, and the result returns to the main thread as an answer. Both
 * threads meet in the recorded writes and answers, which a mutex guards. A gate holds the writer
 * at a known point, so that a test can pile up commits behind it before letting it go on.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/file_utils.h"
#include "engine/save_journal.h"
#include "engine/settings_store.h"
#include "support/engine_test.h"
#include "support/writer_gate.h"

namespace {

using ::testing::ElementsAre;
using eng::CommitFile;
using eng::SaveJournal;

// The writer free, as the game runs it, with sources of files in the writable folder whose replace
// records, on the writer, what it wrote and what the journal on disk held at that moment.
class SaveWriterTest : public test::EngineTest {
protected:
    struct Write {
        std::string file;
        std::string text;
        // Keyed by path, so comparing two journals does not depend on the order of the files in
        // them.
        std::map<std::string, std::string> journal;  // file -> text; empty without a journal
    };

    void SetUp() override {
        test::EngineTest::SetUp();
        // With write-through off, saves go to the writer thread, which the gate and the thread
        // checks below rely on.
        SaveJournal::setWriteThrough(false);
    }
    void TearDown() override {
        // The sources capture this fixture, so they are removed while it is still alive.
        for (int id : sources_) SaveJournal::removeSource(id);
        test::EngineTest::TearDown();
    }

    // A source for `file` that offers `next` once each time it is set.
    void addSource(const std::string& file) {
        sources_.push_back(SaveJournal::addSource(
            {[this, file]() -> std::optional<CommitFile> {
                 auto it = next_.find(file);
                 if (it == next_.end()) return std::nullopt;
                 // The replace function runs on the writer thread, so it carries its own copies of
                 // the name and the path and never touches next_, which belongs to the main
                 // thread.
                 CommitFile f{(writableDir() / file).string(), it->second,
                              [this, file, path = (writableDir() / file).string()](const std::string& text) {
                                  record(file, text);
                                  return eng::FileUtils::writeStringAtomically(text, path);
                              }};
                 // Erased only after its text has been copied into the commit. Left in place, the
                 // same text would be offered again at each commit.
                 next_.erase(it);
                 return f;
             },
             [this](bool ok) {
                 // The thread id is kept with the result, so a test can tell an answer given on
                 // the main thread from one given on the writer.
                 std::lock_guard<std::mutex> lock(mutex_);
                 answers_.push_back({std::this_thread::get_id(), ok});
             }}));
    }
    void change(const std::string& file, const std::string& text) { next_[file] = text; }

    // Returns a copy made under the lock, so a test can walk through it while the writer goes on
    // adding.
    std::vector<Write> writes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return writes_;
    }
    std::vector<std::pair<std::thread::id, bool>> answers() {
        std::lock_guard<std::mutex> lock(mutex_);
        return answers_;
    }

private:
    void record(const std::string& file, const std::string& text) {
        std::map<std::string, std::string> journal;
        // Called before the file is replaced, so this shows the journal as it stands at that
        // moment. The disk is read before the lock is taken, which keeps the main thread from
        // waiting on it.
        const std::string onDisk = writableFileText(SaveJournal::kFileName);
        if (auto files = SaveJournal::decode(onDisk))
            for (const CommitFile& f : *files) journal[f.path] = f.text;
        std::lock_guard<std::mutex> lock(mutex_);
        writes_.push_back({file, text, std::move(journal)});
    }

    std::map<std::string, std::string> next_;  // main thread only
    std::vector<int> sources_;
    std::mutex mutex_;
    std::vector<Write> writes_;
    std::vector<std::pair<std::thread::id, bool>> answers_;
};

TEST_F(SaveWriterTest, ALaterSaveIsNeverOvertakenAndSavesThatPileUpLandAsTheNewest) {
    addSource("a.txt");
    test::WriterGate gate;
    change("a.txt", "1");
    SaveJournal::commitPending();
    // Makes sure "1" is already with the writer; otherwise a later change could join it and the
    // expected list of writes would differ.
    ASSERT_TRUE(gate.waitUntilHeld());
    change("a.txt", "2");
    stepFrames(1);
    change("a.txt", "3");
    stepFrames(1);
    EXPECT_THAT(answers(), ::testing::IsEmpty()) << "no answer before the write";
    gate.open();
    SaveJournal::waitUntilWritten();

    EXPECT_FALSE(gate.forced()) << "the frames went on while the writer was held";
    std::vector<std::string> texts;
    for (const Write& w : writes()) texts.push_back(w.text);
    // "2" is never written: its commit was still waiting when "3" came and took its place. Three
    // commits thus end as two writes and two answers.
    EXPECT_THAT(texts, ElementsAre("1", "3"));
    EXPECT_EQ(writableFileText("a.txt"), "3");
    EXPECT_THAT(answers(), ElementsAre(std::make_pair(std::this_thread::get_id(), true),
                                       std::make_pair(std::this_thread::get_id(), true)))
        << "one answer per commit written, on the main thread";
}

// Nothing waits for the writer here: the answer comes with some later frame's end.
TEST_F(SaveWriterTest, AnAnswerReachesTheMainThreadAtAFrameEndAfterTheWrite) {
    addSource("a.txt");
    change("a.txt", "1");
    stepFrames(1);
    constexpr int kPatientFrames = 5000;  // of a millisecond each
    // The bound turns an answer that never comes into a failed test instead of an endless loop.
    for (int i = 0; i < kPatientFrames && answers().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stepFrames(1);
    }
    EXPECT_THAT(answers(), ElementsAre(std::make_pair(std::this_thread::get_id(), true)));
}

TEST_F(SaveWriterTest, CommitsThatJoinWriteEveryFileOfEachInOneJournal) {
    addSource("a.txt");
    addSource("b.txt");
    test::WriterGate gate;
    change("a.txt", "1");
    SaveJournal::commitPending();
    ASSERT_TRUE(gate.waitUntilHeld());
    change("a.txt", "2");
    change("b.txt", "2");
    SaveJournal::commitPending();
    change("b.txt", "3");
    SaveJournal::commitPending();
    gate.open();
    SaveJournal::waitUntilWritten();

    // The waiting commit holds a.txt and b.txt at "2", and the next one brings only b.txt at "3".
    // Joined, a.txt keeps its "2" although the later commit did not name it.
    const std::map<std::string, std::string> joined = {{"a.txt", "2"}, {"b.txt", "3"}};
    const std::vector<Write> seen = writes();
    // One write for the held commit, then one for each of the two joined files.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].journal.empty()) << "one file alone needs no journal";
    for (std::size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].file);
        // Both replaces see the full journal, so it is on disk before the first file changes and
        // stays until the last one has.
        EXPECT_EQ(seen[i].journal, joined);
        EXPECT_EQ(seen[i].text, joined.at(seen[i].file));
    }
    EXPECT_EQ(writableFileText("b.txt"), "3");
    EXPECT_FALSE(std::filesystem::exists(writableDir() / SaveJournal::kFileName));
}

TEST_F(SaveWriterTest, AFailedCommitIsWrittenAgainAtTheNextFrameEndWithoutANewChange) {
    addSource("a.txt");
    addSource("b.txt");
    std::filesystem::create_directory(writableDir() / "b.txt");  // a folder in the file's way
    change("a.txt", "1");
    change("b.txt", "1");
    stepFrames(1);
    SaveJournal::waitUntilWritten();
    // One file that cannot be replaced fails the commit as a whole, so the source of a.txt hears
    // false as well.
    EXPECT_THAT(answers(), ElementsAre(std::make_pair(std::this_thread::get_id(), false),
                                       std::make_pair(std::this_thread::get_id(), false)));
    EXPECT_TRUE(std::filesystem::exists(writableDir() / SaveJournal::kFileName));

    std::filesystem::remove(writableDir() / "b.txt");
    // The sources gave up their texts at the first collection and have nothing more to offer, so
    // this write can come only from what the failed commit kept.
    stepFrames(1);
    SaveJournal::waitUntilWritten();
    EXPECT_EQ(writableFileText("b.txt"), "1");
    EXPECT_FALSE(std::filesystem::exists(writableDir() / SaveJournal::kFileName));
}

TEST_F(SaveWriterTest, AReadOfTheSettingsWaitsForTheirPendingWrite) {
    eng::SettingsStore& shared = eng::SettingsStore::instance();
    shared.setInt("life", 3);
    test::WriterGate gate;
    stepFrames(1);
    ASSERT_TRUE(gate.waitUntilHeld());
    // The load below blocks this thread until the write is done, so the gate has to be opened from
    // another one.
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // long after a read that does not wait
        gate.open();
    });
    const eng::SettingsMap read =
        eng::FileSettingsBackend((writableDir() / eng::FileSettingsBackend::kFileName).string()).load();
    // The thread refers to the gate and must end before the gate does; destroying a thread that
    // was not joined would also terminate the process.
    opener.join();
    EXPECT_EQ(read, (eng::SettingsMap{{"life", 3}}));
}

}  // namespace
