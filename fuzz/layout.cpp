// The layout loader: any text builds a tree or nothing, and the same text builds the same tree.
#include "engine/node.h"
#include "engine/ui_layout.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::Run run;
    const std::string text = fuzz::text(data, size);
    eng::ui::LoadedLayout first = eng::ui::LayoutLoader::loadFromText(text, "fuzz.csb");
    eng::ui::LoadedLayout second = eng::ui::LayoutLoader::loadFromText(text, "fuzz.csb");
    fuzz::check(static_cast<bool>(first) == static_cast<bool>(second), "the same text loads the same way");
    if (first) fuzz::check(eng::dumpTree(first.root) == eng::dumpTree(second.root), "the same text builds the same tree");
    return 0;
}
