// Screen capture without pixels: a placeholder file is written into the writable folder and the
// completion arrives one frame later, through the director's queue (whoever asked may be gone by
// then; the completion must check). The placeholder is a PNG signature and header naming the
// frame's size in pixels, so it loads as a picture, but it holds no image data.
#pragma once

#include <functional>
#include <string>

namespace eng {

class ScreenCapture {
public:
    using Completion = std::function<void(bool succeeded, const std::string& outputFile)>;

    // `filename` is a bare name in the writable folder or an absolute path. The completion gets
    // the full path either way; on failure no file is written.
    static void captureScreen(Completion done, const std::string& filename);

    // Test seam: every capture fails until switched off again (also switched off by a director
    // reset).
    static void setForcedFailure(bool fail);
    static bool isForcedFailure();
};

}  // namespace eng
