/*
 * Hands out scripted values first, oldest first, then falls back to the C library; the mutex
 * guards only the script queue.
 */
#include "engine/random.h"

#include <cstdlib>
#include <deque>
#include <mutex>

namespace eng {

namespace {
std::mutex g_mutex;
// Callers hold g_mutex while they use the returned queue.
std::deque<int>& scripted() {
    static std::deque<int> values;
    return values;
}
}  // namespace

void Random::seed(unsigned int value) { std::srand(value); }

int Random::next() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!scripted().empty()) {
            int v = scripted().front();
            scripted().pop_front();
            return v;
        }
    }
    return std::rand();
}

int Random::below(int n) {
    if (n <= 0) return 0;
    int v = next() % n;
    // A scripted value can be negative and % keeps its sign: -7 with n = 5 gives -2, then 3.
    return v < 0 ? v + n : v;
}

void Random::script(const std::vector<int>& values) {
    std::lock_guard<std::mutex> lock(g_mutex);
    scripted().insert(scripted().end(), values.begin(), values.end());
}

void Random::clearScript() {
    std::lock_guard<std::mutex> lock(g_mutex);
    scripted().clear();
}

std::size_t Random::scriptedLeft() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return scripted().size();
}

}  // namespace eng
