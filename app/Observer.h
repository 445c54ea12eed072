// A screen that wants the replies a Subject passes on. Screens derive from their engine base
// first and from Observer second.
#pragma once

class Observer {
public:
    virtual ~Observer() = default;
    // `text` may be null and is valid only during the call; copy it to keep it.
    virtual void OnNotify(int event, const char* text) = 0;
};
