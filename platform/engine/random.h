// The one random stream of the process: the C library's rand/srand, shared by every caller, so
// the order of draws is the order of calls. Tests seed it or script the next values.
#pragma once

#include <vector>

namespace eng {

class Random {
public:
    static void seed(unsigned int value);  // srand
    static int next();                     // rand(), or the next scripted value
    // n <= 0 gives 0 instead of dividing by zero.
    static int below(int n);
    // Values handed out by next() before the C library is asked again.
    static void script(const std::vector<int>& values);
    static void clearScript();
    static std::size_t scriptedLeft();
};

}  // namespace eng
