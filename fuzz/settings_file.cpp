// The stored settings file: a text that decodes encodes back to a text that decodes to the same
// values, and the store loads any file without failing.
#include "engine/settings_store.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text(data, size);
    if (std::optional<eng::SettingsMap> values = eng::FileSettingsBackend::decode(text)) {
        const std::string encoded = eng::FileSettingsBackend::encode(*values);
        std::optional<eng::SettingsMap> again = eng::FileSettingsBackend::decode(encoded);
        fuzz::check(again.has_value(), "an encoded map decodes");
        fuzz::check(*again == *values, "encoding keeps every value");
    }
    const fuzz::Run run;
    const std::string path = fuzz::writeFile(eng::FileSettingsBackend::kFileName, text);
    eng::FileSettingsBackend backend(path);
    const eng::SettingsMap loaded = backend.load();
    fuzz::check(backend.save(loaded), "a loaded store saves");
    fuzz::check(eng::FileSettingsBackend(path).load() == loaded, "a saved store loads the same values");
    return 0;
}
