/*
 * Checks how the engine learns a picture's size and how the texture cache hands out textures, at
 * once or in a later frame. A size comes from the PNG header, from a text manifest or from a
 * registration in code, and the header wins over the manifest. The tests share one cache object,
 * reached through cache(), which sprites use as well. Asynchronous requests only queue up; their
 * callbacks run when stepFrames advances the director.
 */
#include "engine/texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/png_size.h"
#include "engine/sprite.h"
#include "support/engine_test.h"

namespace {

class TextureTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::setAssetRoot(fixturePath("pictures"));
    }
    // Sprites fill the same cache: after Sprite::create the picture's texture can be found here by
    // its path.
    eng::TextureCache& cache() { return eng::TextureCache::instance(); }
};

// Builds the first 24 bytes of a PNG: 8 of signature, 4 of chunk length, 4 of chunk type, then
// width and height in 4 bytes each. That is just enough for the size to be read.
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // The explicit count of 4 is needed because the text starts with zero bytes; without it the
    // string would end up empty.
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    // Numbers in a PNG are stored with the highest byte first, so the shift runs down from 24: 300
    // becomes the bytes 0, 0, 1, 44.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
    return s;
}

TEST(PngSizeTest, ReadsOnlyWellFormedHeaders) {
    // 70000 does not fit in 16 bits, so a reader that took only the two low bytes would give 4464.
    EXPECT_EQ(eng::pngSizeFromBytes(pngHeader(300, 70000)), eng::Size(300, 70000));
    std::string wrongSignature = pngHeader(3, 4);
    wrongSignature[1] = 'Q';
    std::string notIhdr = pngHeader(3, 4);
    // Byte 12 is the first letter of the chunk type, after 8 bytes of signature and 4 of length.
    notIhdr[12] = 'X';
    // Covers no bytes at all, a header one byte short of its 24, each damaged field, and a zero in
    // either dimension.
    for (const std::string& bad : {std::string(), pngHeader(3, 4).substr(0, 23), wrongSignature, notIhdr,
                                   pngHeader(0, 4), pngHeader(3, 0)}) {
        EXPECT_FALSE(eng::pngSizeFromBytes(bad).has_value());
    }
}

TEST_F(TextureTest, SizeComesFromTheFileFirstThenTheManifest) {
    struct Case {
        const char* path;
        eng::Size size;
    };
    const Case cases[] = {
        {"shapes/square.png", {64, 64}},            // the header wins over the manifest's 1x1
        {"a folder/pic (2).png", {10, 20}},         // file only, spaces and parentheses
        {"listed/only.png", {100, 50}},             // manifest only
        {"listed/with space (1).png", {33, 44}},    // manifest, spaces in the name
        {"broken.png", {7, 9}},                     // the file is no PNG: the manifest's size
    };
    for (const Case& c : cases) {
        eng::Texture* t = cache().addImage(c.path);
        ASSERT_NE(t, nullptr) << c.path;
        EXPECT_EQ(t->getContentSize(), c.size) << c.path;
        EXPECT_EQ(t->getPath(), c.path);
    }
}

TEST_F(TextureTest, MalformedManifestLinesAreSkippedOneLogLineEach) {
    // Lines are counted from 1 with comments and blanks included, so the bad ones are 2 to 6. The
    // comment and the blank line are passed over without a log line. In the last line width and
    // height are the final two fields, so the name keeps its inner spaces while the outer blanks
    // and the carriage return are dropped.
    cache().loadManifestText("# comment\n"
                             "short.png 10\n"
                             "word.png x 9\n"
                             "zero.png 0 5\n"
                             "negative.png -1 5\n"
                             "7 8\n"
                             "\n"
                             "  fine name (3).png\t3  4 \r\n",
                             "inline");
    EXPECT_EQ(eng::Log::lines().size(), 5u);
    EXPECT_TRUE(eng::Log::contains("TextureCache: inline line 2 skipped: expected \"path width height\""));
    EXPECT_TRUE(eng::Log::contains("TextureCache: inline line 6 skipped: expected \"path width height\""));
    for (const char* bad : {"short.png", "word.png", "zero.png", "negative.png"})
        EXPECT_EQ(cache().find(bad), nullptr) << bad;
    ASSERT_NE(cache().find("fine name (3).png"), nullptr);
    EXPECT_EQ(cache().find("fine name (3).png")->getContentSize(), eng::Size(3, 4));
}

TEST_F(TextureTest, MissingPictureIsNullWithOneLogLine) {
    EXPECT_EQ(cache().addImage("nowhere/none.png"), nullptr);
    EXPECT_EQ(eng::Log::lines(), std::vector<std::string>{"TextureCache: picture not found: nowhere/none.png"});
    // find only looks: it returns null for an unknown picture and adds no second line to the log.
    EXPECT_EQ(cache().find("nowhere/none.png"), nullptr);
    EXPECT_EQ(eng::Log::lines().size(), 1u);
}

TEST_F(TextureTest, ManifestFromAGivenPathAndPicturesRegisteredInCode) {
    // Shows that the entry comes from the manifest loaded next and was not known beforehand.
    EXPECT_FALSE(cache().pictureExists("extra/registered.png"));
    EXPECT_TRUE(cache().loadManifest(fixturePath("pictures/extra/more.txt")));
    ASSERT_TRUE(cache().pictureExists("extra/registered.png"));
    EXPECT_EQ(cache().addImage("extra/registered.png")->getContentSize(), eng::Size(5, 6));

    cache().registerPicture("code/made.png", {8, 2});
    ASSERT_NE(cache().addImage("code/made.png"), nullptr);
    EXPECT_EQ(cache().addImage("code/made.png")->getContentSize(), eng::Size(8, 2));

    // Empties the log so that the comparison below sees only the failed manifest load.
    eng::Log::clear();
    EXPECT_FALSE(cache().loadManifest("extra/absent.txt"));
    EXPECT_EQ(eng::Log::lines(),
              std::vector<std::string>{"TextureCache: cannot read picture manifest extra/absent.txt"});
}

TEST_F(TextureTest, DroppingATextureKeepsItAliveForItsSprites) {
    eng::Sprite* sprite = eng::Sprite::create("shapes/wide.png");
    ASSERT_NE(sprite, nullptr);
    // The test's own reference, given back at the end, keeps the sprite and its hold on the
    // texture through the whole test.
    sprite->retain();
    ASSERT_NE(cache().getTextureForKey("shapes/wide.png"), nullptr);
    // Removal ends only the cache's hold. The key is no longer found, yet the sprite still reads
    // its path and size from the texture.
    cache().removeTextureForKey("shapes/wide.png");
    EXPECT_EQ(cache().getTextureForKey("shapes/wide.png"), nullptr);
    EXPECT_EQ(sprite->getPicturePath(), "shapes/wide.png");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(120, 30));
    EXPECT_NE(cache().addImage("shapes/wide.png"), nullptr);  // loads afresh
    sprite->release();
}

TEST_F(TextureTest, AsyncLoadsCallBackOncePerRequestInOrderInALaterFrame) {
    std::vector<std::string> calls;
    auto request = [&](const std::string& path) {
        // The path is captured by value because the callback runs in a later frame, when the
        // request's reference parameter is gone. The list outlives the callbacks and can be
        // captured by reference.
        cache().addImageAsync(path, [&calls, path](eng::Texture* t) {
            calls.push_back(path + (t ? " ok" : " null"));
        });
    };
    request("shapes/square.png");
    request("missing/one.png");
    request("listed/only.png");
    EXPECT_TRUE(calls.empty());  // never inside the request
    // The missing picture counts as pending too, and its failure is reported through its callback
    // as a null texture, in its turn.
    EXPECT_EQ(cache().pendingAsyncCount(), 3u);

    stepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"shapes/square.png ok", "missing/one.png null",
                                               "listed/only.png ok"}));
    // Further frames prove that no callback runs a second time.
    stepFrames(3);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(cache().pendingAsyncCount(), 0u);
}

TEST_F(TextureTest, AsyncRequestsMadeDuringAFrameWaitForTheNext) {
    std::vector<std::string> calls;
    cache().addImageAsync("shapes/square.png", [&](eng::Texture*) {
        calls.push_back("first");
        cache().addImageAsync("shapes/wide.png", [&](eng::Texture*) { calls.push_back("from completion"); });
    });
    // Posted jobs run in stage 1, before the completions of stage 2.
    director().post([&] {
        calls.push_back("job");
        cache().addImageAsync("shapes/wide.png", [&](eng::Texture*) { calls.push_back("from job"); });
    });
    // The job's request is queued before the completions of the same frame run, yet it must wait
    // as well, so only "job" and "first" appear.
    stepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"job", "first"}));
    // The job asked in stage 1 and the completion in stage 2, so the job's callback comes first.
    // Both asked for the same picture and still get a callback each.
    stepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"job", "first", "from job", "from completion"}));
}

TEST_F(TextureTest, AsyncCompletionMayDropItsTexture) {
    bool called = false;
    // The callback removes the texture from the cache and then reads it, so the loader must hold a
    // reference of its own until the callback returns.
    cache().addImageAsync("shapes/square.png", [&](eng::Texture* t) {
        cache().removeTextureForKey("shapes/square.png");
        EXPECT_EQ(t->getContentSize(), eng::Size(64, 64));
        called = true;
    });
    stepFrames(1);
    // Without this check the test would pass even if the callback, and the expectation inside it,
    // never ran.
    EXPECT_TRUE(called);
}

}  // namespace
