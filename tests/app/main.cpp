// The app's test program: one JVM with the app's jar for the whole program, made before any test.
// Run with ZOLK_CHILD_DATA_DIR set, it instead starts the game once over that data folder and prints
// what the game remembers (the restart half of the persistence test).
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/app/restart_child.h"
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
    if (const char* folder = std::getenv("ZOLK_CHILD_DATA_DIR")) return apptest::runRestartedGame(folder);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
