// The game-level proof program: one JVM with the app's jar (-Xcheck:jni) for every test. Run with
// ZOLK_PROOF_KILLED_GAME set, it is instead the game process that the kill test kills.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/proof/kill_child.h"
#include "tests/support/GameHarness.h"

namespace {

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(zolktest::startJvm()) << "no JVM with the app's jar"; }
    void TearDown() override {
        EXPECT_EQ(zolktest::jvmOutput().find("WARNING"), std::string::npos) << zolktest::jvmOutput();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (const char* mode = std::getenv(prooftest::kKillChildVariable)) {
        const std::string text = mode;
        const auto first = text.find('|');
        const auto second = text.find('|', first + 1);
        if (first == std::string::npos || second == std::string::npos) return 2;
        return prooftest::runKilledGame(text.substr(0, first).c_str(),
                                        std::atoll(text.substr(first + 1, second - first - 1).c_str()),
                                        text.substr(second + 1) == "1");
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
