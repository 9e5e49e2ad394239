// The game's test program: one JVM with the app's jar for the whole program, made before any test.
#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace {

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(gametest::startJvm(ZOLK_JAR_PATH)) << "no JVM on " << ZOLK_JAR_PATH; }
    void TearDown() override {
        EXPECT_EQ(gametest::jvmOutput().find("WARNING"), std::string::npos) << gametest::jvmOutput();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
