// The proof program without the app's Java side. Built with ZOLK_PROOF_CLASS_PATH, it runs a JVM
// (-Xcheck:jni) on that class path, which lacks the app's classes; without it, no JVM at all.
#include <gtest/gtest.h>

#include <string>

#include "platform/java/host/JavaSide.h"

namespace {

#ifdef ZOLK_PROOF_CLASS_PATH
class ForeignJvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_NE(javaside::startJvm({"-Xcheck:jni"}, ZOLK_PROOF_CLASS_PATH), nullptr) << "no JVM";
    }
    void TearDown() override {
        EXPECT_EQ(javaside::jvmOutput().find("WARNING"), std::string::npos) << javaside::jvmOutput();
    }
};
#endif

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifdef ZOLK_PROOF_CLASS_PATH
    ::testing::AddGlobalTestEnvironment(new ForeignJvmEnvironment);
#endif
    return RUN_ALL_TESTS();
}
