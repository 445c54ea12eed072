// The commit journal: a text that decodes encodes back to a journal of the same files, and a start
// on any journal applies it or discards it without failing.
#include <filesystem>

#include "engine/file_utils.h"
#include "engine/save_journal.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text(data, size);
    if (std::optional<std::vector<eng::CommitFile>> files = eng::SaveJournal::decode(text)) {
        std::optional<std::vector<eng::CommitFile>> again = eng::SaveJournal::decode(eng::SaveJournal::encode(*files));
        fuzz::check(again && again->size() == files->size(), "an encoded journal decodes");
        for (std::size_t i = 0; i < files->size(); ++i)
            fuzz::check((*again)[i].path == (*files)[i].path && (*again)[i].text == (*files)[i].text,
                        "encoding keeps every file");
    }
    const fuzz::Run run;
    fuzz::writeFile("data.dat", "{}");
    fuzz::writeFile(eng::SaveJournal::kFileName, text);
    eng::SaveJournal::recover();
    return 0;
}
