// Test access to the Java stand-ins: a process-wide VM, the record of host calls, scripted
// answers and callback triggers.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <vector>

#include "support/engine_test.h"

namespace test {

// The process's VM with the given class path (checked JNI use, so misuse fails loudly); null
// when the process already runs a VM with another class path.
JavaVM* javaVmWith(const std::string& classPath);

JNIEnv* testEnv();
bool exceptionPending();

// tilecore.host.HostLog
std::vector<std::string> drainHostCalls();
// The i-th text argument of the last recorded call as Java holds it (UTF-16); none when null.
std::optional<std::u16string> lastHostText(int i);
void setHostAnswer(const std::string& method, bool value);
void setHostThrowing(const std::string& method, bool on);
void setHostVideoResult(int result);
void resetHost();

// QuorvalenSdk.fire / FacebookPlugin.fire; onThread fires from a Java thread that has ended on
// return. The social text is built in Java from UTF-16 units; none sends a Java null.
void fireSdkCallback(const std::string& kind, int a, int b, bool onThread);
void fireSocialCallback(int code, const std::optional<std::u16string>& text, bool onThread);
// System.gc(), so a released Java string's memory may be reused.
void collectGarbage();

// A fresh director and a clean stand-in record for every test.
class StandInTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace test
