// The slot of a process-wide service that a director reset throws away, so that every test, and
// a second native entry, starts from a fresh instance built on its next use.
#pragma once

#include "engine/director.h"

template <class T>
class ResetDiscardedInstance {
public:
    // The instance, built by `make` (which may reach a private constructor) when there is none.
    template <class Make>
    T* get(Make make) {
        if (!instance_) {
            if (!hooked_) {
                hooked_ = true;
                eng::Director::instance().addResetHook([this] {
                    delete instance_;
                    instance_ = nullptr;
                });
            }
            instance_ = make();
        }
        return instance_;
    }

private:
    T* instance_ = nullptr;
    bool hooked_ = false;
};
