// Holds the save writer at its first disk step until the test opens the gate, so that commits pile
// up behind it and a read or a frame can be seen not to wait, or to wait, for it. The gate opens
// by itself after kPatienceSeconds and says so (forced), so a main thread that wrongly waits for
// a held writer fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/file_utils.h"
#include "engine/save_journal.h"

namespace test {

class WriterGate {
public:
    static constexpr int kPatienceSeconds = 10;

    WriterGate() {
        eng::SaveJournal::setWriteThrough(false);
        eng::FileUtils::setIoStepHook([this](eng::IoStep) { hold(); });
    }
    ~WriterGate() {
        open();
        eng::SaveJournal::waitUntilWritten();
        eng::FileUtils::setIoStepHook(nullptr);
    }
    WriterGate(const WriterGate&) = delete;
    WriterGate& operator=(const WriterGate&) = delete;

    // True once the writer is held at the gate; false when it did not get there in time.
    bool waitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(kPatienceSeconds), [this] { return held_; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        opened_ = true;
        changed_.notify_all();
    }
    bool isOpen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return opened_;
    }
    // The gate had to open by itself: something waited for the held writer.
    bool forced() {
        std::lock_guard<std::mutex> lock(mutex_);
        return forced_;
    }

private:
    void hold() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (opened_) return;
        held_ = true;
        changed_.notify_all();
        if (!changed_.wait_for(lock, std::chrono::seconds(kPatienceSeconds), [this] { return opened_; })) {
            forced_ = true;
            opened_ = true;
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool opened_ = false;
    bool forced_ = false;
};

}  // namespace test
