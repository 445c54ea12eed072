// The skeleton readers: the atlas text and the skeleton description. An input with a NUL byte is
// an atlas before it and a description after it; otherwise it is a description read against the
// pack's own atlas of the restore popup.
#include <cstring>

#include "engine/skeleton.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::Run run;
    const std::string input = fuzz::text(data, size);
    const std::size_t split = input.find('\0');
    std::unique_ptr<eng::SkeletonAtlas> atlas =
        split == std::string::npos ? eng::SkeletonAtlas::load("ani/facebooklink/skeleton.atlas")
                                   : eng::SkeletonAtlas::parse(input.substr(0, split), "fuzz.atlas");
    if (!atlas) return 0;
    fuzz::check(!atlas->getPages().empty(), "an atlas names a page");
    const std::string json = split == std::string::npos ? input : input.substr(split + 1);
    if (eng::SkeletonData* skeleton = eng::SkeletonData::createFromText(*atlas, json, "fuzz.json")) {
        eng::SkeletonAnimation* node = eng::SkeletonAnimation::createWithData(skeleton);
        fuzz::check(node != nullptr, "read data makes a node");
    }
    return 0;
}
