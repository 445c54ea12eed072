// The armature reader: a description is read or refused, and one that is read keeps its bounds.
#include "engine/armature.h"
#include "fuzz_support.h"

// Feeds the input to the reader as a description file. A refusal is a valid result and ends the
// run; a description that was read must keep its frame rate and durations within bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::Run run;
    const std::string path = fuzz::writeFile("fuzz.ExportJson", fuzz::text(data, size));
    std::optional<eng::ArmatureDescription> read = eng::readArmatureDescription(path);
    if (!read) return 0;
    fuzz::check(read->frameRate > 0 && read->frameRate <= eng::kMaxArmatureFrameRate, "the frame rate bound");
    for (const eng::ArmatureMovement& m : read->movements)
        fuzz::check(m.durationFrames >= 0 && m.durationFrames <= eng::kMaxArmatureDurationFrames, "the duration bound");
    // The accepted description is also registered, played and stepped, so values that pass the
    // bounds but break playback show up too.
    eng::ArmatureRegistry::instance().addFiles("fuzz.png", "fuzz.plist", path);
    if (eng::Armature* armature = eng::Armature::create(read->name)) {
        armature->playByIndex(0);
        eng::Director::instance().step(2);
    }
    return 0;
}
