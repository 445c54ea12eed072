/*
 * Reads skeleton files once per name and hands the parsed result to later callers, through a
 * single lazily created instance that a director reset throws away.
 */
#include "app/SpinAnimation.h"

#include "engine/director.h"

namespace {
SpinAnimation* s_instance = nullptr;
}  // namespace

SpinAnimation* SpinAnimation::getInstance() {
    // The hook is registered once per process, not once per instance, so caches rebuilt after
    // destroy() don't pile up hooks.
    static const bool hooked = [] {
        eng::Director::instance().addResetHook([] { SpinAnimation::destroy(); });
        return true;
    }();
    (void)hooked;
    if (!s_instance) s_instance = new SpinAnimation();
    return s_instance;
}

void SpinAnimation::destroy() {
    delete s_instance;
    s_instance = nullptr;
}

SpinAnimation::~SpinAnimation() {
    for (auto& [name, data] : data_) data->release();
}

bool SpinAnimation::addSkeletonData(const std::string& name, const std::string& atlasFile,
                                    const std::string& jsonFile) {
    if (data_.count(name)) return false;
    std::unique_ptr<eng::SkeletonAtlas> atlas = eng::SkeletonAtlas::load(atlasFile);
    if (!atlas) return false;
    eng::SkeletonData* data = eng::SkeletonData::create(*atlas, jsonFile, 1.0f);
    if (!data) return false;
    // The map holds this reference until the destructor releases it.
    data->retain();
    data_.emplace(name, data);
    return true;
}

eng::SkeletonData* SpinAnimation::getSkeletonData(const std::string& name) const {
    auto found = data_.find(name);
    return found == data_.end() ? nullptr : found->second;
}
