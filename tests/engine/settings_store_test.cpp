/*
 * Covers the settings store, its file format and the moments at which changes reach the disk.
 * Reads and writes work on values held in memory; a flush hands the whole map to a backend, which
 * is a file or, for counting saves, plain memory. The shared store flushes at the end of a frame,
 * before a director reset leaves its folder and when its backend is switched. Damaged files are
 * refused as a whole and kept aside at the next write. Most file tests write through one store and
 * read through a second, so that only what reached the disk can pass.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/file_utils.h"
#include "engine/settings_store.h"
#include "support/child_process.h"
#include "support/engine_test.h"

namespace {

namespace fs = std::filesystem;
using eng::FileSettingsBackend;
using eng::MemorySettingsBackend;
using eng::SettingsMap;
using eng::SettingsStore;

// Raw bytes, without any change of line ends, so damaged files can be compared exactly. A file
// that does not open gives an empty string.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SettingsStoreTest : public test::EngineTest {
protected:
    SettingsStoreTest() {
        auto owned = std::make_unique<MemorySettingsBackend>();
        // Taken before the ownership moves into the store. It stays valid only while the store
        // keeps this backend, so a test that uses it must not switch the backend of `store`.
        memory = owned.get();
        store = std::make_unique<SettingsStore>(std::move(owned));
    }
    std::string file() const { return (writableDir() / "s.txt").string(); }
    // A store on `file()`, as a fresh start of the game would open it.
    std::unique_ptr<SettingsStore> fileStore() const {
        return std::make_unique<SettingsStore>(std::make_unique<FileSettingsBackend>(file()));
    }

    // The process-wide store on a memory backend that counts its saves.
    MemorySettingsBackend* sharedOnMemory() {
        auto owned = std::make_unique<MemorySettingsBackend>();
        // The shared store owns the backend; this pointer is good until the backend is switched
        // again.
        MemorySettingsBackend* backend = owned.get();
        SettingsStore::instance().setBackend(std::move(owned));
        return backend;
    }
    // Reads through a backend of its own, past the shared store, so changes that are only in
    // memory do not appear.
    SettingsMap storedOnDisk() const {
        return FileSettingsBackend((writableDir() / FileSettingsBackend::kFileName).string()).load();
    }

    MemorySettingsBackend* memory = nullptr;
    std::unique_ptr<SettingsStore> store;
};

TEST_F(SettingsStoreTest, UnwrittenKeysReadTheirDefault) {
    EXPECT_TRUE(store->getBool("music", true));
    EXPECT_EQ(store->getInt("life", 5), 5);
    EXPECT_EQ(store->getString("lifetype", "d"), "d");
    // Asking with a default does not create the key.
    EXPECT_FALSE(store->has("life"));
}

TEST_F(SettingsStoreTest, WritesAreReadAtOnceAndStoredTogetherAtTheFlush) {
    store->setBool("music", false);
    store->setInt("life", -3);
    store->setString("hatlist", "0010,");
    EXPECT_FALSE(store->getBool("music", true));
    EXPECT_EQ(store->getInt("life", 5), -3);
    EXPECT_EQ(store->getString("hatlist", ""), "0010,");
    // The three reads above were answered from memory; the backend has not been called yet.
    EXPECT_EQ(memory->saveCount(), 0);
    EXPECT_TRUE(store->hasUnsavedChanges());

    store->flush();
    EXPECT_EQ(memory->saveCount(), 1);
    EXPECT_EQ(memory->stored(), (SettingsMap{{"music", false}, {"life", -3}, {"hatlist", std::string("0010,")}}));
    EXPECT_FALSE(store->hasUnsavedChanges());
    store->flush();
    EXPECT_EQ(memory->saveCount(), 1) << "nothing changed, nothing written";
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeGivesTheDefault) {
    store->setBool("b", true);
    store->setInt("i", 1);
    store->setString("s", "1");
    // Values are not converted between types: a stored 1 is not true, and the text "1" is not the
    // number 1. In each case the default passed differs from what a conversion would give.
    EXPECT_EQ(store->getInt("b", 7), 7);
    EXPECT_EQ(store->getString("b", "d"), "d");
    EXPECT_FALSE(store->getBool("i", false));
    EXPECT_EQ(store->getString("i", "d"), "d");
    EXPECT_FALSE(store->getBool("s", false));
    EXPECT_EQ(store->getInt("s", 7), 7);
}

TEST_F(SettingsStoreTest, AWriteOfAnotherTypeReplacesTheType) {
    store->setInt("k", 1);
    store->setBool("k", true);
    EXPECT_TRUE(store->getBool("k", false));
    // The key holds one value of one type, so the former 1 is gone and the default comes back.
    EXPECT_EQ(store->getInt("k", 9), 9);
}

TEST_F(SettingsStoreTest, WritingTheValueAlreadyHeldStoresNothing) {
    store->setInt("timenow", 4);
    store->flush();
    store->setInt("timenow", 4);
    // The store compares with what it holds, even after a flush, so a repeated value costs no
    // save.
    EXPECT_FALSE(store->hasUnsavedChanges());
    store->flush();
    EXPECT_EQ(memory->saveCount(), 1);
    store->setBool("timenow", true);  // same key, another type: a change
    store->flush();
    EXPECT_EQ(memory->saveCount(), 2);
}

TEST_F(SettingsStoreTest, AnEmptyKeyIsLoggedAndIgnored) {
    store->setInt("", 1);
    // The refused write does not count as a change, which is why this flush has nothing to save.
    store->flush();
    EXPECT_EQ(memory->saveCount(), 0);
    EXPECT_TRUE(eng::Log::contains("SettingsStore: write with an empty key ignored"));
}

TEST_F(SettingsStoreTest, AFailingSaveKeepsTheValueAndLogsOnce) {
    memory->setFailing(true);
    store->setInt("a", 1);
    store->flush();
    store->setInt("a", 2);
    store->flush();
    EXPECT_EQ(store->getInt("a", 0), 2);
    // Two flushes have failed, but only the first one writes to the log.
    EXPECT_EQ(eng::Log::lines().size(), 1u);

    memory->setFailing(false);
    store->flush();
    EXPECT_EQ(memory->saveCount(), 0) << "a failed flush waits for the next change";
    // A save stores the full map, so the change to b also carries the a = 2 that the failed
    // flushes could not store.
    store->setInt("b", 1);
    store->flush();
    EXPECT_EQ(memory->stored(), (SettingsMap{{"a", 2}, {"b", 1}}));
}

TEST_F(SettingsStoreTest, TheFileIsReadBackOnTheNextStart) {
    auto first = fileStore();
    first->setBool("isFirstPlayGame", false);
    // Both ends of the range are tried; the digits of INT32_MIN alone exceed INT32_MAX, so reading
    // them first and negating afterwards would overflow.
    first->setInt("min", INT32_MIN);
    first->setInt("max", INT32_MAX);
    first->setString("Stage_level_plist", "1,2,3");
    first.reset();  // a store that goes away saves what it holds
    auto second = fileStore();
    EXPECT_FALSE(second->getBool("isFirstPlayGame", true));
    EXPECT_EQ(second->getInt("min", 0), INT32_MIN);
    EXPECT_EQ(second->getInt("max", 0), INT32_MAX);
    EXPECT_EQ(second->getString("Stage_level_plist", ""), "1,2,3");
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

TEST_F(SettingsStoreTest, AnyStringRoundTripsThroughTheFile) {
    // The strings contain what the format itself uses: tabs, line feeds, backslashes, an end line
    // and the header line. Unless these are escaped, a value would be read as structure. The
    // invalid UTF-8 and the NUL show that bytes pass through without being checked as text.
    const std::string strings[] = {
        "",
        "line one\nline two\r\n",
        "tab\there",
        "quote \" and 'single'",
        "back\\slash and \\n that is not a line feed\\",
        "end\t0",
        "tilecore-settings 1",
        "\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9",
        "invalid \xc3\x28 UTF-8 \xff",
        std::string("with\0NUL", 8),
    };
    auto writer = fileStore();
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        writer->setString("value " + std::to_string(i), strings[i]);
        // The suffix also keeps the first key from being empty, since a write with an empty key is
        // ignored.
        writer->setString(strings[i] + "\x01key", "k");  // keys are escaped the same way
    }
    writer->flush();
    auto reader = fileStore();
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(reader->getString("value " + std::to_string(i), "?"), strings[i]) << i;
        EXPECT_EQ(reader->getString(strings[i] + "\x01key", "?"), "k") << i;
    }
}

TEST_F(SettingsStoreTest, DecodeRejectsDamagedText) {
    const std::string good = FileSettingsBackend::encode({{"a", 1}, {"b", true}, {"c", std::string("x")}});
    // Proves the sample valid first, so that the cuts made from it below fail because of the cut.
    ASSERT_EQ(FileSettingsBackend::decode(good), (SettingsMap{{"a", 1}, {"b", true}, {"c", std::string("x")}}));
    // A valid text has a header line with a version, one line for each setting with type letter,
    // key and value separated by tabs, and an end line with the number of settings. Each entry
    // breaks one of these rules or a rule for the value. 2147483648 is one above INT32_MAX and is
    // refused, not clamped.
    const std::string bad[] = {
        "",
        good.substr(0, good.size() - 1),       // no final line feed
        good.substr(0, good.find("end")),      // cut off before the end line
        "tilecore-settings 2\nend\t0\n",       // unknown version
        "tilecore-settings 1\nend\t1\n",       // count mismatch
        "tilecore-settings 1\nx\ta\t1\nend\t1\n",
        "tilecore-settings 1\ni\ta\t2147483648\nend\t1\n",
        "tilecore-settings 1\ni\ta\t1x\nend\t1\n",
        "tilecore-settings 1\nb\ta\t2\nend\t1\n",
        "tilecore-settings 1\ns\ta\tbad \\q escape\nend\t1\n",
        "tilecore-settings 1\ns\ta\ttrailing\\\nend\t1\n",
        "tilecore-settings 1\ns\ta\textra\tfield\nend\t1\n",
        "tilecore-settings 1\ns\t\tempty key\nend\t1\n",
        "tilecore-settings 1\ni\ta\t1\ni\ta\t2\nend\t2\n",  // duplicate key
        "tilecore-settings 1\nend\t0\nmore\n",
        std::string("\x00\xff\x10garbage\n", 11),
    };
    // A single bad line costs the whole text; decode hands back no partial map.
    for (const std::string& text : bad) EXPECT_EQ(FileSettingsBackend::decode(text), std::nullopt) << text;
}

TEST_F(SettingsStoreTest, ACorruptFileStartsEmptyAndIsKeptUntilTheNextWrite) {
    const std::string damaged = "tilecore-settings 1\ni\tlife\t3\n";  // cut off
    std::ofstream(file(), std::ios::binary) << damaged;
    auto s = fileStore();
    // The line for life can be read in itself, but without the end line nothing in the file
    // counts, so the default is returned.
    EXPECT_EQ(s->getInt("life", 5), 5);
    EXPECT_EQ(eng::Log::lines().size(), 1u);
    EXPECT_TRUE(eng::Log::containsSubstring("is corrupt"));
    EXPECT_EQ(slurp(file()), damaged);  // reads leave it alone

    s->setInt("maxlife", 5);
    s->flush();
    // The save puts the damaged bytes beside the new file before they would be lost.
    EXPECT_EQ(slurp(file() + ".corrupt"), damaged);
    auto next = fileStore();
    EXPECT_EQ(next->getInt("maxlife", 0), 5);
    EXPECT_FALSE(next->has("life"));
    // The log still has its one line from the first start, so the rewritten file was read without
    // complaint.
    EXPECT_EQ(eng::Log::lines().size(), 1u);
}

TEST_F(SettingsStoreTest, TheSharedStoreLivesInTheWritableFolderAndFollowsItAcrossResets) {
    SettingsStore& shared = SettingsStore::instance();
    shared.setInt("life", 2);
    stepFrames(1);
    EXPECT_EQ(FileSettingsBackend::decode(slurp(writableDir() / FileSettingsBackend::kFileName)),
              (SettingsMap{{"life", 2}}));

    const fs::path other = writableDir() / "other";
    fs::create_directories(other);
    // The reset comes before the new path, because the store still belongs to the old folder and
    // saves there what it holds.
    director().reset();
    eng::FileUtils::setWritablePath(other.string());
    // The reference stays usable across the reset, but the values now come from the new folder,
    // which has no settings yet.
    EXPECT_EQ(shared.getInt("life", 5), 5);
    shared.setInt("life", 4);

    director().reset();  // saves the change before it leaves the folder
    EXPECT_EQ(FileSettingsBackend::decode(slurp(other / FileSettingsBackend::kFileName)), (SettingsMap{{"life", 4}}));
    eng::FileUtils::setWritablePath(writableDir().string());
    // Back in the first folder the store reads its file again and finds 2, not the 4 saved in the
    // other one.
    EXPECT_EQ(shared.getInt("life", 5), 2);
}

TEST_F(SettingsStoreTest, TheSharedStoreWritesTheChangesOfAFrameOnceAtItsEnd) {
    SettingsStore& shared = SettingsStore::instance();
    MemorySettingsBackend* backend = sharedOnMemory();
    // Starts at -1 so that a posted call that never ran cannot pass for zero saves.
    int savesWithinTheFrame = -1;
    director().post([&] {  // a lost level: a life spent and the win streak ended
        shared.setInt("life", 4);
        shared.setInt("liansheng_level", 0);
        shared.setInt("liansheng_now_level", 0);
        savesWithinTheFrame = backend->saveCount();
    });
    stepFrames(1);
    EXPECT_EQ(savesWithinTheFrame, 0);
    // Three changes in one frame make one save.
    EXPECT_EQ(backend->saveCount(), 1);
    EXPECT_EQ(backend->stored(), (SettingsMap{{"life", 4}, {"liansheng_level", 0}, {"liansheng_now_level", 0}}));

    stepFrames(3);
    EXPECT_EQ(backend->saveCount(), 1) << "frames without a change write nothing";
    director().stopAnimation();
    shared.setBool("music", false);
    stepFrames(1);
    EXPECT_EQ(backend->saveCount(), 2) << "a frame of the stopped loop still ends with the write";
}

TEST_F(SettingsStoreTest, AKillAfterTheFrameHasEndedLosesNothingOfIt) {
    const bool killed = test::runAndKillChild([this](const test::KillPoint& killHere) {
        SettingsStore& shared = SettingsStore::instance();
        shared.setInt("life", 3);
        shared.setString("user-id", "p1");
        stepFrames(1);
        shared.setInt("life", 2);  // after the frame's end: waits for the next one
        // The child ends here without running destructors or a reset, so nothing gets the chance
        // to save the last change.
        killHere();
    });
    ASSERT_TRUE(killed);
    // The file holds the state at the end of the frame: life is 3, and the 2 set afterwards is
    // lost.
    EXPECT_EQ(storedOnDisk(), (SettingsMap{{"life", 3}, {"user-id", std::string("p1")}}));
    EXPECT_FALSE(fs::exists(writableDir() / (std::string(FileSettingsBackend::kFileName) + ".tmp")));
}

TEST_F(SettingsStoreTest, SwitchingTheBackendSavesWhatTheOldOneWasOwed) {
    auto s = fileStore();
    s->setInt("life", 1);
    // The file backend must receive life = 1 before it is let go; after that the store takes its
    // values from the new backend, which says 5.
    s->setBackend(std::make_unique<MemorySettingsBackend>(SettingsMap{{"life", 5}}));
    EXPECT_EQ(FileSettingsBackend(file()).load(), (SettingsMap{{"life", 1}}));
    EXPECT_EQ(s->getInt("life", 0), 5);
}

TEST_F(SettingsStoreTest, ManyWritesLandAndTheLastOneWins) {
    auto s = fileStore();
    constexpr int kWrites = 100;  // a per-second counter over a short session
    for (int i = 1; i <= kWrites; ++i) s->setInt("timenow", i);
    s->flush();
    // A new store answers from the file, so the last of the hundred values did reach the disk.
    EXPECT_EQ(fileStore()->getInt("timenow", 0), kWrites);
}

}  // namespace
