// One level target: what to collect (a target code as the board reports it) and how many.
#pragma once

#include <cstdint>

struct CollectTarget {
    int32_t type = 0;
    int32_t count = 0;
};
